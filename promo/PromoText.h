// Small helpers shared by the cross-promotion and more-games managers: list texts, country
// codes and the local files of downloaded pictures.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace promo {

// Equal length and equal characters after lower-casing (ASCII).
bool iequals(const std::string& a, const std::string& b);
// Splits `text` at `delimiter`: an empty field between two delimiters is kept, a trailing empty
// field is not ("a||b|" gives a, "", b).
void parse(std::vector<std::string>& out, const std::string& text, char delimiter);

// A country list counts only when it is not "empty", not "" and not "all" (any case).
bool isCountryListSet(const std::string& list);
// A code matches a country when their first two characters agree, case aside.
bool countryMatches(const std::string& code, const std::string& country);
// One of the bar-separated codes of `list` matches `country`.
bool countryListMatches(const std::string& list, const std::string& country);
// "" and "null" (any case) mean the device did not tell its country.
bool isUnknownCountry(const std::string& country);
// One of the bar-separated ids of `list` is `id` (any case); "empty" and "" hold none.
bool idListContains(const std::string& list, const std::string& id);

// A downloaded picture is stored under the last segment of its address. Only a plain name is
// used: letters, digits, '.', '-', '_', not starting with a dot, at most 128 bytes, and none of
// the game's own files. Anything else gives "" and the entry is skipped.
std::string pictureFileName(const std::string& address);
// The writable directory followed by pictureFileName(address); "" when the name is not usable.
std::string picturePath(const std::string& address);
// The file opens for reading and is a regular file (anything else counts as missing: a later
// download replaces it).
bool is_exist_file(const std::string& path);
// Writes a downloaded body under a temporary name and renames it into place, so a half-written
// picture never counts as downloaded.
bool savePicture(const std::string& path, const std::vector<char>& body);

// Body caps of the two kinds of download.
constexpr size_t kListBodyCap = size_t(1) << 20;
constexpr size_t kPictureBodyCap = size_t(8) << 20;

}  // namespace promo
