#include "tools/services/PromoService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <json/json.h>

namespace promo_service {

namespace {

using loopback::LoopbackServer;

constexpr size_t kHugeBytes = size_t(9) << 20;

std::string write(const Json::Value& v) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  return Json::writeString(builder, v);
}

// The value of `key` in a query "a=1&b=2", or "" when absent.
std::string queryValue(const std::string& query, const std::string& key) {
  std::istringstream in(query);
  std::string pair;
  while (std::getline(in, pair, '&')) {
    size_t eq = pair.find('=');
    if (eq != std::string::npos && pair.compare(0, eq, key) == 0) return pair.substr(eq + 1);
  }
  return std::string();
}

int queryInt(const std::string& query, const std::string& key, int def, int lo, int hi) {
  std::string v = queryValue(query, key);
  if (v.empty()) return def;
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  if (*end || n < lo || n > hi) return def;
  return int(n);
}

// Sample pictures are served by plain name only.
bool plainName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.size() > 128) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
          c == '-' || c == '_'))
      return false;
  return true;
}

bool readFile(const std::string& path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::stringstream ss;
  ss << f.rdbuf();
  *out = ss.str();
  return true;
}

const char kDetailPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Data protection</title></head>"
    "<body><h1>Data protection</h1><p>This sample page stands in for the notice the maker's "
    "consent service would show.</p></body></html>";

// A WebP header that announces a 16 x 16 picture, followed by bytes no decoder accepts.
std::string brokenPicture() {
  std::string b = "RIFF";
  b += std::string("\x30\0\0\0", 4);
  b += "WEBPVP8 ";
  b += std::string("\x24\0\0\0", 4);
  b += std::string(6, '\x5a');
  b += std::string("\x10\0\x10\0", 4);  // width and height at bytes 26..29
  b += std::string(24, '\xa5');
  return b;
}

}  // namespace

PromoService::PromoService(Options options)
    : options_(std::move(options)),
      server_(
          [this](LoopbackServer& s, int fd, const loopback::ServerRequest& r) {
            int now = ++active_;
            for (int seen = peak_.load(); now > seen && !peak_.compare_exchange_weak(seen, now);) {
            }
            handle(s, fd, r);
            --active_;
          },
          options_.port) {}

std::string PromoService::gameOptions() const {
  return "--more-list " + url("/more/list.json") + " --cross-list " + url("/cross/list.json") +
         " --consent-server " + url("");
}

void PromoService::setRoute(const std::string& path, int status, const std::string& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = {status, body};
}

int PromoService::requestCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

std::string PromoService::moreList(int apps, int rate) const {
  const std::string pic = url("/pic/");
  Json::Value root;
  root["DENY_APPID"] = "com.quenral.blocked|com.quenral.other";
  root["RATE"] = rate;
  root["BG_IMG_URL_COL"] = pic + "more_bg_col";
  root["BG_IMG_URL_ROW"] = pic + "more_bg_row";
  root["GOTIT_IMG_URL"] = pic + "more_badge";
  root["ICONBACK_IMG_URL"] = pic + "more_plate";
  root["MORE_IMG_URL"] = pic + "more_more";
  root["START_IMG_URL"] = pic + "more_start";
  root["X_IMG_URL"] = pic + "more_close";
  Json::Value list(Json::arrayValue);
  for (int i = 0; i < apps; ++i) {
    char package[48], image[32];
    std::snprintf(package, sizeof package, "com.quenral.sample%02d", i + 1);
    std::snprintf(image, sizeof image, "more_app%02d", i % 20 + 1);
    Json::Value e;
    e["AOS_PACKAGE"] = package;
    e["iOS_APPID"] = std::to_string(100000 + i);
    e["IMG_URL"] = pic + image;
    e["AOS_ALLOW_CONTRY_CODE"] = "all";
    e["AOS_DENY_CONTRY_CODE"] = "empty";
    list.append(e);
  }
  root["PACKAGE"] = list;
  return write(root);
}

std::string PromoService::crossList() const {
  const std::string pic = url("/pic/");
  Json::Value root;
  root["DENY_APPID"] = "com.quenral.blocked";
  root["START_PLAY_COUNT"] = 0;
  root["EXEC_PLAY_COUNT"] = 0;
  Json::Value list(Json::arrayValue);
  const char* const allow[3] = {"empty", "kr|jp", "all"};
  for (int i = 0; i < 3; ++i) {
    Json::Value e;
    e["IMG_URL"] = pic + "cross_promo" + std::to_string(i + 1);
    e["AOS_PACKAGE"] = "com.quenral.sample0" + std::to_string(i + 1);
    e["ALLOW_CONTRY_CODE"] = allow[i];
    e["DENY_CONTRY_CODE"] = "empty";
    list.append(e);
  }
  root["PACKAGE"] = list;
  return write(root);
}

std::string PromoService::notifyList() const {
  const std::string pic = url("/pic/");
  Json::Value root;
  Json::Value list(Json::arrayValue);
  for (int i = 0; i < 3; ++i) {
    Json::Value e;
    e["url"] = pic + "cross_promo" + std::to_string(i + 1);
    e["id"] = "com.quenral.sample0" + std::to_string(i + 4);
    list.append(e);
  }
  root["notilist"] = list;
  return write(root);
}

void PromoService::reply(LoopbackServer& server, int fd, const std::string& body, const std::string& headers) {
  if (options_.bytesPerSecond <= 0) return LoopbackServer::respond(fd, 200, body, headers);
  LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                  "\r\nConnection: close\r\n" + headers + "\r\n");
  const size_t piece = 4096;
  const int pieceMs = std::max(1, int(1000.0 * piece / options_.bytesPerSecond));
  for (size_t at = 0; at < body.size(); at += piece) {
    if (!server.pause(pieceMs)) return;
    LoopbackServer::sendAll(fd, body.substr(at, piece));
  }
}

void PromoService::handle(LoopbackServer& server, int fd, const loopback::ServerRequest& r) {
  size_t q = r.path.find('?');
  const std::string path = r.path.substr(0, q);
  const std::string query = q == std::string::npos ? std::string() : r.path.substr(q + 1);
  std::pair<int, std::string> fixed;
  bool isFixed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[path];
    auto it = routes_.find(r.path);
    if (it != routes_.end()) {
      fixed = it->second;
      isFixed = true;
    }
  }
  if (isFixed) return LoopbackServer::respond(fd, fixed.first, fixed.second);
  const std::string json = "Content-Type: application/json\r\n";
  if (path == "/more/list.json") {
    int apps = queryInt(query, "apps", 20, 0, 200);
    int rate = queryInt(query, "rate", options_.moreRate, 0, 100);
    return reply(server, fd, moreList(apps, rate), json);
  }
  if (path == "/cross/list.json") return reply(server, fd, crossList(), json);
  if (path == "/QuenExtNotify/ExtNotify.aspx" && r.method == "POST")
    return LoopbackServer::respond(fd, 200, notifyList(), json);
  if (path == "/GdprServer/euip.aspx" && r.method == "POST")
    return LoopbackServer::respond(fd, 200, std::string(1, options_.consentAnswer));
  if (path == "/GdprServer/aosdesc.html")
    return LoopbackServer::respond(fd, 200, kDetailPage, "Content-Type: text/html; charset=utf-8\r\n");
  if (path.rfind("/pic/", 0) == 0) {
    std::string name = path.substr(5), bytes;
    if (!plainName(name) || !readFile(options_.picturesDir + "/" + name, &bytes))
      return LoopbackServer::respond(fd, 404, "no such picture");
    return reply(server, fd, bytes, "Content-Type: image/webp\r\n");
  }

  // Fault routes answer the same with a picture extension, so a list can use them as pictures.
  std::string fault = path;
  if (fault.rfind("/fault/", 0) == 0 && fault != "/fault/broken.webp" && fault.size() > 5 &&
      fault.compare(fault.size() - 5, 5, ".webp") == 0)
    fault.resize(fault.size() - 5);
  if (fault == "/fault/404") return LoopbackServer::respond(fd, 404, "not here");
  if (fault == "/fault/500") return LoopbackServer::respond(fd, 500, "broken");
  if (fault == "/fault/hang") return server.hold(fd);
  if (fault == "/fault/slow") {
    std::string body = moreList(20, options_.moreRate);
    LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                    "\r\nConnection: close\r\n\r\n");
    const size_t pieces = 20;
    size_t step = (body.size() + pieces - 1) / pieces;
    for (size_t at = 0; at < body.size(); at += step) {
      LoopbackServer::sendAll(fd, body.substr(at, step));
      if (!server.pause(50)) return;
    }
    return;
  }
  if (fault == "/fault/huge") return LoopbackServer::respond(fd, 200, std::string(kHugeBytes, 'x'));
  if (fault == "/fault/huge-stream") {
    LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    const std::string chunk(64 * 1024, 'x');
    for (size_t sent = 0; sent < kHugeBytes; sent += chunk.size()) LoopbackServer::sendAll(fd, chunk);
    return;
  }
  if (fault == "/fault/redirect")
    return LoopbackServer::respond(fd, 302, "", "Location: file:///etc/passwd\r\n");
  if (fault == "/fault/redirect-ftp")
    return LoopbackServer::respond(fd, 302, "", "Location: ftp://127.0.0.1/more_app01.webp\r\n");
  if (fault == "/fault/badjson") return LoopbackServer::respond(fd, 200, "{\"PACKAGE\": [ {\"IMG_URL\": ", json);
  if (fault == "/fault/deep") {
    // 2 KB nesting deeper than a JSON reader's stack limit.
    const size_t depth = 1200;
    return LoopbackServer::respond(
        fd, 200, "{\"notilist\": " + std::string(depth, '[') + std::string(depth, ']') + ", \"PACKAGE\": []}", json);
  }
  if (path == "/fault/broken.webp") return LoopbackServer::respond(fd, 200, brokenPicture());
  LoopbackServer::respond(fd, 404, "unknown route");
}

}  // namespace promo_service
