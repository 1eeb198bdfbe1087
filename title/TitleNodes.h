// Builders of the title's buttons: sheet frames whose size comes from the frame, and picture
// files.
#pragma once

#include <string>

#include "engine/scene/Menu.h"

namespace title {

// "name" + suffix + ".png".
std::string langFrame(const char* name, const char* suffix);

// A sheet frame with a grey copy of its whole rectangle as the pressed picture.
engine::MenuItemSprite* frameButton(const char* frame, int tag, engine::MenuItem::Callback callback);

// The same from a picture file (not a sheet frame).
engine::MenuItemSprite* fileButton(const char* file, int tag, engine::MenuItem::Callback callback);

}  // namespace title
