// The rankings as a web page and as JSON, served beside the WebSocket on the match server's port.
// Pure code, no sockets: the request target is parsed here, the page is rendered here, and the
// cache and the per-address limit that keep a crowd of readers cheap live here too. Every name in
// the records is a player's own choice, so it reaches the page only through the escapers below.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace match {

constexpr std::uint32_t kRankingPageSize = 50;
constexpr std::size_t kMaxRankingSearchBytes = 31;  // a name is never longer
constexpr std::size_t kMaxRankingTargetBytes = 512;
constexpr std::uint32_t kMaxRankingPage = 1000000;

struct RankingQuery {
  std::string search;      // part of a name, "" for everyone
  std::uint32_t page = 0;  // 0 is the first page
  bool operator<(const RankingQuery& o) const {
    return page != o.page ? page < o.page : search < o.search;
  }
};

struct RankedPlayer {
  std::uint64_t rank = 0;  // the place among all players, a search or not
  std::string name;
  std::uint32_t wins = 0, losses = 0;
};

struct RankingPage {
  RankingQuery query;
  std::uint64_t total = 0;  // players matching the search
  std::vector<RankedPlayer> players;
  std::int64_t madeAt = 0;  // seconds since the epoch, UTC
};

enum class RankingFormat { Html, Json, Css };

struct RankingRequest {
  RankingFormat format = RankingFormat::Html;
  RankingQuery query;
};

// "/rankings", "/rankings.json" or "/rankings.css", with `page` (1-based, as the links carry it)
// and `q` in the query string; anything else, or a target or search too long to be ours, is
// nullopt. Unknown parameters are ignored, as a browser may add its own.
std::optional<RankingRequest> parseRankingTarget(std::string_view target);

std::string escapeHtml(std::string_view text);
std::string escapeJson(std::string_view text);  // the inside of a JSON string
std::string encodeQueryValue(std::string_view text);

std::string renderRankingsHtml(const RankingPage& page);
std::string renderRankingsJson(const RankingPage& page);
const std::string& rankingsCss();

// The headers every rankings answer carries: no script may run, no frame may hold the page.
constexpr const char* kRankingsSecurityPolicy =
    "default-src 'none'; style-src 'self'; form-action 'self'; base-uri 'none'; "
    "frame-ancestors 'none'";

// Rendered answers kept for `ttl`, so that many readers of the same page cost one query. A
// miss while the same query is being made waits for that one instead of making another.
class RankingCache {
 public:
  using Clock = std::chrono::steady_clock;
  using Loader = std::function<RankingPage(const RankingQuery&)>;
  using Done = std::function<void(std::shared_ptr<const RankingPage>)>;

  RankingCache(Clock::duration ttl, std::size_t maxEntries) : ttl_(ttl), maxEntries_(maxEntries) {}

  // Calls `done` with the page, at once when it is cached and fresh; otherwise `start(job)` is
  // called once for the first caller, which runs `job` on any thread (it loads the page and
  // calls every waiting `done` from there) or returns false, which answers them all with null.
  void get(const RankingQuery& query, Done done,
           const std::function<bool(std::function<void()>)>& start, const Loader& load);

 private:
  struct Entry {
    std::shared_ptr<const RankingPage> page;
    Clock::time_point madeAt;
    std::vector<Done> waiting;
    bool loading = false;
  };
  void settle(const RankingQuery& query, std::shared_ptr<const RankingPage> page);
  void evictLocked(Clock::time_point now);

  Clock::duration ttl_;
  std::size_t maxEntries_;
  std::mutex mutex_;
  std::map<RankingQuery, Entry> entries_;
};

// A token bucket per address, for requests that are not WebSocket frames. The table forgets
// addresses whose bucket is full again, so it stays small whoever asks.
class AddressRateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  AddressRateLimit(double perSecond, double burst, std::size_t maxAddresses)
      : rate_(perSecond), burst_(burst), maxAddresses_(maxAddresses) {}
  bool allow(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  double rate_, burst_;
  std::size_t maxAddresses_;
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
};

// The one thread that reads the records for the rankings, so that a query never runs on a
// thread that relays matches. Its queue is bounded; a job it cannot take is refused (false).
class RankingWorker {
 public:
  explicit RankingWorker(std::size_t maxQueued);
  ~RankingWorker();  // runs what is queued, then stops
  RankingWorker(const RankingWorker&) = delete;
  RankingWorker& operator=(const RankingWorker&) = delete;
  bool post(std::function<void()> job);

 private:
  void loop();
  std::size_t maxQueued_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace match
