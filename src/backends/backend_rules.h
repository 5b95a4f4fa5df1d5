#pragma once
#include <cstdint>
#include <vector>

#include <tobrix/platform/backend.h>

namespace tobrix {

// The rules that every back end with a real keyboard, joystick and screen follows in the
// same way, whatever system it runs on; each back end only says what its system
// reports.

// The modifiers of a key message.
TShiftState ShiftStateOf(bool shift, bool alt, bool ctrl);

// A pressed d-pad is the stick pushed all the way in that direction; where both
// opposite directions are pressed, or none, the stick's own axis stands.
void ApplyDirectionPad(TJoystickState& state, bool left, bool right, bool up, bool down);

// The modes a back end that shows the picture scaled offers: 800x600 at 16 bits, and
// the main window's client size when that differs.
std::vector<TVideoMode> ScaledDisplayModes(int clientWidth, int clientHeight);

// Alt+Enter switches between full screen and a window. The Enter of the combination is
// the switch's, not the program's: its press (repeats included) and its release are
// kept from the program, even when Alt is let go before Enter.
class TAltEnterSwitch {
public:
  enum class TVerdict {
    Pass,   // an ordinary key: hand it to the program
    Toggle, // switch between full screen and a window, and keep the key
    Keep,   // keep the key from the program
  };

  // One key event: pressed or released, whether it is an Enter key (either of them),
  // whether Alt is held, and whether it is the keyboard's repeat of a held key.
  TVerdict Filter(bool down, bool enter, bool alt, bool repeat);
  // Forgets a release still to be kept, for a window that goes away.
  void Reset() { keepEnterRelease_ = false; }
  // Whether an Enter pressed as part of the combination is still down: it does not
  // count among the keys held either.
  bool HoldsEnter() const { return keepEnterRelease_; }

private:
  bool keepEnterRelease_ = false;
};

} // namespace tobrix
