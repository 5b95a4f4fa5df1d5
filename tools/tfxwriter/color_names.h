#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// The named colour values of the archive's colour identifiers: 20 fixed colours
// (red in the lowest byte), 27 system colours (0x80000000 plus the system colour
// index), clNone and clDefault.
class TColorNames {
public:
  // The name of a colour value, when it has one.
  static std::optional<std::string_view> NameOf(uint32_t value);
  // The value of a name, matched without regard to ASCII letter case.
  static std::optional<uint32_t> ValueOf(std::string_view name);
};
