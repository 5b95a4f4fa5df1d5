// What a form made by code gets without asking: a window of its display's size, and an
// image list and a scene that draw with the form's one display. Also the shape of the
// public surface that programs build against: the display's window hooks belong to the
// form, and queries can be asked of const objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tobrix/backends/offscreen_backend.h>
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/platform/application.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/platform/form.h>
#include <tobrix/sprites/background_sprite.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/image_sprite.h>

using namespace tobrix;

// The window's messages reach a display only through the form that holds it.
template <class D>
concept ShownReachable = requires(D& d) {
  d.WindowShown();
};
template <class D>
concept ActivatedReachable = requires(D& d) {
  d.WindowActivated();
};
template <class D>
concept DestroyingReachable = requires(D& d) {
  d.WindowDestroying();
};
static_assert(!ShownReachable<TDXDraw> && !ActivatedReachable<TDXDraw> &&
              !DestroyingReachable<TDXDraw>);
template <class S>
concept ConstBounds = requires(const S& s) {
  s.GetBounds();
};
static_assert(ConstBounds<TSprite> && ConstBounds<TImageSprite> && ConstBounds<TBackgroundSprite>);
static_assert(requires(const TImageSprite& s) { s.ImageRect(); });

namespace {

struct SizeCase {
  std::string name;
  int clientWidth, clientHeight;   // set on the form; 0 x 0 asks for nothing
  int displays;                    // how many displays the form holds
  int surfaceWidth, surfaceHeight; // the displays' back surface settings
  int expectedWidth, expectedHeight;
};

class SizedForm : public TForm {
public:
  static inline SizeCase Case;
  TDXDraw* First = nullptr;

protected:
  void ReadState() override {
    ClientWidth = Case.clientWidth;
    ClientHeight = Case.clientHeight;
    for (int i = 0; i < Case.displays; ++i) {
      auto* display = new TDXDraw(this);
      display->Display = {640 + 160 * i, 480 + 120 * i, 16};
      display->SurfaceWidth = Case.surfaceWidth;
      display->SurfaceHeight = Case.surfaceHeight;
      if (i == 0)
        First = display;
    }
  }
};

class FormSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormSize, WindowTakesTheDisplaysSizeOnlyWhenTheFormGivesNone) {
  SizedForm::Case = GetParam();
  TOffscreenBackend backend;
  TApplication app(backend);
  SizedForm* form = nullptr;
  app.CreateForm(form);
  EXPECT_EQ(form->ClientWidth, GetParam().expectedWidth);
  EXPECT_EQ(form->ClientHeight, GetParam().expectedHeight);
  EXPECT_TRUE(backend.WindowExists());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormSize,
    ::testing::Values(SizeCase{"OneDisplaySizesTheWindow", 0, 0, 1, 0, 0, 640, 480},
                      SizeCase{"TheBackSurfaceSettingsComeFirst", 0, 0, 1, 320, 200, 320, 200},
                      SizeCase{"AGivenSizeIsKept", 1024, 768, 1, 0, 0, 1024, 768},
                      SizeCase{"AGivenWidthAloneIsKept", 300, 0, 1, 0, 0, 300, 0},
                      SizeCase{"TwoDisplaysLeaveItUnset", 0, 0, 2, 0, 0, 0, 0},
                      SizeCase{"NoDisplayLeavesItUnset", 0, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

struct LinkCase {
  std::string name;
  int displays;        // how many displays the form holds
  bool setByHand;      // the image list and the scene are given the second (or only) display
  int expectedDisplay; // index of the display they draw with after loading; -1 none
};

class LinkForm : public TForm {
public:
  static inline LinkCase Case;
  std::vector<TDXDraw*> Displays;
  TDXImageList* Images = nullptr;
  TDXSpriteEngine* Scene = nullptr;

protected:
  void ReadState() override {
    for (int i = 0; i < Case.displays; ++i) {
      Displays.push_back(new TDXDraw(this));
      Displays.back()->Display = {800, 600, 16};
      Displays.back()->AutoInitialize = i == 0;
    }
    Images = new TDXImageList(this);
    Scene = new TDXSpriteEngine(this);
    if (Case.setByHand) {
      Images->SetDXDraw(Displays.back());
      Scene->SetDXDraw(Displays.back());
    }
  }
};

class ComponentLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ComponentLink, ImageListAndSceneDrawWithTheFormsOneDisplay) {
  LinkForm::Case = GetParam();
  TOffscreenBackend backend;
  TApplication app(backend);
  LinkForm* form = nullptr;
  app.CreateForm(form);
  TCustomDXDraw* expected =
      GetParam().expectedDisplay < 0 ? nullptr : form->Displays[GetParam().expectedDisplay];
  EXPECT_EQ(form->Images->DXDraw(), expected);
  EXPECT_EQ(form->Scene->DXDraw(), expected);

  // Linked at loading, they follow the display's start like components linked by hand:
  // the scene draws onto the back surface once the window shows.
  app.ShowMainForm();
  if (expected != nullptr && expected->Initialized())
    EXPECT_EQ(form->Scene->Engine()->TargetSurface(), expected->BackSurface());
  else
    EXPECT_EQ(form->Scene->Engine()->TargetSurface(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComponentLink,
                         ::testing::Values(LinkCase{"TheOneDisplay", 1, false, 0},
                                           LinkCase{"NoneOfTwoDisplays", 2, false, -1},
                                           LinkCase{"TheDisplayGivenByHand", 2, true, 1},
                                           LinkCase{"NoDisplay", 0, false, -1}),
                         [](const auto& info) { return info.param.name; });

} // namespace
