/*
 * Defines the hero's counters at zero and empty scene handles.
 */
#include "main_unit.h"

int32_t HeroLook = 0;
int32_t HeroWait = 0;
int32_t HeroRightWait = 0;
int32_t HeroLeftWait = 0;

THero* Hero = nullptr;
TMapObjects* Stones = nullptr;
TMapObjects* LastTree = nullptr;
