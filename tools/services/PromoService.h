// The promotion service on 127.0.0.1: sample more-games and promotion lists with their
// pictures, the consent check of the start screens, and fault routes for tests. `tessalin-services`
// serves it for trying the screens by hand; the tests run the same routes in-process.
//
// Routes (picture addresses in the lists carry no extension, as the game expects):
//   GET  /more/list.json[?apps=N&rate=R]   more-games list (20 applications unless N is given)
//   GET  /cross/list.json                  promotion list for a list address (kind 0)
//   POST /QuenExtNotify/ExtNotify.aspx?... notification-service promotion list (kind 1)
//   GET  /pic/NAME                         a sample picture
//   POST /GdprServer/euip.aspx             the consent answer's first letter
//   GET  /GdprServer/aosdesc.html          the consent detail page
//   /fault/404, /fault/500                 that status
//   /fault/hang                            no reply until the client gives up
//   /fault/slow                            a valid more-games list, trickled over about a second
//   /fault/huge, /fault/huge-stream        9 MiB, with and without a declared length
//   /fault/redirect, /fault/redirect-ftp   302 to a file: or ftp: address
//   /fault/badjson                         200 with a body that is not JSON
//   /fault/deep                            200 with JSON nested 1,200 levels deep
//   /fault/broken.webp                     200 with bytes that are no picture
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "tools/services/LoopbackServer.h"

namespace promo_service {

struct Options {
  std::string picturesDir;  // where the sample pictures are (assetgen --promo-samples)
  char consentAnswer = 'N';
  int moreRate = 100;       // "RATE" of the more-games list
  int port = 0;             // 0: any free port
  // Lists and pictures go out at this many bytes a second per connection, as over a real
  // link (0: as fast as loopback goes).
  int bytesPerSecond = 0;
};

class PromoService {
 public:
  explicit PromoService(Options options);

  std::string url(const std::string& path) const { return server_.url(path); }
  int port() const { return server_.port(); }
  // The desktop options that point the game at this service.
  std::string gameOptions() const;

  // Extra fixed replies (tests): `path` exactly as requested, query included.
  void setRoute(const std::string& path, int status, const std::string& body);
  // Requests served so far, by path without query.
  int requestCount(const std::string& path) const;
  // The most requests that were being served at the same time.
  int peakConcurrent() const { return peak_.load(); }

  // The sample lists, with addresses on this service.
  std::string moreList(int apps, int rate) const;
  std::string crossList() const;
  std::string notifyList() const;

 private:
  void handle(loopback::LoopbackServer& server, int fd, const loopback::ServerRequest& r);
  void reply(loopback::LoopbackServer& server, int fd, const std::string& body, const std::string& headers);

  Options options_;
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> routes_;
  std::map<std::string, int> counts_;
  std::atomic<int> active_{0}, peak_{0};
  loopback::LoopbackServer server_;  // last: it stops before the rest goes
};

}  // namespace promo_service
