// The rankings page under a crowd of readers, on loopback: 10,000 players in the records, 100
// readers asking at once, mostly for the first page, some for other pages, JSON and searches, while matches relay progress
// every 100 ms. Reports the readers' p50/p99 and the relay latency with and without them.
// Each reader asks again TESSALIN_RANKINGS_PACE_MS (default 100, as often as one address may)
// after its answer; 0 asks at once, the most the server can answer.
// Bounded: TESSALIN_RANKINGS_SECONDS (default 10) per phase, TESSALIN_RANKINGS_READERS (100).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

#include "server/Protocol.h"
#include "tests/server/MatchSupport.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 10000;
// Each pair is two Relayer connections, so 200 sockets stay open through both phases.
constexpr int kRelayPairs = 100;
constexpr int kStampAt = 30;  // bytes past the 5x5 board: the game never reads them

// An unset or empty variable gives the fallback, while text without a leading number reads as 0
// and is clamped to lo: "abc" for the readers gives 1, not 100.
int envInt(const char* name, int fallback, int lo, int hi) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  return std::clamp(std::atoi(v), lo, hi);
}

std::uint64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// The records the server will open: its own schema is made by the server, so it is started
// once first; the players are then written in one transaction.
bool fillRecords(const std::string& db) {
  sqlite3* h = nullptr;
  if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) return false;
  // Every later step hangs on ok, so after a failure no COMMIT runs and closing the connection
  // rolls back whatever was inserted.
  bool ok = sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* st = nullptr;
  ok = ok && sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO players (name, wins, losses) VALUES (?1, ?2, ?3)",
                                -1, &st, nullptr) == SQLITE_OK;
  // A fixed seed, so every run ranks the same wins and losses.
  std::mt19937 rng(5);
  for (int i = 0; ok && i < kPlayers; ++i) {
    std::string name = "player" + std::to_string(i);
    // SQLITE_TRANSIENT makes SQLite take its own copy, since name is gone at the end of each turn
    // of the loop.
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, static_cast<int>(rng() % 500));
    sqlite3_bind_int(st, 3, static_cast<int>(rng() % 500));
    ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  // Must come before the close: sqlite3_close refuses while a statement is still open. Finalizing
  // a null statement does nothing.
  sqlite3_finalize(st);
  ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(h);
  return ok;
}

// One side of a relaying pair: a progress message every 100 ms, stamped, timed on arrival.
struct Relayer : std::enable_shared_from_this<Relayer> {
  explicit Relayer(net::io_context& io) : ws(io), timer(io) {}
  websocket::stream<tcp::socket> ws;
  net::steady_timer timer;
  beast::flat_buffer buffer;
  // The message being sent. async_write only refers to these bytes, so they may not change until
  // its handler has run.
  std::string out;
  // Set by the read handler on the io thread and polled from the benchmark's thread, hence atomic.
  std::atomic<bool> matched{false};
  bool recording = false;
  std::mutex mutex;
  std::vector<std::uint32_t> latencyUs;

  void read() {
    // The handler holds a shared_ptr, so the Relayer outlives its pending read. The next read
    // starts only from this handler, which keeps it to one at a time.
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return;
      std::string bytes = beast::buffers_to_string(self->buffer.data());
      self->buffer.consume(self->buffer.size());
      if (!bytes.empty() && bytes[0] == match::kMatched) self->matched = true;
      if (!bytes.empty() && bytes[0] == match::kRelay && self->recording) {
        std::uint64_t stamp = 0;
        // Rebuilds the stamp that tick wrote lowest byte first: bytes 02 01 00... give 0x0102. The
        // cast to unsigned stops a byte of 0x80 or more from spreading its sign over the higher
        // bits.
        for (int i = 7; i >= 0; --i) stamp = stamp << 8 | static_cast<std::uint8_t>(bytes[kStampAt + i]);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->latencyUs.push_back(static_cast<std::uint32_t>((nowNs() - stamp) / 1000));
      }
      self->read();
    });
  }
  void tick(Clock::time_point until) {
    // The chain of ticks ends itself here once the phase is over; the next phase starts a new one.
    if (Clock::now() >= until) return;
    out = match_test::progress(0, 3);
    std::uint64_t stamp = nowNs();
    for (int i = 0; i < 8; ++i) out[kStampAt + i] = static_cast<char>((stamp >> (8 * i)) & 0xff);
    ws.async_write(net::buffer(out), [self = shared_from_this(), until](beast::error_code ec,
                                                                       std::size_t) {
      if (ec) return;
      // The wait starts when the write is done, so writes never overlap, and the period is 100 ms
      // plus the time of the write.
      self->timer.expires_after(std::chrono::milliseconds(100));
      self->timer.async_wait([self, until](beast::error_code e) {
        if (!e) self->tick(until);
      });
    });
  }
};

// Sorts the caller's vector in place and rounds the index down: with 200 samples, q 0.99 gives
// 197.01 and so element 197. No samples give 0.
double percentile(std::vector<std::uint32_t>& v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * (v.size() - 1))];
}

// Starts every relayer on the io thread, sleeps through the phase on the calling thread, then
// gathers all the latencies into one list.
std::vector<std::uint32_t> relayPhase(std::vector<std::shared_ptr<Relayer>>& relayers,
                                      Clock::time_point until) {
  for (auto& r : relayers)
    net::post(r->ws.get_executor(), [r, until] {
      r->latencyUs.clear();
      r->recording = true;
      r->tick(until);
    });
  // The extra 500 ms let the last messages arrive and the last 100 ms timers run out before the
  // samples are taken.
  std::this_thread::sleep_until(until + std::chrono::milliseconds(500));
  std::vector<std::uint32_t> all;
  for (auto& r : relayers) {
    std::lock_guard<std::mutex> lock(r->mutex);
    r->recording = false;
    all.insert(all.end(), r->latencyUs.begin(), r->latencyUs.end());
  }
  return all;
}

void BM_RankingsUnderReaders(benchmark::State& state) {
  const int seconds = envInt("TESSALIN_RANKINGS_SECONDS", 10, 1, 60);
  const int readers = envInt("TESSALIN_RANKINGS_READERS", 100, 1, 1000);
  const int paceMs = envInt("TESSALIN_RANKINGS_PACE_MS", 100, 0, 10000);
  char dirTemplate[] = "/tmp/tessalin-rankings-XXXXXX";
  std::string dir = mkdtemp(dirTemplate);
  std::string db = dir + "/records.db";
  // Readers and players all come from 127.0.0.1: the per-address limits are lifted for them.
  const std::vector<std::string> options = {"--http-rate", "1000000", "--http-burst", "1000000",
                                            "--per-address", "1000000"};
  {
    // Started only to create the schema, and stopped before fillRecords writes to the same
    // database.
    match_test::MatchServer first;
    if (!first.start(db, options)) return state.SkipWithError("tessalin-match could not be started");
    first.stop();
  }
  if (!fillRecords(db)) return state.SkipWithError("the records could not be filled");
  match_test::MatchServer server;
  if (!server.start(db, options)) return state.SkipWithError("tessalin-match could not be started");
  const auto endpoint = tcp::endpoint(net::ip::make_address("127.0.0.1"), server.port());

  net::io_context io(1);
  // Without the guard run() would return at once, as nothing is queued yet when the thread starts.
  auto guard = net::make_work_guard(io);
  std::thread ioThread([&] { io.run(); });
  std::vector<std::shared_ptr<Relayer>> relayers;
  for (int i = 0; i < 2 * kRelayPairs; ++i) {
    auto r = std::make_shared<Relayer>(io);
    beast::error_code ec;
    // Connecting and the handshake block here, which is fine because no asynchronous work uses
    // this stream yet.
    r->ws.next_layer().connect(endpoint, ec);
    if (!ec) r->ws.handshake("127.0.0.1", "/", ec);
    if (ec) break;
    r->ws.binary(true);
    std::string name = "relay" + std::to_string(i);
    net::post(io, [r, name] {
      // The steps are chained because out is reused: the quick-match request replaces the hello
      // only after the hello is written, and reading starts after both.
      r->out = match::hello(name, "kr");
      r->ws.async_write(net::buffer(r->out), [r](beast::error_code ec, std::size_t) {
        if (ec) return;
        r->out = match::simple(match::kQuick);
        r->ws.async_write(net::buffer(r->out), [r](beast::error_code, std::size_t) { r->read(); });
      });
    });
    relayers.push_back(r);
    // Pairs in order: the next one waits until this one is queued.
    if (i % 2 == 1)
      for (auto end = Clock::now() + std::chrono::seconds(5);
           !r->matched && Clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Catches both ways of falling short: a connection that broke off the loop, and a player still
  // unmatched after the wait.
  bool paired = relayers.size() == 2 * kRelayPairs &&
                std::all_of(relayers.begin(), relayers.end(), [](auto& r) { return r->matched.load(); });
  if (!paired) {
    state.SkipWithError("the relaying pairs were not matched");
  } else {
    for (auto _ : state) {
      auto quiet = relayPhase(relayers, Clock::now() + std::chrono::seconds(seconds));

      // The crowd: each reader asks again as soon as its answer is in.
      std::atomic<bool> stop{false};
      std::mutex mutex;
      std::vector<std::uint32_t> answerUs;
      std::atomic<int> failures{0}, refused{0};
      std::vector<std::thread> crowd;
      for (int t = 0; t < readers; ++t)
        crowd.emplace_back([&, t] {
          // Seeded by the reader's number: readers differ from each other, but each repeats its
          // own sequence in every run.
          std::mt19937 rng(static_cast<unsigned>(t));
          std::vector<std::uint32_t> mine;
          while (!stop) {
            // Most readers open the first page; some turn pages, ask for JSON or search.
            int kind = static_cast<int>(rng() % 10);
            // Of ten kinds, 0-4 ask for the first page, 5-6 for pages 2 to 11, 7-8 for JSON pages
            // 1 to 3, and 9 searches player0 to player19.
            std::string target = kind < 5   ? "/rankings"
                                 : kind < 7 ? "/rankings?page=" + std::to_string(2 + rng() % 10)
                                 : kind < 9 ? "/rankings.json?page=" + std::to_string(1 + rng() % 3)
                                            : "/rankings?q=player" + std::to_string(rng() % 20);
            // Taken before connecting, so each time includes opening a new connection.
            auto start = Clock::now();
            net::io_context local;
            beast::tcp_stream stream(local);
            beast::error_code ec;
            stream.connect(endpoint, ec);
            http::request<http::empty_body> req(http::verb::get, target, 11);
            req.set(http::field::host, "127.0.0.1");
            if (!ec) http::write(stream, req, ec);
            beast::flat_buffer buffer;
            http::response<http::string_body> res;
            if (!ec) http::read(stream, buffer, res, ec);
            if (ec || res.result() != http::status::ok) {
              // Failures are connection or read errors; refused counts answers with a status other
              // than 200. Neither enters the times.
              ++(ec ? failures : refused);
              continue;
            }
            mine.push_back(static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()));
            // The pace counts from the start of the request: after a 30 ms answer the reader waits
            // 70 ms, after a 150 ms one not at all.
            if (paceMs) std::this_thread::sleep_until(start + std::chrono::milliseconds(paceMs));
          }
          // Each reader merges its times once, at the end, so the lock costs nothing during the
          // measurement.
          std::lock_guard<std::mutex> lock(mutex);
          answerUs.insert(answerUs.end(), mine.begin(), mine.end());
        });
      auto busy = relayPhase(relayers, Clock::now() + std::chrono::seconds(seconds));
      stop = true;
      // The threads use this iteration's locals by reference, and answerUs is complete only after
      // the last join.
      for (auto& t : crowd) t.join();
      // Reports the nominal length of the two phases, 20 s by default, without the setup or the
      // grace periods.
      state.SetIterationTime(2.0 * seconds);

      state.counters["answers"] = double(answerUs.size());
      state.counters["failed"] = failures.load();
      state.counters["refused"] = refused.load();
      state.counters["page_p50_us"] = percentile(answerUs, 0.5);
      state.counters["page_p99_us"] = percentile(answerUs, 0.99);
      state.counters["relay_quiet_p50_us"] = percentile(quiet, 0.5);
      state.counters["relay_quiet_p99_us"] = percentile(quiet, 0.99);
      state.counters["relay_readers_p50_us"] = percentile(busy, 0.5);
      state.counters["relay_readers_p99_us"] = percentile(busy, 0.99);
    }
  }
  // stop() ends run() despite the guard and the pending reads; the join then makes sure no handler
  // is running while the relayers are let go.
  io.stop();
  ioThread.join();
  relayers.clear();
  server.stop();
  std::string cleanup = "rm -rf '" + dir + "'";
  if (std::system(cleanup.c_str()) != 0) {}
}

// One iteration already runs both phases in full, so the library must not choose a count itself.
BENCHMARK(BM_RankingsUnderReaders)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
