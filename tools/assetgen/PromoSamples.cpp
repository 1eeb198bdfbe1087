/*
 * Paints each sample picture with cairo and writes it as a WebP file. The table from
 * promoSamples() gives names and sizes, writePromoSamples() makes one surface for each entry, and
 * paint() picks the drawing routine by comparing the file name. The table and paint() therefore
 * have to change together: a listed name that paint() does not know leaves its surface
 * transparent, yet it is still written.
 */
#include "tools/assetgen/PromoSamples.h"

#include <cmath>
#include <cstdio>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Widgets.h"

namespace assetgen {

namespace {

using icon::Kind;

// Both the table and the name search in paint() count up to this, so a new value reaches both.
constexpr int kApps = 20;
constexpr int kCloseMargin = 8;  // clear border around the more-games close button

// Eight faces against ten glyphs: the same pair returns only after 40 icons, so the twenty icons
// all differ. The lengths are repeated as the literals 8 and 10 in appIcon() and 8 in promotion().
const Rgb kAppFaces[] = {pal::kBlue, pal::kGreen, pal::kRed, pal::kOrange, pal::kPurple,
                         pal::kTeal, pal::kPink, pal::kGold};
const Kind kAppGlyphs[] = {Kind::Star, Kind::Trophy, Kind::Bulb, Kind::Swords, Kind::Calendar,
                           Kind::Shield, Kind::Friends, Kind::Play, Kind::Video, Kind::Podium};

// The index counts from 0 and the file name from 1 with two digits: 0 gives more_app01.webp and 19
// gives more_app20.webp.
std::string appName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "more_app%02d.webp", i + 1);
  return name;
}

// The more-games background: the house background with a heading at the top.
void moreBackground(cairo_t* cr, int w, int h) {
  background(cr, w, h);
  TextStyle st;
  st.size = h > w ? 40 : 34;
  st.display = true;
  st.gradient = true;
  st.colour = pal::kGold;
  st.colourBottom = pal::kOrange;
  st.outline = 3;
  st.shadow = 2;
  text(cr, "MORE GAMES", w / 2.0, h > w ? 46 : 40, st);
  TextStyle sub;
  sub.size = 16;
  sub.bold = false;
  sub.alpha = 0.75;
  text(cr, "from the makers of Tessalin", w / 2.0, h > w ? 84 : 72, sub);
}

// One application icon: a rounded tile in its colour with a glyph and its number.
void appIcon(cairo_t* cr, int w, int h, int i) {
  Rgb face = kAppFaces[i % 8];
  double inset = 6, r = w * 0.2;
  softShadow(cr, [&](cairo_t* c) { roundRect(c, inset, inset, w - 2 * inset, h - 2 * inset, r); }, 5, 0, 3, 0.45);
  roundRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, r);
  fillVertical(cr, inset, h - inset, lighten(face, 0.25), darken(face, 0.2));
  icon::draw(cr, kAppGlyphs[i % 10], w / 2.0, h * 0.42, w * 0.42, pal::kWhite);
  TextStyle st;
  st.size = h * 0.16;
  st.outline = 2;
  st.outlineColour = darken(face, 0.5);
  char label[16];
  std::snprintf(label, sizeof label, "APP %d", i + 1);
  text(cr, label, w / 2.0, h * 0.78, st);
}

// The plate behind each icon: a translucent card.
void plate(cairo_t* cr, int w, int h) {
  roundRect(cr, 3, 3, w - 6, h - 6, 18);
  setColour(cr, pal::kNavyLight, 0.55);
  cairo_fill_preserve(cr);
  setColour(cr, pal::kWhite, 0.25);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// "Installed" ribbon shown at the bottom edge of an installed application's icon.
void badge(cairo_t* cr, int w, int h) {
  // A radius of half the height turns the ends into half circles.
  roundRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
  setColour(cr, pal::kGreen);
  cairo_fill(cr);
  icon::draw(cr, Kind::Check, h * 0.55, h / 2.0, h * 0.6, pal::kWhite);
  TextStyle st;
  st.size = h * 0.5;
  // Leaves room for the tick on the left: a 104 x 28 badge allows 68 for the word, centred at 60.4
  // instead of 52.
  st.maxWidth = w - h - 8;
  text(cr, "INSTALLED", (w + h * 0.6) / 2.0, h / 2.0, st);
}

// A full promotion picture of one application.
void promotion(cairo_t* cr, int w, int h, int i) {
  // Steps through the faces by three so that neighbouring pictures contrast: 0, 1 and 2 give blue,
  // orange and pink.
  Rgb face = kAppFaces[(i * 3) % 8];
  roundRect(cr, 0, 0, w, h, 28);
  fillVertical(cr, 0, h, lighten(face, 0.15), darken(face, 0.45));
  flowBoardPicture(cr, w * 0.15, h * 0.22, w * 0.7);
  TextStyle st;
  st.size = 40;
  st.display = true;
  st.outline = 3;
  char title[32];
  std::snprintf(title, sizeof title, "Sample %d", i + 1);
  text(cr, title, w / 2.0, h * 0.12, st);
  ButtonStyle b;
  b.label = "GET IT";
  b.face = pal::kGreen;
  cairo_save(cr);
  // pillButton() takes a size but no position, so the origin is moved first. On a 400 x 600
  // picture the button starts at (100, 504) and measures 200 x 60.
  cairo_translate(cr, w * 0.25, h * 0.84);
  pillButton(cr, int(w * 0.5), int(h * 0.1), b);
  cairo_restore(cr);
}

// The first matching name wins, and w and h are the full size of the surface.
void paint(const PromoSample& s, cairo_t* cr) {
  const std::string& n = s.name;
  int w = s.width, h = s.height;
  if (n == "more_bg_col.webp" || n == "more_bg_row.webp") return moreBackground(cr, w, h);
  if (n == "more_plate.webp") return plate(cr, w, h);
  if (n == "more_badge.webp") return badge(cr, w, h);
  if (n == "more_more.webp") {
    ButtonStyle b;
    b.label = "MORE";
    b.face = pal::kPurple;
    b.hasIcon = true;
    b.icon = Kind::More;
    return pillButton(cr, w, h, b);
  }
  if (n == "more_start.webp") {
    ButtonStyle b;
    b.label = "START";
    b.face = pal::kGreen;
    b.hasIcon = true;
    b.icon = Kind::Play;
    return pillButton(cr, w, h, b);
  }
  if (n == "more_close.webp") {
    // The screen puts this picture's corner on its own top-right corner: the clear border keeps
    // the round button off the edges, where a rounded window or phone corner would cut it.
    const int margin = kCloseMargin;
    // No save and restore is needed, because the caller drops the context after one picture. The
    // 80 x 80 surface leaves a 64 x 64 button.
    cairo_translate(cr, margin, margin);
    return roundButton(cr, w - 2 * margin, h - 2 * margin, pal::kRed, Kind::Close);
  }
  for (int i = 0; i < kApps; ++i)
    if (n == appName(i)) return appIcon(cr, w, h, i);
  for (int i = 0; i < 3; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "cross_promo%d.webp", i + 1);
    if (n == name) return promotion(cr, w, h, i);
  }
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid.
const std::vector<PromoSample>& promoSamples() {
  static const std::vector<PromoSample> samples = [] {
    std::vector<PromoSample> v = {
        {"more_bg_col.webp", 480, 800}, {"more_bg_row.webp", 800, 480}, {"more_badge.webp", 104, 28},
        {"more_plate.webp", 140, 136},  {"more_more.webp", 160, 64},    {"more_start.webp", 180, 64},
        {"more_close.webp", 64 + 2 * kCloseMargin, 64 + 2 * kCloseMargin},
    };
    for (int i = 0; i < kApps; ++i) v.push_back({appName(i), 112, 112});
    for (int i = 0; i < 3; ++i) v.push_back({"cross_promo" + std::to_string(i + 1) + ".webp", 400, 600});
    return v;
  }();
  return samples;
}

// A failed picture is reported and the rest are still written; the result is false if at least one
// failed.
bool writePromoSamples(const std::string& dir) {
  bool ok = true;
  for (const PromoSample& s : promoSamples()) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
    cairo_t* cr = cairo_create(surface);
    paint(s, cr);
    cairo_destroy(cr);
    // Finishes pending drawing before the pixels are read by the writer.
    cairo_surface_flush(surface);
    if (!writeWebp(surface, dir + "/" + s.name)) {
      std::fprintf(stderr, "assetgen: cannot write %s/%s\n", dir.c_str(), s.name.c_str());
      ok = false;
    }
    cairo_surface_destroy(surface);
  }
  return ok;
}

}  // namespace assetgen
