// The image list keeping its pictures in step with the display: start, restore,
// stop, registration and the display going away.
#include <gtest/gtest.h>

#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/platform/direct_draw.h>

#include "picture_display.h"

using namespace tobrix;

namespace {

struct ImageList : PictureDisplay {
  TDXImageList& List() { return *form->DXImageList; }

  // A picture with its surfaces, their pixels then overwritten, so that a rebuild
  // shows as the picture's pixels coming back.
  TPictureCollectionItem& BuiltPicture() {
    TPictureCollectionItem& item = AddPicture(Gradient(20, 10));
    item.RebuildSurfaces();
    Scribble(item);
    return item;
  }
  static void Scribble(TPictureCollectionItem& item) {
    for (int i = 0; i < item.SurfaceCount(); ++i) item.Surfaces(i)->FillSurface(0x1111);
  }
  static bool Rebuilt(const TPictureCollectionItem& item) {
    return item.SurfaceCount() == 1 && Pixel(*item.Surfaces(0), 0, 0) == Native({0, 0, 0x40});
  }
};

TEST_F(ImageList, FollowsTheDisplayThroughRestoreStopAndStart) {
  EXPECT_EQ(List().DXDraw(), form->DXDraw);
  EXPECT_EQ(List().Items().GetOwner(), &List());
  // The start bound the (then empty) collection; its restore notice did nothing.
  EXPECT_TRUE(List().Items().IsActive());
  TPictureCollectionItem& item = BuiltPicture();

  form->DXDraw->DDraw()->LoseSurfaces();
  ASSERT_TRUE(form->DXDraw->ReadyToDraw());
  EXPECT_TRUE(Rebuilt(item));

  form->DXDraw->Finalize();
  EXPECT_FALSE(item.Active());
  EXPECT_EQ(item.SurfaceCount(), 0);
  EXPECT_EQ(List().Items().Display(), nullptr);

  form->DXDraw->Initialize();
  EXPECT_TRUE(item.Active());
  EXPECT_TRUE(Rebuilt(item));
}

TEST_F(ImageList, UnregisteringFreesAndRegisteringRebuildsAtOnce) {
  TPictureCollectionItem& item = BuiltPicture();
  List().SetDXDraw(nullptr);
  EXPECT_EQ(List().DXDraw(), nullptr);
  EXPECT_FALSE(item.Active());
  EXPECT_EQ(item.SurfaceCount(), 0);
  Back().FillSurface(0x2222);
  item.DrawPattern(Back(), 0, 0, 0);
  EXPECT_EQ(Pixel(Back(), 0, 0), 0x2222);

  List().SetDXDraw(form->DXDraw);
  EXPECT_TRUE(item.Active());
  EXPECT_TRUE(Rebuilt(item));

  // The same display again: deactivated, then activated and rebuilt.
  Scribble(item);
  List().SetDXDraw(form->DXDraw);
  EXPECT_TRUE(Rebuilt(item));
}

TEST_F(ImageList, DestroyedDisplayIsForgotten) {
  TPictureCollectionItem& item = BuiltPicture();
  TDXImageList standalone(nullptr);
  standalone.SetDXDraw(form->DXDraw);
  delete form->DXDraw;
  form->DXDraw = nullptr;
  EXPECT_EQ(List().DXDraw(), nullptr);
  EXPECT_EQ(standalone.DXDraw(), nullptr);
  EXPECT_FALSE(item.Active());
  EXPECT_EQ(item.SurfaceCount(), 0);
}

// The removal notice comes while the display is being destroyed, so the list drops
// the link without calling the display. It matters only for a list whose registration
// was withdrawn while it still names the display (a registered one hears dnDestroying
// first); the withdrawal already freed the pictures.
TEST_F(ImageList, RemovalNoticeOfTheDisplayForgetsIt) {
  TPictureCollectionItem& item = BuiltPicture();
  form->DXDraw->RemoveListener(&List());
  EXPECT_FALSE(item.Active());
  TDXDraw other(nullptr);
  List().Notification(&other, TOperation::opRemove);
  EXPECT_EQ(List().DXDraw(), form->DXDraw);
  List().Notification(form->DXDraw, TOperation::opRemove);
  EXPECT_EQ(List().DXDraw(), nullptr);
}

TEST_F(ImageList, DisplayDestroyedByTheSharedOwnerAfterTheListWithdrew) {
  TPictureCollectionItem& item = BuiltPicture();
  form->DXDraw->RemoveListener(&List());
  delete form->DXDraw; // the form's removal notice reaches the list mid-destruction
  form->DXDraw = nullptr;
  EXPECT_EQ(List().DXDraw(), nullptr);
  EXPECT_FALSE(item.Active());
  EXPECT_FALSE(List().Items().IsActive());
}

TEST_F(ImageList, DestroyingTheListWhileRunningFreesItsSurfaces) {
  const int before = form->DXDraw->DDraw()->SurfaceCount();
  {
    TDXImageList list(nullptr);
    list.SetDXDraw(form->DXDraw);
    auto* item = static_cast<TPictureCollectionItem*>(list.Items().Add());
    item->Picture().SetGraphic(MakeDib(Gradient(1000, 10)));
    item->SetPatternWidth(10);
    item->RebuildSurfaces();
    EXPECT_EQ(form->DXDraw->DDraw()->SurfaceCount(), before + 2);
  }
  EXPECT_EQ(form->DXDraw->DDraw()->SurfaceCount(), before);
  // The display no longer calls the list that is gone.
  form->DXDraw->DDraw()->LoseSurfaces();
  EXPECT_TRUE(form->DXDraw->ReadyToDraw());
}

TEST_F(ImageList, SetItemsCopiesEveryPicture) {
  TPictureCollection source;
  auto* item = static_cast<TPictureCollectionItem*>(source.Add());
  item->SetName("copied");
  item->SetPatternWidth(5);
  item->Picture().SetGraphic(MakeDib(Gradient(10, 10)));
  BuiltPicture();
  List().SetItems(source);
  ASSERT_EQ(List().Items().Count(), 1);
  TPictureCollectionItem* copy = List().Items().Items(0);
  EXPECT_EQ(copy->Name(), ""); // the picture item's copy leaves the name out
  EXPECT_EQ(copy->PatternWidth(), 5);
  EXPECT_EQ(copy->Picture().Width(), 10);
}

} // namespace
