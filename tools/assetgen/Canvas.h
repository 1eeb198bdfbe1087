// Drawing helpers shared by every painter: one house style (palette, rounded shapes, soft shadows,
// text through Pango with fixed font options so every run rasterises the same pixels).
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
  double r, g, b;
};

constexpr Rgb rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);  // towards white
Rgb darken(Rgb c, double t);   // towards black

// The palette.
namespace pal {
inline constexpr Rgb kNight = rgb8(12, 19, 44);      // deepest background
inline constexpr Rgb kNavy = rgb8(22, 34, 74);       // panels
inline constexpr Rgb kNavyLight = rgb8(44, 62, 122); // panel rims
inline constexpr Rgb kInk = rgb8(26, 32, 56);        // text on light cards
inline constexpr Rgb kCard = rgb8(244, 246, 252);    // dialog cards
inline constexpr Rgb kWhite = rgb8(255, 255, 255);
inline constexpr Rgb kGold = rgb8(255, 203, 58);
inline constexpr Rgb kGreen = rgb8(52, 199, 89);
inline constexpr Rgb kBlue = rgb8(58, 134, 255);
inline constexpr Rgb kRed = rgb8(239, 68, 68);
inline constexpr Rgb kOrange = rgb8(255, 140, 40);
inline constexpr Rgb kPurple = rgb8(150, 82, 240);
inline constexpr Rgb kTeal = rgb8(20, 184, 166);
inline constexpr Rgb kPink = rgb8(236, 72, 153);
inline constexpr Rgb kGrey = rgb8(120, 132, 160);
}  // namespace pal

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotationDeg = -90);

// Vertical gradient fill of the current path (top colour to bottom colour); keeps no path.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);

// A blurred shadow of the shape `path` builds, painted under what comes next.
void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur, double dx,
                double dy, double alpha, Rgb colour = {0, 0, 0});

// A blurred glow (same as a shadow, in a colour, drawn additively).
void glow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur, Rgb colour,
          double alpha);

// Auto takes the script of the language being painted (setPaintLanguage).
enum class Script { Auto, Latin, Korean, Japanese, ChineseTraditional, ChineseSimplified, Thai, Devanagari };

// The language this thread paints pictures in: a row of the picture word table, English unless
// set. Words and the script of Auto text follow it.
void setPaintLanguage(int language);
int paintLanguage();
// A word of the picture word table in the paint language.
std::string say(int word);

// Where a piece of text ended up: its ink (outline included) and the box it had to stay in, in
// the picture's pixels, and the size it was drawn at after shrinking.
struct TextFit {
  std::string text;
  double requestedSize = 0, size = 0;
  double inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
  double boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
  bool fits = true;
};
// While set, every text() call of this thread appends its fit here.
void recordTextFits(std::vector<TextFit>* sink);

struct TextStyle {
  double size = 20;            // pixels
  bool bold = true;
  Rgb colour = pal::kWhite;
  double alpha = 1.0;
  Script script = Script::Auto;
  double outline = 0;          // stroke width around the glyphs, 0 for none
  Rgb outlineColour = pal::kNight;
  double shadow = 0;           // drop shadow offset, 0 for none
  double shadowAlpha = 0.35;
  double maxWidth = 0;         // shrink the text to fit, 0 for no limit
  double maxHeight = 0;        // the same for the ink's height around cy; the frame always bounds both
  double letterSpacing = 0;    // pixels
  bool display = false;        // the wide display face for headings
  int align = 0;               // for wrapped text: -1 left, 0 centre
  double wrapWidth = 0;        // wrap into lines of this width, 0 for one line
  double lineSpacing = 1.0;
  bool gradient = false;       // fill from colour (top) to colourBottom
  Rgb colourBottom = pal::kWhite;
};

// Draws text centred on (cx, cy) and returns its width after any shrinking. The text shrinks
// until its ink stays inside its box (maxWidth, maxHeight, wrapWidth) and inside the frame.
double text(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style);

// Measures without drawing: width and height in pixels.
void measure(const std::string& utf8, const TextStyle& style, double* w, double* h);

// A glossy flat button body filling (x, y, w, h): lip underneath, face, top highlight.
void buttonBody(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb face,
                bool shadow = true);

// Blurs an ARGB surface in place (three box passes approximate a Gaussian).
void blurSurface(cairo_surface_t* s, double radius);

}  // namespace assetgen
