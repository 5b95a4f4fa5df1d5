/*
 * Passes -1 to the SetCursor of the form's DXDraw, and does nothing else.
 */
#include "scene.h"

#include "dxdraw.h"
#include "main_form.h"

// Requires form.DXDraw to be set, since it is used without a check.
void BuildScene(TMainForm& form) { form.DXDraw->SetCursor(-1); }
