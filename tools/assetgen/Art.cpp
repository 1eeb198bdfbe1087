/*
 * Gathers the painters of every subject into one map and paints a picture by looking its name up
 * there.
 */
#include "tools/assetgen/Art.h"

namespace assetgen {

const PainterMap& painters() {
  static const PainterMap m = [] {
    PainterMap p;
    addBoardPainters(p);
    addUiPainters(p);
    addTitlePainters(p);
    addFlagPainters(p);
    addFilePainters(p);
    addMarkPainters(p);
    return p;
  }();
  return m;
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* paintPicture(const std::string& name, int w, int h) {
  auto it = painters().find(name);
  if (it == painters().end()) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  it->second(cr, w, h);
  cairo_destroy(cr);
  // Completes pending drawing before the pixels are read directly.
  cairo_surface_flush(s);
  return s;
}

}  // namespace assetgen
