// Mock-ups of the game's screens composed from the generated frames at the places the screens
// put them, so the art can be judged where it is used, not only one frame at a time.
#include <cairo.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Art.h"
#include "assetnames/AssetNames.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Preview.h"

namespace assetgen {

using namespace tessalin::assets;

namespace {

// A 480 x 800 canvas with helpers that place pictures by their centre, y counted up from the
// bottom, while cairo counts down from the top; each helper converts with 800 - y. It owns the
// surface, the context and the cached pictures, so the screen functions take it by reference: a
// copy would release them a second time. Drawing order is stacking order, as later calls cover
// earlier ones.
class Screen {
 public:
  Screen() {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 480, 800);
    cr_ = cairo_create(surface_);
    // A new ARGB surface is transparent; black makes it opaque where a screen leaves gaps, and
    // gives the multiply in pressed() something solid to work on.
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
  }
  ~Screen() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    // The cached pictures belong to this object. Cairo ignores a null surface here, so an entry
    // without a picture does no harm.
    for (auto& [n, s] : cache_) cairo_surface_destroy(s);
  }
  cairo_t* cr() { return cr_; }

  // Returns the picture for a name, painting it on first use and keeping it for later calls. The
  // cache keeps ownership, so callers must not destroy the result.
  cairo_surface_t* get(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    // The flag size is the fallback for names that kPictures does not list, such as those of the
    // country flags.
    int w = kFlagWidth, h = kFlagHeight;
    for (const Picture& p : kPictures)
      if (name == p.name) w = p.width, h = p.height;
    cairo_surface_t* s = paintPicture(name, w, h);
    cache_[name] = s;
    return s;
  }

  // A sprite centred on (x, y), y up from the bottom of the 480 x 800 design area.
  void sprite(const std::string& name, double x, double y, double sx = 1, double sy = 1,
              double opacity = 1, double rot = 0, const Rgb* tint = nullptr) {
    cairo_surface_t* s = get(name);
    if (!s) return;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_save(cr_);
    // The calls read from last to first as seen by the picture: its centre is moved to the origin,
    // then it is scaled, rotated and carried to its place. Scaling and rotation therefore leave
    // the centre at (x, y). A y of 590 lands on cairo row 210.
    cairo_translate(cr_, x, 800 - y);
    // Cairo's y axis points down, so a positive angle in degrees turns the picture clockwise on
    // the page.
    cairo_rotate(cr_, rot * M_PI / 180);
    cairo_scale(cr_, sx, sy);
    cairo_translate(cr_, -w / 2.0, -h / 2.0);
    // The padded pattern below goes on without end, so painting without this clip would smear the
    // picture's edge pixels over the whole canvas.
    cairo_rectangle(cr_, 0, 0, w, h);
    cairo_clip(cr_);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    // Repeats the edge pixels outwards, so a stretched picture keeps solid edges instead of fading
    // into transparency there.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    // With a tint only the picture's alpha counts: it acts as a stencil for the flat colour, and
    // opacity goes into that colour. Without one the picture keeps its own colours and opacity
    // applies to the paint.
    if (tint) {
      setColour(cr_, *tint, opacity);
      cairo_mask(cr_, p);
    } else {
      cairo_set_source(cr_, p);
      cairo_paint_with_alpha(cr_, opacity);
    }
    cairo_pattern_destroy(p);
    cairo_restore(cr_);
  }

  // The pressed copy of a button: the same picture multiplied by the engine's grey.
  void pressed(const std::string& name, double x, double y) {
    sprite(name, x, y);
    cairo_surface_t* s = get(name);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_save(cr_);
    // mask_surface places the picture by its top-left corner, so half the size is taken off the
    // centre. Its alpha limits the multiply to the button's shape, and the background around it
    // keeps its brightness.
    cairo_translate(cr_, x - w / 2.0, 800 - y - h / 2.0);
    cairo_set_operator(cr_, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr_, 166 / 255.0, 166 / 255.0, 166 / 255.0);
    cairo_mask_surface(cr_, s, 0, 0);
    cairo_restore(cr_);
  }

  // Nine-slice of a frame with the centre rectangle (cx, cy, cw, ch), stretched to w x h.
  void nine(const std::string& name, double x, double y, double w, double h, double ix, double iy,
            double iw, double ih) {
    cairo_surface_t* s = get(name);
    double sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    double srcX[4] = {0, ix, ix + iw, sw}, srcY[4] = {0, iy, iy + ih, sh};
    // The outer strips keep their source size and the middle takes the rest. For a 48 pixel wide
    // picture with ix 18 and iw 12, stretched to 400, the cuts are 0, 18, 382 and 400, and the
    // middle column is scaled by 364 / 12, about 30.3.
    double dstX[4] = {0, ix, w - (sw - ix - iw), w}, dstY[4] = {0, iy, h - (sh - iy - ih), h};
    double left = x - w / 2, top = 800 - y - h / 2;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        double sx = (dstX[c + 1] - dstX[c]) / (srcX[c + 1] - srcX[c]);
        double sy = (dstY[r + 1] - dstY[r]) / (srcY[r + 1] - srcY[r]);
        cairo_save(cr_);
        // Confines this patch to its own cell; the paint below would otherwise draw the whole
        // picture over its neighbours.
        cairo_rectangle(cr_, left + dstX[c], top + dstY[r], dstX[c + 1] - dstX[c], dstY[r + 1] - dstY[r]);
        cairo_clip(cr_);
        cairo_translate(cr_, left + dstX[c], top + dstY[r]);
        cairo_scale(cr_, sx, sy);
        // Brings the top-left corner of the source cell onto that of the target cell. It comes
        // after the scale, so it counts in source pixels.
        cairo_translate(cr_, -srcX[c], -srcY[r]);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        cairo_set_source(cr_, p);
        cairo_paint(cr_);
        cairo_pattern_destroy(p);
        cairo_restore(cr_);
      }
  }

  // Places text with the same upward y as the sprites, in the regular weight; a wrap above 0 is
  // the line width for long texts.
  void label(const std::string& s, double x, double y, double size, Rgb colour = pal::kWhite,
             double wrap = 0) {
    TextStyle st;
    st.size = size;
    st.bold = false;
    st.colour = colour;
    st.wrapWidth = wrap;
    text(cr_, s, x, 800 - y, st);
  }

  // Lays pop_back.png over what has been drawn so far, at 80 % opacity and stretched 15 times
  // across. Call it after the background screen and before the dialog, or the dialog is darkened
  // too. A higher centre with a smaller sy, as on the result screens, makes the shade end higher
  // above the bottom.
  void dim(double y = 400, double sy = 25) { sprite("pop_back.png", 240, y, 15, sy, 204 / 255.0); }

  bool save(const std::string& path) { return writePng(surface_, path); }
  cairo_surface_t* surface() { return surface_; }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  // Pictures by file name, owned here. The cache lives as long as one Screen, so the next mock-up
  // paints its pictures afresh.
  std::map<std::string, cairo_surface_t*> cache_;
};

// Anchors in design units, with y upwards: cy + 278 is near the top and bottom + 28 near the lower
// edge.
const double cx = 240, cy = 400, left = 0, right = 480, bottom = 0;

// Covers the whole canvas, so it comes first wherever a dialog is shown over the title. The suffix
// changes only the title picture: "_k" picks title_k.png, an empty one title.png.
void titleScreen(Screen& s, const std::string& lang) {
  s.sprite("backbg.png", cx, cy);
  s.sprite(lang.empty() ? "title.png" : "title" + lang + ".png", cx, cy + 180);
  s.sprite("bar.png", cx, bottom + 41.5);
  s.sprite("menu_easy.png", left + 120, cy + 55);
  s.sprite("menu_normal.png", right - 120, cy + 55);
  s.sprite("menu_hard.png", left + 120, cy - 30);
  s.sprite("menu_master.png", right - 120, cy - 30);
  s.sprite("menu_add.png", left + 120, cy - 130);
  s.pressed("menu_multi.png", right - 120, cy - 130);
  s.sprite("menu_achieve.png", left + 81, cy - 250);
  s.sprite("menu_more.png", cx, cy - 250);
  s.sprite("menu_leader.png", right - 81, cy - 250);
  s.sprite("back.png", left + 40, cy + 278);
  s.sprite("option.png", right - 40, cy + 278);
  // The locks are drawn after the hard and master buttons and sit 80 to the right of their
  // centres.
  s.sprite("menu_lock.png", left + 200, cy - 30);
  s.sprite("menu_lock.png", right - 40, cy - 30);
  s.sprite("bottommore.png", left + 46, bottom + 29);
  s.sprite("bottom_share.png", left + 171, bottom + 28);
  s.sprite("bottomyoutube.png", left + 311, bottom + 28);
  s.sprite("bottom_control.png", right - 40, bottom + 28);
}

// Shows the title with its side panel open. The suffix is added to the five item names, so "_j"
// asks for slide_multi_j.png; the sign-in button has one picture for every language.
void titlePanel(Screen& s, const std::string& lang) {
  titleScreen(s, lang);
  s.sprite("pop_back.png", cx, cy + 29, 15, 23, 204 / 255.0);
  // A panel 340 wide has its centre at 480 + 170 - 340 = 310 and so spans 140 to 480, flush with
  // the right edge.
  const double sw = 340, px = right + sw / 2 - 340, py = cy + 29.5;  // slid out
  s.sprite("slide.png", px, py);
  auto at = [&](const char* base, double dy) {
    std::string name = std::string(base) + lang + ".png";
    s.sprite(name, px, py + dy);
  };
  at("slide_multi", 200);
  at("slide_achieve", 105);
  at("slide_leader", 10);
  at("slide_friend", -85);
  at("slide_invite", -180);
  s.sprite("slide_signin.png", px, py - 300);
  // Drawn a second time because the shade and the panel came after the first copy; this one stays
  // bright on top.
  s.sprite("bottom_control.png", right - 40, bottom + 28);
}

// The dialogs here share one scheme: the window is placed by its centre, and (ox, oy), its
// lower-left corner, is the origin for the contents. Here that corner is (40, 170).
void titleOptions(Screen& s) {
  titleScreen(s, "");
  s.dim();
  const double w = 400, h = 400, wx = cx, wy = cy - 30;
  s.nine("window.png", wx, wy, w, h, 18, 18, 12, 12);
  double ox = wx - w / 2, oy = wy - h / 2;
  // A little outside the window's top-right corner: the corner is at (440, 570) and the button's
  // centre at (445, 574).
  s.sprite("close.png", ox + w + 5, oy + h + 4);
  s.sprite("sound_on.png", ox + w / 2, oy + h / 2 + 120);
  s.sprite("review.png", ox + w / 2, oy + h / 2 + 40);
  s.pressed("facebook.png", ox + w / 2, oy + h / 2 - 40);
  s.sprite("bt_option_gdpr.webp", ox + w / 2, oy + h / 2 - 120);
}

void titleLocked(Screen& s) {
  titleScreen(s, "");
  s.dim();
  // A window 320 high centred at 200 spans 40 to 360, in the lower half of the canvas, so the
  // title above stays visible behind the shade.
  const double w = 400, h = 320, wx = cx, wy = cy - 200;
  s.nine("window.png", wx, wy, w, h, 18, 18, 12, 12);
  double ox = wx - w / 2, oy = wy - h / 2;
  s.sprite("ok.png", ox + w / 2, oy + h / 2 - 100);
  s.sprite("text_unlock-hard.png", ox + w / 2, oy + h - 70);
  s.sprite("pop_x.png", ox + w / 2, oy + h / 2);
  s.sprite("pop_star.png", ox + w / 2 - 60, oy + h / 2 + 10);
  s.sprite("star50.png", ox + w / 2 + 50, oy + h / 2);
}

void titleExit(Screen& s) {
  titleScreen(s, "");
  s.dim();
  const double w = 400, h = 260, wx = cx, wy = cy - 180;
  s.nine("window.png", wx, wy, w, h, 18, 18, 12, 12);
  // The corner is (40, 90), which puts the three buttons at x 110, 240 and 370 on one row at y
  // 140.
  double ox = wx - w / 2, oy = wy - h / 2;
  s.label("Do you want to quit the game?", ox + w / 2, oy + h / 2 + 40, 24, {0, 0, 0});
  s.sprite("end_no.png", ox + w / 2 - 130, oy + h / 2 - 80);
  s.sprite("end_more.png", ox + w / 2, oy + h / 2 - 80);
  s.sprite("end_yes.png", ox + w / 2 + 130, oy + h / 2 - 80);
}

void attendance(Screen& s) {
  titleScreen(s, "");
  s.dim();
  // The rays go first so that the gift lies on top of them; the 22 degree turn shows them partway
  // through a rotation.
  s.sprite("shine.png", cx, cy, 1, 1, 1, 22);
  s.sprite("button_get.png", cx, cy - 220);
  s.sprite("everyday.png", cx, cy + 150);
  s.sprite("attenditem.png", cx, cy);
  s.sprite("plusone.png", cx, cy - 120);
}

void mapScreen(Screen& s) {
  s.sprite("backbg.png", cx, cy);
  s.sprite("top.png", cx, 800 - 81.5);
  s.sprite("back.png", 40, cy + 278);
  s.sprite("text_easy.png", 130, cy + 278);
  // The wide gap between the two digits leaves room for the map_x.png sign placed over it.
  s.label("5   5", cx - 30, cy + 272, 30);
  s.sprite("map_x.png", cx - 29, cy + 272);
  s.sprite("top_star.png", cx + 120, cy + 278);
  s.label("57", cx + 180, cy + 270, 28);
  // pageY works out as 400 - 83 - 317 = 0, so the page starts at the bottom of the canvas.
  const double pageX = 27, pageY = cy - 83 - 317;
  for (int i = 0; i < 30; ++i) {
    // Five columns by six rows, filled from the top left. Columns stand at x 80, 160, 240, 320 and
    // 400, rows run from y 584 down to 114 in steps of 94. Stage 8 has i = 7 and lands at (240,
    // 490).
    double bx = pageX + 213 - (2 - i % 5) * 80, by = pageY + 634 - 50 - (i / 5) * 94;
    if (i == 7) s.pressed("map.png", bx, by); else s.sprite("map.png", bx, by);
    // Stars for each stage, with 100 meaning locked. The first twelve cycle through 0, 1, 2 and 3
    // stars to show each state, the thirteenth is open without stars, and the last seventeen are
    // locked.
    int v = i < 12 ? (i % 4) : i == 12 ? 0 : 100;
    if (v == 100) {
      s.sprite("lock.png", bx, by);
    } else {
      s.label(std::to_string(i + 1), bx, by + 4, 30);
      for (int k = 0; k < 3; ++k)
        s.sprite(k < v ? "map_star1.png" : "map_star0.png", bx + (k - 1) * 22, by - 42 + 22);
    }
  }
  // Fifteen page dots 24 apart, from x 72 to 408; the highlighted dot then covers the first one,
  // at 240 - 168 = 72.
  for (int k = 0; k < 15; ++k) s.sprite("spot0.png", cx + (k - 7) * 24, 30);
  s.sprite("spot1.png", cx - 168, 30);
}

// The extra-stage map uses the same grid as mapScreen(), with three open stages at two stars each
// and the other 27 locked. A shade and the window explaining how to open more come last.
void mapExtra(Screen& s) {
  s.sprite("backbg.png", cx, cy);
  s.sprite("top.png", cx, 800 - 81.5);
  s.sprite("back.png", 40, cy + 278);
  s.sprite("text_addmap.png", 150, cy + 278);
  s.label("14   14", cx + 38, cy + 272, 30);
  s.sprite("map_x.png", cx + 40.5, cy + 272);
  const double pageX = 27, pageY = cy - 83 - 317;
  for (int i = 0; i < 30; ++i) {
    double bx = pageX + 213 - (2 - i % 5) * 80, by = pageY + 634 - 50 - (i / 5) * 94;
    s.sprite("map.png", bx, by);
    if (i < 3) {
      s.label(std::to_string(i + 1), bx, by + 4, 30);
      for (int k = 0; k < 3; ++k) s.sprite(k < 2 ? "map_star1.png" : "map_star0.png", bx + (k - 1) * 22, by - 42 + 22);
    } else {
      s.sprite("lock.png", bx, by);
      s.sprite("lock_addmap.png", bx, by);
    }
  }
  s.dim();
  s.nine("window.png", cx, cy, 400, 420, 18, 18, 12, 12);
  // Lower-left corner of the 400 x 420 window, at (40, 190); its contents are placed from there.
  double ox = cx - 200, oy = cy - 210;
  s.sprite("openaddmap_text.png", ox + 200, oy + 360);
  s.sprite("openaddmap00.png", ox + 200, oy + 270);
  s.sprite("openaddmap01.png", ox + 200, oy + 160);
  s.sprite("ok.png", ox + 200, oy + 50);
}

// A few flows on a 6 x 6 board, drawn as the board model would show them.
void boardFlows(Screen& s, double boardTop) {
  const int n = 6;
  // Index 1 belongs to the 6 x 6 board, as it does for the corner offsets below. Changing n means
  // changing those indices and the cell lists too.
  const double S = kCellSize[1];
  // Cell centres, with columns counted from the left edge of the canvas and rows downwards from
  // boardTop. With a cell of 80 and boardTop at 590, row 2 and column 3 give (280, 390).
  auto ccx = [&](int c) { return S / 2 + c * S; };
  auto ccy = [&](int r) { return boardTop - S / 2 - r * S; };
  // Only the five inner lines each way are drawn. The vertical ones are centred 240 below
  // boardTop, half the height of six cells of 80.
  for (int k = 0; k < n - 1; ++k) {
    s.sprite("board_line_h.png", cx, boardTop - (k + 1) * S);
    s.sprite("board_line_v.png", (k + 1) * S, boardTop - 240 - 0);
  }
  // A path as (row, column) cells in drawing order. Neighbours in the list must share an edge,
  // since the line pieces and bends are derived from the step between them. A done flow has a dot
  // at both ends, an open one only at its start.
  struct F {
    int colour;
    std::vector<std::pair<int, int>> cells;
    bool done;
  };
  const std::vector<F> flows = {
      {0, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 0}}, true},
      {1, {{0, 3}, {0, 4}, {0, 5}, {1, 5}, {2, 5}, {2, 4}}, false},
      {2, {{2, 1}, {2, 2}, {3, 2}, {3, 1}, {3, 0}, {4, 0}, {5, 0}, {5, 1}}, true},
  };
  // Dots without a line: the partner that the open flow has yet to reach, one cell to the left of
  // its last cell, and both ends of two colours not started.
  const std::vector<std::pair<int, std::pair<int, int>>> dots = {
      {1, {2, 3}}, {3, {4, 1}}, {3, {5, 5}}, {4, {5, 2}}, {4, {4, 4}}};
  for (const F& f : flows) {
    Rgb col = rgb8(kFlowColours[f.colour].r, kFlowColours[f.colour].g, kFlowColours[f.colour].b);
    for (size_t k = 0; k < f.cells.size(); ++k) {
      auto [r, c] = f.cells[k];
      // One line piece for each step, centred on the border shared by the two cells. The step from
      // (0, 0) to (0, 1) puts it at x = S on the centre line of row 0. The long scale S / 8
      // follows the direction of the step and S / 32 is the thickness.
      if (k + 1 < f.cells.size()) {
        auto [r2, c2] = f.cells[k + 1];
        if (r2 == r) s.sprite("line.png", (c2 > c ? c + 1 : c) * S, ccy(r), S / 8, S / 32, 1, 0, &col);
        else s.sprite("line.png", ccx(c), boardTop - (r2 > r ? r + 1 : r) * S, S / 32, S / 8, 1, 0, &col);
      }
      // Only cells with a neighbour on both sides can bend, so the two ends are skipped.
      if (k > 0 && k + 1 < f.cells.size()) {
        auto [rp, cp] = f.cells[k - 1];
        auto [rn, cn] = f.cells[k + 1];
        // Shows which sides the path touches, whichever way it runs. Two flags are set for each
        // inner cell; left with right or up with down is a straight run and matches no corner. In
        // the first flow, cell (0, 2) comes from the left and leaves downwards, so l and d are
        // set.
        bool l = cp < c || cn < c, rt = cp > c || cn > c, u = rp < r || rn < r, d = rp > r || rn > r;
        double X = kCornerOffX[1], Y = kCornerOffY[1];
        // The picture fits a bend from left to down. Each further quarter turn clockwise serves
        // the next case, and the signs of the offsets change with it.
        if (l && d) s.sprite("corner_white.png", ccx(c) + X, ccy(r) + Y, 0.42, 0.42, 1, 0, &col);
        if (l && u) s.sprite("corner_white.png", ccx(c) + X, ccy(r) - Y, 0.42, 0.42, 1, 90, &col);
        if (u && rt) s.sprite("corner_white.png", ccx(c) - X, ccy(r) - Y, 0.42, 0.42, 1, 180, &col);
        if (rt && d) s.sprite("corner_white.png", ccx(c) - X, ccy(r) + Y, 0.42, 0.42, 1, 270, &col);
      }
    }
    // Caps the loose end of an unfinished flow, here in row 2 and column 4.
    if (!f.done) s.sprite("line_end.png", ccx(f.cells.back().second), ccy(f.cells.back().first), 0.83, 0.83, 1, 0, &col);
    // A second pass, so that the dots cover the line pieces that start beneath them.
    for (size_t k = 0; k < f.cells.size(); ++k) {
      auto [r, c] = f.cells[k];
      bool end = k == 0 || (f.done && k + 1 == f.cells.size());
      if (end) s.sprite(kFlowColours[f.colour].dot, ccx(c), ccy(r), S / 96, S / 96);
    }
    // Tints every cell of the flow at 120/255, about 47 %, over lines and dots alike.
    for (auto [r, c] : f.cells) s.sprite("grid.png", ccx(c), ccy(r), S / 32, S / 32, 120 / 255.0, 0, &col);
    if (!f.done) {
      auto [r, c] = f.cells.back();
      // The finger mark sits 20 to the right of and 10 below the last cell's centre, leaving the
      // line end partly visible.
      s.sprite("cursor_circle.png", ccx(c) + 20, ccy(r) - 10, 1, 1, 204 / 255.0, 0, &col);
    }
  }
  for (auto& [k, rc] : dots) s.sprite(kFlowColours[k].dot, ccx(rc.second), ccy(rc.first), S / 96, S / 96);
  // Same cell as the loose end of the open flow: column 4, row 2.
  s.sprite("fill.png", ccx(4), ccy(2), 0.82, 0.82);
}

// Paints the background and the empty board and returns the y of the top of the cells: 350 + 246 -
// 6 = 590, half the 492 high board above its centre less a 6 wide rim. It covers the canvas, so it
// must come first. The two-player screens pass false to leave out the moves box.
double gameCommon(Screen& s, bool single = true) {
  s.sprite("backbg.png", cx, cy);
  s.sprite("board.png", cx, cy - 50);
  double boardTop = cy - 50 + 492 / 2.0 - 6;
  if (single) s.sprite("infobox.png", cx, cy + 226);
  return boardTop;
}

void gameScreen(Screen& s) {
  double top = gameCommon(s);
  s.sprite("back.png", left + 40, cy + 278);
  s.sprite("pause.png", right - 40, cy + 278);
  s.sprite("game_retry.png", left + 48, bottom + 52);
  s.pressed("item.png", right - 48, bottom + 52);
  s.sprite("text_easy.png", cx - 47, cy + 278);
  s.label("6   6", cx + 53, cy + 272, 30);
  s.sprite("map_x.png", cx + 54, cy + 272);
  // The number of hints left, drawn over the lower right of the pressed hint button.
  s.label("3", right - 90, bottom + 22, 18);
  s.sprite("move.png", cx - 85, cy + 224);
  s.sprite("best.png", cx + 45, cy + 224);
  // The numbers are separate digit pictures 15 apart, in three places with leading zeros: the best
  // score reads 031 and the moves 017.
  s.sprite("best_num0.png", cx + 85, cy + 224);
  s.sprite("best_num3.png", cx + 100, cy + 224);
  s.sprite("best_num1.png", cx + 115, cy + 224);
  s.sprite("move_num0.png", cx - 38, cy + 224);
  s.sprite("move_num1.png", cx - 23, cy + 224);
  s.sprite("move_num7.png", cx - 8, cy + 224);
  boardFlows(s, top);
}

void gamePause(Screen& s) {
  gameScreen(s);
  s.dim();
  s.sprite("sound_on.png", cx, cy + 100);
  s.sprite("menu.png", cx, cy);
  s.pressed("retry.png", cx, cy - 100);
  s.sprite("continue.png", cx, cy - 200);
}

// Result after a win with two of three stars.
void gameResult(Screen& s) {
  gameScreen(s);
  // Raised and shortened, so that the shade ends above the bottom of the canvas, where the row of
  // buttons stands.
  s.dim(cy + 52, 21.7);
  s.sprite("clear.png", cx, cy + 60);
  s.sprite("star00.png", cx - 130, cy - 60);
  s.sprite("star00.png", cx, cy - 60);
  s.sprite("star00.png", cx + 130, cy - 60);
  // Earned stars lie exactly over the first two empty ones, so the empty row has to be drawn
  // first.
  s.sprite("star01.png", cx - 130, cy - 60);
  s.sprite("star01.png", cx, cy - 60);
  s.sprite("open_hard.png", cx, cy - 170);
  s.sprite("button_menu.png", left + 66, bottom + 52);
  s.sprite("button_retry.png", cx, bottom + 52);
  s.pressed("button_next.png", right - 66, bottom + 52);
}

// Window of 400 x 520 with its lower-left corner at (40, 100). The three choices are 110 apart
// around its middle.
void gameDialog(Screen& s) {
  gameScreen(s);
  s.dim();
  const double w = 400, h = 520, wx = cx, wy = cy - 40;
  s.nine("window.png", wx, wy, w, h, 18, 18, 12, 12);
  double ox = wx - w / 2, oy = wy - h / 2;
  s.sprite("getfree_text.png", ox + w / 2, oy + h - 50);
  s.sprite("getfree00.png", ox + w / 2, oy + h / 2 + 110);
  s.sprite("getfree01.png", ox + w / 2, oy + h / 2);
  s.sprite("getfree02.png", ox + w / 2, oy + h / 2 - 110);
  s.sprite("ok.png", ox + w / 2, oy + 50);
}

void gameOffer(Screen& s) {
  gameScreen(s);
  s.dim();
  const double w = 400, h = 340, wx = cx, wy = cy - 40;
  s.nine("window.png", wx, wy, w, h, 18, 18, 12, 12);
  double ox = wx - w / 2, oy = wy - h / 2;
  s.sprite("getitem_text.png", ox + w / 2, oy + h - 50);
  s.sprite("getitem.png", ox + w / 2, oy + h / 2);
  s.sprite("ok.png", ox + w / 2, oy + 50);
  s.sprite("close.png", ox + w + 5, oy + h + 4);
}

// Both players' progress at the top of a two-player game. The right side mirrors the left from the
// edge inwards, so the 5 x 5 board is outermost on both sides.
void versusTop(Screen& s) {
  gameCommon(s, false);
  s.sprite("5x5.png", left + 35, cy + 228);
  s.sprite("6x6.png", left + 100, cy + 228);
  s.sprite("7x7.png", left + 165, cy + 228);
  s.sprite("5x5.png", right - 35, cy + 228);
  s.sprite("6x6.png", right - 100, cy + 228);
  s.sprite("7x7.png", right - 165, cy + 228);
  for (int i = 0; i < 25; ++i) {
    // Cells 12 apart fill a 5 x 5 miniature from the top left. The left one runs from x 11 to 59
    // and is thus centred on its frame at 35; the right one starts at 421 and is centred on 445.
    s.sprite("5x5_cell.png", left + 11 + 12 * (i % 5), cy + 252 - 12 * (i / 5));
    s.sprite("5x5_cell.png", right - 59 + 12 * (i % 5), cy + 252 - 12 * (i / 5));
  }
  // Filled cells show progress, here 20 of 36 against 30 of 36. The columns are 10 apart, from 75
  // to 125 around the frame's centre at 100.
  for (int i = 0; i < 20; ++i) s.sprite("6x6_cell.png", left + 75 + 10 * (i % 6), cy + 253 - 10 * (i / 6));
  for (int i = 0; i < 30; ++i) s.sprite("6x6_cell.png", right - 125 + 10 * (i % 6), cy + 253 - 10 * (i / 6));
  // The finished mark goes on the full 5 x 5 boards and the cursor on the 6 x 6 ones still being
  // played; both must come after the cells.
  s.sprite("multi_clear.png", left + 35, cy + 228);
  s.sprite("multi_clear.png", right - 35, cy + 228);
  s.sprite("cursor_5x5.png", left + 100, cy + 228);
  s.sprite("cursor_5x5.png", right - 100, cy + 228);
  s.sprite("kr.png", cx - 78, cy + 290);
  s.sprite("de.png", cx + 78, cy + 290);
  s.sprite("vs.png", cx, cy + 284);
  s.label("Me", cx - 140, cy + 300, 24);
  s.label("Opponent", cx + 176, cy + 300, 24);
  s.label("W:", left + 14, cy + 276, 18);
  s.label("L:", left + 78, cy + 276, 18);
  s.label("W:", cx + 126, cy + 276, 18);
  s.label("L:", cx + 190, cy + 276, 18);
  s.label("12", left + 14 + 21.5, cy + 276, 16);
  s.label("3", left + 75 + 17, cy + 276, 16);
  s.label("8", cx + 126 + 17, cy + 276, 16);
  s.label("10", cx + 187 + 21.5, cy + 276, 16);
}

void versus(Screen& s) {
  versusTop(s);
  s.dim();
  s.sprite("count3.png", cx, cy);
}

void versusWin(Screen& s) {
  versusTop(s);
  s.dim(cy + 52, 21.7);
  s.sprite("win.png", cx, cy + 50);
  s.sprite("multi_shine.png", cx, cy - 70, 1, 1, 1, 45);
  s.sprite("multi_item.png", cx, cy - 70);
  s.sprite("multi_plus1.png", cx, cy - 126);
  s.sprite("text_open-addmap.png", cx, cy - 166);
  s.sprite("button_menu.png", left + 66, bottom + 52);
  s.sprite("button_retry.png", right - 66, bottom + 52);
}

// Full-screen page that does not build on the title, so it paints its own dark grey background.
void agree(Screen& s) {
  cairo_set_source_rgb(s.cr(), 40 / 255.0, 40 / 255.0, 40 / 255.0);
  cairo_paint(s.cr());
  // The two windows span y 470 to 790 and 70 to 390. The first two check pictures stand in the
  // strip between them, the third below the lower window.
  s.nine("window.png", cx, cy + 230, 480, 320, 18, 18, 12, 12);
  s.nine("window.png", cx, cy - 170, 480, 320, 18, 18, 12, 12);
  // A wrap of 456 leaves 12 free on each side of the 480 wide window.
  s.label("[테살린 이용약관]\n\n제1조 (목적)\n이 약관은 퀜랄이 제공하는 퍼즐 게임 \"테살린\"의 이용과 관련하여 회사와 이용자 사이의 권리, 의무 및 책임 사항을 정하는 것을 목적으로 합니다.",
          cx, cy + 250, 22, {0, 0, 0}, 456);
  s.label("[개인정보 수집 및 이용 안내]\n\n게임은 회원 가입을 받지 않으며, 이름, 전화번호, 주소 같은 정보를 직접 수집하지 않습니다.",
          cx, cy - 150, 22, {0, 0, 0}, 456);
  s.sprite("notice_check_00.png", cx, cy + 40);
  s.sprite("notice_check_01.png", cx - 120, cy + 40);
  s.pressed("notice_check_00.png", cx, cy - 360);
}

void consent(Screen& s) {
  cairo_set_source_rgb(s.cr(), 0, 0, 0);
  cairo_paint(s.cr());
  s.sprite("gdpr/board.webp", cx, cy);
  // Lower-left corner of the 451 x 440 board, at (14.5, 180). An offset of 225.5 is half its
  // width, so those pieces are centred at x 240.
  double ox = cx - 451 / 2.0, oy = cy - 440 / 2.0;
  s.sprite("gdpr/title_gdpr.webp", ox + 225.5, oy + 405);
  s.sprite("gdpr/content_gdpr.webp", ox + 225.5, oy + 280);
  s.sprite("gdpr/bt_agree_a.webp", ox + 225.5, oy + 84);
  s.sprite("gdpr/learnmore.webp", ox + 380, oy + 192);
  s.sprite("gdpr/bt_close.webp", ox + 410, oy + 410);
}

// The same board and offsets as consent(), but over the dimmed title and with two answers at x 130
// and 350, evenly placed about the middle.
void withdraw(Screen& s) {
  titleScreen(s, "");
  s.dim();
  s.sprite("gdpr/board.webp", cx, cy);
  double ox = cx - 451 / 2.0, oy = cy - 440 / 2.0;
  s.sprite("gdpr/title_notice.webp", ox + 225.5, oy + 405);
  s.sprite("gdpr/content_notice.webp", ox + 225.5, oy + 280);
  s.sprite("gdpr/bt_yes.webp", ox + 115.5, oy + 84);
  s.sprite("gdpr/bt_no.webp", ox + 335.5, oy + 84);
  s.sprite("gdpr/learnmore.webp", ox + 380, oy + 192);
}

void logoScreen(Screen& s) {
  cairo_set_source_rgb(s.cr(), 250 / 255.0, 250 / 255.0, 250 / 255.0);
  cairo_paint(s.cr());
  s.sprite("CI_quenral.png", cx, cy);
}

}  // namespace

// Writes one PNG for each entry and a page with all of them at half size. A failed file does not
// stop the rest; the result is false if a write failed.
bool writeScreens(const std::string& dir) {
  // A plain function pointer is enough because the lambdas capture nothing; they only supply the
  // language suffix that titleScreen() and titlePanel() need.
  struct Entry {
    const char* file;
    void (*fn)(Screen&);
  };
  const Entry entries[] = {
      {"title", [](Screen& s) { titleScreen(s, ""); }},
      {"title_k", [](Screen& s) { titleScreen(s, "_k"); }},
      {"title_panel_j", [](Screen& s) { titlePanel(s, "_j"); }},
      {"title_panel", [](Screen& s) { titlePanel(s, ""); }},
      {"title_options", titleOptions},
      {"title_locked", titleLocked},
      {"title_exit", titleExit},
      {"attendance", attendance},
      {"map", mapScreen},
      {"map_extra", mapExtra},
      {"game", gameScreen},
      {"game_pause", gamePause},
      {"game_result", gameResult},
      {"game_hints", gameDialog},
      {"game_offer", gameOffer},
      {"versus", versus},
      {"versus_win", versusWin},
      {"agree", agree},
      {"consent", consent},
      {"withdraw", withdraw},
      {"logo", logoScreen},
  };
  // Each screen on its own, and all of them at half size on one overview page.
  const int count = int(sizeof(entries) / sizeof(entries[0])), cols = 7, gap = 10;
  // Rounds up, so a part-filled last row still gets its space: 21 entries in seven columns make 3
  // rows and a page of 1760 x 1240.
  const int rows = (count + cols - 1) / cols;
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * (240 + gap) + gap,
                                                     rows * (400 + gap) + gap);
  cairo_t* pc = cairo_create(page);
  cairo_set_source_rgb(pc, 0.2, 0.2, 0.22);
  cairo_paint(pc);
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    // A fresh canvas each time, so nothing carries over from the previous mock-up. It is freed at
    // the end of the pass and must be copied to the page before that.
    Screen s;
    entries[i].fn(s);
    // The save stands before && so that it still runs after an earlier failure.
    ok = s.save(dir + "/" + entries[i].file + ".png") && ok;
    cairo_save(pc);
    // Entry 8 is in column 1 of row 1, so its top-left corner is at (260, 420). The restore below
    // undoes the move and the half scale for the next entry.
    cairo_translate(pc, gap + (i % cols) * (240 + gap), gap + (i / cols) * (400 + gap));
    cairo_scale(pc, 0.5, 0.5);
    cairo_set_source_surface(pc, s.surface(), 0, 0);
    cairo_paint(pc);
    cairo_restore(pc);
  }
  cairo_destroy(pc);
  ok = writePng(page, dir + "/overview.png") && ok;
  cairo_surface_destroy(page);
  return ok;
}

}  // namespace assetgen
