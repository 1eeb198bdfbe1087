// Country flags for the versus screen, simplified to read at 48 x 32 but kept recognisable:
// the right bands, crosses and emblems in the right places, fine detail left out.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {

namespace {

// Every flag body draws in this fixed 48 by 32 space, whatever size is asked for; finishFlag
// supplies the scale, for example 2 on both axes for a 96 by 64 picture. Both are doubles on
// purpose: expressions such as i * H / 13 or w / W would truncate if they were integers.
constexpr double W = 48, H = 32;

// Official-ish colours.
const Rgb kRedF = rgb8(206, 17, 38), kWhiteF = rgb8(255, 255, 255), kBlueF = rgb8(0, 56, 168),
          kNavyF = rgb8(0, 36, 125), kGreenF = rgb8(0, 122, 61), kYellowF = rgb8(252, 209, 22),
          kBlackF = rgb8(20, 20, 20), kOrangeF = rgb8(255, 136, 62), kSkyF = rgb8(116, 172, 223),
          kGoldF = rgb8(255, 196, 0), kMaroonF = rgb8(141, 27, 61);

// Adds a rectangle to the current path and fills the whole path, so an unfinished path left by the
// caller would be filled in this colour too. Start it with an empty path; it leaves the path empty
// again, but the source colour stays changed.
void fillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
  cairo_rectangle(cr, x, y, w, h);
  setColour(cr, c);
  cairo_fill(cr);
}

// Stacks bands from the top, sharing H out by weight; no weights means equal bands. Only the
// ratios count: {1, 1, 2, 1, 1} totals 6, so a weight of 1 becomes 5.33 high and the 2 becomes
// 10.67. When weights are given there must be one for each colour, because wts[i] is read
// unchecked.
void hbands(cairo_t* cr, std::initializer_list<Rgb> cs, std::initializer_list<double> weights = {}) {
  std::vector<Rgb> c(cs);
  std::vector<double> wts(weights);
  if (wts.empty()) wts.assign(c.size(), 1.0);
  double total = 0;
  for (double v : wts) total += v;
  double y = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    double h = H * wts[i] / total;
    // The extra 0.01 makes each band run slightly under the next, so rounding in the running sum
    // cannot open a gap between them. y advances by the plain h, so the overlap doesn't add up and
    // push later bands down.
    fillRect(cr, 0, y, W, h + 0.01, c[i]);
    y += h;
  }
}

// The same sharing as hbands, applied to W from the left. Emblems that sit on a seam must repeat
// its arithmetic: weights {2, 3} put the seam at 48 * 2 / 5 = 19.2, which the "pt" entry writes as
// W * 0.4.
void vbands(cairo_t* cr, std::initializer_list<Rgb> cs, std::initializer_list<double> weights = {}) {
  std::vector<Rgb> c(cs);
  std::vector<double> wts(weights);
  if (wts.empty()) wts.assign(c.size(), 1.0);
  double total = 0;
  for (double v : wts) total += v;
  double x = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    double w = W * wts[i] / total;
    fillRect(cr, x, 0, w + 0.01, H, c[i]);
    x += w;
  }
}

void nordic(cairo_t* cr, Rgb bg, Rgb cross, Rgb inner = {-1, 0, 0}) {
  fillRect(cr, 0, 0, W, H, bg);
  // The upright is centred at 17, not at the middle 24, which pulls the cross towards the left
  // edge. A plain cross is 5 thick; with an inner cross of 4 the outer grows to 8, so a rim of 2
  // shows on each side.
  double cx = 17, cy = H / 2;
  double t = inner.r >= 0 ? 8 : 5;
  fillRect(cr, cx - t / 2, 0, t, H, cross);
  fillRect(cr, 0, cy - t / 2, W, t, cross);
  if (inner.r >= 0) {
    fillRect(cr, cx - 2, 0, 4, H, inner);
    fillRect(cr, 0, cy - 2, W, 4, inner);
  }
}

void disc(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  circle(cr, cx, cy, r);
  setColour(cr, c);
  cairo_fill(cr);
}

// The inner radius follows from the number of points: 0.4 of r for five, half of r for any other
// count, so r = 5 gives 2 or 2.5. The rotation is in degrees and goes straight to star(), unlike
// the radians cairo_rotate takes.
void starF(cairo_t* cr, double cx, double cy, double r, Rgb c, int points = 5, double rot = -90) {
  star(cr, cx, cy, r, r * (points == 5 ? 0.4 : 0.5), points, rot);
  setColour(cr, c);
  cairo_fill(cr);
}

// A crescent opening to the right: a disc with a shifted disc of the background cut out.
void crescent(cairo_t* cr, double cx, double cy, double r, double shift, double r2, Rgb c) {
  cairo_save(cr);
  // The moon is built on a temporary transparent layer, because the clear operator below wipes
  // whatever is under it. Drawn straight onto the flag, it would punch a hole through the bands as
  // well.
  cairo_push_group(cr);
  disc(cr, cx, cy, r, c);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // The cut-out must pass the moon's right edge for the shape to open: shift + r2 has to be
  // greater than r. The thickest part on the left is then r + shift - r2. An r2 of 0 cuts nothing
  // and leaves a full disc.
  circle(cr, cx + shift, cy, r2);
  cairo_fill(cr);
  // Popping the group also restores the state saved when it was pushed, so the operator is back to
  // normal here and the paint lays the moon over the flag instead of clearing it.
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The base is the whole left edge and the tip lies at mid-height, depth units in; a depth of 24
// reaches the centre of the flag. Call it after the bands, since it relies on covering their left
// ends.
void hoistTriangle(cairo_t* cr, double depth, Rgb c) {
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, depth, H / 2);
  cairo_line_to(cr, 0, H);
  cairo_close_path(cr);
  setColour(cr, c);
  cairo_fill(cr);
}

void unionJack(cairo_t* cr, double x, double y, double w, double h) {
  // The clip cuts off the corners of the thick diagonal strokes, which would otherwise stick out
  // of the rectangle. That matters most when this is only a corner panel of a larger flag.
  // Restoring at the end is what lifts the clip, so later drawing is not confined to the panel.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  fillRect(cr, x, y, w, h, rgb8(1, 33, 105));
  // Both diagonals go into one path and one stroke. The width is passed in because each call draws
  // them again, first wide and then narrow, and a stroke uses up its path.
  auto diag = [&](double lw, Rgb c) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y + h);
    cairo_move_to(cr, x + w, y);
    cairo_line_to(cr, x, y + h);
    setColour(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
  };
  // The order builds the layers: white diagonals, red diagonals, white upright cross, red upright
  // cross, each covering part of the last. All widths are fractions of h, so a panel 16 high gets
  // diagonals of 3.2 and 1.28, half those of a full flag.
  diag(h * 0.2, kWhiteF);
  diag(h * 0.08, rgb8(200, 16, 46));
  fillRect(cr, x + w / 2 - h * 0.17, y, h * 0.34, h, kWhiteF);
  fillRect(cr, x, y + h / 2 - h * 0.17, w, h * 0.34, kWhiteF);
  fillRect(cr, x + w / 2 - h * 0.1, y, h * 0.2, h, rgb8(200, 16, 46));
  fillRect(cr, x, y + h / 2 - h * 0.1, w, h * 0.2, rgb8(200, 16, 46));
  cairo_restore(cr);
}

// Stands in for a detailed coat of arms with two discs, the inner at 0.55 of the outer radius, so
// r = 4 gives a centre of 2.2 inside a ring 1.8 wide.
void emblem(cairo_t* cr, double cx, double cy, double r, Rgb c, Rgb inner) {
  disc(cr, cx, cy, r, c);
  disc(cr, cx, cy, r * 0.55, inner);
}

void usa(cairo_t* cr) {
  // With 13 stripes and even numbers red, the first and the last (i = 12) both come out red. The
  // stripe position is computed afresh from i, so no rounding builds up.
  for (int i = 0; i < 13; ++i) fillRect(cr, 0, i * H / 13, W, H / 13 + 0.01, i % 2 ? kWhiteF : rgb8(178, 34, 52));
  // The panel is seven stripes deep, 32 * 7 / 13 = 17.23, so its lower edge lies on a stripe
  // boundary.
  fillRect(cr, 0, 0, W * 0.42, H * 7 / 13, rgb8(60, 59, 110));
  // Twenty dots stand for the stars, with odd rows moved by 1.9, half the spacing of 3.8. The
  // furthest dot is at 2.2 + 15.2 + 1.9 = 19.3 and ends at 20.05, just inside the panel's width of
  // 20.16; wider spacing would spill onto the stripes.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) disc(cr, 2.2 + c * 3.8 + (r % 2) * 1.9, 2.3 + r * 3.9, 0.75, kWhiteF);
}

void southKorea(cairo_t* cr) {
  fillRect(cr, 0, 0, W, H, kWhiteF);
  double cx = W / 2, cy = H / 2, r = 8;
  cairo_save(cr);
  // The origin is moved to the flag's centre before turning, so the tilt pivots on the disc and
  // not on the flag's top left corner. The arcs below can then use coordinates around 0, 0.
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, 0.588);  // the taeguk is tilted with the flag's diagonal
  cairo_arc(cr, 0, 0, r, M_PI, 2 * M_PI);
  cairo_arc(cr, r / 2, 0, r / 2, 0, M_PI);
  cairo_arc_negative(cr, -r / 2, 0, r / 2, 0, M_PI);
  cairo_close_path(cr);
  setColour(cr, rgb8(205, 46, 58));
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, r, 0, M_PI);
  cairo_arc_negative(cr, -r / 2, 0, r / 2, M_PI, 0);
  cairo_arc(cr, r / 2, 0, r / 2, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  setColour(cr, rgb8(0, 71, 160));
  cairo_fill(cr);
  cairo_restore(cr);
  // trigrams
  const double ang[4] = {-0.98, 0.98 + M_PI, 0.98, -0.98 + M_PI};
  const int broken[4][3] = {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {1, 0, 1}};
  for (int t = 0; t < 4; ++t) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The bars are laid out upwards from the centre, along negative y. The added quarter turn
    // makes that upward direction point along ang[t], so the table can hold plain directions from
    // the centre.
    cairo_rotate(cr, ang[t] + M_PI / 2);
    for (int b = 0; b < 3; ++b) {
      // Bars start at -14, -11.9 and -9.8 and are 1.4 thick, so the nearest one ends at -8.4, just
      // clear of the disc of radius 8.
      double y = -14 + b * 2.1;
      // A split bar is two pieces of 3 with a gap of 1, covering the same span from -3.5 to 3.5 as
      // the solid bar.
      if (broken[t][b]) {
        fillRect(cr, -3.5, y, 3, 1.4, kBlackF);
        fillRect(cr, 0.5, y, 3, 1.4, kBlackF);
      } else {
        fillRect(cr, -3.5, y, 7, 1.4, kBlackF);
      }
    }
    cairo_restore(cr);
  }
}

void brazil(cairo_t* cr) {
  fillRect(cr, 0, 0, W, H, rgb8(0, 156, 59));
  cairo_move_to(cr, W / 2, 3);
  cairo_line_to(cr, W - 4, H / 2);
  cairo_line_to(cr, W / 2, H - 3);
  cairo_line_to(cr, 4, H / 2);
  cairo_close_path(cr);
  setColour(cr, rgb8(255, 223, 0));
  cairo_fill(cr);
  disc(cr, W / 2, H / 2, 7, rgb8(0, 39, 118));
  cairo_save(cr);
  // The disc call has already used up its path, so the circle is laid again to serve as a clip.
  // The white arc runs about 9.8 to either side of x = 22, past the disc's edges at 17 and 31, and
  // the clip trims those ends.
  circle(cr, W / 2, H / 2, 7);
  cairo_clip(cr);
  cairo_arc(cr, W / 2 - 2, H / 2 + 9, 11, -M_PI * 0.85, -M_PI * 0.15);
  setColour(cr, kWhiteF);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

using FlagFn = std::function<void(cairo_t*)>;

// Pairs a lower-case code with the function that draws it; addFlagPainters turns the code into a
// picture name, so a repeated code would replace the earlier entry. A body may leave colours and
// line widths changed, because finishFlag restores the state around it, but it must undo any
// transform or clip of its own that its later steps should not see. The table is built anew on
// each call.
std::vector<std::pair<std::string, FlagFn>> flagTable() {
  return {
      {"in", [](cairo_t* cr) {
         hbands(cr, {rgb8(255, 153, 51), kWhiteF, rgb8(19, 136, 8)});
         // The ring reaches 4.2 plus half its line, 4.7 from the centre, so it spans 11.3 to 20.7
         // and stays within the white band, which runs from 10.67 to 21.33.
         circle(cr, W / 2, H / 2, 4.2);
         setColour(cr, rgb8(0, 0, 128));
         cairo_set_line_width(cr, 1);
         cairo_stroke(cr);
         disc(cr, W / 2, H / 2, 1, rgb8(0, 0, 128));
       }},
      {"cn", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(238, 28, 37));
         starF(cr, 8, 8, 5, rgb8(255, 255, 0));
         const double s[4][2] = {{16, 3.5}, {19, 6.5}, {19, 10.5}, {16, 13.5}};
         for (auto& p : s) starF(cr, p[0], p[1], 1.6, rgb8(255, 255, 0));
       }},
      {"us", usa},
      {"id", [](cairo_t* cr) { hbands(cr, {kRedF, kWhiteF}); }},
      {"pk", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(1, 65, 28));
         fillRect(cr, 0, 0, 12, H, kWhiteF);
         // Worked through crescent: the moon spans x 21 to 37 and the cut-out, centred at 31.6
         // with radius 7, spans 24.6 to 38.6. The limb is therefore 3.6 thick on the left and the
         // right side is open.
         crescent(cr, 29, 17, 8, 2.6, 7, kWhiteF);
         starF(cr, 32.5, 12, 2.6, kWhiteF, 5, -60);
       }},
      {"ng", [](cairo_t* cr) { vbands(cr, {rgb8(0, 135, 81), kWhiteF, rgb8(0, 135, 81)}); }},
      {"br", brazil},
      {"bd", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(0, 106, 78));
         disc(cr, 21.5, H / 2, 8.5, rgb8(244, 42, 65));
       }},
      {"ru", [](cairo_t* cr) { hbands(cr, {kWhiteF, rgb8(0, 57, 166), rgb8(213, 43, 30)}); }},
      {"et", [](cairo_t* cr) {
         hbands(cr, {rgb8(7, 137, 48), rgb8(252, 221, 9), rgb8(218, 18, 26)});
         disc(cr, W / 2, H / 2, 6.5, rgb8(15, 71, 175));
         // An upright five-pointed star reaches r above its centre but only about 0.81 r below it.
         // For r = 4.5 that is 4.5 against 3.64, so a nudge down of about half the difference
         // makes it look centred. The other upright stars with a small offset in y do the same.
         starF(cr, W / 2, H / 2 + 0.5, 4.5, rgb8(252, 221, 9));
       }},
      {"mx", [](cairo_t* cr) {
         vbands(cr, {rgb8(0, 104, 71), kWhiteF, rgb8(206, 17, 38)});
         emblem(cr, W / 2, H / 2, 4, rgb8(140, 90, 40), rgb8(90, 130, 60));
       }},
      {"jp", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, kWhiteF);
         disc(cr, W / 2, H / 2, 9.6, rgb8(188, 0, 45));
       }},
      {"eg", [](cairo_t* cr) {
         hbands(cr, {rgb8(206, 17, 38), kWhiteF, kBlackF});
         emblem(cr, W / 2, H / 2, 3.2, rgb8(192, 147, 0), rgb8(220, 180, 60));
       }},
      {"ph", [](cairo_t* cr) {
         hbands(cr, {rgb8(0, 56, 168), rgb8(206, 17, 38)});
         hoistTriangle(cr, 24, kWhiteF);
         starF(cr, 8, H / 2, 4.5, rgb8(252, 209, 22), 8, 0);
         // The disc is a little larger than the star's inner radius of 4.5 * 0.5 = 2.25, so it
         // hides the notches and only the tips show as rays. Keep it above half the star's radius
         // when changing either; other suns in this table are built the same way.
         disc(cr, 8, H / 2, 2.5, rgb8(252, 209, 22));
       }},
      {"cd", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(0, 127, 255));
         // The line starts and ends 2 units outside the flag, so its square-cut ends fall out of
         // sight instead of showing in the corners.
         cairo_move_to(cr, -2, H + 2);
         cairo_line_to(cr, W + 2, -2);
         setColour(cr, rgb8(247, 216, 23));
         cairo_set_line_width(cr, 11);
         cairo_stroke(cr);
         // The first stroke used up the path, so it is laid again for the narrower colour. Drawing
         // 7 over 11 leaves a border of 2 on each side.
         cairo_move_to(cr, -2, H + 2);
         cairo_line_to(cr, W + 2, -2);
         setColour(cr, rgb8(206, 16, 33));
         cairo_set_line_width(cr, 7);
         cairo_stroke(cr);
         starF(cr, 9, 8, 5, rgb8(247, 216, 23));
       }},
      {"vn", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(218, 37, 29));
         starF(cr, W / 2, H / 2 + 0.8, 9, rgb8(255, 255, 0));
       }},
      {"ir", [](cairo_t* cr) {
         hbands(cr, {rgb8(35, 159, 64), kWhiteF, rgb8(218, 0, 0)});
         disc(cr, W / 2, H / 2, 3, rgb8(218, 0, 0));
         disc(cr, W / 2, H / 2, 1.6, kWhiteF);
       }},
      {"tr", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(227, 10, 23));
         crescent(cr, 17, H / 2, 8, 2.4, 6.5, kWhiteF);
         starF(cr, 27, H / 2, 4, kWhiteF, 5, 180);
       }},
      {"de", [](cairo_t* cr) { hbands(cr, {kBlackF, rgb8(221, 0, 0), rgb8(255, 206, 0)}); }},
      {"th", [](cairo_t* cr) {
         hbands(cr, {rgb8(165, 25, 49), kWhiteF, rgb8(45, 42, 74), kWhiteF, rgb8(165, 25, 49)},
                {1, 1, 2, 1, 1});
       }},
      {"gb", [](cairo_t* cr) { unionJack(cr, 0, 0, W, H); }},
      {"tz", [](cairo_t* cr) {
         // Two triangles share the diagonal from top right to bottom left and fill the flag
         // between them. The stripe painted afterwards covers their common edge, and its 8 over 12
         // leaves a border of 2 on each side.
         cairo_move_to(cr, 0, 0);
         cairo_line_to(cr, W, 0);
         cairo_line_to(cr, 0, H);
         cairo_close_path(cr);
         setColour(cr, rgb8(30, 181, 58));
         cairo_fill(cr);
         cairo_move_to(cr, W, 0);
         cairo_line_to(cr, W, H);
         cairo_line_to(cr, 0, H);
         cairo_close_path(cr);
         setColour(cr, rgb8(0, 163, 221));
         cairo_fill(cr);
         cairo_move_to(cr, -2, H + 2);
         cairo_line_to(cr, W + 2, -2);
         setColour(cr, rgb8(252, 209, 22));
         cairo_set_line_width(cr, 12);
         cairo_stroke(cr);
         cairo_move_to(cr, -2, H + 2);
         cairo_line_to(cr, W + 2, -2);
         setColour(cr, kBlackF);
         cairo_set_line_width(cr, 8);
         cairo_stroke(cr);
       }},
      {"fr", [](cairo_t* cr) { vbands(cr, {rgb8(0, 35, 149), kWhiteF, rgb8(237, 41, 57)}); }},
      {"za", [](cairo_t* cr) {
         hbands(cr, {rgb8(224, 60, 49), rgb8(0, 20, 137)});
         // The path has two parts, the V from the left corners and the arm from its tip to the
         // right edge. Stroking them together in one colour joins them into a sideways Y with no
         // seam at the tip.
         cairo_move_to(cr, 0, 0);
         cairo_line_to(cr, 18, H / 2);
         cairo_line_to(cr, 0, H);
         cairo_move_to(cr, 18, H / 2);
         cairo_line_to(cr, W, H / 2);
         setColour(cr, kWhiteF);
         cairo_set_line_width(cr, 11);
         cairo_stroke(cr);
         // The same Y again at 6.5 over 11, which leaves a white border of 2.25 along the outside
         // of the arms.
         cairo_move_to(cr, 0, 0);
         cairo_line_to(cr, 18, H / 2);
         cairo_line_to(cr, 0, H);
         cairo_move_to(cr, 18, H / 2);
         cairo_line_to(cr, W, H / 2);
         setColour(cr, rgb8(0, 119, 73));
         cairo_set_line_width(cr, 6.5);
         cairo_stroke(cr);
         // This triangle is painted after the Y because it must cover most of the white border on
         // the inner side of the V. The black one that follows is smaller, so a gold edge remains
         // along its two slanting sides.
         cairo_move_to(cr, 0, 5);
         cairo_line_to(cr, 11, H / 2);
         cairo_line_to(cr, 0, H - 5);
         cairo_close_path(cr);
         setColour(cr, rgb8(255, 184, 28));
         cairo_fill(cr);
         cairo_move_to(cr, 0, 7.5);
         cairo_line_to(cr, 8, H / 2);
         cairo_line_to(cr, 0, H - 7.5);
         cairo_close_path(cr);
         setColour(cr, kBlackF);
         cairo_fill(cr);
       }},
      {"it", [](cairo_t* cr) { vbands(cr, {rgb8(0, 146, 70), kWhiteF, rgb8(206, 43, 55)}); }},
      {"ke", [](cairo_t* cr) {
         hbands(cr, {kBlackF, kWhiteF, rgb8(187, 0, 0), kWhiteF, rgb8(0, 102, 0)}, {6, 1, 6, 1, 6});
         cairo_save(cr);
         cairo_translate(cr, W / 2, H / 2);
         // Squeezing x by half while the circle is laid turns it into an ellipse 5 by 10 in
         // half-axes. The path is not part of what cairo_restore brings back, so it survives the
         // restore and is filled afterwards in normal coordinates.
         cairo_scale(cr, 0.5, 1);
         circle(cr, 0, 0, 10);
         cairo_restore(cr);
         setColour(cr, rgb8(187, 0, 0));
         cairo_fill(cr);
         cairo_save(cr);
         cairo_translate(cr, W / 2, H / 2);
         cairo_scale(cr, 0.22, 1);
         circle(cr, 0, 0, 7);
         cairo_restore(cr);
         setColour(cr, kBlackF);
         cairo_fill(cr);
       }},
      {"mm", [](cairo_t* cr) {
         hbands(cr, {rgb8(254, 203, 0), rgb8(52, 178, 51), rgb8(234, 40, 57)});
         starF(cr, W / 2, H / 2 + 1, 10, kWhiteF);
       }},
      {"co", [](cairo_t* cr) { hbands(cr, {rgb8(252, 209, 22), rgb8(0, 56, 147), rgb8(206, 17, 38)}, {2, 1, 1}); }},
      {"kr", southKorea},
      {"ug", [](cairo_t* cr) {
         hbands(cr, {kBlackF, rgb8(252, 220, 4), rgb8(217, 0, 0), kBlackF, rgb8(252, 220, 4), rgb8(217, 0, 0)});
         disc(cr, W / 2, H / 2, 6, kWhiteF);
       }},
      {"sd", [](cairo_t* cr) {
         hbands(cr, {rgb8(210, 16, 52), kWhiteF, kBlackF});
         hoistTriangle(cr, 16, rgb8(0, 114, 41));
       }},
      {"es", [](cairo_t* cr) {
         hbands(cr, {rgb8(170, 21, 27), rgb8(241, 191, 0), rgb8(170, 21, 27)}, {1, 2, 1});
         emblem(cr, 14, H / 2, 3.2, rgb8(170, 21, 27), rgb8(200, 160, 0));
       }},
      {"dz", [](cairo_t* cr) {
         vbands(cr, {rgb8(0, 98, 51), kWhiteF});
         crescent(cr, W / 2 + 1, H / 2, 7.5, 2.2, 6.2, rgb8(210, 16, 52));
         starF(cr, W / 2 + 4.5, H / 2, 3, rgb8(210, 16, 52), 5, 180);
       }},
      {"iq", [](cairo_t* cr) {
         hbands(cr, {rgb8(206, 17, 38), kWhiteF, kBlackF});
         // Three squares at x = 15, 22 and 29 span 15 to 33 and so are centred on 24; they take
         // the place of the lettering in the white band.
         for (int i = 0; i < 3; ++i) fillRect(cr, 15 + i * 7, 14, 4, 4, rgb8(0, 122, 61));
       }},
      {"ar", [](cairo_t* cr) {
         hbands(cr, {kSkyF, kWhiteF, kSkyF});
         starF(cr, W / 2, H / 2, 4.2, rgb8(246, 180, 14), 12, 0);
         disc(cr, W / 2, H / 2, 2.4, rgb8(246, 180, 14));
       }},
      {"af", [](cairo_t* cr) {
         vbands(cr, {kBlackF, rgb8(190, 0, 0), rgb8(0, 122, 54)});
         circle(cr, W / 2, H / 2, 5.5);
         setColour(cr, kWhiteF);
         cairo_set_line_width(cr, 1.5);
         cairo_stroke(cr);
       }},
      {"ye", [](cairo_t* cr) { hbands(cr, {rgb8(206, 17, 38), kWhiteF, kBlackF}); }},
      {"ca", [](cairo_t* cr) {
         vbands(cr, {rgb8(216, 6, 33), kWhiteF, rgb8(216, 6, 33)}, {1, 2, 1});
         // the maple leaf, one half mirrored
         const double half[][2] = {{0, -1},      {0.15, -0.72}, {0.32, -0.8},  {0.26, -0.32},
                                   {0.58, -0.62}, {0.55, -0.44}, {0.86, -0.5},  {0.72, -0.2},
                                   {0.92, -0.06}, {0.46, 0.3},   {0.52, 0.5},   {0.06, 0.42},
                                   {0.06, 0.86}};
         // half lists the right side of the leaf from the top tip down to the stem, in units
         // around its centre with negative y upwards. The count comes from the array, so points
         // can be added freely, but the first must keep x = 0 because move_to below uses the axis
         // alone.
         const int n = sizeof(half) / sizeof(half[0]);
         const double s = 9.5, ox = W / 2, oy = H / 2 - 0.5;
         cairo_move_to(cr, ox, oy + half[0][1] * s);
         // Down the right side, then back up the left with x negated. The point {0.15, -0.72}
         // lands at (25.43, 8.66) and its mirror at (22.58, 8.66). The return stops at index 1,
         // because closing the path supplies the last edge to the tip on the axis.
         for (int i = 1; i < n; ++i) cairo_line_to(cr, ox + half[i][0] * s, oy + half[i][1] * s);
         for (int i = n - 1; i >= 1; --i) cairo_line_to(cr, ox - half[i][0] * s, oy + half[i][1] * s);
         cairo_close_path(cr);
         setColour(cr, rgb8(216, 6, 33));
         cairo_fill(cr);
       }},
      {"pl", [](cairo_t* cr) { hbands(cr, {kWhiteF, rgb8(220, 20, 60)}); }},
      {"ma", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(193, 39, 45));
         // Calls star directly and not starF, because the star is an outline here and starF would
         // fill it.
         star(cr, W / 2, H / 2 + 0.5, 8, 3.4, 5);
         setColour(cr, rgb8(0, 98, 51));
         cairo_set_line_width(cr, 1.6);
         cairo_stroke(cr);
       }},
      {"ao", [](cairo_t* cr) {
         hbands(cr, {rgb8(204, 9, 47), kBlackF});
         // Angles grow clockwise on screen because y points down. The arc runs from -36 to 162
         // degrees through the right and the bottom, leaving the gap at the upper left, where the
         // star is placed.
         cairo_arc(cr, W / 2, H / 2, 6, -M_PI * 0.2, M_PI * 0.9);
         setColour(cr, rgb8(255, 203, 0));
         cairo_set_line_width(cr, 2);
         cairo_stroke(cr);
         starF(cr, W / 2 - 2, H / 2 - 3, 2.6, rgb8(255, 203, 0));
       }},
      {"ua", [](cairo_t* cr) { hbands(cr, {rgb8(0, 87, 183), rgb8(255, 215, 0)}); }},
      {"uz", [](cairo_t* cr) {
         // These weights add up to 32, the same as H, so each one is also the band's height in
         // units. The top band is thus 10 deep and has room for the moon and dots around y = 5.5.
         hbands(cr, {rgb8(0, 153, 181), rgb8(206, 17, 38), kWhiteF, rgb8(206, 17, 38), rgb8(30, 181, 58)},
                {10, 1, 10, 1, 10});
         crescent(cr, 8, 5.5, 3.6, 1.4, 3.0, kWhiteF);
         for (int i = 0; i < 3; ++i) disc(cr, 14 + i * 3.5, 5.5, 0.8, kWhiteF);
       }},
      {"my", [](cairo_t* cr) {
         for (int i = 0; i < 14; ++i) fillRect(cr, 0, i * H / 14, W, H / 14 + 0.01, i % 2 ? kWhiteF : rgb8(204, 0, 1));
         fillRect(cr, 0, 0, W / 2, H * 8 / 14, rgb8(1, 0, 102));
         // H * 4 / 14 is half of the panel's eight stripes, so moon and star stay at the panel's
         // mid-height.
         crescent(cr, 8.5, H * 4 / 14, 5.5, 1.8, 4.6, rgb8(255, 204, 0));
         starF(cr, 16, H * 4 / 14, 3.6, rgb8(255, 204, 0), 14, -90);
       }},
      {"mz", [](cairo_t* cr) {
         hbands(cr, {rgb8(0, 150, 57), kWhiteF, kBlackF, kWhiteF, rgb8(252, 225, 0)}, {6, 1, 6, 1, 6});
         hoistTriangle(cr, 20, rgb8(213, 0, 0));
         starF(cr, 7, H / 2, 4, rgb8(252, 225, 0));
       }},
      {"gh", [](cairo_t* cr) {
         hbands(cr, {rgb8(206, 17, 38), rgb8(252, 209, 22), rgb8(0, 107, 63)});
         starF(cr, W / 2, H / 2 + 0.5, 5, kBlackF);
       }},
      {"pe", [](cairo_t* cr) { vbands(cr, {rgb8(217, 16, 35), kWhiteF, rgb8(217, 16, 35)}); }},
      {"sa", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(0, 108, 53));
         // a line of script and the sword under it
         for (int i = 0; i < 6; ++i) fillRect(cr, 12 + i * 4.2, 10 + (i % 2) * 1.5, 2.6, 4, kWhiteF);
         fillRect(cr, 12, 20, 24, 1.6, kWhiteF);
         fillRect(cr, 34, 18.5, 1.6, 4.6, kWhiteF);
       }},
      {"mg", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H / 2, rgb8(252, 61, 50));
         fillRect(cr, 0, H / 2, W, H / 2, rgb8(0, 126, 58));
         fillRect(cr, 0, 0, W / 3, H, kWhiteF);
       }},
      {"ci", [](cairo_t* cr) { vbands(cr, {rgb8(247, 127, 0), kWhiteF, rgb8(0, 158, 96)}); }},
      {"np", [](cairo_t* cr) {
         // the two pennants, on transparent ground
         auto pennants = [&]() {
           // Only lays the outline, both pennants as one closed shape meeting at the notch (17,
           // 15); colour and stroke are chosen by the caller.
           cairo_move_to(cr, 8, 1);
           cairo_line_to(cr, 34, 15);
           cairo_line_to(cr, 17, 15);
           cairo_line_to(cr, 34, 31);
           cairo_line_to(cr, 8, 31);
           cairo_close_path(cr);
         };
         pennants();
         setColour(cr, rgb8(0, 56, 147));
         cairo_set_line_width(cr, 3);
         // Mitred corners keep the long tips sharp. The path is kept after the stroke, and the red
         // fill then covers the inner half of the 3-wide line, leaving a blue border of 1.5
         // outside the shape.
         cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
         cairo_stroke_preserve(cr);
         setColour(cr, rgb8(220, 20, 60));
         cairo_fill(cr);
         // With shift and r2 both 0 nothing is cut away, so this draws a plain disc of radius 3.
         crescent(cr, 14, 10, 3, 0, 0, kWhiteF);
         starF(cr, 14, 24, 3.2, kWhiteF, 12, 0);
       }},
      {"cm", [](cairo_t* cr) {
         vbands(cr, {rgb8(0, 122, 94), rgb8(206, 17, 38), rgb8(252, 209, 22)});
         starF(cr, W / 2, H / 2 + 0.5, 4.5, rgb8(252, 209, 22));
       }},
      {"ve", [](cairo_t* cr) {
         hbands(cr, {rgb8(255, 204, 0), rgb8(0, 36, 125), rgb8(207, 20, 43)});
         for (int i = 0; i < 8; ++i) {
           // Dividing by 7 for eight stars puts the first at 1.1 pi and the last exactly at 1.9
           // pi. The arc is symmetrical about 1.5 pi, straight up on screen, so the middle stars
           // are highest.
           double a = M_PI * (1.1 + i * 0.8 / 7);
           starF(cr, W / 2 + 9 * std::cos(a), H / 2 + 4 + 9 * std::sin(a), 1.2, kWhiteF);
         }
       }},
      {"ne", [](cairo_t* cr) {
         hbands(cr, {rgb8(224, 82, 6), kWhiteF, rgb8(13, 176, 43)});
         disc(cr, W / 2, H / 2, 3.6, rgb8(224, 82, 6));
       }},
      {"au", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(1, 33, 105));
         unionJack(cr, 0, 0, W / 2, H / 2);
         starF(cr, 12, 24, 3.6, kWhiteF, 7);
         const double s[5][2] = {{36, 6}, {30, 14}, {42, 12}, {36, 26}, {39.5, 18}};
         for (auto& p : s) starF(cr, p[0], p[1], 1.8, kWhiteF, 7);
       }},
      {"kp", [](cairo_t* cr) {
         hbands(cr, {rgb8(2, 79, 162), kWhiteF, rgb8(237, 28, 39), kWhiteF, rgb8(2, 79, 162)}, {6, 1, 17, 1, 6});
         disc(cr, 16, H / 2, 6.5, kWhiteF);
         starF(cr, 16, H / 2 + 0.5, 6, rgb8(237, 28, 39));
       }},
      {"sy", [](cairo_t* cr) {
         hbands(cr, {rgb8(206, 17, 38), kWhiteF, kBlackF});
         starF(cr, 17, H / 2 + 0.3, 3.5, rgb8(0, 122, 61));
         starF(cr, 31, H / 2 + 0.3, 3.5, rgb8(0, 122, 61));
       }},
      {"ml", [](cairo_t* cr) { vbands(cr, {rgb8(20, 181, 58), rgb8(252, 209, 22), rgb8(206, 17, 38)}); }},
      {"bf", [](cairo_t* cr) {
         hbands(cr, {rgb8(239, 43, 45), rgb8(0, 158, 73)});
         starF(cr, W / 2, H / 2 + 0.5, 5, rgb8(252, 209, 22));
       }},
      {"tw", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(254, 0, 0));
         fillRect(cr, 0, 0, W / 2, H / 2, rgb8(0, 0, 149));
         starF(cr, W / 4, H / 4, 5.5, kWhiteF, 12, 0);
         // The blue disc of 3 covers the star's inner radius of 2.75, cutting the rays free of the
         // centre. The white disc of 2.4 on top leaves a blue ring 0.6 wide between them.
         disc(cr, W / 4, H / 4, 3, rgb8(0, 0, 149));
         disc(cr, W / 4, H / 4, 2.4, kWhiteF);
       }},
      {"lk", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(255, 190, 41));
         // The panels leave the yellow ground showing as a border of 2 and as a gap from x = 14 to
         // 16. The last one is W - 18 wide, so it ends at 46.
         fillRect(cr, 2, 2, 6, H - 4, rgb8(0, 83, 78));
         fillRect(cr, 8, 2, 6, H - 4, rgb8(255, 103, 0));
         fillRect(cr, 16, 2, W - 18, H - 4, rgb8(141, 21, 58));
         // the lion, as a bold gold silhouette
         roundRect(cr, 23, 10, 16, 12, 3);
         setColour(cr, rgb8(255, 190, 41));
         cairo_fill(cr);
         fillRect(cr, 35, 7, 3, 5, rgb8(255, 190, 41));
       }},
      {"mw", [](cairo_t* cr) {
         hbands(cr, {kBlackF, rgb8(206, 17, 38), rgb8(51, 144, 57)});
         cairo_save(cr);
         // The sun is centred on the lower edge of the top band, so the clip is what hides its
         // lower half; without it the red shape would spread into the band below.
         cairo_rectangle(cr, 0, 0, W, H / 3);
         cairo_clip(cr);
         starF(cr, W / 2, H / 3, 9, rgb8(206, 17, 38), 16, 0);
         disc(cr, W / 2, H / 3, 5, rgb8(206, 17, 38));
         cairo_restore(cr);
       }},
      {"zm", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(25, 138, 0));
         fillRect(cr, 32, 14, 5.3, 18, rgb8(222, 32, 16));
         fillRect(cr, 37.3, 14, 5.3, 18, kBlackF);
         // This bar is 5.4 wide against 5.3 for the other two, so that 42.6 + 5.4 ends exactly at
         // the right edge.
         fillRect(cr, 42.6, 14, 5.4, 18, rgb8(239, 125, 0));
         cairo_move_to(cr, 33, 8);
         cairo_curve_to(cr, 37, 4, 41, 4, 45, 8);
         setColour(cr, rgb8(239, 125, 0));
         cairo_set_line_width(cr, 2.2);
         cairo_stroke(cr);
       }},
      {"td", [](cairo_t* cr) { vbands(cr, {rgb8(0, 38, 100), rgb8(254, 203, 0), rgb8(198, 12, 48)}); }},
      {"kz", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(0, 175, 202));
         starF(cr, W / 2, 13, 6.5, rgb8(254, 197, 4), 16, 0);
         disc(cr, W / 2, 13, 4, rgb8(254, 197, 4));
         cairo_move_to(cr, 15, 22);
         cairo_curve_to(cr, 20, 26, 28, 26, 33, 22);
         setColour(cr, rgb8(254, 197, 4));
         cairo_set_line_width(cr, 2);
         cairo_stroke(cr);
         fillRect(cr, 3, 3, 2.2, H - 6, rgb8(254, 197, 4));
       }},
      {"cl", [](cairo_t* cr) {
         hbands(cr, {kWhiteF, rgb8(213, 43, 30)});
         fillRect(cr, 0, 0, 16, H / 2, rgb8(0, 57, 166));
         starF(cr, 8, 8.5, 4.2, kWhiteF);
       }},
      {"ro", [](cairo_t* cr) { vbands(cr, {rgb8(0, 43, 127), rgb8(252, 209, 22), rgb8(206, 17, 38)}); }},
      {"so", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(65, 137, 221));
         starF(cr, W / 2, H / 2 + 1, 9, kWhiteF);
       }},
      {"sn", [](cairo_t* cr) {
         vbands(cr, {rgb8(0, 133, 63), rgb8(253, 239, 66), rgb8(227, 27, 35)});
         starF(cr, W / 2, H / 2 + 0.5, 5, rgb8(0, 133, 63));
       }},
      {"gt", [](cairo_t* cr) {
         vbands(cr, {rgb8(73, 151, 208), kWhiteF, rgb8(73, 151, 208)});
         circle(cr, W / 2, H / 2, 4.5);
         setColour(cr, rgb8(108, 165, 60));
         cairo_set_line_width(cr, 1.5);
         cairo_stroke(cr);
         disc(cr, W / 2, H / 2, 1.8, rgb8(73, 151, 208));
       }},
      {"nl", [](cairo_t* cr) { hbands(cr, {rgb8(174, 28, 40), kWhiteF, rgb8(33, 70, 139)}); }},
      {"ec", [](cairo_t* cr) {
         hbands(cr, {rgb8(255, 221, 0), rgb8(3, 78, 162), rgb8(237, 28, 36)}, {2, 1, 1});
         emblem(cr, W / 2, H / 2, 4, rgb8(120, 90, 40), rgb8(110, 170, 220));
       }},
      {"kh", [](cairo_t* cr) {
         hbands(cr, {rgb8(3, 46, 161), rgb8(224, 0, 37), rgb8(3, 46, 161)}, {1, 2, 1});
         fillRect(cr, 15, 16, 18, 5, kWhiteF);
         // The three towers have different tops but all end at y = 16, where the base begins. The
         // outer two lie 5.5 to either side of the centre at 24.
         fillRect(cr, 17, 13, 3, 3, kWhiteF);
         fillRect(cr, 22.5, 11, 3, 5, kWhiteF);
         fillRect(cr, 28, 13, 3, 3, kWhiteF);
       }},
      {"zw", [](cairo_t* cr) {
         hbands(cr, {rgb8(49, 149, 58), rgb8(255, 210, 0), rgb8(210, 16, 52), kBlackF, rgb8(210, 16, 52),
                     rgb8(255, 210, 0), rgb8(49, 149, 58)});
         cairo_move_to(cr, 0, 0);
         cairo_line_to(cr, 18, H / 2);
         cairo_line_to(cr, 0, H);
         cairo_close_path(cr);
         setColour(cr, kBlackF);
         cairo_set_line_width(cr, 1.5);
         // Stroked first and filled second, so the white covers the inner half of the black line
         // and 0.75 of it remains outside the triangle.
         cairo_stroke_preserve(cr);
         setColour(cr, kWhiteF);
         cairo_fill(cr);
         starF(cr, 6, H / 2, 3.6, rgb8(210, 16, 52));
       }},
      // data-protection region
      {"at", [](cairo_t* cr) { hbands(cr, {rgb8(237, 41, 57), kWhiteF, rgb8(237, 41, 57)}); }},
      {"be", [](cairo_t* cr) { vbands(cr, {kBlackF, rgb8(253, 218, 36), rgb8(239, 51, 64)}); }},
      {"bg", [](cairo_t* cr) { hbands(cr, {kWhiteF, rgb8(0, 150, 110), rgb8(214, 38, 18)}); }},
      {"cy", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, kWhiteF);
         cairo_move_to(cr, 12, 14);
         cairo_curve_to(cr, 18, 8, 28, 9, 37, 8);
         cairo_curve_to(cr, 32, 12, 30, 16, 22, 18);
         cairo_curve_to(cr, 18, 19, 14, 17, 12, 14);
         setColour(cr, rgb8(213, 120, 0));
         cairo_fill(cr);
         cairo_move_to(cr, 16, 24);
         cairo_curve_to(cr, 20, 27, 28, 27, 32, 24);
         setColour(cr, rgb8(76, 135, 70));
         cairo_set_line_width(cr, 1.8);
         cairo_stroke(cr);
       }},
      {"cz", [](cairo_t* cr) {
         hbands(cr, {kWhiteF, rgb8(215, 20, 26)});
         hoistTriangle(cr, 24, rgb8(17, 69, 126));
       }},
      {"dk", [](cairo_t* cr) { nordic(cr, rgb8(200, 16, 46), kWhiteF); }},
      {"ee", [](cairo_t* cr) { hbands(cr, {rgb8(0, 114, 206), kBlackF, kWhiteF}); }},
      {"fi", [](cairo_t* cr) { nordic(cr, kWhiteF, rgb8(0, 47, 108)); }},
      {"gr", [](cairo_t* cr) {
         for (int i = 0; i < 9; ++i) fillRect(cr, 0, i * H / 9, W, H / 9 + 0.01, i % 2 ? kWhiteF : rgb8(13, 94, 175));
         fillRect(cr, 0, 0, H * 5 / 9, H * 5 / 9, rgb8(13, 94, 175));
         // The panel is a square of five stripes, and the arms of the cross fill the third of the
         // five ninths, from H * 2 / 9 to H * 3 / 9. They are therefore centred in the panel and
         // line up with the stripes.
         fillRect(cr, H * 2 / 9, 0, H / 9, H * 5 / 9, kWhiteF);
         fillRect(cr, 0, H * 2 / 9, H * 5 / 9, H / 9, kWhiteF);
       }},
      {"hr", [](cairo_t* cr) {
         hbands(cr, {rgb8(255, 0, 0), kWhiteF, rgb8(23, 23, 150)});
         // Four cells of 2.5 by 2.8 each way make a board of 10 by 11.2, starting with red at the
         // top left. The frame drawn below repeats that size as plain numbers, so changing the
         // cells means changing it too.
         for (int r = 0; r < 4; ++r)
           for (int c = 0; c < 4; ++c)
             fillRect(cr, 19 + c * 2.5, 10 + r * 2.8, 2.5, 2.8, (r + c) % 2 ? kWhiteF : rgb8(255, 0, 0));
         cairo_rectangle(cr, 19, 10, 10, 11.2);
         setColour(cr, rgb8(23, 23, 150));
         cairo_set_line_width(cr, 0.8);
         cairo_stroke(cr);
       }},
      {"hu", [](cairo_t* cr) { hbands(cr, {rgb8(206, 41, 57), kWhiteF, rgb8(71, 112, 80)}); }},
      {"ie", [](cairo_t* cr) { vbands(cr, {rgb8(22, 155, 98), kWhiteF, rgb8(255, 136, 62)}); }},
      {"lt", [](cairo_t* cr) { hbands(cr, {rgb8(253, 185, 19), rgb8(0, 106, 68), rgb8(193, 39, 45)}); }},
      {"lu", [](cairo_t* cr) { hbands(cr, {rgb8(237, 41, 57), kWhiteF, rgb8(0, 161, 222)}); }},
      {"lv", [](cairo_t* cr) { hbands(cr, {rgb8(158, 48, 57), kWhiteF, rgb8(158, 48, 57)}, {2, 1, 2}); }},
      {"mt", [](cairo_t* cr) {
         vbands(cr, {kWhiteF, rgb8(207, 20, 43)});
         fillRect(cr, 5.5, 3, 2.4, 7, rgb8(150, 150, 160));
         fillRect(cr, 3.2, 5.3, 7, 2.4, rgb8(150, 150, 160));
       }},
      {"pt", [](cairo_t* cr) {
         vbands(cr, {rgb8(0, 102, 0), rgb8(255, 0, 0)}, {2, 3});
         circle(cr, W * 0.4, H / 2, 6.5);
         setColour(cr, rgb8(255, 204, 0));
         cairo_set_line_width(cr, 1.6);
         cairo_stroke(cr);
         roundRect(cr, W * 0.4 - 3, H / 2 - 3.5, 6, 7, 2);
         setColour(cr, kWhiteF);
         // The order is the reverse of a shape with its stroke under the fill: the red line goes
         // on top, so its full width of 1 shows, half of it over the white.
         cairo_fill_preserve(cr);
         setColour(cr, rgb8(255, 0, 0));
         cairo_set_line_width(cr, 1);
         cairo_stroke(cr);
       }},
      {"se", [](cairo_t* cr) { nordic(cr, rgb8(0, 106, 167), rgb8(254, 204, 0)); }},
      {"si", [](cairo_t* cr) {
         hbands(cr, {kWhiteF, rgb8(0, 93, 164), rgb8(237, 28, 36)});
         cairo_move_to(cr, 9, 5);
         cairo_line_to(cr, 17, 5);
         cairo_line_to(cr, 17, 11);
         // The second control point equals the end point, so each side curves in and the two meet
         // in a point at (13, 16). The two curves mirror each other about x = 13.
         cairo_curve_to(cr, 17, 15, 13, 16, 13, 16);
         cairo_curve_to(cr, 13, 16, 9, 15, 9, 11);
         cairo_close_path(cr);
         setColour(cr, rgb8(0, 93, 164));
         cairo_fill_preserve(cr);
         setColour(cr, rgb8(237, 28, 36));
         cairo_set_line_width(cr, 0.9);
         cairo_stroke(cr);
         cairo_move_to(cr, 10, 12);
         cairo_line_to(cr, 12, 9.5);
         cairo_line_to(cr, 13, 11);
         cairo_line_to(cr, 14, 9.5);
         cairo_line_to(cr, 16, 12);
         setColour(cr, kWhiteF);
         cairo_set_line_width(cr, 1);
         cairo_stroke(cr);
       }},
      {"sk", [](cairo_t* cr) {
         hbands(cr, {kWhiteF, rgb8(11, 78, 162), rgb8(238, 28, 37)});
         cairo_move_to(cr, 10, 7);
         cairo_line_to(cr, 22, 7);
         cairo_line_to(cr, 22, 17);
         cairo_curve_to(cr, 22, 22, 16, 25, 16, 25);
         cairo_curve_to(cr, 16, 25, 10, 22, 10, 17);
         cairo_close_path(cr);
         setColour(cr, kWhiteF);
         cairo_set_line_width(cr, 1.6);
         cairo_stroke_preserve(cr);
         setColour(cr, rgb8(238, 28, 37));
         cairo_fill(cr);
         fillRect(cr, 15.2, 9, 1.6, 11, kWhiteF);
         fillRect(cr, 12.5, 11.5, 7, 1.4, kWhiteF);
         fillRect(cr, 13.2, 14.5, 5.6, 1.4, kWhiteF);
         circle(cr, 16, 24, 3.5);
         setColour(cr, rgb8(11, 78, 162));
         cairo_fill(cr);
       }},
      {"is", [](cairo_t* cr) { nordic(cr, rgb8(2, 82, 156), kWhiteF, rgb8(220, 30, 53)); }},
      {"li", [](cairo_t* cr) {
         hbands(cr, {rgb8(0, 43, 127), rgb8(206, 17, 38)});
         cairo_move_to(cr, 8, 11);
         cairo_line_to(cr, 8, 6);
         cairo_line_to(cr, 11, 8.5);
         cairo_line_to(cr, 13, 5);
         cairo_line_to(cr, 15, 8.5);
         cairo_line_to(cr, 18, 6);
         cairo_line_to(cr, 18, 11);
         cairo_close_path(cr);
         setColour(cr, rgb8(255, 216, 0));
         cairo_fill(cr);
       }},
      {"no", [](cairo_t* cr) { nordic(cr, rgb8(186, 12, 47), kWhiteF, rgb8(0, 32, 91)); }},
      // others
      {"ch", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(218, 41, 28));
         fillRect(cr, W / 2 - 2.8, H / 2 - 9, 5.6, 18, kWhiteF);
         fillRect(cr, W / 2 - 9, H / 2 - 2.8, 18, 5.6, kWhiteF);
       }},
      {"sg", [](cairo_t* cr) {
         hbands(cr, {rgb8(239, 51, 64), kWhiteF});
         crescent(cr, 9, 8, 5, 1.8, 4.4, kWhiteF);
         const double s[5][2] = {{14, 4}, {17, 6.2}, {16, 10}, {12, 10}, {11, 6.2}};
         for (auto& p : s) starF(cr, p[0], p[1], 1.1, kWhiteF);
       }},
      {"nz", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(1, 33, 105));
         unionJack(cr, 0, 0, W / 2, H / 2);
         const double s[4][2] = {{36, 7}, {31, 15}, {41, 13.5}, {36, 25}};
         // Each star is painted twice on the same centre, white at 2.6 and then red at 1.7, so the
         // white is left as a rim. Swapping the two calls would hide the red.
         for (auto& p : s) {
           starF(cr, p[0], p[1], 2.6, kWhiteF);
           starF(cr, p[0], p[1], 1.7, rgb8(204, 20, 43));
         }
       }},
      {"ae", [](cairo_t* cr) {
         hbands(cr, {rgb8(0, 115, 47), kWhiteF, kBlackF});
         fillRect(cr, 0, 0, 12, H, rgb8(255, 0, 0));
       }},
      {"bo", [](cairo_t* cr) { hbands(cr, {rgb8(213, 43, 30), rgb8(249, 228, 0), rgb8(0, 122, 51)}); }},
      {"py", [](cairo_t* cr) {
         hbands(cr, {rgb8(213, 43, 30), kWhiteF, rgb8(0, 56, 168)});
         circle(cr, W / 2, H / 2, 3.6);
         setColour(cr, rgb8(0, 122, 51));
         cairo_set_line_width(cr, 1);
         cairo_stroke(cr);
         starF(cr, W / 2, H / 2, 1.6, rgb8(252, 209, 22));
       }},
      {"uy", [](cairo_t* cr) {
         for (int i = 0; i < 9; ++i) fillRect(cr, 0, i * H / 9, W, H / 9 + 0.01, i % 2 ? rgb8(0, 56, 168) : kWhiteF);
         // The white corner is five stripes deep and painted over them; the sun sits at H * 2.5 /
         // 9, half that depth.
         fillRect(cr, 0, 0, 17, H * 5 / 9, kWhiteF);
         starF(cr, 8.5, H * 2.5 / 9, 5.5, rgb8(252, 209, 22), 16, 0);
         disc(cr, 8.5, H * 2.5 / 9, 3, rgb8(252, 209, 22));
       }},
      {"cr", [](cairo_t* cr) {
         hbands(cr, {rgb8(0, 43, 127), kWhiteF, rgb8(206, 17, 38), kWhiteF, rgb8(0, 43, 127)}, {1, 1, 2, 1, 1});
       }},
      {"pa", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, kWhiteF);
         fillRect(cr, W / 2, 0, W / 2, H / 2, rgb8(218, 18, 26));
         fillRect(cr, 0, H / 2, W / 2, H / 2, rgb8(0, 82, 147));
         starF(cr, W / 4, H / 4, 4, rgb8(0, 82, 147));
         starF(cr, W * 3 / 4, H * 3 / 4, 4, rgb8(218, 18, 26));
       }},
      {"cu", [](cairo_t* cr) {
         for (int i = 0; i < 5; ++i) fillRect(cr, 0, i * H / 5, W, H / 5 + 0.01, i % 2 ? kWhiteF : rgb8(0, 42, 143));
         hoistTriangle(cr, 22, rgb8(207, 20, 43));
         starF(cr, 7.5, H / 2, 4, kWhiteF);
       }},
      {"do", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W / 2, H / 2, rgb8(0, 45, 98));
         fillRect(cr, W / 2, 0, W / 2, H / 2, rgb8(206, 17, 38));
         fillRect(cr, 0, H / 2, W / 2, H / 2, rgb8(206, 17, 38));
         fillRect(cr, W / 2, H / 2, W / 2, H / 2, rgb8(0, 45, 98));
         // The white cross goes over the four quarters last, so it covers the edges where they
         // meet.
         fillRect(cr, W / 2 - 3, 0, 6, H, kWhiteF);
         fillRect(cr, 0, H / 2 - 3, W, 6, kWhiteF);
         disc(cr, W / 2, H / 2, 2.6, rgb8(0, 122, 61));
       }},
      {"kw", [](cairo_t* cr) {
         hbands(cr, {rgb8(0, 122, 61), kWhiteF, rgb8(206, 17, 38)});
         cairo_move_to(cr, 0, 0);
         // The slanting sides end at H / 3 and H * 2 / 3, the seams of three equal bands, so the
         // short side is exactly as high as the white one.
         cairo_line_to(cr, 14, H / 3);
         cairo_line_to(cr, 14, H * 2 / 3);
         cairo_line_to(cr, 0, H);
         cairo_close_path(cr);
         setColour(cr, kBlackF);
         cairo_fill(cr);
       }},
      {"jo", [](cairo_t* cr) {
         hbands(cr, {kBlackF, kWhiteF, rgb8(0, 122, 61)});
         hoistTriangle(cr, 22, rgb8(206, 17, 38));
         starF(cr, 7.5, H / 2, 2.8, kWhiteF, 7);
       }},
      {"ge", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, kWhiteF);
         fillRect(cr, W / 2 - 3, 0, 6, H, rgb8(255, 0, 0));
         fillRect(cr, 0, H / 2 - 3, W, 6, rgb8(255, 0, 0));
         // Centres of the four small crosses. The wide bar covers y 13 to 19, so 6.5 and 25.5 are
         // midway between it and the top and bottom edges.
         const double q[4][2] = {{12, 6.5}, {36, 6.5}, {12, 25.5}, {36, 25.5}};
         for (auto& p : q) {
           fillRect(cr, p[0] - 0.9, p[1] - 3, 1.8, 6, rgb8(255, 0, 0));
           fillRect(cr, p[0] - 3, p[1] - 0.9, 6, 1.8, rgb8(255, 0, 0));
         }
       }},
      {"am", [](cairo_t* cr) { hbands(cr, {rgb8(217, 0, 18), rgb8(0, 51, 160), rgb8(242, 168, 0)}); }},
      {"tn", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(231, 0, 19));
         disc(cr, W / 2, H / 2, 8, kWhiteF);
         crescent(cr, W / 2 - 0.5, H / 2, 6, 1.8, 4.9, rgb8(231, 0, 19));
         starF(cr, W / 2 + 2, H / 2, 2.6, rgb8(231, 0, 19), 5, 180);
       }},
      {"qa", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(138, 21, 56));
         cairo_move_to(cr, 0, 0);
         cairo_line_to(cr, 14, 0);
         // Nine teeth of 32 / 9 = 3.56 each: out to x = 20 at mid-tooth, back to 14 at its end.
         // The last one finishes at (14, 32), on the lower edge, ready for the line to the corner.
         for (int i = 0; i < 9; ++i) {
           cairo_line_to(cr, 20, (i + 0.5) * H / 9);
           cairo_line_to(cr, 14, (i + 1) * H / 9);
         }
         cairo_line_to(cr, 0, H);
         cairo_close_path(cr);
         setColour(cr, kWhiteF);
         cairo_fill(cr);
       }},
      {"hk", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, rgb8(222, 41, 16));
         // Petals are turned 72 degrees apart, each inside its own save and restore so that the
         // turns don't add up. Restoring leaves the path alone, so all five gather in it and the
         // one fill after the loop paints them together.
         for (int i = 0; i < 5; ++i) {
           cairo_save(cr);
           cairo_translate(cr, W / 2, H / 2);
           cairo_rotate(cr, i * 2 * M_PI / 5);
           cairo_move_to(cr, 0, 0);
           cairo_curve_to(cr, -5, -3, -4, -9, 0, -10);
           cairo_curve_to(cr, 3, -8, 2, -4, 0, 0);
           cairo_restore(cr);
         }
         setColour(cr, kWhiteF);
         cairo_fill(cr);
       }},
      {"il", [](cairo_t* cr) {
         fillRect(cr, 0, 0, W, H, kWhiteF);
         fillRect(cr, 0, 3, W, 4, rgb8(0, 56, 184));
         fillRect(cr, 0, H - 7, W, 4, rgb8(0, 56, 184));
         // The two triangles start at opposite angles, one pointing up and one down, with corners
         // 120 degrees apart on a radius of 5.5. Both stay in the path until the single stroke, so
         // the crossing lines are one shape.
         for (int t = 0; t < 2; ++t) {
           double a0 = t ? M_PI / 2 : -M_PI / 2;
           for (int i = 0; i < 3; ++i) {
             double a = a0 + i * 2 * M_PI / 3;
             double x = W / 2 + 5.5 * std::cos(a), y = H / 2 + 5.5 * std::sin(a);
             if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
           }
           cairo_close_path(cr);
         }
         setColour(cr, rgb8(0, 56, 184));
         cairo_set_line_width(cr, 1.3);
         cairo_stroke(cr);
       }},
  };
}

// Every flag gets the same finish: rounded corners, a fine dark edge and a faint sheen.
void finishFlag(cairo_t* cr, int w, int h, const FlagFn& body, bool framed) {
  cairo_save(cr);
  // The body draws into a layer of its own, so the rounded clip below trims the finished picture
  // once instead of every separate fill. Pushing the group also saves the state, so the scale is
  // undone when it is popped and the rest of this function works in output pixels.
  cairo_push_group(cr);
  cairo_scale(cr, w / W, h / H);
  body(cr);
  // The popped pattern belongs to this function and must be destroyed here. That can happen right
  // after painting, because cairo_set_source holds its own reference.
  cairo_pattern_t* flagArt = cairo_pop_group(cr);
  if (framed) {
    roundRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    cairo_clip(cr);
  }
  cairo_set_source(cr, flagArt);
  cairo_paint(cr);
  cairo_pattern_destroy(flagArt);
  // An unframed flag skips the sheen and the edge as well as the clip; all three follow the
  // rectangle and would mark the transparent area around its shape.
  if (framed) {
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    // White at 18 percent fades to nothing at mid-height, then black grows to 12 percent at the
    // bottom. The rectangle is not rounded itself and relies on the clip still being set.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.12);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // The clip has to go before the edge is drawn. It runs along the middle of that line and would
  // cut off its outer half.
  cairo_restore(cr);
  if (framed) {
    // Insetting by 0.5 puts the 1-pixel line's centre in the middle of the border pixels, so along
    // the straight sides it covers exactly one row or column and stays inside the picture.
    roundRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

}  // namespace

// Registers a painter under each picture name, such as "in.png", and replaces one already stored
// under that name. Nothing is drawn here; drawing happens when a painter is called with its
// surface and size.
void addFlagPainters(PainterMap& m) {
  for (auto& [code, fn] : flagTable()) {
    // The painter outlives the table, which is a temporary that is gone once the loop ends. The
    // function is therefore copied and captured by value; a reference would dangle.
    FlagFn body = fn;
    bool framed = code != "np";  // Nepal's flag is not a rectangle
    m[code + ".png"] = [body, framed](cairo_t* cr, int w, int h) { finishFlag(cr, w, h, body, framed); };
  }
  m["none.png"] = [](cairo_t* cr, int w, int h) {
    // The placeholder goes through finishFlag as well, so its body can use the same 48 by 32 units
    // and it gets the same corners, sheen and edge as a framed flag.
    finishFlag(cr, w, h, [](cairo_t* c) {
      fillRect(c, 0, 0, W, H, rgb8(90, 104, 140));
      TextStyle st;
      st.size = 22;
      st.colour = rgb8(220, 228, 250);
      text(c, "?", W / 2, H / 2, st);
    }, true);
  };
}

}  // namespace assetgen
