/*
 * Paints pages for judging the art by eye: sample boards with an enlarged detail, a labelled
 * contact sheet of the frames, and a page of half-size screenshots. For the boards, made-up flows
 * go to drawBoard, which turns them into pieces with a depth, sorts them and has sprite paint each
 * one from surfaces held in a FrameCache. The contact sheet paints its pictures itself and lays
 * them out before it creates the page, since the page height follows from the layout. Each writer
 * draws on a cairo image surface of its own, saves it through writePng and returns whether that
 * worked.
 */
#include "tools/assetgen/Preview.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Art.h"
#include "assetnames/AssetNames.h"
#include "assetnames/BoardGeometry.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Output.h"

namespace assetgen {

using namespace tessalin::assets;

namespace {

// Frames painted once per preview.
struct FrameCache {
  // The cache owns these surfaces, so users of get must not destroy them. Pass the cache by
  // reference: a copy would release the same surfaces twice.
  std::map<std::string, cairo_surface_t*> surfaces;
  ~FrameCache() {
    for (auto& [n, s] : surfaces) cairo_surface_destroy(s);
  }
  cairo_surface_t* get(const std::string& name) {
    auto it = surfaces.find(name);
    if (it != surfaces.end()) return it->second;
    const Picture* p = findPicture(name);
    cairo_surface_t* s = p ? paintPicture(name, p->width, p->height) : nullptr;
    // A name that findPicture doesn't know is stored as null, so it is looked up only once;
    // cairo_surface_destroy accepts null.
    surfaces[name] = s;
    return s;
  }
};

// Draws a frame the way the engine draws a sprite: centred on (x, y) in screen pixels with y
// downwards, scaled, rotated clockwise, tinted (multiplied) and faded. Like the engine, sampling
// clamps at the frame's edge, so a sprite ends crisply instead of fading into the atlas padding.
void sprite(cairo_t* cr, cairo_surface_t* s, double x, double y, double sx, double sy, double rotDeg,
            Rgb tint, double opacity, bool tinted) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_save(cr);
  // Cairo applies the last transform to the points first: the frame's middle moves to the origin,
  // then it is scaled, rotated and carried to (x, y). Moving the middle later would make the frame
  // swing around its corner.
  cairo_translate(cr, x, y);
  cairo_rotate(cr, rotDeg * M_PI / 180);
  cairo_scale(cr, sx, sy);
  cairo_translate(cr, -w / 2.0, -h / 2.0);
  cairo_rectangle(cr, 0, 0, w, h);
  // The clip is what ends the sprite: EXTEND_PAD repeats the edge pixels without limit, so the
  // paint below would otherwise cover the whole target.
  cairo_clip(cr);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
  if (tinted) {
    // Every tinted piece is white, so multiplying by the tint is painting the tint through it.
    setColour(cr, tint, opacity);
    // The mask takes only the frame's alpha; its own colours play no part. In the other branch the
    // tint is ignored instead.
    cairo_mask(cr, p);
  } else {
    cairo_set_source(cr, p);
    cairo_paint_with_alpha(cr, opacity);
  }
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

using Cell = std::pair<int, int>;  // row, column
// One coloured path. colour indexes kFlowColours, and cells run from start to end with each cell
// next to the one before, because drawBoard derives pipes and bends from neighbouring entries.
// There must be at least one cell, as the first and last are read unchecked.
struct Flow {
  int colour;
  std::vector<Cell> cells;
  bool open = false;  // still being drawn: no end dot at the last cell, head marker shown
};

// Flows filling an n x n board, two rows per colour, zig-zagging down and up the columns so every
// bend direction occurs many times.
std::vector<Flow> zigzag(int n) {
  std::vector<Flow> flows;
  for (int band = 0; band * 2 < n; ++band) {
    Flow f;
    f.colour = band % 16;
    int r0 = band * 2;
    // An odd n leaves a single row for the last band, which is crossed straight: for n = 5, band 2
    // starts at row 4 and there is no row 5.
    if (r0 + 1 >= n) {
      for (int c = 0; c < n; ++c) f.cells.push_back({r0, c});
    } else {
      for (int c = 0; c < n; ++c) {
        // Even columns run down and odd ones up, so the path steps sideways without a jump: (0,0),
        // (1,0), (1,1), (0,1), (0,2), (1,2).
        bool down = c % 2 == 0;
        f.cells.push_back({down ? r0 : r0 + 1, c});
        f.cells.push_back({down ? r0 + 1 : r0, c});
      }
    }
    flows.push_back(f);
  }
  if (!flows.empty()) {  // the last one is still being drawn
    Flow& f = flows.back();
    // Cutting the path to two thirds also leaves empty cells for the marker: for n = 5 the last
    // flow keeps 5 * 2 / 3 = 3 cells, so (4,3) and (4,4) stay free.
    f.cells.resize(f.cells.size() * 2 / 3);
    f.open = true;
  }
  return flows;
}

// Five finished flows that cover each of the 36 cells once, so this board shows no markers and no
// open end.
std::vector<Flow> sixBySix() {
  return {
      {0, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 0}}},
      {1, {{0, 3}, {0, 4}, {0, 5}, {1, 5}, {2, 5}, {2, 4}, {1, 4}, {1, 3}, {2, 3}}},
      {2, {{2, 1}, {2, 2}, {3, 2}, {3, 1}, {3, 0}, {4, 0}, {5, 0}, {5, 1}}},
      {3, {{4, 1}, {4, 2}, {4, 3}, {3, 3}, {3, 4}, {3, 5}, {4, 5}, {5, 5}}},
      {4, {{5, 2}, {5, 3}, {5, 4}, {4, 4}}},
  };
}

// Renders one board as the game builds it; (ox, oy) is the top-left of the 480-wide screen strip.
void drawBoard(cairo_t* cr, FrameCache& fc, int n, const std::vector<Flow>& flows, double ox, double oy) {
  // The per-size tables start at the 5 x 5 board, so n = 6 reads entry 1 and n = 14 entry 9; a
  // smaller n would index before the start.
  const int i = n - 5;
  const double S = kCellSize[i];
  cairo_surface_t* board = fc.get("board.png");
  int bh = cairo_image_surface_get_height(board);
  double boardMid = oy + bh / 2.0;
  sprite(cr, board, ox + 240, boardMid, 1, 1, 0, {1, 1, 1}, 1, false);
  const double top = oy + kBoardMargin;  // the game's m_fBoardTop, in y-down pixels
  // Only the n - 1 inner lines are drawn.
  for (int k = 0; k < n - 1; ++k) {
    sprite(cr, fc.get("board_line_h.png"), ox + 240, top + (k + 1) * S, 1, 1, 0, {1, 1, 1}, 1, false);
    sprite(cr, fc.get("board_line_v.png"), ox + (k + 1) * S, boardMid, 1, 1, 0, {1, 1, 1}, 1, false);
  }
  // Cell centres in pixels: with S = 80, column 0 lies at ox + 40 and column 1 at ox + 120.
  auto cx = [&](int c) { return ox + S / 2 + c * S; };
  auto cy = [&](int r) { return top + S / 2 + r * S; };
  // Pieces are collected first and painted after sorting, because one flow adds to several depths.
  // A lower z is painted earlier and so lies underneath.
  struct Piece {
    int z;
    std::string frame;
    double x, y, sx, sy, rot;
    Rgb tint;
    double opacity;
    bool tinted;
  };
  std::vector<Piece> pieces;
  for (const Flow& f : flows) {
    Rgb col = rgb8(kFlowColours[f.colour].r, kFlowColours[f.colour].g, kFlowColours[f.colour].b);
    for (size_t k = 0; k < f.cells.size(); ++k) {
      auto [r, c] = f.cells[k];
      pieces.push_back({6, "grid.png", cx(c), cy(r), S / 32, S / 32, 0, col, 120 / 255.0, true});
      if (k + 1 < f.cells.size()) {  // pipe segment leaving this cell
        auto [r2, c2] = f.cells[k + 1];
        double x, y, sx, sy;
        if (r2 == r) {
          // The segment is centred on the edge shared by both cells, whichever way the path runs:
          // from column 2 to 3 that is ox + 3 * S, from column 2 to 1 it is ox + 2 * S. The longer
          // scale, S / 8, goes along the path and S / 32 across it.
          x = ox + (c2 > c ? c + 1 : c) * S;
          y = cy(r);
          sx = S / 8;
          sy = S / 32;
        } else {
          x = cx(c);
          y = top + (r2 > r ? r + 1 : r) * S;
          sx = S / 32;
          sy = S / 8;
        }
        pieces.push_back({4, "line.png", x, y, sx, sy, 0, col, 1, true});
      }
      if (k > 0 && k + 1 < f.cells.size()) {  // bend piece
        auto [rp, cp] = f.cells[k - 1];
        auto [rn, cn] = f.cells[k + 1];
        // Looks at both neighbours together, so the direction of travel doesn't matter. At (0,2)
        // between (0,1) and (1,2), left and down are set and the piece stays at 0 degrees; walking
        // the path backwards gives the same.
        bool left = cp < c || cn < c, right = cp > c || cn > c;
        bool up = rp < r || rn < r, down = rp > r || rn > r;
        double X = kCornerOffX[i], Y = kCornerOffY[i];
        double rot = -1, dx = 0, dy = 0;  // dy in y-up units
        if (left && down) rot = 0, dx = X, dy = Y;
        else if (left && up) rot = 90, dx = X, dy = -Y;
        else if (up && right) rot = 180, dx = -X, dy = -Y;
        else if (right && down) rot = 270, dx = -X, dy = Y;
        // On a straight run the neighbours lie on opposite sides, no case matches and rot stays
        // -1, so the pipe segments alone cover the cell. Subtracting dy turns the y-up offset into
        // y-down pixels.
        if (rot >= 0)
          pieces.push_back({4, "corner_white.png", cx(c) + dx, cy(r) - dy, kCornerScale[i],
                            kCornerScale[i], rot, col, 1, true});
      }
    }
    auto [r0, c0] = f.cells.front();
    pieces.push_back({5, kFlowColours[f.colour].dot, cx(c0), cy(r0), S / 96, S / 96, 0, col, 1, false});
    auto [r1, c1] = f.cells.back();
    // A finished flow gets a second dot like the first. An open one gets its head at depth 3,
    // beneath the pipe, and the cursor circle at depth 7, above everything else, slightly right of
    // and below the cell's centre.
    if (!f.open) {
      pieces.push_back({5, kFlowColours[f.colour].dot, cx(c1), cy(r1), S / 96, S / 96, 0, col, 1, false});
    } else {
      pieces.push_back({3, "line_end.png", cx(c1), cy(r1), kHeadScale[i], kHeadScale[i], 0, col, 1, true});
      pieces.push_back({7, "cursor_circle.png", cx(c1) + S * 0.2, cy(r1) + S * 0.1, 1, 1, 0, col, 204 / 255.0, true});
    }
  }
  // one uncovered-cell marker on an empty cell, if there is one
  std::vector<std::vector<bool>> used(n, std::vector<bool>(n, false));
  // Every cell that no flow passes through gets a marker, not just one.
  for (const Flow& f : flows)
    for (auto [r, c] : f.cells) used[r][c] = true;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (!used[r][c])
        pieces.push_back({6, "fill.png", cx(c), cy(r), kMarkScale[i], kMarkScale[i], 0, {1, 1, 1}, 1, false});
  // The sort must be stable: pieces of equal depth keep the order they were added in, so where
  // they overlap the later flow stays on top.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.z < b.z; });
  for (const Piece& p : pieces) sprite(cr, fc.get(p.frame), p.x, p.y, p.sx, p.sy, p.rot, p.tint, p.opacity, p.tinted);
}

}  // namespace

bool writeBoardPreview(const std::string& path) {
  FrameCache fc;
  struct BoardCase {
    int n;
    std::vector<Flow> flows;
  };
  std::vector<BoardCase> boards = {{6, sixBySix()}, {5, zigzag(5)}, {8, zigzag(8)},
                             {10, zigzag(10)}, {12, zigzag(12)}, {14, zigzag(14)}};
  const int bw = 480, bh = 492, gap = 20;
  // Rounds up to whole rows: six boards in three columns give (6 + 2) / 3 = 2.
  int cols = 3, rows = int((boards.size() + cols - 1) / cols);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * (bw + gap) + gap,
                                                    rows * (bh + gap) + gap);
  cairo_t* cr = cairo_create(out);
  cairo_surface_t* bg = fc.get("backbg.png");
  cairo_set_source_rgb(cr, 0.05, 0.07, 0.16);
  cairo_paint(cr);
  for (size_t k = 0; k < boards.size(); ++k) {
    double x = gap + (k % cols) * (bw + gap), y = gap + (k / cols) * (bh + gap);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, bw, bh);
    cairo_clip(cr);
    // Shifted up by 150, so the strip shows the background from its row 150 on; the clip keeps the
    // rest off the neighbouring boards.
    cairo_set_source_surface(cr, bg, x, y - 150);
    cairo_paint(cr);
    cairo_restore(cr);
    drawBoard(cr, fc, boards[k].n, boards[k].flows, x, y);
  }
  cairo_destroy(cr);
  bool ok = writePng(out, path);
  cairo_surface_destroy(out);

  // A close-up of the corners of the smallest and the largest cells.
  std::string zoomPath = path.substr(0, path.rfind('.')) + "-zoom.png";
  // Each half shows 200 x 200 board pixels at four times their size, which makes the page 1600 x
  // 800.
  const double z = 4;
  cairo_surface_t* zoom = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(2 * 200 * z), int(200 * z));
  cr = cairo_create(zoom);
  cairo_set_source_rgb(cr, 0.05, 0.07, 0.16);
  cairo_paint(cr);
  for (int k = 0; k < 2; ++k) {
    cairo_save(cr);
    cairo_rectangle(cr, k * 200 * z, 0, 200 * z, 200 * z);
    cairo_clip(cr);
    cairo_translate(cr, k * 200 * z, 0);
    cairo_scale(cr, z, z);
    // Drops the margin above the grid, so the first cell starts at the top of the picture. It
    // follows the scale, so kBoardMargin counts in board pixels.
    cairo_translate(cr, 0, -kBoardMargin);
    drawBoard(cr, fc, k == 0 ? 6 : 14, k == 0 ? sixBySix() : zigzag(14), 0, 0);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  // writePng stands first so the close-up is written even if the main picture failed.
  ok = writePng(zoom, zoomPath) && ok;
  cairo_surface_destroy(zoom);
  return ok;
}

// A non-empty only selects one sheet by name, or "files" for the pictures that belong to no sheet.
// zoom enlarges sheet frames alone; loose files are painted at their own size.
bool writeContactSheet(const std::string& path, const std::string& only, int zoom) {
  struct Item {
    std::string name, group;
    cairo_surface_t* s;
  };
  std::vector<Item> items;
  for (const char* sheet : kSheets) {
    if (!only.empty() && only != sheet) continue;
    std::vector<Picture> list;
    for (const Picture& p : kPictures)
      if (p.sheet && std::string(p.sheet) == sheet) list.push_back(p);
    std::vector<std::string> flagNames;
    if (std::string(sheet) == "gfx/flag")
      for (const char* c : kFlagCodes) flagNames.push_back(std::string(c) + ".png");
    // c_str() is taken only once flagNames is complete, since growing it could move the strings
    // and leave the pointers dangling. The names must also outlive list; items keeps copies of its
    // own.
    for (const std::string& f : flagNames) list.push_back({f.c_str(), sheet, kFlagWidth, kFlagHeight});
    for (const Picture& p : list)
      items.push_back({p.name, sheet, paintPicture(p.name, p.width * zoom, p.height * zoom)});
  }
  for (const Picture& p : kPictures)
    if (!p.sheet && (only.empty() || only == "files")) items.push_back({p.name, "files", paintPicture(p.name, p.width, p.height)});

  const int pageW = 2000, pad = 12, labelH = 16, headerH = 34;
  // layout pass
  struct Place {
    double x, y;
  };
  std::vector<Place> places(items.size());
  std::vector<std::pair<std::string, double>> headers;
  double x = pad, y = pad, shelf = 0;
  std::string group;
  for (size_t k = 0; k < items.size(); ++k) {
    // Unpainted entries are skipped here and again when drawing, but keep their slot so places and
    // items share one index.
    if (!items[k].s) continue;
    int w = cairo_image_surface_get_width(items[k].s), h = cairo_image_surface_get_height(items[k].s);
    int cellW = std::max(w, 90);
    // Relies on items of one group standing together; a group that came back later would get a
    // second header.
    if (items[k].group != group) {
      group = items[k].group;
      y += shelf + (headers.empty() ? 0 : pad);
      headers.push_back({group, y});
      y += headerH;
      x = pad;
      shelf = 0;
    }
    if (x + cellW > pageW - pad) {
      x = pad;
      y += shelf + pad;
      shelf = 0;
    }
    places[k] = {x, y};
    x += cellW + pad;
    shelf = std::max(shelf, double(h + labelH));
  }
  int pageH = int(y + shelf + pad);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.07, 0.1, 0.22);
  cairo_paint(cr);
  for (auto& [name, hy] : headers) {
    TextStyle st;
    st.size = 22;
    st.colour = rgb8(255, 214, 90);
    double tw, th;
    measure(name, st, &tw, &th);
    text(cr, name, pad + tw / 2, hy + headerH / 2.0 - 2, st);
    cairo_rectangle(cr, pad, hy + headerH - 6, pageW - 2 * pad, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    cairo_fill(cr);
  }
  for (size_t k = 0; k < items.size(); ++k) {
    if (!items[k].s) continue;
    int w = cairo_image_surface_get_width(items[k].s), h = cairo_image_surface_get_height(items[k].s);
    // checker under the frame so transparency shows
    for (int cy = 0; cy < h; cy += 8)
      for (int cx = 0; cx < w; cx += 8) {
        // The last square of a row or column is cut to the frame: a width of 20 gives squares of
        // 8, 8 and 4.
        cairo_rectangle(cr, places[k].x + cx, places[k].y + cy, std::min(8, w - cx), std::min(8, h - cy));
        bool odd = ((cx + cy) / 8) % 2;
        cairo_set_source_rgb(cr, odd ? 0.16 : 0.12, odd ? 0.2 : 0.15, odd ? 0.34 : 0.28);
        cairo_fill(cr);
      }
    cairo_set_source_surface(cr, items[k].s, places[k].x, places[k].y);
    cairo_paint(cr);
    TextStyle st;
    st.size = 11;
    st.bold = false;
    st.colour = rgb8(200, 210, 240);
    st.maxWidth = std::max(w, 90);
    double tw, th;
    std::string label = items[k].name + " " + std::to_string(w) + "x" + std::to_string(h);
    measure(label, st, &tw, &th);
    // Capped before halving, so the middle of a long label is taken from the width it may fill and
    // not from its full length.
    tw = std::min(tw, st.maxWidth);
    text(cr, label, places[k].x + tw / 2, places[k].y + h + labelH / 2.0, st);
    cairo_surface_destroy(items[k].s);
  }
  cairo_destroy(cr);
  bool ok = writePng(out, path);
  cairo_surface_destroy(out);
  return ok;
}

}  // namespace assetgen

namespace assetgen {

bool writeOverview(const std::string& path, const std::vector<std::string>& shots) {
  // Pictures of the game's frame size at most, and not more than a page can hold readably.
  constexpr int kMaxShots = 64, kMaxSide = 8192, kCols = 7, kGap = 10;
  if (shots.empty() || int(shots.size()) > kMaxShots) {
    std::fprintf(stderr, "assetgen: --overview takes 1 to %d pictures\n", kMaxShots);
    return false;
  }
  std::vector<cairo_surface_t*> pictures;
  // Each picture is stored before it is checked, so on failure this also releases the one that was
  // refused.
  auto release = [&] {
    for (cairo_surface_t* s : pictures) cairo_surface_destroy(s);
  };
  int cellW = 0, cellH = 0;
  for (const std::string& shot : shots) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(shot.c_str());
    pictures.push_back(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
      std::fprintf(stderr, "assetgen: %s is no picture of at most %d x %d\n", shot.c_str(), kMaxSide, kMaxSide);
      release();
      return false;
    }
    // Halves are rounded up so odd sizes still fit: 1081 px needs 541. All cells share the largest
    // width and height.
    cellW = std::max(cellW, (w + 1) / 2);
    cellH = std::max(cellH, (h + 1) / 2);
  }
  // Each shot at half size, in the order given, seven to a row.
  const int count = int(pictures.size()), cols = std::min(count, kCols), rows = (count + kCols - 1) / kCols;
  // Fewer than seven shots narrow the page; nine give seven columns and (9 + 6) / 7 = 2 rows.
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * (cellW + kGap) + kGap,
                                                     rows * (cellH + kGap) + kGap);
  cairo_t* cr = cairo_create(page);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
  cairo_paint(cr);
  for (int i = 0; i < count; ++i) {
    cairo_save(cr);
    cairo_translate(cr, kGap + (i % kCols) * (cellW + kGap), kGap + (i / kCols) * (cellH + kGap));
    cairo_scale(cr, 0.5, 0.5);
    cairo_set_source_surface(cr, pictures[i], 0, 0);
    // The filter belongs to the pattern that cairo_set_source_surface has just created, so it must
    // be set anew for each shot.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  release();
  const bool ok = writePng(page, path);
  cairo_surface_destroy(page);
  return ok;
}

}  // namespace assetgen
