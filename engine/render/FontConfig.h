// Family rules for text: a program names the families its labels ask for and the families those
// names must resolve to, so that its text looks the same whatever aliases the machine's fontconfig
// set-up has (Liberation, Nimbus Sans, DejaVu ...). Every other name resolves as the machine says,
// and without rules everything does. The text renderer uses these; so may a tool that draws with
// Pango itself.
#pragma once

#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

namespace engine {

struct FontRules {
  // Requests caught when a label names exactly one of them (fontconfig compares families
  // ignoring case and blanks, so "arial" is caught by "Arial").
  std::vector<std::string> names;
  // What they resolve to, in fallback order.
  std::vector<std::string> families;
};

// Replaces the rules. Text laid out afterwards follows them; call it at start-up, before the
// first label, so that no text is shaped twice.
void setFontRules(FontRules rules);
FontRules fontRules();

// Counts setFontRules calls, so that a holder of a font map knows when to point it again.
unsigned fontRulesGeneration();

// The machine's configuration with the rules applied first, built once per set of rules; a
// family of the rules that is not installed is reported with one line on stderr and its text
// falls back to the machine's fonts. Null only when fontconfig cannot load any configuration.
// Stays valid for the whole process.
FcConfig* fontConfig();

// Points a Pango font map (a fontconfig one, as pango_cairo_font_map_new gives on Linux) at
// fontConfig().
void useFontRules(PangoFontMap* map);

}  // namespace engine
