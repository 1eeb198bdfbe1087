#include "promo/PromoJson.h"

#include <memory>

namespace promo {

bool parseJson(const std::string& text, Json::Value& root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

std::string member(const Json::Value& v, const char* key) {
  if (!v.isObject()) return "empty";
  const Json::Value& m = v[key];
  return m.isString() ? m.asString() : std::string("empty");
}

}  // namespace promo
