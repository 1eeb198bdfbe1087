/*
 * Packs small cairo pictures into one sheet and writes pictures as PNG, lossless WebP and a
 * property list of frame positions. packSheet comes first and stores x and y in the caller's
 * frames. writeSheet then takes those frames with the size packSheet returned, and uses the
 * positions both to paint the atlas and to write the list.
 */
#include "tools/assetgen/Output.h"

#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {
constexpr int kPad = 2;
constexpr int kMaxSide = 2048;

int surfaceW(cairo_surface_t* s) { return cairo_image_surface_get_width(s); }
int surfaceH(cairo_surface_t* s) { return cairo_image_surface_get_height(s); }

// Shelf packing at a given width; returns the height used.
int shelfPack(std::vector<SheetFrame*>& order, int width) {
  int x = kPad, y = kPad, shelf = 0;
  for (SheetFrame* f : order) {
    int w = surfaceW(f->surface), h = surfaceH(f->surface);
    // The right-hand gap counts too: at width 64 a 30 px frame lands at x = 2, and a second would
    // need 34 + 30 + 2 = 66, so it opens a new shelf.
    if (x + w + kPad > width) {
      x = kPad;
      y += shelf + kPad;
      shelf = 0;
    }
    f->x = x;
    f->y = y;
    x += w + kPad;
    shelf = std::max(shelf, h);
  }
  return y + shelf + kPad;
}
}  // namespace

// Sorts pointers only, so the caller's vector keeps its order. An empty list yields a 64 x 4
// atlas.
bool packSheet(std::vector<SheetFrame>& frames, int* width, int* height) {
  std::vector<SheetFrame*> order;
  int widest = 0;
  for (SheetFrame& f : frames) {
    order.push_back(&f);
    widest = std::max(widest, surfaceW(f.surface));
  }
  // Tallest first, names break ties, so the layout never depends on anything but the list.
  std::stable_sort(order.begin(), order.end(), [](const SheetFrame* a, const SheetFrame* b) {
    int ha = surfaceH(a->surface), hb = surfaceH(b->surface);
    if (ha != hb) return ha > hb;
    return a->name < b->name;
  });
  // Try a few widths and keep the smallest squarish result.
  int bestW = 0, bestH = 0;
  long bestArea = -1;
  for (int w = 64; w <= kMaxSide; w *= 2) {
    if (w < widest + 2 * kPad) continue;
    int h = shelfPack(order, w);
    if (h > kMaxSide) continue;
    long a = long(w) * h;
    // Each pixel of difference between the sides costs as much as 8 pixels of area: 256 x 256
    // scores 65536, while 512 x 128 scores 65536 + 384 * 8 = 68608 and loses.
    long score = a + long(std::abs(w - h)) * 8;
    if (bestArea < 0 || score < bestArea) {
      bestArea = score;
      bestW = w;
      bestH = h;
    }
  }
  if (bestArea < 0) return false;
  // Every shelfPack call overwrites the positions, so after the loop they belong to the last width
  // tried; this restores the best one's.
  shelfPack(order, bestW);
  *width = bestW;
  *height = bestH;
  return true;
}

// A bare file name needs no folder. A folder that can't be created raises a filesystem exception,
// not a false result.
void makeParents(const std::string& path) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
}

bool writePng(cairo_surface_t* s, const std::string& path) {
  makeParents(path);
  return cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool writeWebp(cairo_surface_t* s, const std::string& path) {
  cairo_surface_flush(s);
  int w = surfaceW(s), h = surfaceH(s), stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Cairo's ARGB32 is a native-endian word with premultiplied colours; WebP wants R, G, B, A
      // bytes with plain colours. Source rows are stepped by stride, which may exceed w * 4; the
      // output is tightly packed.
      uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      int a = px >> 24, r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
      uint8_t* o = &rgba[(size_t(y) * w + x) * 4];
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      // Undoes the premultiplication, adding a / 2 to round to nearest: r = 64 at a = 128 gives
      // (16320 + 64) / 128 = 128.
      o[0] = uint8_t(std::min(255, (r * 255 + a / 2) / a));
      o[1] = uint8_t(std::min(255, (g * 255 + a / 2) / a));
      o[2] = uint8_t(std::min(255, (b * 255 + a / 2) / a));
      o[3] = uint8_t(a);
    }
  uint8_t* out = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
  if (size == 0) return false;
  makeParents(path);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out), std::streamsize(size));
  WebPFree(out);
  return bool(f);
}

bool writeSheet(const std::string& dir, const std::string& name,
                const std::vector<SheetFrame>& frames, int width, int height, bool webp) {
  const std::string texture = name + (webp ? ".webp" : ".png");
  cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(atlas);
  // SOURCE copies colour and alpha unchanged instead of blending them with the atlas.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (const SheetFrame& f : frames) {
    cairo_set_source_surface(cr, f.surface, f.x, f.y);
    cairo_rectangle(cr, f.x, f.y, surfaceW(f.surface), surfaceH(f.surface));
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  // The picture goes first because its writer creates the folder the plist is opened in.
  bool ok = webp ? writeWebp(atlas, dir + "/" + texture) : writePng(atlas, dir + "/" + texture);
  cairo_surface_destroy(atlas);

  std::vector<const SheetFrame*> sorted;
  for (const SheetFrame& f : frames) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(),
            [](const SheetFrame* a, const SheetFrame* b) { return a->name < b->name; });
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    << "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
  for (const SheetFrame* f : sorted) {
    int w = surfaceW(f->surface), h = surfaceH(f->surface);
    o << "        <key>" << f->name << "</key>\n        <dict>\n"
      << "            <key>frame</key>\n            <string>{{" << f->x << "," << f->y << "},{"
      << w << "," << h << "}}</string>\n"
      << "            <key>offset</key>\n            <string>{0,0}</string>\n"
      << "            <key>rotated</key>\n            <false/>\n"
      << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << w << "," << h
      << "}}</string>\n"
      << "            <key>sourceSize</key>\n            <string>{" << w << "," << h
      << "}</string>\n        </dict>\n";
  }
  o << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
    << "        <key>format</key>\n        <integer>2</integer>\n"
    << "        <key>size</key>\n        <string>{" << width << "," << height << "}</string>\n"
    << "        <key>textureFileName</key>\n        <string>" << texture << "</string>\n"
    << "    </dict>\n</dict>\n</plist>\n";
  std::ofstream f(dir + "/" + name + ".plist", std::ios::binary);
  f << o.str();
  return ok && bool(f);
}

}  // namespace assetgen
