// The game's icon for the desktop: the launcher, the window manager and the software centre.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

// The sizes of the hicolor icon theme that desktops look for.
inline constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The icon at `size` x `size` pixels; the caller destroys it.
cairo_surface_t* paintAppIcon(int size);
// DIR/NxN/apps/tessalin.png for every size, laid out as a hicolor theme folder.
bool writeAppIcons(const std::string& dir);

}  // namespace assetgen
