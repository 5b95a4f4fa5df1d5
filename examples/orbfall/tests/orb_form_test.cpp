// Orbfall's window on the offscreen display: pausing, quitting, what it does without
// its archive or some of its sounds, and the best score kept across runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "best_score_store.h"
#include "headless_run.h"
#include "orb_form.h"
#include "window_icon.h"
#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/key_codes.h>
#include <tobrix/sound/dx_wave_list.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/sprite_engine.h>
#include <tobrix/sound/wave_collection.h>

using namespace tobrix;
namespace fs = std::filesystem;

namespace {

const std::string kData = ORBFALL_TEST_DATA;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A folder under /tmp, removed with everything in it.
class TTempFolder {
public:
  TTempFolder() {
    char name[] = "/tmp/orbfall-test-XXXXXX";
    if (mkdtemp(name))
      path_ = name;
  }
  ~TTempFolder() {
    if (!path_.empty())
      fs::remove_all(path_);
  }
  const fs::path& Path() const { return path_; }

private:
  fs::path path_;
};

// The game's statics as the program sets them, for every test.
class OrbfallTest : public testing::Test {
protected:
  void SetUp() override {
    TOrbForm::ArchiveName = kData + "/orbfall.tfx";
    TOrbForm::SoundFolder = kData + "/orbfall-sounds";
    TOrbForm::Seed = 1;
    TOrbForm::BestScoreLocation.clear();
    TOrbForm::StartError.clear();
  }
};

// The game's window on the offscreen display, driven a frame at a time.
class TOrbGame {
public:
  TOrbGame() {
    app.Initialize();
    app.Title = "Orbfall";
    app.CreateForm(OrbForm);
    app.ShowMainForm();
    Messages();
  }
  ~TOrbGame() {
    app.DestroyForms();
    OrbForm = nullptr;
  }
  void Messages() {
    while (app.HandleMessage()) {
    }
  }
  void Frames(int count) {
    for (int i = 0; i < count && !app.Terminated(); ++i) {
      backend.AdvanceTime(16);
      app.Idle();
    }
  }
  // A key message, as a press of key delivers before the next frame.
  void Press(uint16_t key) {
    backend.QueueKeyDown(key);
    Messages();
  }
  // Holds key for a frame, then lets it go for a frame.
  void Tap(uint16_t key) {
    backend.SetKeyDown(key, true);
    Frames(1);
    backend.SetKeyDown(key, false);
    Frames(1);
  }
  void Start() {
    Frames(2);
    Tap(VK_SPACE);
    ASSERT_EQ(OrbForm->Phase, TOrbPhase::Play);
  }

  TOffscreenBackend backend;
  TApplication app{backend};
};

// --- Pausing and quitting ------------------------------------------------------------

struct TPauseCase {
  const char* Name;
  std::function<void(TOrbGame&)> Pause;
};
void PrintTo(const TPauseCase& c, std::ostream* os) {
  *os << c.Name;
}

class PauseTest : public OrbfallTest, public testing::WithParamInterface<TPauseCase> {};

TEST_P(PauseTest, PlayStandsStillWithPausedShown) {
  TOrbGame game;
  game.Start();
  game.Frames(60);
  const std::vector<uint16_t> before = game.backend.Screen();
  const int64_t time = OrbForm->PhaseTime;
  GetParam().Pause(game);
  game.Frames(1);
  ASSERT_TRUE(OrbForm->Paused);
  EXPECT_FALSE(game.app.Terminated());
  // The first paused frame differs from the last moving one only by the pause's text
  // in the middle of the screen: nothing moved.
  const std::vector<uint16_t> paused = game.backend.Screen();
  int changed = 0;
  for (size_t i = 0; i < paused.size(); ++i)
    if (paused[i] != before[i]) {
      ++changed;
      const size_t y = i / 800;
      EXPECT_TRUE(y >= 220 && y < 330) << "a pixel changed at row " << y;
      if (y < 220 || y >= 330)
        break;
    }
  EXPECT_GT(changed, 100) << "nothing says the game is paused";
  // It stays so, the clock of the run standing, even once the window has the focus.
  game.backend.SetFocus(true);
  game.Frames(120);
  EXPECT_TRUE(OrbForm->Paused);
  EXPECT_EQ(OrbForm->PhaseTime, time);
  EXPECT_EQ(game.backend.Screen(), paused);
}

const TPauseCase kPauses[] = {
    {"PKey", [](TOrbGame& g) { g.Press('P'); }},
    {"Escape", [](TOrbGame& g) { g.Press(VK_ESCAPE); }},
    {"FocusLost", [](TOrbGame& g) { g.backend.SetFocus(false); }},
};

INSTANTIATE_TEST_SUITE_P(Orbfall, PauseTest, testing::ValuesIn(kPauses),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TResumeCase {
  const char* Name;
  std::function<void(TOrbGame&)> Resume;
};
void PrintTo(const TResumeCase& c, std::ostream* os) {
  *os << c.Name;
}

class ResumeTest : public OrbfallTest, public testing::WithParamInterface<TResumeCase> {};

TEST_P(ResumeTest, PlayGoesOn) {
  TOrbGame game;
  game.Start();
  game.Press('P');
  game.Frames(10);
  ASSERT_TRUE(OrbForm->Paused);
  const int64_t time = OrbForm->PhaseTime;
  GetParam().Resume(game);
  game.Frames(10);
  EXPECT_FALSE(OrbForm->Paused);
  EXPECT_EQ(OrbForm->Phase, TOrbPhase::Play);
  EXPECT_GT(OrbForm->PhaseTime, time);
}

const TResumeCase kResumes[] = {
    {"PKey", [](TOrbGame& g) { g.Press('P'); }},
    {"FireButton", [](TOrbGame& g) { g.Tap(VK_SPACE); }},
};

INSTANTIATE_TEST_SUITE_P(Orbfall, ResumeTest, testing::ValuesIn(kResumes),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OrbfallTest, EscapeDuringARunQuitsOnlyWhenPressedAgain) {
  TOrbGame game;
  game.Start();
  game.Frames(5);
  game.Press(VK_ESCAPE);
  EXPECT_FALSE(game.app.Terminated());
  EXPECT_TRUE(OrbForm->Paused);
  game.Frames(5);
  game.Press(VK_ESCAPE);
  EXPECT_TRUE(game.app.Terminated());
}

TEST_F(OrbfallTest, EscapeOnTheTitleQuitsAtOnce) {
  TOrbGame game;
  game.Frames(3);
  game.Press(VK_ESCAPE);
  EXPECT_TRUE(game.app.Terminated());
}

TEST_F(OrbfallTest, TheTitleDoesNotPause) {
  TOrbGame game;
  game.Frames(3);
  game.Press('P');
  game.backend.SetFocus(false);
  game.Frames(3);
  EXPECT_FALSE(OrbForm->Paused);
  // Starting a run clears nothing that a pause on the title could have left.
  game.backend.SetFocus(true);
  game.Start();
  EXPECT_FALSE(OrbForm->Paused);
}

TEST(OrbfallScriptTest, PauseEscapeAndFocusWordsParse) {
  std::vector<THeadlessRun::TStep> steps;
  std::string error;
  ASSERT_TRUE(
      THeadlessRun::ParseScript("3 pause\n2 unfocused fire # away\n1 esc\n4 none\n", steps, error))
      << error;
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_TRUE(steps[0].Pause);
  EXPECT_FALSE(steps[0].Unfocused || steps[0].Escape);
  EXPECT_TRUE(steps[1].Unfocused);
  EXPECT_EQ(steps[1].Keys, std::vector<uint16_t>{VK_SPACE});
  EXPECT_TRUE(steps[2].Escape);
  EXPECT_FALSE(steps[3].Pause || steps[3].Unfocused || steps[3].Escape);
  EXPECT_FALSE(THeadlessRun::ParseScript("1 paws\n", steps, error));
  EXPECT_EQ(error, "line 1: unknown key 'paws'");
}

// A scripted pause through the headless runner: reported, and the run stands still.
TEST_F(OrbfallTest, HeadlessRunReportsThePause) {
  std::vector<THeadlessRun::TStep> steps;
  std::string error;
  ASSERT_TRUE(THeadlessRun::ParseScript(
      "5 none\n2 fire\n20 none\n1 pause\n50 none\n1 pause\n1 unfocused\n10 none\n", steps, error));
  std::ostringstream out;
  EXPECT_EQ(THeadlessRun().Run(steps, out), 0);
  const std::string report = out.str();
  EXPECT_NE(report.find("frame 6 play "), std::string::npos) << report;
  EXPECT_NE(report.find("frame 28 paused "), std::string::npos) << report;
  EXPECT_NE(report.find("frame 79 resumed "), std::string::npos) << report;
  EXPECT_NE(report.find("frame 80 paused "), std::string::npos) << report;
  // The focus coming back does not resume it.
  EXPECT_NE(report.find("end frames=90 "), std::string::npos) << report;
  EXPECT_EQ(report.find("resumed", report.find("frame 80 paused ")), std::string::npos) << report;
}

// --- Without its archive or its sounds -----------------------------------------------

struct TArchiveCase {
  const char* Name;
  const char* Contents; // written as the archive; nullptr: no archive file at all
  const char* ErrorHas;
};
void PrintTo(const TArchiveCase& c, std::ostream* os) {
  *os << c.Name;
}

class StartErrorTest : public OrbfallTest, public testing::WithParamInterface<TArchiveCase> {};

TEST_P(StartErrorTest, EndsTheProgramWithTheReason) {
  TTempFolder folder;
  const fs::path archive = folder.Path() / "orbfall.tfx";
  if (GetParam().Contents)
    std::ofstream(archive, std::ios::binary) << GetParam().Contents;
  TOrbForm::ArchiveName = archive.string();
  TOrbGame game;
  EXPECT_NE(TOrbForm::StartError.find(GetParam().ErrorHas), std::string::npos)
      << TOrbForm::StartError;
  EXPECT_NE(TOrbForm::StartError.find(archive.string()), std::string::npos) << TOrbForm::StartError;
  EXPECT_TRUE(game.app.Terminated());
  // Nothing is played: a press of the fire button finds no game to start.
  game.Frames(2);
  game.Tap(VK_SPACE);
  EXPECT_EQ(OrbForm->Phase, TOrbPhase::Title);
}

const TArchiveCase kArchives[] = {
    {"Missing", nullptr, "Cannot open file"},
    {"NotAnArchive", "this is not an archive", "cannot play the archive"},
    {"Empty", "", "cannot play the archive"},
};

INSTANTIATE_TEST_SUITE_P(Orbfall, StartErrorTest, testing::ValuesIn(kArchives),
                         [](const auto& info) { return std::string(info.param.Name); });

// An archive that reads well but lacks a picture the game draws: the ship renamed.
TEST_F(OrbfallTest, AnArchiveWithoutTheShipEndsTheProgram) {
  std::string archive = ReadFile(kData + "/orbfall.tfx");
  const size_t at = archive.find("ship");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(archive.find("ship", at + 1), std::string::npos) << "the name is not unique";
  archive[at + 3] = 'q';
  TTempFolder folder;
  const fs::path path = folder.Path() / "orbfall.tfx";
  std::ofstream(path, std::ios::binary) << archive;
  TOrbForm::ArchiveName = path.string();
  TOrbGame game;
  EXPECT_NE(TOrbForm::StartError.find("'ship' not found"), std::string::npos)
      << TOrbForm::StartError;
  EXPECT_TRUE(game.app.Terminated());
}

TEST_F(OrbfallTest, HeadlessRunReportsAMissingArchiveAndFails) {
  TOrbForm::ArchiveName = "/nonexistent/orbfall.tfx";
  std::ostringstream out;
  EXPECT_EQ(THeadlessRun().Run({{10, {VK_SPACE}}}, out), 1);
  EXPECT_EQ(out.str().rfind("error: cannot play the archive /nonexistent/orbfall.tfx", 0), 0u)
      << out.str();
  EXPECT_EQ(out.str().find("frame"), std::string::npos) << out.str();
}

TEST_F(OrbfallTest, EverySoundLoadsOnItsOwn) {
  TTempFolder folder;
  // pickup.wav is missing, hit.wav is not a wave file, gameover.wav is good (and so is
  // the music).
  std::ofstream(folder.Path() / "hit.wav", std::ios::binary) << "not a wave";
  fs::copy_file(kData + "/orbfall-sounds/gameover.wav", folder.Path() / "gameover.wav");
  fs::copy_file(kData + "/orbfall-sounds/theme.ogg", folder.Path() / "theme.ogg");
  TOrbForm::SoundFolder = folder.Path().string();
  TOrbGame game;
  const auto& boxes = game.backend.ErrorBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("pickup.wav"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[1].text.find("hit.wav"), std::string::npos) << boxes[1].text;
  const TWaveCollection& waves = OrbForm->DXWaveList->Items();
  ASSERT_EQ(waves.Count(), 1);
  EXPECT_EQ(waves.Items(0)->Name(), "gameover");
  EXPECT_FALSE(game.app.Terminated());
  game.Start();
}

// A drag steers the ship: it heads for the pointer while the button is held, both
// ways, and stops following once it is let go. A start tapped between two frames counts.
TEST_F(OrbfallTest, DraggingSteersTheShip) {
  TOrbGame game;
  game.Frames(2);
  game.backend.SetKeyDown(VK_SPACE, true);
  game.backend.SetKeyDown(VK_SPACE, false);
  game.Frames(1);
  ASSERT_EQ(OrbForm->Phase, TOrbPhase::Play);
  const TSprite* ship = nullptr;
  const TSpriteEngine& root = *OrbForm->DXSpriteEngine->Engine();
  for (int32_t i = 0; i < root.ChildCount(); ++i)
    if (std::string(root.Child(i)->ClassName()) == "TShip")
      ship = root.Child(i);
  ASSERT_NE(ship, nullptr);
  const double startX = ship->X;
  game.backend.MoveMouse(100, 500);
  game.backend.SetMouseButton(mbLeft, true);
  game.Messages();
  game.Frames(30);
  EXPECT_LT(ship->X, startX - 100);
  game.backend.MoveMouse(700, 500);
  game.Messages();
  game.Frames(120);
  EXPECT_GT(ship->X + ship->Width / 2, 650);
  game.backend.SetMouseButton(mbLeft, false);
  game.Messages();
  const double released = ship->X;
  game.backend.MoveMouse(100, 500);
  game.Messages();
  game.Frames(10);
  EXPECT_EQ(ship->X, released);
}

// --- The best score ----------------------------------------------------------------

std::vector<THeadlessRun::TStep> MinuteScript() {
  std::vector<THeadlessRun::TStep> steps;
  std::string error;
  EXPECT_TRUE(THeadlessRun::ParseScript(ReadFile(ORBFALL_TEST_SCRIPT), steps, error)) << error;
  return steps;
}

struct TBestCase {
  const char* Name;
  const char* Before; // nullptr: no record yet
  const char* After;
  int32_t Best;
};
void PrintTo(const TBestCase& c, std::ostream* os) {
  *os << c.Name;
}

class BestScoreTest : public OrbfallTest, public testing::WithParamInterface<TBestCase> {};

// The scripted minute scores 30 in its first run and 20 in its second.
TEST_P(BestScoreTest, KeptInTheFileAcrossRuns) {
  TTempFolder folder;
  const fs::path record = folder.Path() / "orbfall" / "best-score";
  if (GetParam().Before) {
    fs::create_directories(record.parent_path());
    std::ofstream(record, std::ios::binary) << GetParam().Before;
  }
  THeadlessRun run;
  run.BestScoreFile = record.string();
  std::ostringstream out;
  EXPECT_EQ(run.Run(MinuteScript(), out), 0) << out.str();
  EXPECT_EQ(ReadFile(record), GetParam().After);
  EXPECT_NE(out.str().find(" best=" + std::to_string(GetParam().Best) + " "), std::string::npos)
      << out.str();
}

const TBestCase kBests[] = {
    {"FirstRecord", nullptr, "30\n", 30},
    {"Beaten", "25\n", "30\n", 30},
    {"NotBeaten", "100\n", "100\n", 100},
    {"CorruptRecord", "thirty\n", "30\n", 30},
};

INSTANTIATE_TEST_SUITE_P(Orbfall, BestScoreTest, testing::ValuesIn(kBests),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OrbfallTest, HeadlessRunLeavesThePlayersRecordAlone) {
  TTempFolder home;
  const std::string homePath = home.Path().string();
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* oldDataHome = std::getenv("XDG_DATA_HOME");
  const std::string savedDataHome = oldDataHome ? oldDataHome : "";
  setenv("HOME", homePath.c_str(), 1);
  setenv("XDG_DATA_HOME", (homePath + "/data").c_str(), 1);
  std::ostringstream out;
  const int status = THeadlessRun().Run(MinuteScript(), out);
  setenv("HOME", oldHome.c_str(), 1);
  if (oldDataHome)
    setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(status, 0) << out.str();
  EXPECT_NE(out.str().find(" best=30 "), std::string::npos) << out.str();
  EXPECT_TRUE(fs::is_empty(home.Path()));
}

TEST_F(OrbfallTest, TheStoredRecordIsReadAtStartAndShownOnTheTitle) {
  TTempFolder folder;
  const fs::path record = folder.Path() / "best-score";
  ASSERT_TRUE(TBestScoreStore(record.string()).Save(470));
  std::vector<uint16_t> without;
  {
    TOrbGame game;
    game.Frames(1);
    without = game.backend.Screen();
  }
  TOrbForm::BestScoreLocation = record.string();
  TOrbGame game;
  EXPECT_EQ(OrbForm->BestScore, 470);
  // The title shows it below the keys' line, and nothing else changes.
  game.Frames(1);
  const std::vector<uint16_t>& with = game.backend.Screen();
  ASSERT_EQ(with.size(), without.size());
  int changed = 0;
  for (size_t i = 0; i < with.size(); ++i)
    if (with[i] != without[i]) {
      ++changed;
      const size_t y = i / 800;
      ASSERT_TRUE(y >= 390 && y < 430) << "a pixel changed at row " << y;
    }
  EXPECT_GT(changed, 50);
}

// --- The window's icon --------------------------------------------------------------

TEST(OrbfallIconTest, TheCompiledIconIsTheGamesArtAndDecodes) {
  std::ifstream file(kData + "/../orbfall-icon.png", std::ios::binary);
  const std::string drawn{std::istreambuf_iterator<char>(file), {}};
  ASSERT_FALSE(drawn.empty()) << "the icon orbfall-art draws is missing";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(TWindowIcon::Png), TWindowIcon::PngSize),
            drawn);
  TWindowIcon icon;
  ASSERT_TRUE(icon.Decode());
  ASSERT_EQ(icon.Width(), 128);
  ASSERT_EQ(icon.Height(), 128);
  // A round patch on a clear ground: the corner is see-through, the middle is not.
  EXPECT_EQ(icon.Rgba()[3], 0);
  EXPECT_EQ(icon.Rgba()[(64 * 128 + 64) * 4 + 3], 255);
}

} // namespace
