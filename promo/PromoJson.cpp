#include "promo/PromoJson.h"

#include <exception>
#include <memory>

namespace promo {

bool parseJson(const std::string& text, Json::Value& root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // jsoncpp throws where a list nests deeper than its stack limit (1000 levels); such a list is
  // as unusable as one that is not JSON.
  try {
    if (reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return true;
  } catch (const std::exception&) {
  }
  root = Json::Value();
  return false;
}

std::string member(const Json::Value& v, const char* key) {
  if (!v.isObject()) return "empty";
  const Json::Value& m = v[key];
  return m.isString() ? m.asString() : std::string("empty");
}

}  // namespace promo
