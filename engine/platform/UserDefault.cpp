#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include <pugixml.hpp>

#include "engine/platform/FileUtils.h"

// File layout:
//   <?xml version="1.0" encoding="utf-8"?>
//   <userDefaultRoot>
//     <entry key="GDPR_COUNTRY">de</entry>
//   </userDefaultRoot>
// Keys live in an attribute, so any text is a valid key.

namespace engine {

namespace {
const char* const kFileName = "UserDefault.xml";
const char* const kRoot = "userDefaultRoot";
}  // namespace

UserDefault& UserDefault::instance() {
  static UserDefault* store = new UserDefault;  // never destroyed: usable from exit-time code
  return *store;
}

void UserDefault::load() {
  if (loaded_) return;
  loaded_ = true;
  values_.clear();
  path_ = FileUtils::instance().getWritablePath() + kFileName;

  pugi::xml_document doc;
  // A missing or corrupt file is an empty store; the next flush replaces it whole.
  // Values come back byte for byte: keep whitespace-only text and bare carriage returns.
  const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;
  if (!doc.load_file(path_.c_str(), options, pugi::encoding_utf8)) return;
  pugi::xml_node root = doc.child(kRoot);
  for (pugi::xml_node entry : root.children("entry")) {
    pugi::xml_attribute key = entry.attribute("key");
    if (key) values_[key.value()] = entry.text().get();
  }
}

std::string UserDefault::getStringForKey(const char* key, const std::string& def) {
  std::lock_guard<std::mutex> lock(mutex_);
  load();
  auto it = values_.find(key ? key : "");
  return it == values_.end() ? def : it->second;
}

int UserDefault::getIntegerForKey(const char* key, int def) {
  std::lock_guard<std::mutex> lock(mutex_);
  load();
  auto it = values_.find(key ? key : "");
  if (it == values_.end() || it->second.empty()) return def;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(it->second.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return def;
  return static_cast<int>(v);
}

bool UserDefault::getBoolForKey(const char* key, bool def) {
  std::lock_guard<std::mutex> lock(mutex_);
  load();
  auto it = values_.find(key ? key : "");
  if (it == values_.end()) return def;
  if (it->second == "true") return true;
  if (it->second == "false") return false;
  return def;
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
  if (!key) return;
  std::lock_guard<std::mutex> lock(mutex_);
  load();
  values_[key] = value;
}

void UserDefault::setIntegerForKey(const char* key, int value) { setStringForKey(key, std::to_string(value)); }

void UserDefault::setBoolForKey(const char* key, bool value) { setStringForKey(key, value ? "true" : "false"); }

void UserDefault::deleteValueForKey(const char* key) {
  if (!key) return;
  std::lock_guard<std::mutex> lock(mutex_);
  load();
  values_.erase(key);
}

bool UserDefault::flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  load();
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = doc.append_child(kRoot);
  for (const auto& [key, value] : values_) {
    pugi::xml_node entry = root.append_child("entry");
    entry.append_attribute("key") = key.c_str();
    entry.text() = value.c_str();
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  const std::string text = out.str();
  // Written while the lock is held, so two flushes never race on the same file.
  return FileUtils::writeFileAtomically(path_, text.data(), text.size());
}

void UserDefault::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  loaded_ = false;
  path_.clear();
  values_.clear();
}

}  // namespace engine
