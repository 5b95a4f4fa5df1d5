#pragma once
#include <cstdint>

namespace tobrix {

// Virtual-key codes of the keys that have no constant of their own in types.h: what the
// SDL and browser back ends translate the other keys of a keyboard into. Positions of
// the punctuation keys are those of a US keyboard, after which they are named.
namespace KeyCodes {
constexpr uint16_t kBack = 0x08, kTab = 0x09, kShift = 0x10, kControl = 0x11, kMenu = 0x12,
                   kPause = 0x13, kCapital = 0x14, kPrior = 0x21, kNext = 0x22, kEnd = 0x23,
                   kHome = 0x24, kSnapshot = 0x2C, kInsert = 0x2D, kDelete = 0x2E, kLWin = 0x5B,
                   kRWin = 0x5C, kApps = 0x5D, kNumpad0 = 0x60, kMultiply = 0x6A, kAdd = 0x6B,
                   kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F, kF1 = 0x70, kF13 = 0x7C,
                   kF24 = 0x87, kNumLock = 0x90, kScroll = 0x91, kLShift = 0xA0, kRShift = 0xA1,
                   kLControl = 0xA2, kRControl = 0xA3, kLMenu = 0xA4, kRMenu = 0xA5, kOem1 = 0xBA,
                   kOemPlus = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE,
                   kOem2 = 0xBF, kOem3 = 0xC0, kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD,
                   kOem7 = 0xDE, kOem102 = 0xE2;
} // namespace KeyCodes

} // namespace tobrix
