#include "engine/render/FontConfig.h"

#include <cstdio>

#include <pango/pangofc-fontmap.h>

namespace engine {

namespace {

// fontconfig compares families ignoring case and blanks, so "arial" is caught by "Arial".
const char* const kGameNames[] = {"Arial", "Noto Sans"};

// Each rule applies when the request names only that family (qual="all"), so a list such as the
// art generator's "Noto Sans, Noto Sans CJK KR" keeps its own order. The rules run before the
// machine's, so they see the request exactly as a label made it; the families go in front,
// strong, and the request stays behind them for the machine's own aliases to fall back on.
std::string aliasRules() {
  std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n";
  for (const char* name : kGameNames) {
    xml += "  <match target=\"pattern\">\n";
    xml += "    <test name=\"family\" qual=\"all\"><string>" + std::string(name) + "</string></test>\n";
    xml += "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\">";
    for (const std::string& family : gameFontFamilies()) xml += "<string>" + family + "</string>";
    xml += "</edit>\n  </match>\n";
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

FcConfig* buildConfig() {
  FcConfig* config = FcConfigCreate();
  if (!config) return nullptr;
  std::string rules = aliasRules();
  // A null name loads the machine's fonts.conf (or $FONTCONFIG_FILE), as fontconfig itself does.
  bool loaded = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue) &&
                FcConfigParseAndLoad(config, nullptr, FcTrue) && FcConfigBuildFonts(config);
  if (!loaded) {
    FcConfigDestroy(config);
    std::fprintf(stderr, "tessalin: the fontconfig configuration did not load; text uses the machine's fonts\n");
    return nullptr;
  }
  std::string missing;
  for (const std::string& family : gameFontFamilies())
    if (!installed(config, family)) missing += (missing.empty() ? "" : ", ") + family;
  if (!missing.empty())
    std::fprintf(stderr, "tessalin: fonts not installed: %s; their text uses the machine's fonts\n",
                 missing.c_str());
  return config;
}

}  // namespace

const std::vector<std::string>& gameFontFamilies() {
  static const std::vector<std::string> families = {
      "Noto Sans", "Noto Sans Thai", "Noto Sans Devanagari", "Noto Sans CJK JP"};
  return families;
}

FcConfig* gameFontConfig() {
  static FcConfig* config = buildConfig();  // kept for the whole process, like fontconfig's own
  return config;
}

void useGameFonts(PangoFontMap* map) {
  FcConfig* config = gameFontConfig();
  if (config && PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
}

}  // namespace engine
