#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <pugixml.hpp>

#include "engine/platform/FileUtils.h"

// File layout:
//   <?xml version="1.0" encoding="utf-8"?>
//   <userDefaultRoot>
//     <entry key="GDPR_COUNTRY">de</entry>
//   </userDefaultRoot>
//     <entry key="TOKEN" encoding="base64">YQBi</entry>
// Keys live in an attribute, so any text is a valid key. XML cannot carry a NUL byte at all, so
// a value holding one is stored in base64 and marked; every other value is stored as it is.

namespace engine {

namespace {
const char* const kFileName = "UserDefault.xml";
const char* const kRoot = "userDefaultRoot";
thread_local int tBatchDepth = 0;
thread_local bool tFlushDue = false;

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= uint8_t(bytes[i + 2]);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

// False on anything but padded base64.
bool fromBase64(const std::string& text, std::string& out) {
  if (text.size() % 4) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t n = 0;
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      const char* at = c ? std::strchr(kBase64, c) : nullptr;
      if (c == '=' && k >= 2 && i + 4 == text.size()) {
        ++pad;
        n <<= 6;
        continue;
      }
      if (!at || pad) return false;
      n = n << 6 | uint32_t(at - kBase64);
    }
    out += char(n >> 16);
    if (pad < 2) out += char((n >> 8) & 255);
    if (pad < 1) out += char(n & 255);
  }
  return true;
}
}  // namespace

UserDefault& UserDefault::instance() {
  static UserDefault* store = new UserDefault;  // never destroyed: usable from exit-time code
  return *store;
}

void UserDefault::load() {
  if (loaded_) return;
  loaded_ = true;
  dirty_ = true;
  values_.clear();
  path_ = FileUtils::instance().getWritablePath() + kFileName;

  pugi::xml_document doc;
  // A missing or corrupt file is an empty store; the next flush replaces it whole.
  // Values come back byte for byte: keep whitespace-only text and bare carriage returns.
  const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;
  // Read through FileUtils: a named pipe in the file's place must not block the open.
  std::vector<uint8_t> bytes;
  bool tooLarge = false;
  if (!FileUtils::readRegularFile(path_, bytes, kMaxFileBytes, &tooLarge)) {
    // Far more than the game ever stores: reading it would stall every launch. It is kept
    // aside for a look and the store starts empty.
    if (tooLarge) {
      const std::string aside = path_ + ".refused";
      const bool kept = std::rename(path_.c_str(), aside.c_str()) == 0;
      std::fprintf(stderr, "settings file %s is larger than %zu bytes: %s, starting with empty settings\n",
                   path_.c_str(), kMaxFileBytes, kept ? ("kept aside as " + aside).c_str() : "not read");
    }
    return;
  }
  if (!doc.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8)) return;
  pugi::xml_node root = doc.child(kRoot);
  bool whole = bool(root);
  for (pugi::xml_node entry : root.children("entry")) {
    pugi::xml_attribute key = entry.attribute("key");
    if (!key) {
      whole = false;
      continue;
    }
    pugi::xml_attribute encoding = entry.attribute("encoding");
    if (!encoding) {
      values_[key.value()] = entry.text().get();
      continue;
    }
    std::string value;
    if (std::strcmp(encoding.value(), "base64") == 0 && fromBase64(entry.text().get(), value))
      values_[key.value()] = std::move(value);
    else
      whole = false;
  }
  dirty_ = !whole;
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
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = value;
  dirty_ = true;
}

void UserDefault::setIntegerForKey(const char* key, int value) { setStringForKey(key, std::to_string(value)); }

void UserDefault::setBoolForKey(const char* key, bool value) { setStringForKey(key, value ? "true" : "false"); }

void UserDefault::deleteValueForKey(const char* key) {
  if (!key) return;
  std::lock_guard<std::mutex> lock(mutex_);
  load();
  if (values_.erase(key)) dirty_ = true;
}

bool UserDefault::flush() {
  if (tBatchDepth > 0) {
    tFlushDue = true;
    return true;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return write();
}

UserDefault::Batch::Batch() { ++tBatchDepth; }

UserDefault::Batch::~Batch() {
  if (--tBatchDepth > 0 || !tFlushDue) return;
  tFlushDue = false;
  UserDefault::instance().flush();
}

bool UserDefault::write() {
  load();
  // Every screen visit sets a few keys to what they already hold; a write would sync the disk.
  if (!dirty_) return true;
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = doc.append_child(kRoot);
  for (const auto& [key, value] : values_) {
    pugi::xml_node entry = root.append_child("entry");
    entry.append_attribute("key") = key.c_str();
    if (value.find('\0') == std::string::npos) {
      entry.text() = value.c_str();
    } else {
      entry.append_attribute("encoding") = "base64";
      entry.text() = toBase64(value).c_str();
    }
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  const std::string text = out.str();
  // Written while the lock is held, so two flushes never race on the same file. Readable by
  // its owner only: the store holds secrets (a match server's account token).
  if (!FileUtils::writeFileAtomically(path_, text.data(), text.size(), 0600)) return false;
  dirty_ = false;
  return true;
}

void UserDefault::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  loaded_ = false;
  path_.clear();
  values_.clear();
}

}  // namespace engine
