// Text into a texture with Pango/Cairo, so that every script (Hangul, Kana, Han, Thai, Devanagari,
// Arabic ...) shapes correctly. Glyphs are white; the label node tints them.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
  std::string text;
  std::string font = "Noto Sans";  // family; bold/italic may be given as "Noto Sans Bold"
  float size = 20;                 // pixel size of the em (1 design unit = 1 pixel)
  Size dimensions;                 // 0 x 0: as large as the text; width only: wrap at width
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
};

// Never returns null: empty text gives a 1 x 1 transparent texture. Without dimensions the
// texture is the text's logical size; with them it is exactly that size (text beyond is cut).
// Invalid UTF-8 is shown as replacement characters. Safe to call from any thread.
TexturePtr renderText(const TextStyle& style);

// Characters no installed font can show (drawn as boxes); 0 when every glyph is real.
int countMissingGlyphs(const TextStyle& style);

// The font families the text's glyphs are drawn from, each once, in order of first use.
std::vector<std::string> resolvedFamilies(const TextStyle& style);

}  // namespace engine
