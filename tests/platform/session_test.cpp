/*
 * Tests the session recording format and its replay. The format tests write one record of every
 * kind with TSessionWriter, read the file back from memory with TSessionReader, and check that cut
 * or patched bytes give clear errors. The replay tests play a small game on the offscreen back end
 * while recording, then replay the file through the TOBRIX_REPLAY environment variable. A matching
 * replay prints a summary; a mismatch or a refused file ends the process, so those cases run under
 * EXPECT_EXIT. The game's static ChangeAtTick and DataPath are shared by every form, so the
 * fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "session/session_journal.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/direct_draw_surface.h>
#include <tobrix/platform/dx_input.h>
#include <tobrix/platform/dx_timer.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/form.h>
#include <tobrix/platform/key_codes.h>
#include <tobrix/platform/random.h>
#include <tobrix/platform/session.h>
#include <tobrix/platform/stream.h>

using namespace tobrix;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps concurrent runs of the test binary from sharing files.
std::string TempPath(const std::string& name) {
  return (fs::temp_directory_path() / ("tobrix-session-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// Reads the whole file as raw bytes, with no text-mode translation.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default ofstream mode truncates, so the file ends up holding exactly these bytes.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Every record a reader hands out, or the error that stopped it.
struct TReadBack {
  // Filled only when OpenMemory fails, and then items stays empty.
  std::string openError;
  // The message left by the Next call that returned false; the tests treat empty as reading to a
  // clean end.
  std::string error;
  std::vector<TSessionItem> items;
};

TReadBack ReadBack(const std::vector<uint8_t>& bytes) {
  TReadBack result;
  TSessionReader reader;
  if (!reader.OpenMemory(bytes.data(), bytes.size(), result.openError))
    return result;
  // One item is reused across Next calls and copied into items each time.
  TSessionItem item;
  while (reader.Next(item, result.error))
    result.items.push_back(item);
  return result;
}

// A file holding one record of every kind, in the order a program could make them.
std::vector<uint8_t> EveryRecord(const std::string& path) {
  TSessionWriter writer;
  TSessionHeader header;
  header.engine = "9.9.99";
  header.checkEvery = 3;
  header.seed = 0x1234567890ABCDEFull;
  std::string error;
  EXPECT_TRUE(writer.Open(path, header, error)) << error;
  writer.Window(true, {});
  writer.Identity("Game", "Game window");
  writer.DataFile("gfx.tfx", 1016355, 0xFEEDFACECAFEBEEFull);
  writer.Seed(42);
  TBackendEvent event;
  event.kind = TBackendEvent::Kind::MouseDown;
  event.button = mbRight;
  event.shift = ssCtrl;
  event.x = -5;
  event.y = 600;
  writer.Event(event);
  // The first read of 1000 becomes a Clock record, and the next two equal reads become one
  // ClockRepeat with a count of 2.
  writer.Clock(1000);
  writer.Clock(1000);
  writer.Clock(1000);
  writer.Clock(990); // a clock set back
  writer.FineClock(1000000);
  writer.FineClock(1016667);
  // Indexed by virtual key code; each Keyboard record keeps only the keys that changed since the
  // previous one.
  std::array<bool, 256> keys{};
  keys[VK_LEFT] = keys['A'] = true;
  writer.Keyboard(keys);
  keys[VK_LEFT] = false;
  writer.Keyboard(keys);
  writer.KeyPresses(keys);
  // The first joystick is present; its buttons value sets the top and bottom bits.
  writer.Joystick(0, true, {-1000, 1000, 7, 0x80000001u});
  writer.Joystick(1, false, {});
  writer.Focus(false);
  writer.DisplayModes({{640, 480, 16}, {800, 600, 16}});
  writer.SetMode({800, 600, 16}, true);
  writer.Audio(true);
  // Present without a checksum reads back as Present, and with one as PresentChecked.
  writer.Present(false, 0);
  writer.Present(true, 0x0123456789ABCDEFull);
  writer.Value(-77);
  writer.End();
  writer.Close();
  // Checked after Close, so a failed write anywhere in the file shows up here.
  EXPECT_TRUE(writer.Good());
  return ReadAll(path);
}

TEST(SessionFormat, EveryRecordReadsBackAsWritten) {
  const std::string path = TempPath("every.rec");
  const std::vector<uint8_t> bytes = EveryRecord(path);
  // The file is removed at once; the rest of the test works on the bytes in memory.
  fs::remove(path);

  TSessionReader reader;
  std::string error;
  // The header can be read right after opening, before any record.
  ASSERT_TRUE(reader.OpenMemory(bytes.data(), bytes.size(), error)) << error;
  EXPECT_EQ(reader.Header().engine, "9.9.99");
  EXPECT_EQ(reader.Header().checkEvery, 3u);
  EXPECT_EQ(reader.Header().seed, 0x1234567890ABCDEFull);

  const TReadBack back = ReadBack(bytes);
  ASSERT_EQ(back.error, "");
  std::vector<TSessionRecord> kinds;
  for (const TSessionItem& item : back.items)
    kinds.push_back(item.kind);
  using R = TSessionRecord;
  // The two reads of 1000 after the first come back as one repeat of two reads.
  EXPECT_EQ(kinds, (std::vector<R>{R::Window,         R::Identity,  R::DataFile,    R::Seed,
                                   R::Event,          R::Clock,     R::ClockRepeat, R::Clock,
                                   R::FineClock,      R::FineClock, R::Keyboard,    R::Keyboard,
                                   R::KeyPresses,     R::Joystick,  R::Joystick,    R::Focus,
                                   R::DisplayModes,   R::SetMode,   R::Audio,       R::Present,
                                   R::PresentChecked, R::Value,     R::End}));
  // Indices follow the kinds list above: 6 is the ClockRepeat, 10 to 12 the key records, 20 the
  // checked present.
  const auto& it = back.items;
  EXPECT_TRUE(it[0].flag);
  EXPECT_EQ(it[1].text, "Game");
  EXPECT_EQ(it[1].text2, "Game window");
  EXPECT_EQ(it[2].text, "gfx.tfx");
  EXPECT_EQ(it[2].size, 1016355u);
  EXPECT_EQ(it[2].checksum, 0xFEEDFACECAFEBEEFull);
  EXPECT_EQ(it[3].number, 42);
  EXPECT_EQ(it[4].event.kind, TBackendEvent::Kind::MouseDown);
  EXPECT_EQ(it[4].event.button, mbRight);
  EXPECT_EQ(it[4].event.shift, ssCtrl);
  EXPECT_EQ(it[4].event.x, -5);
  EXPECT_EQ(it[4].event.y, 600);
  EXPECT_EQ(it[5].number, 1000);
  EXPECT_EQ(it[6].number, 1000);
  // For a repeat, number holds the repeated reading and size holds how many reads it stands for.
  EXPECT_EQ(it[6].size, 2u);
  EXPECT_EQ(it[7].number, 990);
  EXPECT_EQ(it[9].number, 1016667);
  // The keyboard records the keys that changed since the last read.
  ASSERT_EQ(it[10].keyCount, 2);
  EXPECT_EQ(it[10].keys[0], VK_LEFT);
  EXPECT_EQ(it[10].keys[1], 'A');
  ASSERT_EQ(it[11].keyCount, 1);
  EXPECT_EQ(it[11].keys[0], VK_LEFT);
  ASSERT_EQ(it[12].keyCount, 1);
  EXPECT_EQ(it[12].keys[0], 'A');
  EXPECT_TRUE(it[13].flag);
  EXPECT_EQ(it[13].joystick.X, -1000);
  EXPECT_EQ(it[13].joystick.Buttons, 0x80000001u);
  EXPECT_FALSE(it[14].flag);
  // The absent joystick still keeps its id.
  EXPECT_EQ(it[14].id, 1);
  EXPECT_FALSE(it[15].flag);
  EXPECT_EQ(it[16].modes, (std::vector<TVideoMode>{{640, 480, 16}, {800, 600, 16}}));
  EXPECT_EQ(it[17].mode, (TVideoMode{800, 600, 16}));
  EXPECT_EQ(it[20].checksum, 0x0123456789ABCDEFull);
  EXPECT_EQ(it[21].number, -77);
}

// Every prefix of a good file either reads to its end or stops with an error that
// says where: a cut file never crashes the reader nor makes up records.
TEST(SessionFormat, EveryCutOfAFileIsReportedOrReadInPart) {
  const std::string path = TempPath("cut.rec");
  const std::vector<uint8_t> bytes = EveryRecord(path);
  fs::remove(path);
  const size_t whole = ReadBack(bytes).items.size();
  // Tries every strict prefix, from empty to one byte short. None of them can reach the End
  // record, so each must read fewer records than the whole file.
  for (size_t n = 0; n < bytes.size(); ++n) {
    const TReadBack back =
        ReadBack(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    // A prefix too short for the header fails to open, and the prefix is skipped.
    if (!back.openError.empty())
      continue;
    EXPECT_LT(back.items.size(), whole) << "cut at " << n;
    // A prefix can end exactly on a record boundary with no error; any error must say the file was
    // cut short.
    if (!back.error.empty())
      EXPECT_NE(back.error.find("cut short"), std::string::npos) << back.error;
  }
}

TEST(SessionFormat, DamagedFilesGiveClearErrors) {
  const std::string path = TempPath("damaged.rec");
  const std::vector<uint8_t> good = EveryRecord(path);
  fs::remove(path);
  // The header: magic (8), version (2), check interval (4), seed (8), engine text.
  const size_t firstRecord = 8 + 2 + 4 + 8 + 2 + 6;
  // Guards the layout assumption before any case patches bytes by offset.
  ASSERT_EQ(good[firstRecord], static_cast<uint8_t>(TSessionRecord::Window));
  struct Case {
    const char* name;
    size_t offset;
    std::vector<uint8_t> bytes; // written at offset (or the whole file when offset is npos)
    const char* openError;      // expected in the open error, or null
    const char* readError;      // expected in the record error, or null
  } cases[] = {
      {"not a recording", 0, {'P', 'K'}, "not a session recording", nullptr},
      {"a later format", 8, {2, 0}, "format version 2, this engine reads version 1", nullptr},
      {"no frame checks", 10, {0, 0, 0, 0}, "checks its frames every 0 ticks", nullptr},
      {"an unknown record", firstRecord, {0x7F}, nullptr, "byte 30: a record of unknown kind 0x7f"},
      {"a yes-or-no of 2", firstRecord + 1, {2}, nullptr, "a yes-or-no field holding 2"},
      // After the window (4 bytes), the identity (20), the data file (26) and the seed (9).
      {"an unknown event",
       firstRecord + 4 + 20 + 26 + 9 + 1,
       {9},
       nullptr,
       "an event of unknown kind 9"},
      {"a text longer than any",
       firstRecord + 5,
       {0xFF, 0xFF},
       nullptr,
       "a text of 65535 bytes, more than 4096"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    // Each case patches a fresh copy of the good file.
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.offset));
    const TReadBack back = ReadBack(bytes);
    // Header damage must fail the open; record damage must open cleanly and fail in Next.
    if (c.openError) {
      EXPECT_NE(back.openError.find(c.openError), std::string::npos)
          << c.name << ": " << back.openError;
    } else {
      EXPECT_EQ(back.openError, "") << c.name;
      EXPECT_NE(back.error.find(c.readError), std::string::npos) << c.name << ": " << back.error;
    }
  }
}

// A small game: a 64 x 48 screen filled with a colour that the arrows, the mouse and
// the engine's random numbers change every tick, and that loads a data file when asked.
struct TSessionGameForm : TForm {
  // Zero turns the change off; the replay test sets 23 to make frames differ from that tick on.
  static inline int ChangeAtTick = 0; // from this tick on the game plays by other rules
  static inline std::string DataPath;
  TDXDraw* draw = nullptr;
  TDXInput* input = nullptr;
  int tick = 0;
  uint32_t colour = 0;
  int mouseX = 0;

  void ReadState() override {
    Caption = "Session game";
    ClientWidth = 64;
    ClientHeight = 48;
    // The components are created with the form as owner.
    draw = new TDXDraw(this);
    draw->Display = {64, 48, 16};
    draw->AutoInitialize = true;
    input = new TDXInput(this);
    auto* timer = new TDXTimer(this);
    // An interval of 0 gives a tick on every idle pass.
    timer->Interval = 0;
    // The colour starts at the data file's size, so a data file of another size changes every
    // frame.
    draw->OnInitialize = [this](TObject*) {
      if (!DataPath.empty()) {
        TFileStream file(DataPath);
        colour = static_cast<uint32_t>(file.Size());
      }
    };
    // Any key press adds its code to the colour; Escape also closes the form.
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_ESCAPE)
        Close();
      colour += key;
    };
    OnMouseMove = [this](TObject*, TShiftState, int x, int) { mouseX = x; };
    // Lag, mouse position, a random draw and the right arrow all feed the colour, so a replay that
    // differs in any of them changes the frame.
    timer->OnTimer = [this](TObject*, int32_t lag) {
      if (!draw->ReadyToDraw())
        return;
      input->PollInput();
      ++tick;
      colour = colour * 31 + static_cast<uint32_t>(lag) + static_cast<uint32_t>(mouseX) +
               static_cast<uint32_t>(Random().Below(4)) +
               (input->States.Contains(stRight) ? 100u : 0u);
      if (ChangeAtTick > 0 && tick >= ChangeAtTick)
        colour += 1;
      // Reseeds the generator mid-run from TSession::Value, so later draws depend on what that
      // call returns.
      if (tick == 10)
        Random().Seed(static_cast<uint64_t>(TSession::Value(1234)));
      // Only the low 16 bits are used, matching the 16-bit display.
      draw->BackSurface()->FillSurface(colour & 0xFFFF);
      draw->Present();
    };
  }
};

// Plays the game on the offscreen back end for a fixed set of inputs, recording to path.
void RecordGame(const std::string& path, const std::string& title = "Session game test",
                int idlesPerStep = 1) {
  std::string error;
  // Recording starts before the application exists, so the setup is recorded as well.
  ASSERT_TRUE(TSession::Record(path, error)) << error;
  TOffscreenBackend backend;
  {
    TApplication app(backend);
    app.Title = title;
    EXPECT_TRUE(TSession::Recording());
    TSessionGameForm* form = nullptr;
    app.CreateForm(form);
    app.ShowMainForm();
    // Forty steps of 16 to 18 ms each. The right arrow is held while i % 7 < 3, Q is pressed at
    // step 5 and the mouse moves at step 12.
    for (int i = 0; i < 40; ++i) {
      backend.SetKeyDown(VK_RIGHT, i % 7 < 3);
      if (i == 5)
        backend.QueueKeyDown('Q');
      if (i == 12)
        backend.MoveMouse(30, 20);
      backend.AdvanceTime(16 + i % 3);
      // Drains the queued messages, then each Idle call runs one timer tick: 40 ticks with one
      // idle per step, 80 with two.
      while (app.HandleMessage()) {
      }
      for (int idle = 0; idle < idlesPerStep; ++idle)
        app.Idle();
    }
    // Escape closes the form; messages are handled until the application ends.
    backend.QueueKeyDown(VK_ESCAPE);
    while (!app.Terminated())
      app.HandleMessage();
  }
  // The recording is over once the application has been destroyed.
  EXPECT_FALSE(TSession::Recording());
}

// Replays path with this process's game; a replay that differs ends the program, so
// those cases run it in a child process.
void ReplayGame(const std::string& path, const std::string& title = "Session game test") {
  ::setenv("TOBRIX_REPLAY", path.c_str(), 1);
  TOffscreenBackend unused; // the replay runs on its own back end
  {
    // The variable is set before the application is built, so the application replays instead of
    // running live.
    TApplication app(unused);
    app.Title = title;
    TSessionGameForm* form = nullptr;
    app.CreateForm(form);
    app.Run();
  }
  ::unsetenv("TOBRIX_REPLAY");
}

struct SessionReplay : ::testing::Test {
  // The file is named after the current test; TearDown removes it and its data file.
  std::string path = TempPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    TSessionGameForm::ChangeAtTick = 0;
    TSessionGameForm::DataPath.clear();
  }
  void TearDown() override {
    fs::remove(path);
    fs::remove(path + ".data");
  }
};

TEST_F(SessionReplay, TheSameGameReplaysIdentically) {
  RecordGame(path);
  testing::internal::CaptureStdout();
  ReplayGame(path);
  // A matching replay prints a one-line summary with the tick count.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "replay: identical, 40 ticks\n");
  EXPECT_FALSE(TSession::Replaying());
}

// Two ticks in the same millisecond read an unchanged clock, which the file keeps as
// one run of repeated reads.
TEST_F(SessionReplay, RepeatedClockReadsReplayIdentically) {
  // The second idle in a step runs in the same millisecond, so its clock read repeats the first.
  RecordGame(path, "Session game test", 2);
  testing::internal::CaptureStdout();
  ReplayGame(path);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "replay: identical, 80 ticks\n");
}

TEST_F(SessionReplay, ChangedRulesAreReportedAtTheFirstTickTheyShow) {
  RecordGame(path);
  // The colour changes from tick 23 on; a frame mismatch exits with code 1, while the refused-file
  // cases below exit with 2.
  TSessionGameForm::ChangeAtTick = 23;
  EXPECT_EXIT(ReplayGame(path), ::testing::ExitedWithCode(1),
              "replay: tick 23: the frame differs from the recorded one");
}

TEST_F(SessionReplay, OtherDataFilesAreRefused) {
  TSessionGameForm::DataPath = path + ".data";
  WriteAll(TSessionGameForm::DataPath, {1, 2, 3});
  RecordGame(path);
  // The recording saw 3 bytes; the replay sees 4, so its size no longer matches.
  WriteAll(TSessionGameForm::DataPath, {1, 2, 3, 4});
  EXPECT_EXIT(ReplayGame(path), ::testing::ExitedWithCode(2),
              "the recording was made with the data file \".*\\.data\" of 3 bytes .* this run "
              "loaded \".*\\.data\" of 4 bytes");
}

TEST_F(SessionReplay, AnotherProgramIsRefused) {
  RecordGame(path, "One game");
  EXPECT_EXIT(ReplayGame(path, "Another game"), ::testing::ExitedWithCode(2),
              "the recording is of the program \"One game\" .*this is \"Another game\"");
}

TEST_F(SessionReplay, ADamagedRecordingIsRefusedWithTheByte) {
  RecordGame(path);
  std::vector<uint8_t> bytes = ReadAll(path);
  // 0xEE is not a record kind, so the reader reports it with its byte offset.
  bytes.back() = 0xEE; // the end record
  WriteAll(path, bytes);
  EXPECT_EXIT(ReplayGame(path), ::testing::ExitedWithCode(2),
              "replay: .*: byte [0-9]+: a record of unknown kind 0xee");
}

} // namespace
