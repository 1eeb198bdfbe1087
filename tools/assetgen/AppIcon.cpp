#include "tools/assetgen/AppIcon.h"

#include <cmath>
#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Output.h"

namespace assetgen {
namespace {

// A 3 x 3 board on the night tile: a red flow bending round the corner, a blue one down the
// right side and a gold one across the bottom, every cell covered. Board cells are (column, row).
struct Flow {
  Rgb colour;
  int cells[5][2];
  int count;
};
const Flow kFlows[] = {
    {pal::kRed, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, 4},
    {pal::kBlue, {{2, 0}, {2, 1}, {2, 2}}, 3},
    {pal::kGold, {{0, 2}, {1, 2}}, 2},
};

}  // namespace

cairo_surface_t* paintAppIcon(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  const double s = size;
  const bool tiny = size < 32;  // no rim or grid lines: they would only blur at 16 px

  double inset = tiny ? 0 : s * 0.04;
  roundRect(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * 0.2);
  fillVertical(cr, inset, s - inset, pal::kNavy, pal::kNight);
  if (!tiny) {
    roundRect(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * 0.2);
    setColour(cr, pal::kNavyLight);
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
  }

  const double board = s * (tiny ? 0.84 : 0.7), cell = board / 3;
  const double x0 = (s - board) / 2, y0 = (s - board) / 2;
  auto centre = [&](const int c[2], double* x, double* y) {
    *x = x0 + (c[0] + 0.5) * cell;
    *y = y0 + (c[1] + 0.5) * cell;
  };
  if (!tiny) {
    setColour(cr, pal::kNavyLight, 0.8);
    cairo_set_line_width(cr, std::max(1.0, s * 0.008));
    for (int i = 0; i <= 3; ++i) {
      cairo_move_to(cr, x0 + i * cell, y0);
      cairo_line_to(cr, x0 + i * cell, y0 + board);
      cairo_move_to(cr, x0, y0 + i * cell);
      cairo_line_to(cr, x0 + board, y0 + i * cell);
    }
    cairo_stroke(cr);
  }

  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Flow& f : kFlows) {
    double x, y;
    for (int i = 0; i < f.count; ++i) {
      centre(f.cells[i], &x, &y);
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    setColour(cr, f.colour);
    cairo_set_line_width(cr, cell * 0.36);
    cairo_stroke(cr);
    for (int end : {0, f.count - 1}) {
      centre(f.cells[end], &x, &y);
      circle(cr, x, y, cell * 0.34);
      setColour(cr, f.colour);
      cairo_fill(cr);
      if (!tiny) {  // the dots' gloss, as on the board
        circle(cr, x - cell * 0.09, y - cell * 0.1, cell * 0.12);
        setColour(cr, pal::kWhite, 0.45);
        cairo_fill(cr);
      }
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

bool writeAppIcons(const std::string& dir) {
  bool ok = true;
  for (int size : kAppIconSizes) {
    cairo_surface_t* s = paintAppIcon(size);
    std::string n = std::to_string(size);
    ok = writePng(s, dir + "/" + n + "x" + n + "/apps/tessalin.png") && ok;
    cairo_surface_destroy(s);
  }
  return ok;
}

}  // namespace assetgen
