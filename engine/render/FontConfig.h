// The game picks its own type: the names its labels ask for ("arial", "Arial" and the engine's
// default "Noto Sans") resolve to the Noto families the art was drawn with, whatever aliases the
// machine's fontconfig set-up has (Liberation, Nimbus Sans, DejaVu ...). Everything else resolves
// as the machine says. The game's text renderer and the art generator both use this.
#pragma once

#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

namespace engine {

// The families those names resolve to, in fallback order: Latin and Cyrillic, Thai, Devanagari,
// then Han, Kana and Hangul.
const std::vector<std::string>& gameFontFamilies();

// The machine's configuration with the game's aliases applied first. Built once per process;
// a game family that is not installed is reported with one line on stderr and its text falls
// back to the machine's fonts. Null only when fontconfig cannot load any configuration.
FcConfig* gameFontConfig();

// Points a Pango font map (a fontconfig one, as pango_cairo_font_map_new gives on Linux) at
// the game's configuration.
void useGameFonts(PangoFontMap* map);

}  // namespace engine
