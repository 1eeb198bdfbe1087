/*
 * Splits a POSIX locale name into language and country codes; the environment lookup only picks
 * which name to split, and the two normalisers settle case and separator.
 */
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "host/desktop/DesktopInternal.h"

namespace hostdesktop {

std::string normaliseCountry(const std::string& country) {
  std::string out;
  for (char c : country) out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string normaliseLanguage(const std::string& language) {
  std::string out = language;
  for (char& c : out)
    if (c == '-') c = '_';
  return out;
}

LocaleCodes codesFromLocale(const char* locale) {
  LocaleCodes codes;
  if (!locale || !*locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0 ||
      std::strncmp(locale, "C.", 2) == 0) {
    codes.language = "en";
    return codes;
  }
  // language[_TERRITORY][.codeset][@modifier]
  std::string name(locale, std::strcspn(locale, ".@"));
  size_t bar = name.find('_');
  std::string language = name.substr(0, bar);
  std::string territory = bar == std::string::npos ? std::string() : name.substr(bar + 1);
  // The territory stays in the language too: "ko_KR.UTF-8" gives language "ko_KR" and country
  // "kr", while plain "ko" gives "ko" and no country.
  codes.language = territory.empty() ? language : language + "_" + territory;
  codes.country = normaliseCountry(territory);
  return codes;
}

LocaleCodes codesFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An empty variable counts as unset, but the first non-empty one decides, even when it is "C".
    const char* value = std::getenv(name);
    if (value && *value) return codesFromLocale(value);
  }
  return codesFromLocale(nullptr);
}

}  // namespace hostdesktop
