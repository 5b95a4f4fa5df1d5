/*
 * Fills the one stored description of the main window: a borderless 800 x 600 form whose display
 * runs full screen at 16 bits, the seven components, and the four TMainForm handlers wired to the
 * key press, the display's start and stop and the timer's tick. Components refer to each other by
 * their Name strings, so the image list and sprite engine name "DXDraw" and the wave list names
 * "DXSound". The keyboard table comes from KeyTable, evaluated as a constant function.
 */
#include "main_form_description.h"

#include "main_form.h"

using namespace tobrix;

namespace {

// The key table in its stored form: for each of the 36 input states three 32-bit
// little-endian virtual-key codes (0 = empty slot).
constexpr std::array<uint8_t, 432> KeyTable() {
  // Value-initialised to zero, so every slot not filled below reads as code 0, the empty slot, and
  // states not listed get no keys at all.
  std::array<uint8_t, 432> bytes{};
  auto put = [&bytes](int state, int slot, uint32_t code) {
    // Byte offset of the slot: state index times 3 slots plus the slot, times 4 bytes; for example
    // state 2, slot 1 gives (6 + 1) * 4 = 28, bytes 28 to 31. State must be below 36 and slot
    // below 3 to stay inside the 432 bytes.
    const int at = (state * 3 + slot) * 4;
    // Lowest byte first: shifts of 0, 8, 16 and 24 bits, each truncated to one byte by the cast.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(code >> (8 * i));
  };
  // Each direction gets a letter key, an arrow key and a keypad key, filling all three slots.
  put(stUp, 0, 'K'), put(stUp, 1, VK_UP), put(stUp, 2, VK_NUMPAD8);
  put(stDown, 0, 'J'), put(stDown, 1, VK_DOWN), put(stDown, 2, VK_NUMPAD2);
  put(stLeft, 0, 'H'), put(stLeft, 1, VK_LEFT), put(stLeft, 2, VK_NUMPAD4);
  put(stRight, 0, 'L'), put(stRight, 1, VK_RIGHT), put(stRight, 2, VK_NUMPAD6);
  // The two buttons use two slots each; the third stays 0.
  put(stButton1, 0, 'Z'), put(stButton1, 1, VK_SPACE);
  put(stButton2, 0, 'X'), put(stButton2, 1, VK_RETURN);
  put(stButton9, 0, VK_F2);
  return bytes;
}

} // namespace

// Handlers are stored as member pointers, so they are called on the form instance that reads this
// description.
const TMainFormDescription MainFormDescription = {
    .Form =
        {
            .BorderStyle = bsNone,
            .Caption = "Tobrix Engine beta build 0.03 ",
            .ClientWidth = 800,
            .ClientHeight = 600,
            .Left = 190,
            .Top = 105,
            .Color = clBtnFace,
            .Font = {.Name = "MS Sans Serif", .Height = -11, .Charset = 1, .Color = clWindowText,
                     .Style = 0},
            .PixelsPerInch = 96,
            .OnKeyDown = &TMainForm::FormKeyDown,
        },
    .DXDraw =
        {
            .Name = "DXDraw",
            .AutoInitialize = true,
            .AutoSize = true,
            .SurfaceWidth = 800,
            .SurfaceHeight = 600,
            .Display = {.Width = 800, .Height = 600, .BitCount = 16, .FixedBitCount = true,
                        .FixedRatio = true, .FixedSize = false},
            .Options = doFullScreen | doAllowReboot | doWaitVBlank | doCenter | doDirectX7Mode |
                       doHardware | doSelectDriver,
            .Color = clBtnFace,
            .TabOrder = 0,
            .OnInitialize = &TMainForm::DXDrawInitialize,
            .OnFinalize = &TMainForm::DXDrawFinalize,
        },
    .DXImageList = {.Name = "DXImageList", .DXDraw = "DXDraw", .ColorTable = {}},
    .DXSound = {.Name = "DXSound", .AutoInitialize = true, .Options = 0},
    .DXInput =
        {
            .Name = "DXInput",
            .ActiveOnly = true,
            .UseDirectInput = true,
            .KeyboardEnabled = true,
            .KeyboardBindInputStates = true,
            .KeyboardForceFeedback = false,
            .KeyboardAssigns = KeyTable(),
            .Joystick = {.Enabled = true, .BindInputStates = true, .ID = 0, .DeadZoneX = 50,
                         .DeadZoneY = 50, .RangeX = 1000, .RangeY = 1000, .ForceFeedback = false,
                         .AutoCenter = true, .DeadZoneZ = 50, .RangeZ = 1000},
            .Mouse = {.Enabled = false, .BindInputStates = false, .ForceFeedback = false},
        },
    .DXWaveList = {.Name = "DXWaveList", .DXSound = "DXSound"},
    .DXSpriteEngine = {.Name = "DXSpriteEngine", .DXDraw = "DXDraw"},
    .DXTimer = {.Name = "DXTimer", .ActiveOnly = false, .Enabled = true, .Interval = 0,
                .OnTimer = &TMainForm::DXTimerTimer},
};
