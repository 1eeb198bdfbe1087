#include "promo/PromoText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/FileUtils.h"

namespace promo {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Files of the game's own in the writable directory; a list from the network must never name
// one of them.
const char* const kOwnFiles[] = {"tessalinInfo.dat", "flowprob.dat", "flowattend.dat",
                                 "UserDefault.xml", "analytics.jsonl"};

constexpr size_t kMaxNameBytes = 128;

}  // namespace

bool iequals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

void parse(std::vector<std::string>& out, const std::string& text, char delimiter) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(delimiter, start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool isCountryListSet(const std::string& list) {
  return !list.empty() && !iequals(list, "empty") && !iequals(list, "all");
}

bool countryMatches(const std::string& code, const std::string& country) {
  for (size_t i = 0; i < 2; ++i) {
    char a = i < code.size() ? lower(code[i]) : '\0';
    char b = i < country.size() ? lower(country[i]) : '\0';
    if (a != b) return false;
    if (a == '\0') break;
  }
  return true;
}

bool countryListMatches(const std::string& list, const std::string& country) {
  std::vector<std::string> codes;
  parse(codes, list, '|');
  for (const std::string& code : codes)
    if (countryMatches(code, country)) return true;
  return false;
}

bool isUnknownCountry(const std::string& country) { return country.empty() || iequals(country, "null"); }

bool idListContains(const std::string& list, const std::string& id) {
  if (list.empty() || iequals(list, "empty")) return false;
  std::vector<std::string> ids;
  parse(ids, list, '|');
  for (const std::string& part : ids)
    if (iequals(part, id)) return true;
  return false;
}

std::string pictureFileName(const std::string& address) {
  size_t slash = address.rfind('/');
  std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
  if (name.empty() || name.size() > kMaxNameBytes || name[0] == '.') return std::string();
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-' || c == '_';
    if (!plain) return std::string();
  }
  for (const char* own : kOwnFiles)
    if (iequals(name, own)) return std::string();
  return name;
}

std::string picturePath(const std::string& address) {
  std::string name = pictureFileName(address);
  return name.empty() ? name : engine::FileUtils::instance().getWritablePath() + name;
}

bool is_exist_file(const std::string& path) {
  // Opened without blocking: a named pipe under a picture's name would hold a plain open (and
  // the game) until something writes to it.
  char none;
  return !path.empty() && engine::FileUtils::readFilePrefix(path, &none, 0) >= 0;
}

bool savePicture(const std::string& path, const std::vector<char>& body) {
  if (path.empty()) return false;
  // A hidden name (plain names never start with a dot), unique per process and call.
  static unsigned counter = 0;
  size_t slash = path.rfind('/');
  std::string temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".part" +
                     std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (done < body.size()) {
    ssize_t n = ::write(fd, body.data() + done, body.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += size_t(n);
  }
  if (::close(fd) != 0) ok = false;
  // No fsync: a picture lost to a crash is only downloaded again; the rename alone keeps a
  // partial file from ever carrying the real name.
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace promo
