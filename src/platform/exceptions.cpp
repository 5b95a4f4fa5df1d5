/*
 * Expands each %s or %d with the next argument's text, in order, and %% with one percent sign; a
 * directive with no argument left, or a trailing %, is copied as written.
 */
#include <tobrix/platform/exceptions.h>

namespace tobrix {

std::string Format(const std::string& format, std::initializer_list<TFormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      const char kind = format[i + 1];
      if (kind == '%') {
        out += '%';
        ++i;
        continue;
      }
      if ((kind == 's' || kind == 'd') && next != args.end()) {
        out += next->text;
        ++next;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

} // namespace tobrix
