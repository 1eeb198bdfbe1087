#include "engine/render/FontConfig.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include <pango/pangofc-fontmap.h>

namespace engine {

namespace {

struct State {
  std::mutex mutex;
  FontRules rules;
  unsigned generation = 0;
  FcConfig* config = nullptr;
  bool built = false;
};

State& state() {
  static State* s = new State;  // never destroyed: text may be laid out at exit
  return *s;
}

// Each rule applies when the request names only that family (qual="all"), so a list such as
// "Noto Sans, Noto Sans CJK KR" keeps its own order. The rules run before the machine's, so they
// see the request exactly as a label made it; the families go in front, strong, and the request
// stays behind them for the machine's own aliases to fall back on.
std::string aliasRules(const FontRules& rules) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n";
  if (!rules.families.empty()) {
    for (const std::string& name : rules.names) {
      xml += "  <match target=\"pattern\">\n";
      xml += "    <test name=\"family\" qual=\"all\"><string>" + name + "</string></test>\n";
      xml += "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\">";
      for (const std::string& family : rules.families) xml += "<string>" + family + "</string>";
      xml += "</edit>\n  </match>\n";
    }
  }
  xml += "</fontconfig>\n";
  return xml;
}

bool installed(FcConfig* config, const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

FcConfig* buildConfig(const FontRules& rules) {
  FcConfig* config = FcConfigCreate();
  if (!config) return nullptr;
  std::string xml = aliasRules(rules);
  // A null name loads the machine's fonts.conf (or $FONTCONFIG_FILE), as fontconfig itself does.
  bool loaded = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) &&
                FcConfigParseAndLoad(config, nullptr, FcTrue) && FcConfigBuildFonts(config);
  if (!loaded) {
    FcConfigDestroy(config);
    std::fprintf(stderr, "the fontconfig configuration did not load; text uses the machine's fonts\n");
    return nullptr;
  }
  std::string missing;
  for (const std::string& family : rules.families)
    if (!installed(config, family)) missing += (missing.empty() ? "" : ", ") + family;
  if (!missing.empty())
    std::fprintf(stderr, "fonts not installed: %s; their text uses the machine's fonts\n", missing.c_str());
  return config;
}

}  // namespace

void setFontRules(FontRules rules) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.rules = std::move(rules);
  ++s.generation;
  // An earlier configuration stays alive: font maps and callers may still hold it.
  s.config = nullptr;
  s.built = false;
}

FontRules fontRules() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.rules;
}

unsigned fontRulesGeneration() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.generation;
}

FcConfig* fontConfig() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.built) {
    s.config = buildConfig(s.rules);
    s.built = true;
  }
  return s.config;
}

void useFontRules(PangoFontMap* map) {
  FcConfig* config = fontConfig();
  if (config && PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
}

}  // namespace engine
