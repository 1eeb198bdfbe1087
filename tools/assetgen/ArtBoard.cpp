// The play board: frame, grid, pipe pieces (white, tinted by the game), dots, digits and the
// versus mini boards.
#include <cmath>
#include <string>

#include "bridge/PictureWords.h"
#include "tools/assetgen/Art.h"
#include "assetnames/AssetNames.h"
#include "assetnames/BoardGeometry.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Icons.h"

namespace assetgen {

namespace {

using tessalin::assets::kFlowColours;

// Only sets the source colour. The caller builds the path and fills it, in either order, since
// cairo keeps path and source apart.
void white(cairo_t* cr, double a = 1.0) { cairo_set_source_rgba(cr, 1, 1, 1, a); }

// Paints from back to front: the lighter rim over the whole frame, the dark well on top, a faint
// tint, then the outline. The well is as wide as the frame and side = h - 2 * kBoardMargin high,
// so it is square only if w equals that: with the 6 px margin, a 480 x 492 frame gives 492 - 12 =
// 480.
void boardFrame(cairo_t* cr, int w, int h) {
  // Dark well with a lit rim; the 480 x 480 play area sits 6 px below the top edge.
  const double top = kBoardMargin, side = h - 2 * kBoardMargin;
  roundRect(cr, 0, 0, w, h, 8);
  fillVertical(cr, 0, h, rgb8(44, 62, 122), rgb8(30, 44, 92));
  // Covers the middle of the rim's gradient and leaves just the top and bottom margin strips of it
  // visible, so it has to come after the first fill.
  cairo_rectangle(cr, 0, top, w, side);
  fillVertical(cr, top, top + side, rgb8(14, 22, 50), rgb8(10, 16, 38));
  // soft inner vignette
  cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, top + side / 2, side * 0.2, w / 2.0,
                                                   top + side / 2, side * 0.75);
  // The tint is strongest in the middle and fades to nothing outwards. For a 480 px side the radii
  // are 96 and 360, and a corner of the area is about 339 from the centre, so the tint is almost
  // gone there.
  cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.3, 0.6, 0.10);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.0);
  cairo_rectangle(cr, 0, top, w, side);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the pattern once it is the source, so this gives back
  // only the one from the create call. Without it each painted board would leak a pattern.
  cairo_pattern_destroy(p);
  // the outer grid line around the play area
  cairo_rectangle(cr, 0.5, top + 0.5, w - 1, side - 1);
  // The rectangle is inset by half a pixel so that the 1 px stroke falls on whole pixel rows and
  // columns instead of blurring over two.
  cairo_set_source_rgba(cr, 0.55, 0.65, 0.95, 0.55);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // highlight along the top rim
  cairo_rectangle(cr, 0, 0, w, 1.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_fill(cr);
}

// Fills its whole frame, so the frame's size alone decides whether the line is upright or level
// and how thick it is. The blue is the one of the board's outer line, at a slightly lower alpha.
void gridLine(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source_rgba(cr, 0.55, 0.65, 0.95, 0.42);
  cairo_fill(cr);
}

// The radius comes from the width alone and leaves 4 px on each side for the halo and the shadow.
// In a 40 x 40 frame r is 16 and the halo ends at 18, 2 px from the side edges.
void dot(cairo_t* cr, int w, int h, Rgb c) {
  const double cx = w / 2.0, cy = h / 2.0 - 0.5, r = w / 2.0 - 4;
  softShadow(cr, [&](cairo_t* k) { circle(k, cx, cy + 1.5, r); }, 3, 0, 0, 0.55);
  circle(cr, cx, cy, r);
  // The inner circle sits up and to the left, so the light seems to come from there. It lies
  // wholly inside the outer one (0.53 r away plus its own 0.1 r, against 1.05 r), which a radial
  // gradient needs to cover the whole disc.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.05);
  Rgb hi = lighten(c, 0.35), lo = darken(c, 0.12);
  cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(p, 0.7, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // rim and gloss; a light halo keeps dark colours apart from the dark board
  circle(cr, cx, cy, r - 0.75);
  // A 1.5 px stroke at r - 0.75 covers r - 1.5 to r, so the dark rim stays inside the disc and
  // does not make it larger.
  setColour(cr, darken(c, 0.3), 0.6);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The halo covers r + 0.4 to r + 2, just outside the rim, and so leaves the rim's colour alone.
  circle(cr, cx, cy, r + 1.2);
  setColour(cr, lighten(c, 0.6), 0.45);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx - r * 0.28, cy - r * 0.42);
  cairo_scale(cr, 1.0, 0.6);
  circle(cr, 0, 0, r * 0.42);
  // Cairo transforms points as they are added to the path, so the squashed circle survives the
  // restore and the fill below draws an ellipse.
  cairo_restore(cr);
  white(cr, 0.32);
  cairo_fill(cr);
}

void digit(cairo_t* cr, int w, int h, int d, Rgb colour) {
  TextStyle st;
  st.size = 20;
  st.colour = colour;
  st.maxWidth = w - 1;
  st.shadow = 1;
  st.shadowAlpha = 0.5;
  text(cr, std::to_string(d), w / 2.0, h / 2.0, st);
}

// Versus mini board: a small dark tile with its grid.
void miniBoard(cairo_t* cr, int w, int h, int n, double cell, double pitch) {
  roundRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  fillVertical(cr, 0, h, rgb8(28, 40, 84), rgb8(18, 28, 62));
  roundRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  cairo_set_source_rgba(cr, 0.5, 0.6, 0.95, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // n cells have n - 1 steps between them plus one full cell at the end. The boards registered
  // below give 4 * 12 + 11 = 59, 5 * 10 + 9 = 59 and 6 * 9 + 8 = 62 px, each with 1 px gaps; what
  // is left of the frame is split evenly on both sides.
  double span = (n - 1) * pitch + cell;
  double x0 = (w - span) / 2, y0 = (h - span) / 2;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      roundRect(cr, x0 + c * pitch, y0 + r * pitch, cell, cell, 1.5);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
      cairo_fill(cr);
    }
}

// The corner radius follows the shorter side, so one painter serves all three cell pictures: 11 px
// gives 2.42, 8 px gives 1.76.
void miniCell(cairo_t* cr, int w, int h) {
  roundRect(cr, 0.5, 0.5, w - 1, h - 1, std::min(w, h) * 0.22);
  fillVertical(cr, 0, h, rgb8(120, 230, 255), rgb8(40, 170, 240));
}

void stageFrame(cairo_t* cr, int w, int h) {
  glow(cr, [&](cairo_t* k) {
    roundRect(k, 3, 3, w - 6, h - 6, 8);
    cairo_set_line_width(k, 3);
    cairo_stroke_preserve(k);
    cairo_new_path(k);
    roundRect(k, 2, 2, w - 4, h - 4, 8);
    roundRect(k, 5, 5, w - 10, h - 10, 6);
    // Even-odd turns the two nested outlines into a hollow ring between insets 2 and 5. Under
    // cairo's default winding rule two outlines running the same way would fill solid, and the
    // glow would cover the middle.
    cairo_set_fill_rule(k, CAIRO_FILL_RULE_EVEN_ODD);
  }, 3, pal::kGold, 0.8);
  roundRect(cr, 2.5, 2.5, w - 5, h - 5, 8);
  setColour(cr, pal::kGold);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

}  // namespace

// Stores one painter under each picture name; nothing is drawn until a painter is called with a
// context and the frame's pixel size. Assigning a name a second time replaces the earlier painter.
void addBoardPainters(PainterMap& m) {
  m["board.png"] = boardFrame;
  m["board_line_v.png"] = gridLine;
  m["board_line_h.png"] = gridLine;
  m["line.png"] = [](cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    white(cr);
    cairo_fill(cr);
  };
  m["grid.png"] = [](cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    white(cr);
    cairo_fill(cr);
  };
  m["line_end.png"] = [](cairo_t* cr, int w, int h) {
    // The radius is taken from the width, so the disc touches all four edges only in a square
    // frame.
    circle(cr, w / 2.0, h / 2.0, w / 2.0);
    white(cr);
    cairo_fill(cr);
  };
  m["corner_white.png"] = [](cairo_t* cr, int w, int h) {
    // At 0 degrees the bend goes left and down, so the rounded outer corner is the top right.
    const double r = w - kCornerAnchorPx;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w - r, 0);
    // With y growing downwards, -pi/2 is the top of the circle and 0 its right side, so the arc
    // begins where the top line ends and runs into the right edge. The straight part of the top is
    // exactly kCornerAnchorPx long, and the anchor has to stay below w to keep the radius
    // positive.
    cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    white(cr);
    cairo_fill(cr);
  };
  m["fill.png"] = [](cairo_t* cr, int w, int h) {
    // Uncovered cell: a warm dashed frame with a faint wash.
    roundRect(cr, 12, 12, w - 24, h - 24, 12);
    cairo_set_source_rgba(cr, 1, 0.45, 0.45, 0.22);
    // The path is kept for the dashed outline, which is 5 px wide and so reaches from 9.5 to 14.5
    // px inside the frame.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 0.55, 0.5, 0.95);
    cairo_set_line_width(cr, 5);
    double dash[] = {12, 8};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
  };
  m["cursor_circle.png"] = [](cairo_t* cr, int w, int h) {
    double cx = w / 2.0, cy = h / 2.0, r = w / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 1, 1, 0.4);
    cairo_pattern_add_color_stop_rgba(p, 0.9, 1, 1, 1, 0.15);
    // Alpha reaches zero exactly at the circle's edge, so the disc fades out with no visible
    // border. In a 100 px frame the stops fall at 0, 35, 45 and 50 px from the centre.
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    circle(cr, cx, cy, r);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  };
  for (const auto& c : kFlowColours) {
    Rgb col = rgb8(c.r, c.g, c.b);
    // The picture name comes from the colour table. The colour is captured by value because col
    // ends with this pass of the loop, long before the painter runs.
    m[c.dot] = [col](cairo_t* cr, int w, int h) { dot(cr, w, h, col); };
  }
  for (int d = 0; d < 10; ++d) {
    m["best_num" + std::to_string(d) + ".png"] = [d](cairo_t* cr, int w, int h) {
      digit(cr, w, h, d, pal::kGold);
    };
    m["move_num" + std::to_string(d) + ".png"] = [d](cairo_t* cr, int w, int h) {
      digit(cr, w, h, d, pal::kWhite);
    };
  }
  m["5x5.png"] = [](cairo_t* cr, int w, int h) { miniBoard(cr, w, h, 5, 11, 12); };
  m["6x6.png"] = [](cairo_t* cr, int w, int h) { miniBoard(cr, w, h, 6, 9, 10); };
  m["7x7.png"] = [](cairo_t* cr, int w, int h) { miniBoard(cr, w, h, 7, 8, 9); };
  m["5x5_cell.png"] = miniCell;
  m["6x6_cell.png"] = miniCell;
  m["7x7_cell.png"] = miniCell;
  m["cursor_5x5.png"] = stageFrame;
  m["cursor_7x7.png"] = stageFrame;
  m["multi_clear.png"] = [](cairo_t* cr, int w, int h) {
    // The body is h - 2 high, so a radius of h / 2 - 1 is exactly half of that and the ends become
    // full half circles.
    roundRect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
    fillVertical(cr, 0, h, lighten(pal::kGreen, 0.1), darken(pal::kGreen, 0.15));
    TextStyle st;
    st.size = 13;
    st.maxWidth = w - 8;
    st.shadow = 1;
    text(cr, say(kWordClearBadge), w / 2.0, h / 2.0, st);
  };
}

}  // namespace assetgen
