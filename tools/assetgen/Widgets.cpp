/*
 * Paints composite widgets on a cairo context supplied by the caller, laying each one out from the
 * frame size and then stacking it from back to front. Later layers cover earlier ones, so the
 * order of the drawing calls is part of the look. The functions keep no state of their own;
 * shapes, icons and text go through shared helpers, with text settings passed in a TextStyle. Only
 * rays wraps all its drawing in a save and restore, so a caller should set its own source and line
 * width after the others.
 */
#include "tools/assetgen/Widgets.h"

#include <cmath>

#include "assetnames/AssetNames.h"

namespace assetgen {

// Two discs offset vertically by lip give the raised edge. In a 100 by 100 frame d is 96 and cy is
// 49, so the dark disc is centred at 50.5 and the face at 47.5, leaving a dark rim showing below.
void roundButton(cairo_t* cr, int w, int h, Rgb face, icon::Kind k, double iconScale) {
  double d = std::min(w, h) - 4.0;
  double cx = w / 2.0, cy = h / 2.0 - 1;
  double lip = 3;
  softShadow(cr, [&](cairo_t* c) { circle(c, cx, cy + 1.5, d / 2); }, 3, 0, 1, 0.5);
  circle(cr, cx, cy + lip / 2, d / 2);
  setColour(cr, darken(face, 0.38));
  cairo_fill(cr);
  circle(cr, cx, cy - lip / 2, d / 2 - 0.5);
  fillVertical(cr, cy - d / 2, cy + d / 2, lighten(face, 0.22), face);
  // gloss
  cairo_save(cr);
  // The squashed scale turns the circle into an ellipse. Cairo keeps the path across the restore,
  // so the fill below still uses the ellipse while later drawing is back in unscaled coordinates.
  cairo_translate(cr, cx, cy - d * 0.22);
  cairo_scale(cr, 1, 0.55);
  circle(cr, 0, 0, d * 0.36);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
  cairo_fill(cr);
  circle(cr, cx, cy - lip / 2, d / 2 - 1.2);
  setColour(cr, lighten(face, 0.5), 0.5);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  // icon with a faint drop
  icon::draw(cr, k, cx, cy - lip / 2 + 1.2, d * iconScale, {0, 0, 0}, 0.25);
  icon::draw(cr, k, cx, cy - lip / 2, d * iconScale, pal::kWhite);
}

void pillButton(cairo_t* cr, int w, int h, const ButtonStyle& style) {
  double r = std::min(h * 0.42, 22.0);
  buttonBody(cr, 2, 1, w - 4, h - 4, r, style.face);
  // Content is centred on the face alone, without the lip at the bottom. For h = 64 the lip is
  // 4.8, faceH is 55.2 and cy is 28.6; below a height of about 41 the minimum of 3 applies.
  double lip = std::max(3.0, (h - 4) * 0.08);
  double faceH = h - 4 - lip;
  double cy = 1 + faceH / 2;
  TextStyle st;
  st.script = style.script;
  st.colour = style.labelColour;
  st.shadow = 1.5;
  st.shadowAlpha = 0.3;
  // This layout draws the icon whatever hasIcon says, and returns before the side-by-side layout.
  // The icon box covers 11% to 61% of the face height and the label may take 61% to 95%, so
  // raising either share makes them meet.
  if (style.iconAbove) {
    double iconSize = faceH * 0.5;
    icon::draw(cr, style.icon, w / 2.0, 1 + faceH * 0.36 + 1.2, iconSize, {0, 0, 0}, 0.25);
    icon::draw(cr, style.icon, w / 2.0, 1 + faceH * 0.36, iconSize, pal::kWhite);
    st.size = style.textSize > 0 ? style.textSize : faceH * 0.2;
    st.maxWidth = w - 16;
    st.maxHeight = faceH * 0.34;
    text(cr, style.label, w / 2.0, 1 + faceH * 0.78, st);
    return;
  }
  st.size = style.textSize > 0 ? style.textSize : faceH * 0.42;
  double left = 12, right = w - 12;
  if (style.hasIcon) {
    double iconSize = faceH * 0.62;
    double ix = 10 + iconSize / 2 + 4;
    // icon sits in a slightly darker round well
    circle(cr, ix, cy, iconSize * 0.68);
    setColour(cr, darken(style.face, 0.2), 0.55);
    cairo_fill(cr);
    icon::draw(cr, style.icon, ix, cy, iconSize, pal::kWhite);
    // The label area starts 6 units past the edge of the well, whose radius is 0.68 of the icon
    // size. The label is then centred in what remains, not in the whole button.
    left = ix + iconSize * 0.68 + 6;
  }
  st.maxWidth = right - left;
  st.maxHeight = faceH - 6;
  double cx = style.hasIcon ? (left + right) / 2 : w / 2.0;
  text(cr, style.label, cx, cy, st);
}

void banner(cairo_t* cr, int w, int h, const std::string& label, Rgb top, Rgb bottom, double size,
            Script script) {
  TextStyle st;
  st.script = script;
  st.size = size > 0 ? size : h * 0.72;
  st.display = true;
  st.gradient = true;
  st.colour = top;
  st.colourBottom = bottom;
  st.outline = std::max(1.5, st.size * 0.07);
  st.outlineColour = darken(bottom, 0.6);
  st.shadow = std::max(1.0, st.size * 0.06);
  st.shadowAlpha = 0.45;
  // The outline grows outwards on both sides of the word, so its width is taken off twice. With h
  // = 100 and no size given, the size is 72, the outline 5.04 and the limit w - 14.08.
  st.maxWidth = w - 2 * st.outline - 4;
  // Raised by half the shadow offset so that word and shadow together look centred.
  text(cr, label, w / 2.0, h / 2.0 - st.shadow / 2, st);
}

void caption(cairo_t* cr, int w, int h, const std::string& label, double size, Rgb colour,
             Script script) {
  TextStyle st;
  st.script = script;
  st.size = size > 0 ? size : h * 0.55;
  st.colour = colour;
  st.shadow = 1.5;
  st.shadowAlpha = 0.5;
  st.maxWidth = w - 6;
  text(cr, label, w / 2.0, h / 2.0 - 0.5, st);
}

void rays(cairo_t* cr, int w, int h, Rgb colour, int count) {
  double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
  cairo_save(cr);
  for (int i = 0; i < count; ++i) {
    // The angle da is half a ray's width, so a ray fills 55% of its share of the circle. With
    // count = 12 the rays are 30 degrees apart, 16.5 wide, with gaps of 13.5.
    double a = i * 2 * M_PI / count, da = M_PI / count * 0.55;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, a - da, a + da);
    cairo_close_path(cr);
  }
  // All wedges are one path filled once, so a single gradient fades them together, reaching zero
  // alpha at radius r.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, 0.75);
  cairo_pattern_add_color_stop_rgba(p, 0.5, colour.r, colour.g, colour.b, 0.3);
  cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so ours must be dropped here before p is
  // reused.
  cairo_pattern_destroy(p);
  // soft core
  p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.45);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
  circle(cr, cx, cy, r * 0.45);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void flowBoardPicture(cairo_t* cr, double x, double y, double side) {
  using tessalin::assets::kFlowColours;
  softShadow(cr, [&](cairo_t* c) { roundRect(c, x, y + 3, side, side, side * 0.1); }, 5, 0, 0, 0.5);
  roundRect(cr, x, y, side, side, side * 0.1);
  fillVertical(cr, y, y + side, rgb8(44, 62, 122), rgb8(24, 36, 80));
  // The board is 4 cells wide inside the padding: for side = 200, pad is 14 and cell is 43.
  double pad = side * 0.07, cell = (side - 2 * pad) / 4;
  roundRect(cr, x + pad, y + pad, side - 2 * pad, side - 2 * pad, side * 0.05);
  setColour(cr, rgb8(12, 19, 44));
  cairo_fill(cr);
  auto centre = [&](int c, int r, double* px, double* py) {
    *px = x + pad + (c + 0.5) * cell;
    *py = y + pad + (r + 0.5) * cell;
  };
  // three solved flows on a 4 x 4 board
  const int paths[3][8][2] = {
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {-1, -1}},
      {{0, 1}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {-1, -1}},
      {{0, 2}, {1, 2}, {1, 3}, {2, 3}, {-1, -1}},
  };
  // Indices into kFlowColours, one for each path. Path entries are column then row.
  const int colours[3] = {0, 1, 2};
  for (int f = 0; f < 3; ++f) {
    Rgb c = rgb8(kFlowColours[colours[f]].r, kFlowColours[colours[f]].g, kFlowColours[colours[f]].b);
    // Counts cells up to the -1 marker. The marker is required because unused entries are zero,
    // which would read as cell 0, 0; a path can hold at most 7 cells.
    int n = 0;
    while (paths[f][n][0] >= 0) ++n;
    for (int i = 0; i < n; ++i) {  // wash
      double px, py;
      centre(paths[f][i][0], paths[f][i][1], &px, &py);
      cairo_rectangle(cr, px - cell / 2 + 1, py - cell / 2 + 1, cell - 2, cell - 2);
      setColour(cr, c, 0.3);
      cairo_fill(cr);
    }
    for (int i = 0; i < n; ++i) {
      double px, py;
      centre(paths[f][i][0], paths[f][i][1], &px, &py);
      if (i == 0) cairo_move_to(cr, px, py); else cairo_line_to(cr, px, py);
    }
    setColour(cr, c);
    cairo_set_line_width(cr, cell * 0.28);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The end dots come after the line so that they cover its round caps: their radius is 0.34 of
    // a cell against 0.14 for the cap.
    for (int e : {0, n - 1}) {
      double px, py;
      centre(paths[f][e][0], paths[f][e][1], &px, &py);
      circle(cr, px, py, cell * 0.34);
      setColour(cr, c);
      cairo_fill(cr);
      circle(cr, px - cell * 0.1, py - cell * 0.12, cell * 0.1);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
      cairo_fill(cr);
    }
  }
  // the empty cell waiting to be filled
  double px, py;
  // Column 0, row 3 is the one cell the three paths leave free, as they cover 5 + 6 + 4 = 15 of
  // 16. Changing a path means checking this position too.
  centre(0, 3, &px, &py);
  roundRect(cr, px - cell * 0.3, py - cell * 0.3, cell * 0.6, cell * 0.6, cell * 0.1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void infoRow(cairo_t* cr, int w, int h, icon::Kind k, Rgb iconColour, const std::string& line,
             Script script) {
  roundRect(cr, 1, 1, w - 2, h - 2, 14);
  setColour(cr, rgb8(230, 235, 248));
  cairo_fill(cr);
  double d = h - 22;
  double cx = 12 + d / 2, cy = h / 2.0;
  circle(cr, cx, cy, d / 2);
  fillVertical(cr, cy - d / 2, cy + d / 2, lighten(iconColour, 0.2), iconColour);
  icon::draw(cr, k, cx, cy, d * 0.62, pal::kWhite);
  TextStyle st;
  st.script = script;
  st.size = 19;
  st.colour = pal::kInk;
  // Leaves 10 units between icon and text and 10 at the right edge. For w = 400 and h = 80 the
  // disc ends at 70, and the text box runs from 80 to 390.
  st.wrapWidth = w - (cx + d / 2) - 20;
  st.align = -1;
  st.lineSpacing = 1.0;
  double tw, th;
  measure(line, st, &tw, &th);
  // Scales the font by the overshoot in height, measured once at size 19. A block 90 high in a row
  // of 80 gets 72 / 90, so size 15.2.
  if (th > h - 8) st.size *= (h - 8) / th;
  text(cr, line, cx + d / 2 + 10 + st.wrapWidth / 2, cy, st);
}

void background(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  fillVertical(cr, 0, h, rgb8(24, 36, 82), rgb8(9, 14, 34));
  // a soft glow behind the upper half
  cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h * 0.28, 10, w / 2.0, h * 0.28, h * 0.55);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.35, 0.45, 0.95, 0.22);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.15, 0.4, 0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // faint tiles, like an empty board seen from far away
  const double step = 40;
  for (int r = 0; r * step < h; ++r)
    for (int c = 0; c * step < w; ++c) {
      // Fades from 0.05 in the top row towards zero at the bottom; the loop condition keeps r *
      // step below h, so alpha stays positive.
      double fade = 0.05 * (1.0 - double(r * step) / h);
      roundRect(cr, c * step + 4, r * step + 4, step - 8, step - 8, 8);
      cairo_set_source_rgba(cr, 0.6, 0.7, 1.0, fade);
      cairo_fill(cr);
    }
}

}  // namespace assetgen
