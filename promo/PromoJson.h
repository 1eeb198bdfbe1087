// Reading the promotion lists with jsoncpp: a reply that is not JSON (or nests too deep for the
// reader), or a member of the wrong type, reads as the defaults instead of throwing.
#pragma once

#include <string>

#include <json/json.h>

namespace promo {

bool parseJson(const std::string& text, Json::Value& root);
// A member as text, "empty" when it is missing or not a text.
std::string member(const Json::Value& v, const char* key);

}  // namespace promo
