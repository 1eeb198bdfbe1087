// Writing pictures: sprite sheets (atlas PNG + property list), single PNG and WebP files.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

struct SheetFrame {
  std::string name;
  cairo_surface_t* surface;  // owned by the caller
  int x = 0, y = 0;          // placement in the atlas, filled by packSheet
};

// Places the frames (2 px apart) and returns the atlas size; fails when it exceeds 2048 x 2048.
bool packSheet(std::vector<SheetFrame>& frames, int* width, int* height);

// Writes DIR/NAME.png (or, lossless and smaller, DIR/NAME.webp) and DIR/NAME.plist for packed
// frames. NAME is the sheet's base name.
bool writeSheet(const std::string& dir, const std::string& name,
                const std::vector<SheetFrame>& frames, int width, int height, bool webp = false);

bool writePng(cairo_surface_t* s, const std::string& path);
bool writeWebp(cairo_surface_t* s, const std::string& path);

// Creates the parent folders of a file path.
void makeParents(const std::string& path);

}  // namespace assetgen
