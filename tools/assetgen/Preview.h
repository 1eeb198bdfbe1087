// Pictures for people checking the art: every frame with its name, and boards composed from the
// pipe pieces exactly as the game places them.
#pragma once

#include <string>

namespace assetgen {

// `only` limits the page to one sheet ("gfx/common") or to the picture files ("files"); `zoom`
// paints frames larger, which only drawings that scale with their frame (flags) follow.
bool writeContactSheet(const std::string& path, const std::string& only = "", int zoom = 1);
bool writeBoardPreview(const std::string& path);

// Mock-ups of the screens, one PNG each, composed from the frames where the screens place them.
bool writeScreens(const std::string& dir);

}  // namespace assetgen
