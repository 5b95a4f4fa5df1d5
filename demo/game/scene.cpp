/*
 * Loads the graphics archive into the image list, then creates the scene's sprites under the
 * sprite engine's root, layered by Z: sky at 0, two grounds at 1, trees and stones at 2, hero at
 * 5. The globals LastTree, Stones and Hero are left pointing at the last tree built, the stones
 * and the hero.
 */
#include "scene.h"

#include "hero.h"
#include "main_form.h"
#include "main_unit.h"
#include "map_objects.h"
#include <tobrix/pictures/dx_image_list.h>
#include <tobrix/pictures/picture_collection.h>
#include <tobrix/platform/dxdraw.h>
#include <tobrix/sprites/background_sprite.h>
#include <tobrix/sprites/dx_sprite_engine.h>
#include <tobrix/sprites/sprite_engine.h>

using namespace tobrix;

// Read on each call of BuildScene, so another name must be set before that call.
std::string GraphicsArchiveName = "gfx.tfx";

namespace {

// The trees stand side by side from here, on one line.
constexpr int32_t kFirstTreeX = 262;
constexpr int32_t kTreeY = 237;
// Tree i stands at 262 + i * its cell width; with a 40-pixel cell, tree 32 stands at 262 + 32 * 40
// = 1542.
constexpr int32_t kTreeCount = 33;

// Gives an image sprite its picture and the picture's cell size.
void SetPicture(TImageSprite& sprite, TPictureCollectionItem* item) {
  // Dereferences item, so the name looked up must be found.
  sprite.Image = item;
  sprite.Width = item->CellWidth();
  sprite.Height = item->CellHeight();
}

} // namespace

void BuildScene(TMainForm& form) {
  form.DXDraw->SetCursor(-1);
  TPictureCollection& pictures = form.DXImageList->Items();
  // Must come before any FindItem below, which look up pictures in this archive.
  pictures.LoadFromFile(GraphicsArchiveName);
  TSpriteEngine* root = form.DXSpriteEngine->Engine();

  // Each sprite is owned by the root from its construction on.
  auto* sky = new TBackgroundSprite(root);
  sky->ResizeMap(5, 1);
  sky->Image = pictures.FindItem("background_sky");
  sky->Collidable = false;
  sky->SetZ(0);
  sky->Tiled = false;

  auto* ground = new TBackgroundSprite(root);
  ground->Image = pictures.FindItem("iso_ground");
  ground->ResizeMap(51, 7);
  ground->X = 0;
  ground->Y = 360;
  ground->SetZ(1);
  ground->Tiled = false;

  auto* ground2 = new TBackgroundSprite(root);
  ground2->Image = pictures.FindItem("iso_ground2");
  ground2->ResizeMap(51, 7);
  // Shifted 40 pixels left and 20 up from the first ground, on the same layer.
  ground2->X = -40;
  ground2->Y = 340;
  ground2->SetZ(1);
  ground2->Tiled = false;

  for (int32_t i = 0; i < kTreeCount; ++i) {
    // Reassigned on every pass; after the loop it points at the 33rd tree, and the earlier trees
    // are reachable only through the root.
    LastTree = new TMapObjects(root);
    SetPicture(*LastTree, pictures.FindItem("tree01"));
    LastTree->X = kFirstTreeX + i * LastTree->Width;
    LastTree->Y = kTreeY;
    LastTree->SetZ(2);
    LastTree->PixelExact = false;
    LastTree->Collidable = true;
  }

  Stones = new TMapObjects(root);
  SetPicture(*Stones, pictures.FindItem("stones01"));
  Stones->X = 150;
  Stones->Y = 360;
  Stones->SetZ(2);
  Stones->PixelExact = false;
  Stones->Collidable = true;

  // Z 5 is the highest layer in this scene.
  Hero = new THero(root);
  SetPicture(*Hero, pictures.FindItem("tobrix_seeright_stop"));
  Hero->X = 50;
  Hero->Y = 450;
  Hero->SetZ(5);
  Hero->PixelExact = false;
  Hero->Collidable = true;
}
