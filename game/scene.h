#pragma once

class TMainForm;

// Hides the pointer, loads "gfx.tfx" from the working directory into the image list
// and builds the scene under the sprite engine's root.
void BuildScene(TMainForm& form);
