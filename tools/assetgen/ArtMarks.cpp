// Colour marks: one shape a flow colour, drawn over its dots for players who cannot tell some of
// the sixteen colours apart. Each must survive being shown about 14 pixels across on the
// largest board, so they are bold silhouettes with no detail finer than a few pixels, and each
// is dark or light, whichever stands out more against its own dot.
#include <cmath>

#include "tools/assetgen/Art.h"
#include "assetnames/AssetNames.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {

namespace {

using tessalin::assets::kFlowColours;
namespace pic = tessalin::assets::pic;

constexpr Rgb kDarkInk = rgb8(16, 20, 38);
constexpr Rgb kLightInk = rgb8(255, 255, 255);

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(Rgb c) {
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(Rgb a, Rgb b) {
  double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}

// The shapes, in colour-index order. Pairs that a colour-blind eye merges (orange, clay, green;
// yellow, yellow-green; sky, white-pink; red, clay) get shapes of different families.
enum class Shape {
  Pie, Square, Cross, TriangleUp, Plus, Ring, Diamond, Star, TriangleDown, TriangleRight, Bar,
  Hourglass, Column, TriangleLeft, Crescent, Bowtie
};
constexpr Shape kShapes[16] = {
    Shape::Pie,            // red
    Shape::Square,         // blue
    Shape::Cross,          // yellow
    Shape::TriangleUp,     // green
    Shape::Plus,           // orange
    Shape::Ring,           // pink
    Shape::Diamond,        // navy
    Shape::Star,           // purple
    Shape::TriangleDown,   // sky
    Shape::TriangleRight,  // brown
    Shape::Bar,            // gray
    Shape::Hourglass,      // yellow-green
    Shape::Column,         // apricot
    Shape::TriangleLeft,   // clay
    Shape::Crescent,       // white-pink
    Shape::Bowtie,         // blue-green
};

void polygon(cairo_t* cr, const double* xy, int points) {
  cairo_move_to(cr, xy[0], xy[1]);
  for (int i = 1; i < points; ++i) cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
  cairo_close_path(cr);
}

// Builds the shape's path in a w x h frame, centred; `u` is half the usable side.
void shapePath(cairo_t* cr, Shape shape, double cx, double cy, double u) {
  const double bar = u * 0.46;  // stroke width of the line shapes
  switch (shape) {
    case Shape::Pie:
      // A full disc would read as the square on a small board; the bite facing left keeps it
      // apart from the crescent, whose opening faces right.
      cairo_move_to(cr, cx + u * 0.1, cy);
      cairo_arc(cr, cx + u * 0.1, cy, u * 0.9, M_PI + M_PI / 3, M_PI - M_PI / 3 + 2 * M_PI);
      cairo_close_path(cr);
      break;
    case Shape::Ring:
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      circle(cr, cx, cy, u * 0.92);
      circle(cr, cx, cy, u * 0.92 - bar);
      break;
    case Shape::Square:
      cairo_rectangle(cr, cx - u * 0.78, cy - u * 0.78, u * 1.56, u * 1.56);
      break;
    case Shape::TriangleUp: {
      const double p[] = {cx, cy - u * 0.95, cx + u, cy + u * 0.8, cx - u, cy + u * 0.8};
      polygon(cr, p, 3);
      break;
    }
    case Shape::TriangleDown: {
      const double p[] = {cx, cy + u * 0.95, cx + u, cy - u * 0.8, cx - u, cy - u * 0.8};
      polygon(cr, p, 3);
      break;
    }
    case Shape::TriangleRight: {
      const double p[] = {cx + u * 0.95, cy, cx - u * 0.8, cy - u, cx - u * 0.8, cy + u};
      polygon(cr, p, 3);
      break;
    }
    case Shape::TriangleLeft: {
      const double p[] = {cx - u * 0.95, cy, cx + u * 0.8, cy - u, cx + u * 0.8, cy + u};
      polygon(cr, p, 3);
      break;
    }
    case Shape::Diamond: {
      const double p[] = {cx, cy - u * 1.05, cx + u * 0.62, cy, cx, cy + u * 1.05, cx - u * 0.62, cy};
      polygon(cr, p, 4);
      break;
    }
    case Shape::Plus:
      cairo_rectangle(cr, cx - u, cy - bar / 2, 2 * u, bar);
      cairo_rectangle(cr, cx - bar / 2, cy - u, bar, 2 * u);
      break;
    case Shape::Cross:
      for (double a : {M_PI / 4, -M_PI / 4}) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        cairo_rectangle(cr, -u * 1.1, -bar / 2, 2.2 * u, bar);
        cairo_restore(cr);
      }
      break;
    case Shape::Star:
      star(cr, cx, cy + u * 0.08, u * 1.02, u * 0.45, 5);
      break;
    case Shape::Bar:
      cairo_rectangle(cr, cx - u * 0.95, cy - u * 0.3, u * 1.9, u * 0.6);
      break;
    case Shape::Column:
      cairo_rectangle(cr, cx - u * 0.3, cy - u * 0.95, u * 0.6, u * 1.9);
      break;
    case Shape::Hourglass: {
      const double p[] = {cx - u * 0.8, cy - u * 0.95, cx + u * 0.8, cy - u * 0.95,
                          cx, cy,  //
                          cx + u * 0.8, cy + u * 0.95, cx - u * 0.8, cy + u * 0.95, cx, cy};
      polygon(cr, p, 6);
      break;
    }
    case Shape::Crescent:
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      circle(cr, cx - u * 0.12, cy, u * 0.9);
      cairo_new_sub_path(cr);
      circle(cr, cx + u * 0.32, cy - u * 0.08, u * 0.7);
      break;
    case Shape::Bowtie: {
      const double p[] = {cx - u * 0.95, cy - u * 0.8, cx, cy, cx + u * 0.95, cy - u * 0.8,
                          cx + u * 0.95, cy + u * 0.8, cx, cy, cx - u * 0.95, cy + u * 0.8};
      polygon(cr, p, 6);
      break;
    }
  }
}

void mark(cairo_t* cr, int w, int h, int k) {
  const auto& f = kFlowColours[k];
  const Rgb dot = rgb8(f.r, f.g, f.b);
  const bool dark = contrast(dot, kDarkInk) >= contrast(dot, kLightInk);
  const double cx = w / 2.0, cy = h / 2.0, u = w / 2.0 - 3;
  shapePath(cr, kShapes[k], cx, cy, u);
  setColour(cr, dark ? kDarkInk : kLightInk);
  cairo_fill(cr);
}

}  // namespace

void addMarkPainters(PainterMap& m) {
  for (int k = 0; k < 16; ++k)
    m[pic::kColourMark[k].name] = [k](cairo_t* cr, int w, int h) { mark(cr, w, h, k); };
}

}  // namespace assetgen
