#pragma once
#include <string>
#include <string_view>

namespace tobrix {

// Names and other text of pictures are single-byte strings in the Windows-1252 code
// page: Latin-1 plus the printable characters Windows puts in 0x80..0x9F. The five
// bytes that page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// control characters of the same number, so every byte has exactly one character.
//
// Characters that the code page cannot hold become '?', one per character (a
// surrogate pair is one character; a lone surrogate is one as well).

// UTF-16 code units, as wide strings in the archive carry them.
std::string Utf16ToWindows1252(std::u16string_view text);
// UTF-8 bytes; a byte that does not begin a well-formed sequence counts as one
// character that the code page cannot hold.
std::string Utf8ToWindows1252(std::string_view text);
// The other way, for output that must be UTF-8 (reports, JSON).
std::string Windows1252ToUtf8(std::string_view text);

} // namespace tobrix
