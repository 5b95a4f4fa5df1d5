/*
 * Implements the rules shared by the back ends. The Alt+Enter filter carries one flag between
 * calls: a combined press sets it, and the next Enter release clears it, whatever Alt is doing by
 * then.
 */
#include "backend_rules.h"

namespace tobrix {

TShiftState ShiftStateOf(bool shift, bool alt, bool ctrl) {
  TShiftState state = 0;
  if (shift)
    state |= ssShift;
  if (alt)
    state |= ssAlt;
  if (ctrl)
    state |= ssCtrl;
  return state;
}

void ApplyDirectionPad(TJoystickState& state, bool left, bool right, bool up, bool down) {
  if (left != right)
    state.X = left ? -1000 : 1000;
  if (up != down)
    state.Y = up ? -1000 : 1000;
}

std::vector<TVideoMode> ScaledDisplayModes(int clientWidth, int clientHeight) {
  std::vector<TVideoMode> modes{{800, 600, 16}};
  const TVideoMode client{clientWidth, clientHeight, 16};
  if (client != modes.front())
    modes.push_back(client);
  return modes;
}

TAltEnterSwitch::TVerdict TAltEnterSwitch::Filter(bool down, bool enter, bool alt, bool repeat) {
  if (!enter)
    return TVerdict::Pass;
  if (down && alt) {
    keepEnterRelease_ = true;
    // Repeats of a held combination are kept from the program without toggling again, so one press
    // switches only once.
    return repeat ? TVerdict::Keep : TVerdict::Toggle;
  }
  // Any Enter release clears the flag here, so only the first release after the combination is
  // kept.
  if (!down && keepEnterRelease_) {
    keepEnterRelease_ = false;
    return TVerdict::Keep;
  }
  return TVerdict::Pass;
}

} // namespace tobrix
