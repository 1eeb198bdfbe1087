/*
 * Lays out styled text with Pango and draws it through Cairo straight into an image's pixels,
 * which become a texture. The three public functions share one TextEngine: each returns early for
 * empty text, takes the engine's mutex, and calls prepare to load the style into the single shared
 * layout. The next call overwrites that layout, so the mutex has to be held until its last use,
 * not only during prepare.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <pango/pangocairo.h>

#include "engine/render/FontConfig.h"

namespace engine {

namespace {

// Labels larger than this are cut: a runaway text must not allocate without bound.
constexpr int kMaxTextureSide = 4096;

// One font map, context and layout for the whole process: building them loads fontconfig's
// configuration, which costs far more than laying out a label. The font map resolves names
// through the program's font rules, so labels look the same on every machine.
class TextEngine {
 public:
  static TextEngine& instance() {
    static TextEngine* engine = new TextEngine;  // never destroyed: labels may be freed at exit
    return *engine;
  }

  std::mutex mutex;

  // Sets text, font, width and alignment anew on each call, because the layout still carries the
  // previous caller's. The caller must hold the mutex, and the layout stays owned by the engine.
  PangoLayout* prepare(const TextStyle& style) {
    unsigned generation = fontRulesGeneration();
    if (generation != rulesGeneration_) {
      rulesGeneration_ = generation;
      useFontRules(fontMap_);
      // Pango caches results that depend on the fonts, so both the context and the layout must be
      // told to drop theirs.
      pango_context_changed(context_);
      pango_layout_context_changed(layout_);
    }
    // The explicit length makes zero bytes inside the text count as invalid and be replaced; the
    // result then ends at its only zero, as the -1 below expects.
    char* valid = g_utf8_make_valid(style.text.c_str(), gssize(style.text.size()));
    pango_layout_set_text(layout_, valid, -1);
    g_free(valid);

    PangoFontDescription* desc = pango_font_description_from_string(style.font.c_str());
    if (!pango_font_description_get_family(desc)) pango_font_description_set_family(desc, "Noto Sans");
    float size = std::clamp(style.size, 1.f, 1024.f);
    // Pango counts in 1/1024 units: a size of 20 is passed as 20480. An absolute size is in device
    // units, so the resolution does not scale it.
    pango_font_description_set_absolute_size(desc, double(size) * PANGO_SCALE);
    pango_layout_set_font_description(layout_, desc);
    pango_font_description_free(desc);

    if (style.dimensions.width > 0) {
      pango_layout_set_width(layout_, int(std::min<float>(style.dimensions.width, kMaxTextureSide) * PANGO_SCALE));
      pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    } else {
      // Clears the width an earlier label may have left; without one, Pango does not wrap.
      pango_layout_set_width(layout_, -1);
    }
    PangoAlignment align = style.hAlign == TextHAlign::Center  ? PANGO_ALIGN_CENTER
                           : style.hAlign == TextHAlign::Right ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout_, align);
    return layout_;
  }

 private:
  TextEngine() {
    fontMap_ = pango_cairo_font_map_new();
    rulesGeneration_ = fontRulesGeneration();
    useFontRules(fontMap_);
    context_ = pango_font_map_create_context(fontMap_);
    // Grey antialiasing and unhinted metrics: the same shapes at every position and scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 72);
    layout_ = pango_layout_new(context_);
  }

  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoLayout* layout_ = nullptr;
  unsigned rulesGeneration_ = 0;
};

TexturePtr emptyTexture() { return std::make_shared<Texture>(Image(1, 1, 0)); }

}  // namespace

TexturePtr renderText(const TextStyle& style) {
  if (style.text.empty()) return emptyTexture();
  TextEngine& engine = TextEngine::instance();
  std::lock_guard<std::mutex> lock(engine.mutex);
  PangoLayout* layout = engine.prepare(style);

  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  int textWidth = std::max(logical.width, 0);
  int textHeight = std::max(logical.height, 0);

  // Fractions round up: a width of 100.2 gives 101 pixels. The clamp below keeps at least one
  // pixel for text without extent.
  int width = style.dimensions.width > 0 ? int(std::ceil(style.dimensions.width)) : textWidth;
  int height = style.dimensions.height > 0 ? int(std::ceil(style.dimensions.height)) : textHeight;
  width = std::clamp(width, 1, kMaxTextureSide);
  height = std::clamp(height, 1, kMaxTextureSide);

  // With a wrap width Pango aligns each line inside it; without one the texture is the text.
  double x = style.dimensions.width > 0 ? 0 : -logical.x;
  double y = -logical.y;
  if (style.dimensions.height > 0) {
    // With height 100 and text 31 high, spare is 69: centred text moves down 34, bottom text 69.
    // Text taller than the label makes spare negative, so centred text is cut at both ends and
    // bottom text at its top.
    double spare = height - textHeight;
    if (style.vAlign == TextVAlign::Center) y += std::floor(spare / 2);
    else if (style.vAlign == TextVAlign::Bottom) y += spare;
  }

  // Cairo draws into this memory without a copy, so the image is moved into the texture only after
  // the surface is flushed and destroyed.
  Image image(width, height, 0);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32, width, height,
      width * 4);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return emptyTexture();
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_move_to(cr, x, y);
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return std::make_shared<Texture>(std::move(image));
}

int countMissingGlyphs(const TextStyle& style) {
  if (style.text.empty()) return 0;
  TextEngine& engine = TextEngine::instance();
  std::lock_guard<std::mutex> lock(engine.mutex);
  return pango_layout_get_unknown_glyphs_count(engine.prepare(style));
}

std::vector<std::string> resolvedFamilies(const TextStyle& style) {
  std::vector<std::string> families;
  if (style.text.empty()) return families;
  TextEngine& engine = TextEngine::instance();
  std::lock_guard<std::mutex> lock(engine.mutex);
  PangoLayoutIter* it = pango_layout_get_iter(engine.prepare(style));
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
    // In a do-while, continue jumps to the condition, so the iterator still moves on.
    if (!run || !run->item->analysis.font) continue;  // the end of a line
    PangoFontDescription* desc = pango_font_describe(run->item->analysis.font);
    const char* family = pango_font_description_get_family(desc);
    // The family string belongs to desc, so it is copied into the list before desc is freed.
    if (family && std::find(families.begin(), families.end(), family) == families.end())
      families.emplace_back(family);
    pango_font_description_free(desc);
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
  return families;
}

}  // namespace engine
