// Pictures for people checking the art: every frame with its name, boards composed from the
// pipe pieces exactly as the game places them, and the real screens on one page.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// `only` limits the page to one sheet ("gfx/common") or to the picture files ("files"); `zoom`
// paints frames larger, which only drawings that scale with their frame (flags) follow.
bool writeContactSheet(const std::string& path, const std::string& only = "", int zoom = 1);
bool writeBoardPreview(const std::string& path);

// Shots of the game's screens (scripts/screens) at half size on one page, seven to a row.
bool writeOverview(const std::string& path, const std::vector<std::string>& shots);

}  // namespace assetgen
