/*
 * Turns replay script text into TReplayStep values. Each line that is neither blank nor a comment
 * becomes one step, read field by field. Key names are matched against a fixed table without
 * regard to case, and Escape sets a flag on the step instead of being held. Parsing stops at the
 * first bad line, and the steps parsed before it stay appended to the caller's vector.
 */
#include "replay_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include <tobrix/platform/types.h>

using namespace tobrix;

namespace {

struct KeyName {
  const char* name;
  uint16_t code;
};

// Names are compared after lower-casing, so an entry is only ever found if its name here is lower
// case; letters map to their upper-case character codes.
constexpr KeyName kKeys[] = {
    {"left", VK_LEFT},         {"right", VK_RIGHT},       {"up", VK_UP},
    {"down", VK_DOWN},         {"h", 'H'},                {"j", 'J'},
    {"k", 'K'},                {"l", 'L'},                {"numpad2", VK_NUMPAD2},
    {"numpad4", VK_NUMPAD4},   {"numpad6", VK_NUMPAD6},   {"numpad8", VK_NUMPAD8},
    {"z", 'Z'},                {"x", 'X'},                {"space", VK_SPACE},
    {"return", VK_RETURN},     {"f2", VK_F2},             {"escape", VK_ESCAPE},
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// True only when the whole string is a decimal above zero: "0" fails the sign test, "12x" leaves p
// short of end, from_chars rejects a leading '+', and a value too large for int32_t gives an error
// code.
bool PositiveInt(const std::string& s, int32_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && out > 0;
}

} // namespace

bool ParseReplayScript(const std::string& text, std::vector<TReplayStep>& steps,
                       std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::vector<std::string> parts;
    for (std::string f; fields >> f;) parts.push_back(f);
    // A comment is known by its first field, so a '#' after leading spaces also starts one;
    // parts[0] cannot be empty because >> only yields non-empty words.
    if (parts.empty() || parts[0][0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (parts.size() < 2 || parts.size() > 3)
      return fail("expected FRAMES KEYS [LAG]");
    TReplayStep step;
    if (!PositiveInt(parts[0], step.Frames))
      return fail("FRAMES must be a positive integer: " + parts[0]);
    if (parts[1] != "-") {
      std::string keys = parts[1];
      size_t start = 0;
      // Splits on '+', so "left+z" gives "left" and then "z". An empty piece, as in "left+" or
      // "a++b", is not in the table and fails as unknown key ''. A repeated name is pushed twice.
      while (start <= keys.size()) {
        const size_t plus = keys.find('+', start);
        const std::string name = keys.substr(start, plus == std::string::npos ? std::string::npos
                                                                              : plus - start);
        const std::string lower = Lower(name);
        auto it = std::find_if(std::begin(kKeys), std::end(kKeys),
                               [&](const KeyName& k) { return lower == k.name; });
        if (it == std::end(kKeys)) return fail("unknown key '" + name + "'");
        if (it->code == VK_ESCAPE)
          step.Escape = true;
        else
          step.Keys.push_back(it->code);
        if (plus == std::string::npos) break;
        start = plus + 1;
      }
    }
    // Without a third field the step keeps its default Lag.
    if (parts.size() == 3 && !PositiveInt(parts[2], step.Lag))
      return fail("LAG must be a positive integer: " + parts[2]);
    steps.push_back(step);
  }
  return true;
}
