#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tobrix {

// The keys that are down in a browser page, kept by KeyboardEvent.code, the key's
// position, from which the table of virtual keys that the program reads is made.
//
// A key is known by its position rather than by what it gives: what the layout puts on
// a key (KeyboardEvent.key) can change between its press and its release when a
// modifier changes, and two keys (left and right Shift, the two Enter keys) give one
// virtual key, which stays down as long as either is held. Each held key keeps the
// virtual key it got when it went down.
//
// The page does not always see a release: not while a modal dialog has the keyboard,
// not while it is hidden or has lost the focus, and on some systems not for keys let
// go while the command key is held. The back end forgets every key at those moments
// (ReleaseAll, SetSuspended); the command key's case is handled here.
class TWebKeyTable {
public:
  TWebKeyTable();

  // A key went down (again, when the keyboard repeats it). Returns its virtual key:
  // the one it got at its first press while it is held, 0 for a key without one or
  // while suspended.
  uint16_t Press(std::string_view code, std::string_view key);
  // A key went up. Returns the virtual key it had; a key that was not held is
  // translated as it is now. 0 while suspended.
  uint16_t Release(std::string_view code, std::string_view key);
  // Forgets every key, and the presses not read yet.
  void ReleaseAll() {
    held_.clear();
    pressed_.fill(false);
  }
  // While suspended (a dialog has the keyboard) no key is taken or let go; the table
  // is emptied whenever this changes, since what happened in between is unknown.
  void SetSuspended(bool suspended);
  bool Suspended() const { return suspended_; }

  // The virtual keys down now, with the sided codes of the modifier keys.
  void Read(std::array<bool, 256>& down) const;
  // The virtual keys (sided codes included) that went down since the previous call,
  // held or not (a repeat of a held key is no new press); forgets them. Emptied with
  // the table whenever it forgets every key.
  void ReadPresses(std::array<bool, 256>& pressed);

private:
  struct THeldKey {
    std::string code;
    uint16_t key = 0;
  };
  std::vector<THeldKey> held_;
  std::array<bool, 256> pressed_{};
  bool suspended_ = false;
};

} // namespace tobrix
