#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/exceptions.h>
#include <tobrix/platform/form.h>

using namespace tobrix;

namespace {

class TTestForm : public TForm {};

// A window whose key handler notes every key and raises an error for the key 'E', and
// an idle handler that notes each tick and raises an error while failingTicks lasts.
class SlicedLoop : public testing::Test {
protected:
  SlicedLoop() {
    backend.SetErrorBoxesStayOpen(true);
    app.Title = "Title";
    app.CreateForm(form);
    form->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      log.push_back(std::string("key ") + static_cast<char>(key));
      if (key == 'E')
        throw Exception("Key error");
    };
    app.OnIdle = [this](bool&) {
      log.push_back("tick");
      if (failingTicks > 0)
        throw Exception("Tick error " + std::to_string(failingTicks--));
    };
    app.ShowMainForm();
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : backend.ErrorBoxes())
      texts.push_back(box.text);
    return texts;
  }

  TOffscreenBackend backend;
  TApplication app{backend};
  TTestForm* form = nullptr;
  std::vector<std::string> log;
  int failingTicks = 0;
};

using Log = std::vector<std::string>;

// A box that a page cannot wait for holds the loop where the error happened, as a box
// that the desktop waits for does: the messages behind it and the next tick wait until
// it is closed, then go on in order.
TEST_F(SlicedLoop, ErrorInAMessageHoldsTheRestOfTheSlice) {
  backend.QueueKeyDown('E');
  backend.QueueKeyDown('B');
  EXPECT_TRUE(app.RunSlice());
  EXPECT_EQ(log, (Log{"key E"}));
  EXPECT_TRUE(app.RunSlice());
  EXPECT_EQ(log, (Log{"key E"}));
  backend.CloseErrorBox();
  EXPECT_TRUE(app.RunSlice());
  EXPECT_EQ(log, (Log{"key E", "key B", "tick"}));
  EXPECT_EQ(BoxTexts(), (Log{"Key error."}));
}

// Errors in one tick after another: each box is seen, in order, and no tick runs while
// one is open.
TEST_F(SlicedLoop, ErrorsInTicksInARowEachWaitForTheirBox) {
  failingTicks = 2;
  EXPECT_TRUE(app.RunSlice());
  EXPECT_TRUE(app.RunSlice());
  EXPECT_EQ(log, (Log{"tick"}));
  backend.CloseErrorBox();
  EXPECT_TRUE(app.RunSlice());
  EXPECT_TRUE(app.RunSlice());
  EXPECT_EQ(log, (Log{"tick", "tick"}));
  backend.CloseErrorBox();
  EXPECT_TRUE(app.RunSlice());
  EXPECT_EQ(log, (Log{"tick", "tick", "tick"}));
  EXPECT_EQ(BoxTexts(), (Log{"Tick error 2.", "Tick error 1."}));
}

// Boxes queued before the loop runs (an error at start-up, then another) must all be
// closed before anything runs; Esc waiting behind them ends the loop afterwards.
TEST_F(SlicedLoop, NothingRunsUntilEveryQueuedBoxIsClosed) {
  backend.ShowErrorBox("Title", "First.");
  backend.ShowErrorBox("Title", "Second.");
  backend.QueueKeyDown('A');
  form->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    log.push_back(std::string("key ") + static_cast<char>(key));
    if (key == 'A')
      app.Terminate();
  };
  EXPECT_TRUE(app.RunSlice());
  backend.CloseErrorBox();
  EXPECT_TRUE(app.RunSlice());
  EXPECT_TRUE(log.empty());
  backend.CloseErrorBox();
  EXPECT_FALSE(app.RunSlice());
  EXPECT_EQ(log, (Log{"key A"}));
  EXPECT_TRUE(app.Terminated());
}

} // namespace
