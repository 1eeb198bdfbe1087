// The type the art and the labels were laid out with. Labels ask for "arial", "Arial" or the
// engine's default "Noto Sans"; these resolve to the Noto families whatever the machine aliases
// them to, so that text fits the pictures it sits on. The game hands them to the engine at
// start-up (applyEngineSettings) and assetgen paints with the same.
#pragma once

#include <iterator>

#include "engine/render/FontConfig.h"

namespace tessalin::assets {

// The requests caught (fontconfig compares families ignoring case and blanks).
inline constexpr const char* kFontNames[] = {"Arial", "Noto Sans"};

// What they resolve to, in fallback order: Latin and Cyrillic, Thai, Devanagari, then Han, Kana
// and Hangul.
inline constexpr const char* kFontFamilies[] = {"Noto Sans", "Noto Sans Thai", "Noto Sans Devanagari",
                                                "Noto Sans CJK JP"};

inline engine::FontRules gameFontRules() {
  return {{std::begin(kFontNames), std::end(kFontNames)}, {std::begin(kFontFamilies), std::end(kFontFamilies)}};
}

}  // namespace tessalin::assets
