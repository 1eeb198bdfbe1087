/*
 * Turns a request target into a checked query, renders a loaded page of players as HTML or JSON,
 * and keeps the cost of many readers low. RankingCache shares one load among the callers that ask
 * for the same query, and leaves running it to the start callback, whose shape RankingWorker::post
 * fits. AddressRateLimit and RankingWorker stand on their own, each with its own mutex. Callbacks
 * and jobs run with those mutexes released, so they may call back in. Page numbers count from zero
 * inside and from one in links, page text and JSON.
 */
#include "server/Rankings.h"

#include <cstdio>
#include <ctime>

namespace match {
namespace {

// Takes both letter cases, so 'f' and 'F' give 15; -1 marks anything that is not a hex digit.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding of one query value, '+' meaning a space as forms send it.
std::optional<std::string> decodeQueryValue(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // An escape needs two characters after the '%'. For "%4", i is 0 and the size 2, so it is
      // refused here before in[i + 2] would read past the end.
      if (i + 2 >= in.size()) return std::nullopt;
      int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // Yields one byte, not one character: "%C3" gives 12 * 16 + 3 = 195, the first half of a
      // two-byte letter. Whether the bytes form UTF-8 together is for plainText to judge.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Whole UTF-8 with no control characters: what a name may hold, so a search that is anything
// else cannot match and is refused before it reaches the database.
bool plainText(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) return false;
    // The top bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so two bytes; 0xE2
    // >> 4 is 14, so three; 0xF0 >> 3 is 30, so four. A continuation byte in the lead position,
    // such as 0x80, gets 0 and is refused.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Must come before the loop below, which reads up to s[i + n - 1]; a sequence cut off by the
    // end of the string is refused here.
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Takes a zero-based page and writes it one-based, as parseRankingTarget expects it. The result is
// a URL, not HTML: its '&' still has to go through escapeHtml before it enters an attribute.
std::string pageLink(const RankingQuery& q, std::uint32_t page) {
  std::string link = "/rankings?page=" + std::to_string(page + 1);
  if (!q.search.empty()) link += "&q=" + encodeQueryValue(q.search);
  return link;
}

std::string winRate(const RankedPlayer& p) {
  // Added in 64 bits, as two 32-bit counts can overflow their own type. Three wins and one loss
  // make 4 games and "75.0 %"; a player without games gets a dash instead of a division by zero.
  std::uint64_t games = std::uint64_t{p.wins} + p.losses;
  if (games == 0) return "–";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f %%", 100.0 * p.wins / static_cast<double>(games));
  return buf;
}

std::string utcTime(std::int64_t seconds, const char* format) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // strftime leaves the buffer's contents unspecified when the text does not fit, so a longer
  // format needs a larger buffer. The longest one used here makes 23 characters.
  char buf[40];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

// Division rounded up: with 50 players a page, 100 players give 149 / 50 = 2 pages and 101 give
// 150 / 50 = 3. No players give 0 pages, which the renderer has to allow for.
std::uint64_t pageCount(const RankingPage& page) {
  return (page.total + kRankingPageSize - 1) / kRankingPageSize;
}

}  // namespace

std::optional<RankingRequest> parseRankingTarget(std::string_view target) {
  if (target.size() > kMaxRankingTargetBytes) return std::nullopt;
  std::string_view path = target, query;
  if (auto at = target.find('?'); at != std::string_view::npos) {
    path = target.substr(0, at);
    query = target.substr(at + 1);
  }
  RankingRequest request;
  if (path == "/rankings" || path == "/rankings/") {
    request.format = RankingFormat::Html;
  } else if (path == "/rankings.json") {
    request.format = RankingFormat::Json;
  } else if (path == "/rankings.css") {
    request.format = RankingFormat::Css;
    // The style sheet takes no parameters, so its query string is left unread and even a malformed
    // one does no harm.
    return request;
  } else {
    return std::nullopt;
  }
  // Cuts off one "key=value" pair per turn. Splitting comes before decoding, so an encoded "%26"
  // stays part of its value. When a key is repeated, the last one wins.
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    std::size_t eq = pair.find('=');
    std::string_view key = pair.substr(0, eq);
    std::string_view raw = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
    auto value = decodeQueryValue(raw);
    // Runs before the key is looked at, so a broken escape refuses the whole target even in a
    // parameter that would otherwise be ignored.
    if (!value) return std::nullopt;
    if (key == "q") {
      // Surrounding spaces are what a form leaves; a name never begins or ends with one.
      std::size_t b = value->find_first_not_of(' '), e = value->find_last_not_of(' ');
      // For "  ab " b is 2 and e is 3, so substr(2, 2) keeps "ab". A value of spaces alone has no
      // b and becomes the empty search, which means everyone.
      std::string search = b == std::string::npos ? "" : value->substr(b, e - b + 1);
      // The limit counts decoded, trimmed bytes, so a letter outside ASCII uses up more than one
      // of them.
      if (search.size() > kMaxRankingSearchBytes || !plainText(search)) return std::nullopt;
      request.query.search = std::move(search);
    } else if (key == "page") {
      // Seven digits are enough for kMaxRankingPage and keep n at 9999999 or less, so the sum
      // below cannot overflow. Leading zeros count towards the seven.
      if (value->empty() || value->size() > 7) return std::nullopt;
      std::uint32_t n = 0;
      for (char c : *value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
      }
      if (n < 1 || n > kMaxRankingPage) return std::nullopt;
      request.query.page = n - 1;
    }
  }
  return request;
}

// Works on single characters of the input, so the '&' of an entity just written is never escaped
// again. Both quote marks are covered, which lets the result stand inside an attribute as well as
// between tags. Bytes from 0x80 up pass unchanged, keeping UTF-8 whole.
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) break;  // never part of a name
        out += c;
    }
  }
  return out;
}

std::string escapeJson(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7f) {
      // Markup characters too, so that the JSON can be pasted into a page and stay text.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xa8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
      // U+2028 and U+2029 end a line in JavaScript.
      out += static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The reverse of decodeQueryValue. A space becomes "%20" and a plus "%2B", so a plus in a name is
// not read back as a space.
std::string encodeQueryValue(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string renderRankingsHtml(const RankingPage& page) {
  const RankingQuery& q = page.query;
  std::string html;
  // Only an estimate that saves reallocations; the string still grows if names need more.
  html.reserve(4096 + page.players.size() * 160);
  html +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"referrer\" content=\"no-referrer\">\n"
      "<title>Tessalin rankings</title>\n"
      "<link rel=\"stylesheet\" href=\"/rankings.css\">\n</head>\n<body>\n<main>\n"
      "<header><h1>Tessalin rankings</h1>\n"
      "<form method=\"get\" action=\"/rankings\" role=\"search\">"
      "<input type=\"search\" name=\"q\" maxlength=\"31\" placeholder=\"Find a player\" "
      "aria-label=\"Find a player by name\" value=\"";
  html += escapeHtml(q.search);
  html += "\"><button type=\"submit\">Search</button>";
  if (!q.search.empty()) html += " <a class=\"all\" href=\"/rankings\">Everyone</a>";
  html += "</form></header>\n";

  if (page.players.empty()) {
    html += "<p class=\"empty\">";
    if (!q.search.empty())
      html += "No player's name holds “" + escapeHtml(q.search) + "”.";
    else if (page.total > 0)
      html += "This page is past the last player.";
    else
      html += "No rounds have been played yet.";
    html += "</p>\n";
  } else {
    html +=
        "<table>\n<thead><tr><th class=\"rank\" scope=\"col\">Rank</th>"
        "<th class=\"name\" scope=\"col\">Name</th><th scope=\"col\">Wins</th>"
        "<th scope=\"col\">Losses</th><th scope=\"col\">Win rate</th></tr></thead>\n<tbody>\n";
    for (const RankedPlayer& p : page.players) {
      // <bdi> keeps a right-to-left name from turning the numbers of its row around.
      html += "<tr><td class=\"rank\">" + std::to_string(p.rank) + "</td><td class=\"name\"><bdi>" +
              escapeHtml(p.name) + "</bdi></td><td>" + std::to_string(p.wins) + "</td><td>" +
              std::to_string(p.losses) + "</td><td>" + winRate(p) + "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n";
  }

  std::uint64_t pages = pageCount(page);
  html += "<nav aria-label=\"Pages\">";
  if (q.page > 0) {
    // A reader far past the end is led back to the last real page: at q.page 10 with 3 pages,
    // min(9, 2) gives 2, linked as page 3. With no pages at all the link goes to the first, since
    // pages - 1 would wrap around.
    std::uint32_t prev = static_cast<std::uint32_t>(
        pages == 0 ? 0 : std::min<std::uint64_t>(q.page - 1, pages - 1));
    html += "<a rel=\"prev\" href=\"" + escapeHtml(pageLink(q, prev)) + "\">← Previous</a>";
  }
  if (pages > 0)
    html += "<span>Page " + std::to_string(q.page + 1) + " of " + std::to_string(pages) + "</span>";
  // q.page is zero-based, so with 3 pages the link appears on 0 and 1 and is gone on 2.
  if (q.page + 1 < pages)
    html += "<a rel=\"next\" href=\"" + escapeHtml(pageLink(q, q.page + 1)) + "\">Next →</a>";
  html += "</nav>\n";

  html += "<footer>" + std::to_string(page.total) + (page.total == 1 ? " player" : " players") +
          ". Made <time datetime=\"" + utcTime(page.madeAt, "%Y-%m-%dT%H:%M:%SZ") + "\">" +
          utcTime(page.madeAt, "%Y-%m-%d %H:%M:%S UTC") + "</time>.</footer>\n";
  html += "</main>\n</body>\n</html>\n";
  return html;
}

std::string renderRankingsJson(const RankingPage& page) {
  std::string json;
  json.reserve(256 + page.players.size() * 96);
  json += "{\"made_at\":\"" + utcTime(page.madeAt, "%Y-%m-%dT%H:%M:%SZ") + "\"";
  json += ",\"search\":\"" + escapeJson(page.query.search) + "\"";
  json += ",\"page\":" + std::to_string(page.query.page + 1);
  json += ",\"page_size\":" + std::to_string(kRankingPageSize);
  json += ",\"pages\":" + std::to_string(pageCount(page));
  json += ",\"total\":" + std::to_string(page.total);
  json += ",\"players\":[";
  bool first = true;
  for (const RankedPlayer& p : page.players) {
    if (!first) json += ',';
    first = false;
    std::uint64_t games = std::uint64_t{p.wins} + p.losses;
    // Holds a bare JSON value, a number or null, and so is added without quotes. It is a fraction,
    // not the percentage of the HTML page: three wins and one loss give 0.7500.
    char rate[24];
    if (games == 0)
      std::snprintf(rate, sizeof rate, "null");
    else
      std::snprintf(rate, sizeof rate, "%.4f", p.wins / static_cast<double>(games));
    json += "{\"rank\":" + std::to_string(p.rank) + ",\"name\":\"" + escapeJson(p.name) +
            "\",\"wins\":" + std::to_string(p.wins) + ",\"losses\":" + std::to_string(p.losses) +
            ",\"win_rate\":" + rate + "}";
  }
  json += "]}\n";
  return json;
}

const std::string& rankingsCss() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::string css = R"css(:root { color-scheme: light dark; --ink: #1d2330; --soft: #5b6474;
  --paper: #f6f7fb; --card: #ffffff; --line: #dfe3ec; --accent: #2f7de1; --stripe: #f1f4fa; }
@media (prefers-color-scheme: dark) { :root { --ink: #e8ebf2; --soft: #a3abbb; --paper: #141821;
  --card: #1d2230; --line: #2e3546; --accent: #6aa8ff; --stripe: #222838; } }
* { box-sizing: border-box; }
body { margin: 0; background: var(--paper); color: var(--ink);
  font: 16px/1.45 "Noto Sans", system-ui, sans-serif; }
main { max-width: 46rem; margin: 0 auto; padding: 1rem; }
header { display: flex; flex-wrap: wrap; gap: .75rem; align-items: center;
  justify-content: space-between; margin-bottom: 1rem; }
h1 { font-size: 1.5rem; margin: 0; }
form { display: flex; gap: .5rem; align-items: center; flex: 1 1 16rem; max-width: 24rem; }
input { flex: 1; min-width: 0; font: inherit; padding: .45rem .6rem; border: 1px solid var(--line);
  border-radius: .4rem; background: var(--card); color: var(--ink); }
button { font: inherit; padding: .45rem .9rem; border: 0; border-radius: .4rem;
  background: var(--accent); color: #fff; cursor: pointer; }
a { color: var(--accent); }
table { width: 100%; border-collapse: collapse; background: var(--card); border-radius: .5rem;
  overflow: hidden; box-shadow: 0 1px 3px rgba(0,0,0,.12); table-layout: fixed; }
th, td { padding: .5rem .6rem; text-align: right; font-variant-numeric: tabular-nums; }
th { font-size: .8rem; text-transform: uppercase; letter-spacing: .04em; color: var(--soft);
  border-bottom: 1px solid var(--line); }
tbody tr:nth-child(even) { background: var(--stripe); }
.rank { width: 3.5rem; text-align: left; color: var(--soft); }
.name { width: 40%; text-align: left; overflow-wrap: anywhere; }
nav { display: flex; gap: 1rem; justify-content: center; align-items: center; margin: 1rem 0; }
footer, .empty { color: var(--soft); font-size: .9rem; text-align: center; }
@media (max-width: 30rem) { main { padding: .5rem; } th, td { padding: .45rem .3rem; }
  th { font-size: .7rem; } .rank { width: 2.6rem; } .name { width: 34%; } }
)css";
  return css;
}

void RankingCache::get(const RankingQuery& query, Done done,
                       const std::function<bool(std::function<void()>)>& start,
                       const Loader& load) {
  auto now = Clock::now();
  std::shared_ptr<const RankingPage> fresh;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(query);
    if (it == entries_.end()) {
      // Evicting before the insertion keeps the new entry from being chosen and its iterator from
      // being invalidated.
      evictLocked(now);
      it = entries_.emplace(query, Entry{}).first;
    }
    Entry& e = it->second;
    // A failed load leaves a null page, so the next caller starts a new load at once instead of
    // being served the failure until the ttl runs out.
    if (e.page && !e.loading && now - e.madeAt < ttl_) {
      fresh = e.page;
    } else {
      e.waiting.push_back(std::move(done));
      // Another caller's job is under way, and its settle will call the done just queued.
      if (e.loading) return;
      e.loading = true;
    }
  }
  // Outside the lock: the answer may write to a socket.
  if (fresh) return done(fresh);
  // The job may outlive this call, so query and load are copied. It also holds this, so the cache
  // must outlive every job that start accepted.
  auto job = [this, query, load] {
    std::shared_ptr<const RankingPage> page;
    try {
      page = std::make_shared<const RankingPage>(load(query));
    } catch (...) {
      page = nullptr;  // the waiting readers are told that it failed
    }
    settle(query, page);
  };
  // A start that returns false must never run the job as well, since the waiting readers are
  // answered here, on the caller's thread.
  if (!start(job)) settle(query, nullptr);
}

void RankingCache::settle(const RankingQuery& query, std::shared_ptr<const RankingPage> page) {
  std::vector<Done> waiting;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Finds the entry that get made, with its waiting list, because evictLocked passes over
    // entries that are loading.
    Entry& e = entries_[query];
    e.loading = false;
    e.page = page;
    // The ttl counts from the end of the load, so a slow query does not use up its own freshness.
    e.madeAt = Clock::now();
    waiting.swap(e.waiting);
  }
  // Called after the lock is released, so a done may call get again without deadlock.
  for (auto& d : waiting) d(page);
}

// The caller holds mutex_. Expired entries go first, then the oldest until there is room for one
// more. Loading entries are never removed, as readers wait in them.
void RankingCache::evictLocked(Clock::time_point now) {
  if (entries_.size() < maxEntries_) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.loading && now - it->second.madeAt >= ttl_)
      it = entries_.erase(it);
    else
      ++it;
  }
  // Every entry fresh or loading: the oldest fresh one goes.
  while (entries_.size() >= maxEntries_) {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (!it->second.loading && (oldest == entries_.end() || it->second.madeAt < oldest->second.madeAt))
        oldest = it;
    // Everything left is loading, so the map may exceed maxEntries_ for a while rather than drop
    // waiting readers.
    if (oldest == entries_.end()) break;
    entries_.erase(oldest);
  }
}

bool AddressRateLimit::allow(const std::string& address, Clock::time_point now) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxAddresses_) {
      // Forget the addresses that are back to a full bucket; if none is, the table is being
      // flooded with addresses and a new one waits its turn.
      for (auto b = buckets_.begin(); b != buckets_.end();) {
        double refilled =
            b->second.tokens + std::chrono::duration<double>(now - b->second.at).count() * rate_;
        // Dropping a full bucket loses nothing, because an address seen anew starts with a full
        // one too.
        b = refilled >= burst_ ? buckets_.erase(b) : std::next(b);
      }
      if (buckets_.size() >= maxAddresses_) return false;
    }
    it = buckets_.emplace(address, Bucket{burst_, now}).first;
  }
  Bucket& b = it->second;
  // Refills by the time passed, up to burst_. At 2 tokens a second, a bucket left at 0.5 holds 1.5
  // after half a second: one request passes and 0.5 remains. A refused request costs nothing, and
  // the fraction gained so far is kept.
  b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.at).count() * rate_);
  b.at = now;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

// The thread may enter loop at once, so thread_ has to stay the last member declared: the mutex,
// the queue and the flag are then built before it.
RankingWorker::RankingWorker(std::size_t maxQueued)
    : maxQueued_(maxQueued), thread_([this] { loop(); }) {}

RankingWorker::~RankingWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so that the worker cannot miss it between testing its condition and going
    // to sleep. From here on post refuses new jobs.
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool RankingWorker::post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The limit counts waiting jobs only; the one running has already left the queue. A refused
    // job is dropped without being run.
    if (stopping_ || jobs_.size() >= maxQueued_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void RankingWorker::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // An empty queue after the wait means stopping_ is set. Testing the queue rather than the
      // flag is what lets the remaining jobs run before the thread ends.
      if (jobs_.empty()) return;
      // Moved out so that it can run with the lock released; otherwise post would block for as
      // long as a query takes.
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // An exception that left the thread's function would end the whole process through
    // std::terminate.
    try {
      job();
    } catch (...) {
      // A job reports its own failure; nothing may end this thread.
    }
  }
}

}  // namespace match
