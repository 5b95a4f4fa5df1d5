#pragma once
#include <cstdint>

class TMainForm;
class THero;
class TMapObjects;

// Program-wide state of the main window's unit.

// The hero's walking state: its facing (0 up, clockwise to 7 up and left) and three
// counters. All start at 0 and are never reset; the status overlay shows them.
extern int32_t HeroLook;
extern int32_t HeroWait;
extern int32_t HeroRightWait;
extern int32_t HeroLeftWait;

// Handles kept while the scene is built. Owned by the sprite engine.
extern THero* Hero;
extern TMapObjects* Stones;
extern TMapObjects* LastTree;
