// Load on the match server over loopback: many players in pairs, each side sending a progress
// message every 100 ms; relay latency, loss, reordering, the server's CPU per million relayed
// messages, its memory per connection and what is left of it once they close. One server, two
// servers on one Redis, and the anchor: a pair relay on Node's ws library (bench/server/anchor)
// under the same client and load. Bounded in count and time:
//   TESSALIN_LOAD_CONNECTIONS (default 2000, even), TESSALIN_LOAD_SECONDS (default 30),
//   TESSALIN_LOAD_SERVER_ARGS (more options for tessalin-match, e.g. "--threads 2"),
//   TESSALIN_LOAD_CLIENT_THREADS (the client's threads: 4 up to 6,400 players, then one more
//   for each 1,600, at most 16).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <mutex>
#include <thread>

#include "server/Protocol.h"
#include "tests/server/MatchSupport.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kStampAt = 30;  // bytes past the 5x5 board: the game never reads them
// The stamp fills bytes 30 to 37, so the four-byte sequence number takes 38 to 41.
constexpr int kSeqAt = 38;

int envInt(const char* name, int fallback, int lo, int hi) {
  // An unset or empty variable gives the fallback as it is, outside the clamp. Text that is no
  // number reads as 0 and is raised to lo when lo is above that.
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  return std::clamp(std::atoi(v), lo, hi);
}

std::uint64_t nowNs() {
  // Sender and receiver are in this one process, so a stamp from one player can be subtracted from
  // the clock read by another.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void putBytes(std::string& m, int at, std::uint64_t v, int n) {
  // Low byte first: 0x0102 in four bytes is stored as 02 01 00 00. The caller must see that at + n
  // stays within the string.
  for (int i = 0; i < n; ++i) m[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
std::uint64_t getBytes(const std::string& m, int at, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(m[at + i]);
  return v;
}

// User and system time of a process so far, in seconds.
double cpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name stands in brackets and may itself hold spaces or brackets, so counting starts
  // after the last one. What follows is field 3; user and system time are fields 14 and 15, in
  // clock ticks. A process that is gone gives 0.
  auto close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atof(field.c_str());
    if (i == 15) stime = std::atof(field.c_str());
  }
  return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::vector<std::string> words(const char* text) {
  std::vector<std::string> out;
  std::istringstream in(text ? text : "");
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string onPath(const std::string& program) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// The ws relay as a child process on a free port.
class Anchor {
 public:
  bool start() {
    std::string dir = std::string(TESSALIN_SOURCE_DIR) + "/bench/server/anchor";
    if (std::system((dir + "/setup").c_str()) != 0) return false;
    std::string node = onPath("node");
    // Port 0 asks the system for a free one, and the relay's own output line tells which it got:
    // the number after the last colon.
    if (node.empty() || !process_.start({node, dir + "/relay.js", "0"})) return false;
    std::string line = process_.waitForLine("listening on");
    auto colon = line.rfind(':');
    if (colon == std::string::npos) return false;
    port_ = static_cast<unsigned short>(std::atoi(line.c_str() + colon + 1));
    return port_ != 0;
  }
  unsigned short port() const { return port_; }
  int pid() const { return process_.pid(); }
  void stop() { process_.stop(); }

 private:
  match_test::ChildProcess process_;
  unsigned short port_ = 0;
};

// Resident memory of a process; "RssAnon:" for its own (heap, stacks) without the pages of the
// program and libraries it has run.
long residentKiB(int pid, const char* which = "VmRSS:") {
  // A key that is not there, or a process that is gone, gives 0. The key must carry its colon,
  // because the whole first word of a line is compared.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == which) {
      status >> value;
      return value;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

using PlainWs = websocket::stream<tcp::socket>;
using SecureWs = websocket::stream<beast::ssl_stream<tcp::socket>>;

// One simulated player, with exactly one of plain and secure set. Its handlers all run on one
// io_context with one thread, so its fields need no lock; matched is atomic because the
// benchmark's thread polls it meanwhile. The plain counters may be read from outside only once
// that thread has been joined. Handlers hold a shared pointer to it, so a Player must be owned by
// a shared_ptr.
struct Player : std::enable_shared_from_this<Player> {
  Player(net::io_context& ioc, int index, net::ssl::context* tls) : timer(ioc), index(index) {
    if (tls)
      secure = std::make_unique<SecureWs>(ioc, *tls);
    else
      plain = std::make_unique<PlainWs>(ioc);
  }
  std::unique_ptr<PlainWs> plain;
  std::unique_ptr<SecureWs> secure;  // wss://
  template <class F>
  void with(F&& f) {
    if (secure)
      f(*secure);
    else
      f(*plain);
  }
  tcp::socket& socket() { return secure ? secure->next_layer().next_layer() : plain->next_layer(); }
  net::steady_timer timer;
  beast::flat_buffer buffer;
  std::deque<std::string> out;
  bool writing = false;
  int index;
  std::string opponent;
  std::atomic<bool> matched{false}, failed{false};
  std::uint32_t sent = 0, received = 0, lastSeq = 0, reordered = 0;
  bool sending = false;
  std::vector<std::uint32_t> latencyUs;

  void send(std::string frame) {
    // Beast allows one async_write at a time on a stream, so further frames wait in the queue. The
    // front one stays there until its write is done, and appending to a deque does not move it.
    out.push_back(std::move(frame));
    if (!writing) writeNext();
  }
  void writeNext() {
    writing = true;
    with([this](auto& ws) {
      ws.async_write(net::buffer(out.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->writing = false;
        self->out.pop_front();
        if (ec) return void(self->failed = true);
        if (!self->out.empty()) self->writeNext();
      });
    });
  }
  void read() {
    with([this](auto& ws) {
      ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return void(self->failed = true);
        std::string bytes = beast::buffers_to_string(self->buffer.data());
        // Without this the next message would be appended to the one just handled.
        self->buffer.consume(self->buffer.size());
        self->onFrame(bytes);
        self->read();
      });
    });
  }
  void onFrame(const std::string& bytes) {
    if (bytes.empty()) return;
    if (bytes[0] == match::kMatched) {
      auto f = match::decodeServer(bytes);
      if (f) opponent = f->matchedInfo.name;
      matched = true;
    } else if (bytes[0] == match::kRelay && bytes.size() == match::kGameMessageSize) {
      // The opponent took the stamp just before queueing the frame, so the latency covers both
      // clients' own delays as well as the relay.
      std::uint64_t stamp = getBytes(bytes, kStampAt, 8);
      std::uint32_t seq = static_cast<std::uint32_t>(getBytes(bytes, kSeqAt, 4));
      latencyUs.push_back(static_cast<std::uint32_t>((nowNs() - stamp) / 1000));
      // Numbers start at 1. If 1, 3, 2, 4 arrive, only the 2 counts: lastSeq stays at 3, and 4 is
      // in order again. A repeated number counts too.
      if (seq <= lastSeq) ++reordered;
      lastSeq = std::max(lastSeq, seq);
      ++received;
    }
  }
  void tick(Clock::time_point until) {
    // No timer is armed past the end, which is how a player stops sending.
    if (Clock::now() >= until) return void(sending = false);
    std::string m = match_test::progress(0, static_cast<int>(sent % 25));
    putBytes(m, kStampAt, nowNs(), 8);
    putBytes(m, kSeqAt, ++sent, 4);
    send(std::move(m));
    // The next 100 ms run from here, not from the last due time, so a late tick is not made up by
    // a burst. A 30 s run has some 300 messages per player, 600,000 for 2,000 players.
    timer.expires_after(std::chrono::milliseconds(100));
    timer.async_wait([self = shared_from_this(), until](beast::error_code ec) {
      if (!ec) self->tick(until);
    });
  }
};

// Every connection takes a file descriptor here and another in a relay. The limit is raised before
// the relays are started, as child processes inherit it.
void raiseFileLimit() {
  rlimit r{};
  getrlimit(RLIMIT_NOFILE, &r);
  r.rlim_cur = r.rlim_max;
  setrlimit(RLIMIT_NOFILE, &r);
}

// Polls `done` for at most `limit`.
template <class Done>
bool waitFor(Done done, std::chrono::seconds limit) {
  auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

enum class Relay { Match, MatchTls, MatchTwoOnRedis, WsAnchor };

// Starts the relay, connects and pairs all players, then lets them send for the set time and
// gathers the counters. pids, ports and the memory baselines run in step, one entry per relay
// process.
void runLoad(benchmark::State& state, Relay relay) {
  const int servers = relay == Relay::MatchTwoOnRedis ? 2 : 1;
  raiseFileLimit();
  // Rounding down to an even number leaves nobody without an opponent: 2,001 becomes 2,000.
  const int connections = envInt("TESSALIN_LOAD_CONNECTIONS", 2000, 2, 20000) / 2 * 2;
  const int seconds = envInt("TESSALIN_LOAD_SECONDS", 30, 1, 120);
  char dirTemplate[] = "/tmp/tessalin-load-XXXXXX";
  std::string dir = mkdtemp(dirTemplate);

  match_test::RedisServer redis;
  std::vector<std::unique_ptr<match_test::MatchServer>> procs;
  Anchor anchor;
  std::vector<int> pids;
  std::vector<unsigned short> ports;
  if (relay == Relay::WsAnchor) {
    if (!anchor.start()) {
      state.SkipWithError("the ws anchor could not be started (node and bench/server/anchor/setup)");
      return;
    }
    pids.push_back(anchor.pid());
    ports.push_back(anchor.port());
  }
  if (servers > 1 && !redis.start(dir)) {
    state.SkipWithError("redis-server could not be started");
    return;
  }
  // wss://: a throw-away certificate, which the players take as their authority.
  std::unique_ptr<net::ssl::context> tls;
  std::string cert, key;
  if (relay == Relay::MatchTls) {
    if (!match_test::makeCertificate(dir, "load", cert, key)) {
      state.SkipWithError("no certificate (the openssl command)");
      return;
    }
    tls = std::make_unique<net::ssl::context>(net::ssl::context::tls_client);
    tls->load_verify_file(cert);
    tls->set_verify_mode(net::ssl::verify_peer);
  }
  for (int s = 0; relay != Relay::WsAnchor && s < servers; ++s) {
    procs.push_back(std::make_unique<match_test::MatchServer>());
    // Every player comes from 127.0.0.1 here; the cap per address is for the world.
    std::vector<std::string> extra = words(std::getenv("TESSALIN_LOAD_SERVER_ARGS"));
    extra.insert(extra.end(), {"--per-address", "1000000"});
    if (tls) extra.insert(extra.end(), {"--cert", cert, "--key", key});
    if (servers > 1) extra.insert(extra.end(), {"--redis", redis.hostPort()});
    if (!procs.back()->start(dir + "/s" + std::to_string(s) + ".db", extra)) {
      state.SkipWithError("tessalin-match could not be started");
      return;
    }
    pids.push_back(procs.back()->pid());
    ports.push_back(procs.back()->port());
  }
  std::vector<long> baseKiB;
  std::vector<long> baseAnonKiB;
  for (int pid : pids) {
    // Taken with the relays started and no player connected: the zero for all later growth.
    baseKiB.push_back(residentKiB(pid));
    baseAnonKiB.push_back(residentKiB(pid, "RssAnon:"));
  }

  // The client's own threads: four for 2,000 players, one more for each 1,600 beyond 6,400
  // (twelve for 19,000, which four cannot keep sending on time).
  const int threads =
      envInt("TESSALIN_LOAD_CLIENT_THREADS", std::clamp(connections / 1600, 4, 16), 1, 16);
  std::vector<std::unique_ptr<net::io_context>> contexts;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
  for (int t = 0; t < threads; ++t) {
    contexts.push_back(std::make_unique<net::io_context>(1));
    // Without a guard run() could return at once, as a context has no work until something is
    // posted to it.
    guards.push_back(net::make_work_guard(*contexts.back()));
  }
  std::vector<std::thread> pool;
  for (auto& c : contexts) pool.emplace_back([ctx = c.get()] { ctx->run(); });

  std::vector<std::shared_ptr<Player>> players;
  bool ok = true;
  for (int i = 0; i < connections && ok; ++i) {
    // Players go round the threads and the servers in turn: with four threads and two servers,
    // player 5 is on thread 1 and uses ports[1].
    auto p = std::make_shared<Player>(*contexts[i % threads], i, tls.get());
    unsigned short port = ports[i % servers];
    beast::error_code ec;
    p->socket().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    // These calls block, one player after another, and each step is skipped once ec is set.
    // Nothing has been posted for this player yet, so its context's thread does not touch the
    // stream.
    if (!ec && p->secure) p->secure->next_layer().handshake(net::ssl::stream_base::client, ec);
    if (!ec) p->with([&ec](auto& ws) { ws.handshake("127.0.0.1", "/", ec); });
    if (ec) {
      ok = false;
      break;
    }
    // The frames are raw bytes; a text message would have to be valid UTF-8.
    p->with([](auto& ws) { ws.binary(true); });
    std::string name = "load" + std::to_string(i);
    // Sign-in and the request go through the player's own context, like everything after.
    net::post(p->timer.get_executor(), [p, name] {
      p->send(match::hello(name, "kr"));
      p->send(match::simple(match::kQuick));
      p->read();
    });
    players.push_back(p);
  }
  if (!ok || !waitFor([&] {
        return std::all_of(players.begin(), players.end(), [](auto& p) { return p->matched.load(); });
      }, std::chrono::seconds(60))) {
    state.SkipWithError("not every player was matched");
  } else {
    // The body joins the threads and drops the players, so it can run only once; the registrations
    // below ask for one iteration.
    for (auto _ : state) {
      double cpuBefore = 0;
      for (int pid : pids) cpuBefore += cpuSeconds(pid);
      auto start = Clock::now();
      auto until = start + std::chrono::seconds(seconds);
      for (auto& p : players) {
        // Spread the senders over the 100 ms period, in an order unrelated to the order they
        // connected in (as players' strokes are): a relay that puts neighbours in connection
        // order on one thread does not get all of that thread's messages at once.
        const long long slot = (p->index * 7919LL) % connections;
        // With 2,000 players, number 1 has slot 7919 % 2000 = 1919 and starts after 95,950 us,
        // number 2 slot 1838 and 91,900 us.
        auto delay = std::chrono::microseconds(slot * 100000LL / connections);
        net::post(p->timer.get_executor(), [p, delay, until] {
          p->sending = true;
          p->timer.expires_after(delay);
          p->timer.async_wait([p, until](beast::error_code ec) {
            if (!ec) p->tick(until);
          });
        });
      }
      std::this_thread::sleep_until(until - std::chrono::seconds(1));
      std::vector<long> peakKiB;
      for (int pid : pids) peakKiB.push_back(residentKiB(pid));
      std::this_thread::sleep_until(until + std::chrono::seconds(2));  // the last ones land
      // Starting at minus the earlier sum leaves the CPU time used in between, the two seconds of
      // tail included.
      double cpu = -cpuBefore;
      for (int pid : pids) cpu += cpuSeconds(pid);
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

      std::vector<std::uint32_t> all;
      std::uint64_t sent = 0, received = 0, reordered = 0, failed = 0;
      // The latencies and counts carry no lock, so the threads must be gone before they are read.
      // Clearing the pool keeps the joins at the end of the function from touching threads already
      // joined, which would throw.
      for (auto& c : contexts) c->stop();
      for (auto& t : pool) t.join();
      pool.clear();
      for (auto& p : players) {
        all.insert(all.end(), p->latencyUs.begin(), p->latencyUs.end());
        sent += p->sent;
        received += p->received;
        reordered += p->reordered;
        failed += p->failed ? 1 : 0;
      }
      std::sort(all.begin(), all.end());
      // The index is cut, not interpolated: with 600,000 latencies q = 0.99 takes entry 593,999 of
      // the sorted list.
      auto pct = [&](double q) { return all.empty() ? 0.0 : double(all[std::size_t(q * (all.size() - 1))]); };
      long grownKiB = 0;
      for (std::size_t s = 0; s < pids.size(); ++s) grownKiB += peakKiB[s] - baseKiB[s];
      // Every connection closes; what the relay keeps after that, once it has settled.
      for (auto& p : players) {
        // Pending reads in the stopped contexts can still hold their players, so clearing the
        // vector alone would leave those sockets open.
        beast::error_code ignored;
        p->socket().close(ignored);
      }
      players.clear();
      long afterKiB = 0;
      for (int settle = 0; settle < 5; ++settle) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        long now = 0;
        for (std::size_t s = 0; s < pids.size(); ++s) now += residentKiB(pids[s]) - baseKiB[s];
        // Two equal readings a second apart count as settled; the first has nothing to be compared
        // with. After five the last one stands.
        if (settle > 0 && now == afterKiB) break;
        afterKiB = now;
      }
      long afterAnonKiB = 0;
      for (std::size_t s = 0; s < pids.size(); ++s)
        afterAnonKiB += residentKiB(pids[s], "RssAnon:") - baseAnonKiB[s];
      state.counters["connections"] = connections;
      state.counters["messages"] = double(sent);
      state.counters["p50_us"] = pct(0.5);
      state.counters["p99_us"] = pct(0.99);
      state.counters["max_us"] = all.empty() ? 0 : all.back();
      // A message still on its way two seconds after the end counts as lost.
      state.counters["lost"] = double(sent - received);
      state.counters["reordered"] = double(reordered);
      state.counters["dropped_conns"] = double(failed);
      state.counters["KiB_per_conn"] = double(grownKiB) / connections;
      state.counters["KiB_left_after_close"] = double(afterKiB);
      state.counters["anon_KiB_left_after_close"] = double(afterAnonKiB);
      state.counters["cpu_s"] = cpu;
      state.counters["cpu_s_per_M_msgs"] = received ? cpu / (double(received) / 1e6) : 0.0;
    }
  }
  // After a measured run the contexts are stopped and the pool is empty; this serves the case
  // where not every player was matched.
  for (auto& c : contexts) c->stop();
  for (auto& t : pool) t.join();
  players.clear();
  // Servers stop before Redis, so they do not lose it while running, and the folder with their
  // databases goes last.
  for (auto& p : procs) p->stop();
  redis.stop();
  std::string cleanup = "rm -rf '" + dir + "'";
  if (std::system(cleanup.c_str()) != 0) {}
}

void BM_RelayOneServer(benchmark::State& state) { runLoad(state, Relay::Match); }
void BM_RelayOneServerTls(benchmark::State& state) { runLoad(state, Relay::MatchTls); }
void BM_RelayTwoServersOneRedis(benchmark::State& state) { runLoad(state, Relay::MatchTwoOnRedis); }
void BM_RelayWsAnchor(benchmark::State& state) { runLoad(state, Relay::WsAnchor); }

// Manual time reports what runLoad sets: the sending period and its two seconds of tail, without
// set-up and clean-up.
BENCHMARK(BM_RelayOneServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RelayOneServerTls)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RelayTwoServersOneRedis)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RelayWsAnchor)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
