#pragma once
#include <string>

class TMainForm;

// The archive the scene loads: "gfx.tfx" in the working directory unless the program
// entry (its --archive option, or its search beside the program when the working
// directory has none) or the replay tool points it at another file.
extern std::string GraphicsArchiveName;

// Hides the pointer, loads the graphics archive into the image list
// and builds the scene under the sprite engine's root.
void BuildScene(TMainForm& form);
