/*
 * Draws the vector shapes, soft shadows and fitted text that pictures are painted from, on Cairo
 * image surfaces with Pango for the type. Shape helpers only add a path; the caller, or a fill,
 * shadow or button helper, then paints it. Shadows and glows render such a path to a separate
 * mask, blur that in memory and paint colour through it. Text is laid out, measured and shrunk
 * until its ink fits its box, optionally recorded, then painted. The paint language and the fit
 * record belong to the thread, so each painting thread sets its own, while one process-wide lock
 * serialises all Pango work.
 */
#include "tools/assetgen/Canvas.h"

#include <pango/pangocairo.h>

#include "bridge/PictureWords.h"
#include "engine/render/FontConfig.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace assetgen {

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// The radius is cut to half the shorter side, so an oversized one gives a pill shape instead of
// arcs that cross. The new sub-path stops Cairo joining the first arc to whatever point was
// current before.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

// Walks 2 * points vertices, alternating outer and inner radius, starting with an outer tip at
// rotationDeg. With five points the step is 36 degrees; since y grows downwards, a rotation of -90
// puts the first tip straight up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotationDeg) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    double a = (rotationDeg + i * 180.0 / points) * M_PI / 180.0;
    double r = (i % 2 == 0) ? outer : inner;
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

// Fills and consumes the current path. Beyond y0 and y1 the gradient goes on in its end colours,
// so the path may be taller than the range. The context keeps its own reference to the pattern,
// which is why it can be released here, and it stays the current source afterwards.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Works in place on a 32-bit image surface; radius is in pixels, and below 0.5 nothing happens.
// Averaging the four channels separately is sound because Cairo stores colour premultiplied by
// alpha. A radius of 3 gives b = 2, a window of five pixels in each pass.
void blurSurface(cairo_surface_t* s, double radius) {
  if (radius < 0.5) return;
  // Pending drawing has to reach memory before the pixels are touched directly; the mark_dirty at
  // the end tells Cairo that they changed.
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  // Three box passes of width b approximate a Gaussian of this radius.
  int b = std::max(1, int(std::lround(radius * 0.6)));
  std::vector<int> line(std::max(w, h) * 4);
  std::vector<int> acc(4);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {  // horizontal
      uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
      // The row is copied out first because the window still reads neighbours that the loop below
      // has already overwritten.
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) line[x * 4 + c] = (row[x] >> (c * 8)) & 255;
      for (int x = 0; x < w; ++x) {
        int sum[4] = {0, 0, 0, 0};
        for (int k = -b; k <= b; ++k) {
          int xx = x + k;
          if (xx < 0 || xx >= w) continue;
          for (int c = 0; c < 4; ++c) sum[c] += line[xx * 4 + c];
        }
        uint32_t v = 0;
        // The divisor is the full window even where neighbours fell off the edge, so the outside
        // counts as transparent. With b = 2, an opaque row's first pixel has three of five
        // neighbours and drops from 255 to 153.
        for (int c = 0; c < 4; ++c) v |= uint32_t(sum[c] / (2 * b + 1)) << (c * 8);
        row[x] = v;
      }
    }
    for (int x = 0; x < w; ++x) {  // vertical
      for (int y = 0; y < h; ++y) {
        uint32_t px = *reinterpret_cast<uint32_t*>(data + y * stride + x * 4);
        for (int c = 0; c < 4; ++c) line[y * 4 + c] = (px >> (c * 8)) & 255;
      }
      for (int y = 0; y < h; ++y) {
        int sum[4] = {0, 0, 0, 0};
        for (int k = -b; k <= b; ++k) {
          int yy = y + k;
          if (yy < 0 || yy >= h) continue;
          for (int c = 0; c < 4; ++c) sum[c] += line[yy * 4 + c];
        }
        uint32_t v = 0;
        for (int c = 0; c < 4; ++c) v |= uint32_t(sum[c] / (2 * b + 1)) << (c * 8);
        *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = v;
      }
    }
  }
  cairo_surface_mark_dirty(s);
}

// The mask is as large as the whole target, which must be an image surface, so the blur has room
// to spread. The path runs under the caller's matrix, making dx and dy user units, but blur is in
// mask pixels and does not scale with the transform.
static void blurredMask(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur,
                        double dx, double dy, Rgb colour, double alpha, cairo_operator_t op) {
  cairo_surface_t* target = cairo_get_target(cr);
  int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* mc = cairo_create(m);
  cairo_matrix_t mat;
  cairo_get_matrix(cr, &mat);
  cairo_set_matrix(mc, &mat);
  cairo_translate(mc, dx, dy);
  path(mc);
  cairo_set_source_rgba(mc, 0, 0, 0, 1);
  cairo_fill(mc);
  cairo_destroy(mc);
  blurSurface(m, blur);
  cairo_save(cr);
  // The mask is already in device pixels; keeping the caller's matrix would transform it a second
  // time. The save and restore pair also gives back the operator and source.
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, op);
  setColour(cr, colour, alpha);
  cairo_mask_surface(cr, m, 0, 0);
  cairo_restore(cr);
  cairo_surface_destroy(m);
}

// Paints over what is already there, so call it before drawing the shape that casts the shadow.
void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur, double dx,
                double dy, double alpha, Rgb colour) {
  blurredMask(cr, path, blur, dx, dy, colour, alpha, CAIRO_OPERATOR_OVER);
}

// The same as a shadow without offset: a halo spreading evenly around the path, also to be painted
// before the shape itself.
void glow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur, Rgb colour,
          double alpha) {
  blurredMask(cr, path, blur, 0, 0, colour, alpha, CAIRO_OPERATOR_OVER);
}

namespace {
// Every thread starts in English; a worker does not inherit the language of the thread that
// launched it.
thread_local int t_paintLanguage = kLangEnglish;
// Borrowed, not owned. While it is null, text() records nothing.
thread_local std::vector<TextFit>* t_fits = nullptr;

// Languages without a case here fall to Latin, whose font list still carries a CJK family for
// characters the first face lacks.
Script scriptOf(int language) {
  switch (language) {
    case kLangKorean: return Script::Korean;
    case kLangJapanese: return Script::Japanese;
    case kLangChineseTraditional: return Script::ChineseTraditional;
    case kLangChineseSimplified: return Script::ChineseSimplified;
    case kLangThai: return Script::Thai;
    case kLangHindi: return Script::Devanagari;
    default: return Script::Latin;
  }
}
}  // namespace

// An unknown language becomes English, which keeps the index valid for the word table that say()
// reads.
void setPaintLanguage(int language) {
  t_paintLanguage = language >= 0 && language < kLanguageCount ? language : kLangEnglish;
}
int paintLanguage() { return t_paintLanguage; }
// A word number outside the table gives an empty string rather than a read past its end.
std::string say(int word) {
  return word >= 0 && word < kWordCount ? kPictureWords[t_paintLanguage][word] : "";
}
// The sink must outlive the text() calls made on this thread; pass null to detach it before it
// goes away.
void recordTextFits(std::vector<TextFit>* sink) { t_fits = sink; }

// Each script in the Noto face drawn for it; the Han faces follow the reader's region.
static const char* family(const TextStyle& s) {
  // A script set in the style wins over the paint language.
  Script script = s.script == Script::Auto ? scriptOf(t_paintLanguage) : s.script;
  switch (script) {
    case Script::Korean:
      return "Noto Sans CJK KR";
    case Script::Japanese:
      return "Noto Sans CJK JP";
    case Script::ChineseTraditional:
      return "Noto Sans CJK TC";
    case Script::ChineseSimplified:
      return "Noto Sans CJK SC";
    case Script::Thai:
      return "Noto Sans Thai, Noto Sans";
    case Script::Devanagari:
      return "Noto Sans Devanagari, Noto Sans";
    default:
      return s.display ? "Noto Sans Display, Noto Sans CJK KR" : "Noto Sans, Noto Sans CJK KR";
  }
}

// Cairo's FreeType faces are shared by every font map in the process and are not safe to use
// from two threads at once: one thread could close a face another was drawing with (a crash,
// or a half-written run under load). Text is laid out and drawn one thread at a time; the
// painting around it stays parallel.
static std::mutex g_textLock;

// Pango font maps belong to one thread; each painting thread gets its own, resolving families
// through the game's font rules so the art and the game's labels agree.
static PangoFontMap* threadFontMap() {
  // Built on a thread's first layout, when the caller already holds g_textLock, so the constructor
  // must not take that lock. The destructor runs at thread exit, outside any text call, and has to
  // take it.
  struct Map {
    PangoFontMap* map = pango_cairo_font_map_new();
    Map() { engine::useFontRules(map); }
    ~Map() {
      std::lock_guard<std::mutex> lock(g_textLock);  // a worker leaving lets its faces go
      g_object_unref(map);
    }
  };
  thread_local Map fonts;
  return fonts.map;
}

// The caller must hold g_textLock and release the returned layout. Size is passed apart from the
// style so that text() can rebuild the same text smaller.
static PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const TextStyle& s,
                               double size) {
  PangoContext* context = pango_font_map_create_context(threadFontMap());
  pango_cairo_update_context(cr, context);
  PangoLayout* layout = pango_layout_new(context);
  g_object_unref(context);
  PangoContext* ctx = pango_layout_get_context(layout);
  // Fixed rasterisation settings: no hinting, so glyphs land where the layout says on every run.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(ctx, fo);
  cairo_font_options_destroy(fo);
  pango_context_set_round_glyph_positions(ctx, FALSE);
  // The context was changed after the layout was created from it, and Pango has to be told so.
  pango_layout_context_changed(layout);

  PangoFontDescription* fd = pango_font_description_from_string(family(s));
  pango_font_description_set_weight(fd, s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in drawing units, not points, so it does not depend on a resolution
  // setting. Pango counts 1024 units to one: size 24 is passed as 24576.
  pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, fd);
  pango_font_description_free(fd);
  PangoAttrList* attrs = pango_attr_list_new();
  if (s.letterSpacing != 0)
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(s.letterSpacing * PANGO_SCALE)));
  // Korean breaks lines between words, not inside them as Han text may.
  Script script = s.script == Script::Auto ? scriptOf(t_paintLanguage) : s.script;
  // Marks each run between spaces as unbreakable, by byte offsets as Pango expects. For "ab cd"
  // the runs are [0, 2) and [3, 5); doubled spaces give empty runs, which are skipped. A space
  // byte never occurs inside a multi-byte UTF-8 character, so the search cannot split one.
  if (script == Script::Korean && s.wrapWidth > 0)
    for (size_t i = 0; i < utf8.size();) {
      size_t end = utf8.find(' ', i);
      if (end == std::string::npos) end = utf8.size();
      if (end > i) {
        PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
        keep->start_index = unsigned(i);
        keep->end_index = unsigned(end);
        // The list takes ownership of the attribute, so it is not freed here.
        pango_attr_list_insert(attrs, keep);
      }
      i = end + 1;
    }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  if (s.wrapWidth > 0) {
    pango_layout_set_width(layout, int(s.wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, s.align < 0 ? PANGO_ALIGN_LEFT : PANGO_ALIGN_CENTER);
    pango_layout_set_line_spacing(layout, float(s.lineSpacing));
  }
  pango_layout_set_text(layout, utf8.c_str(), -1);
  return layout;
}

// Reports the logical size, line height and advances included, not the ink.
static void layoutSize(PangoLayout* layout, double* w, double* h) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  *w = double(logical.width) / PANGO_SCALE;
  *h = double(logical.height) / PANGO_SCALE;
}

// Gives the size at style.size, before any of the shrinking text() may do. The tiny surface only
// supplies a context to lay out against.
void measure(const std::string& utf8, const TextStyle& style, double* w, double* h) {
  std::lock_guard<std::mutex> lock(g_textLock);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = makeLayout(cr, utf8, style, style.size);
  layoutSize(layout, w, h);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

namespace {
struct Box {
  double left, top, right, bottom;
};
}  // namespace

// Returns the logical width at the final size, which may be smaller than style.size. cx and cy are
// the centre of the ink's height for a single line, or of the whole block when wrapping.
double text(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style) {
  std::lock_guard<std::mutex> lock(g_textLock);
  // The box: the frame (what the clip allows, in this painter's coordinates) narrowed by the
  // style's limits around the centre.
  Box box;
  cairo_clip_extents(cr, &box.left, &box.top, &box.right, &box.bottom);
  if (style.wrapWidth > 0) {
    box.left = std::max(box.left, cx - style.wrapWidth / 2);
    box.right = std::min(box.right, cx + style.wrapWidth / 2);
  } else if (style.maxWidth > 0) {
    box.left = std::max(box.left, cx - style.maxWidth / 2);
    box.right = std::min(box.right, cx + style.maxWidth / 2);
  }
  if (style.maxHeight > 0) {
    box.top = std::max(box.top, cy - style.maxHeight / 2);
    box.bottom = std::min(box.bottom, cy + style.maxHeight / 2);
  }

  double size = style.size;
  PangoLayout* layout = makeLayout(cr, utf8, style, size);
  double w, h;
  layoutSize(layout, &w, &h);
  // A first estimate, as width grows about linearly with size: 250 wide at size 30 with a limit of
  // 200 gives size 24. The size is fixed in the layout, so it has to be rebuilt.
  if (style.maxWidth > 0 && w > style.maxWidth) {
    size *= style.maxWidth / w;
    g_object_unref(layout);
    layout = makeLayout(cr, utf8, style, size);
    layoutSize(layout, &w, &h);
  }
  // Centre on the ink's vertical middle rather than the line box, so caps sit visually centred.
  PangoRectangle ink, logical;
  double x = 0, y = 0;
  Box drawn{};
  // Tall scripts (stacked marks, Thai and Devanagari above and below the line) and long words can
  // still stick out: shrink about the centre until the ink is inside, never clip.
  for (int pass = 0;; ++pass) {
    pango_layout_get_extents(layout, &ink, &logical);
    double inkMid = (ink.y + ink.height / 2.0) / PANGO_SCALE;
    x = cx - w / 2;
    y = cy - (style.wrapWidth > 0 ? h / 2 : inkMid);
    // Pango places each line inside the full wrap width, so the origin is that width's left edge,
    // not the left edge of the measured text.
    if (style.wrapWidth > 0) x = cx - style.wrapWidth / 2;
    // The outline is stroked at twice its width along the glyph edge, so exactly style.outline of
    // it lies outside.
    double grow = style.outline;
    drawn = {x + double(ink.x) / PANGO_SCALE - grow, y + double(ink.y) / PANGO_SCALE - grow,
             x + double(ink.x + ink.width) / PANGO_SCALE + grow,
             y + double(ink.y + ink.height) / PANGO_SCALE + grow + style.shadow};
    // A wrapped text's first letter may hang left of its line (J, y): move it in.
    if (style.wrapWidth > 0 && drawn.left < box.left) {
      double shift = box.left - drawn.left;
      x += shift;
      drawn.left += shift;
      drawn.right += shift;
    }
    constexpr double kSlack = 0.25;
    double need = 1.0;
    auto fit = [&need](double room, double used) {
      // A centre outside the box cannot be mended by shrinking; the record shows it.
      if (used > 0 && room > 0 && room < used) need = std::min(need, room / used);
    };
    // Each side is measured from the centre because shrinking pulls towards it, and the tightest
    // side decides. With 100 units of room and 125 used, need is 100.25 / 125 = 0.802, so size 30
    // becomes about 23.8.
    fit(cx - box.left + kSlack, cx - drawn.left);
    fit(box.right - cx + kSlack, drawn.right - cx);
    fit(cy - box.top + kSlack, cy - drawn.top);
    fit(box.bottom - cy + kSlack, drawn.bottom - cy);
    // At most six shrinks; the seventh measurement is drawn whether it fits or not. Leaving only
    // after measuring keeps x, y, ink and drawn in step with the layout that gets painted.
    if (need >= 1.0 || pass == 6) break;
    // The extra 1% helps the loop settle, since outline and shadow keep their size while the
    // glyphs shrink.
    size *= need * 0.99;
    g_object_unref(layout);
    layout = makeLayout(cr, utf8, style, size);
    layoutSize(layout, &w, &h);
  }
  if (t_fits) {
    // Looser than the slack in the loop above, so text accepted there at normal scale is not
    // recorded as a misfit over rounding.
    constexpr double kSlack = 0.5;
    TextFit f;
    f.text = utf8;
    f.requestedSize = style.size;
    f.size = size;
    // Recorded in the picture's pixels, whatever this painter's transform.
    double l = drawn.left, t = drawn.top, r = drawn.right, b = drawn.bottom;
    // Only two opposite corners are converted, which describes the box correctly for moves and
    // positive scales but not for rotations.
    cairo_user_to_device(cr, &l, &t);
    cairo_user_to_device(cr, &r, &b);
    f.inkLeft = l, f.inkTop = t, f.inkRight = r, f.inkBottom = b;
    l = box.left, t = box.top, r = box.right, b = box.bottom;
    cairo_user_to_device(cr, &l, &t);
    cairo_user_to_device(cr, &r, &b);
    f.boxLeft = l, f.boxTop = t, f.boxRight = r, f.boxBottom = b;
    f.fits = f.inkLeft >= f.boxLeft - kSlack && f.inkTop >= f.boxTop - kSlack &&
             f.inkRight <= f.boxRight + kSlack && f.inkBottom <= f.boxBottom + kSlack;
    t_fits->push_back(f);
  }

  cairo_save(cr);
  if (style.shadow > 0) {
    cairo_move_to(cr, x, y + style.shadow);
    pango_cairo_layout_path(cr, layout);
    if (style.outline > 0) {
      cairo_set_line_width(cr, style.outline * 2);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_source_rgba(cr, 0, 0, 0, style.shadowAlpha);
      // The path is kept so the fill below can use it again.
      cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, style.shadowAlpha);
    cairo_fill(cr);
  }
  // Stroked before the fill, which then covers the half of the line that lies inside the glyphs.
  if (style.outline > 0) {
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_width(cr, style.outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, style.outlineColour, style.alpha);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, x, y);
  if (style.gradient) {
    // The gradient spans the ink rather than the line box, so the letters show its full range from
    // top to bottom colour.
    double y0 = y + double(ink.y) / PANGO_SCALE, y1 = y0 + double(ink.height) / PANGO_SCALE;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, style.colour.r, style.colour.g, style.colour.b, style.alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, style.colourBottom.r, style.colourBottom.g,
                                      style.colourBottom.b, style.alpha);
    pango_cairo_layout_path(cr, layout);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  } else {
    setColour(cr, style.colour, style.alpha);
    pango_cairo_show_layout(cr, layout);
  }
  cairo_restore(cr);
  g_object_unref(layout);
  return w;
}

// Layers from back to front: shadow, dark lip, face, highlight, rim. The face is shorter than the
// button by the lip, which stays visible along the bottom. At height 62 the lip is 4.96; below
// 37.5 the minimum of 3 applies.
void buttonBody(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb face,
                bool shadow) {
  double lip = std::max(3.0, h * 0.08);
  // The shadow's lower edge sits 1.5 below the button and the blur carries it up to 6 pixels
  // further, so the picture needs some margin around the button.
  if (shadow)
    softShadow(cr, [&](cairo_t* c) { roundRect(c, x + 1, y + 2, w - 2, h - 2, radius); }, 3, 0,
               1.5, 0.45);
  // lip
  roundRect(cr, x, y + lip, w, h - lip, radius);
  setColour(cr, darken(face, 0.35));
  cairo_fill(cr);
  // face
  roundRect(cr, x, y, w, h - lip, radius);
  fillVertical(cr, y, y + h - lip, lighten(face, 0.18), face);
  // highlight band on the upper half
  cairo_save(cr);
  roundRect(cr, x, y, w, h - lip, radius);
  // Keeps the highlight inside the face's rounded corners; the restore below lifts the clip again.
  cairo_clip(cr);
  roundRect(cr, x + 3, y + 2, w - 6, (h - lip) * 0.45, radius * 0.8);
  fillVertical(cr, y + 2, y + 2 + (h - lip) * 0.45, {1, 1, 1}, {1, 1, 1}, 0.16);
  cairo_restore(cr);
  // thin inner rim
  roundRect(cr, x + 0.75, y + 0.75, w - 1.5, h - lip - 1.5, radius - 0.75);
  cairo_set_line_width(cr, 1.5);
  setColour(cr, lighten(face, 0.45), 0.55);
  cairo_stroke(cr);
}

}  // namespace assetgen
