#include "server/RedisHub.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

namespace match {
namespace {

using Clock = std::chrono::steady_clock;
using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

// A command that gets no answer within this long counts as a lost connection.
constexpr timeval kCommandTimeout{1, 0};
constexpr auto kFirstRetry = std::chrono::milliseconds(100);
constexpr auto kLastRetry = std::chrono::milliseconds(1000);

struct Endpoint {
  std::string host;
  int port = 0;
};

Endpoint parseHostPort(const std::string& hostPort) {
  auto colon = hostPort.rfind(':');
  char* end = nullptr;
  long port = colon == std::string::npos ? 0 : std::strtol(hostPort.c_str() + colon + 1, &end, 10);
  if (colon == std::string::npos || colon == 0 || !end || *end || port <= 0 || port > 65535)
    throw std::runtime_error("--redis takes HOST:PORT, not " + hostPort);
  return Endpoint{hostPort.substr(0, colon), static_cast<int>(port)};
}

// A connection with the command time-out, or null with the reason.
redisContext* connectTo(const Endpoint& at, std::string& why) {
  redisContext* c = redisConnectWithTimeout(at.host.c_str(), at.port, kCommandTimeout);
  if (!c || c->err) {
    why = c ? c->errstr : "out of memory";
    redisFree(c);
    return nullptr;
  }
  redisSetTimeout(c, kCommandTimeout);
  return c;
}

// One command; null when the connection failed (c->err says why). Values always go as
// arguments (%b), never into the command text.
Reply command(redisContext* c, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  void* r = redisvCommand(c, fmt, ap);
  va_end(ap);
  return Reply(static_cast<redisReply*>(r), freeReplyObject);
}

Reply nextReply(redisContext* c) {
  void* raw = nullptr;
  if (redisGetReply(c, &raw) != REDIS_OK) raw = nullptr;
  return Reply(static_cast<redisReply*>(raw), freeReplyObject);
}

std::string text(const redisReply* r) {
  return r && r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string();
}

std::string addrText(Addr a) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%016llx:%016llx", static_cast<unsigned long long>(a.server),
                static_cast<unsigned long long>(a.conn));
  return buf;
}

bool parseAddr(const std::string& s, Addr& a) {
  if (s.size() != 33 || s[16] != ':') return false;
  std::string server = s.substr(0, 16), conn = s.substr(17, 16);
  char* end = nullptr;
  a.server = std::strtoull(server.c_str(), &end, 16);
  if (*end) return false;
  a.conn = std::strtoull(conn.c_str(), &end, 16);
  return !*end;
}

std::string channelOf(std::uint64_t server) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "tessalin:srv:%016llx", static_cast<unsigned long long>(server));
  return buf;
}

std::string presenceKey(const std::string& name) { return "tessalin:online:" + name; }

const char* kQueue = "tessalin:queue";
const char* kPresencePrefix = "tessalin:online:";
const char* kChannelPrefix = "tessalin:srv:";

// The two oldest waiters still present: an entry whose presence expired (its server stopped
// renewing it) or whose server no longer listens is a ghost and is dropped. Bounded by the
// queue's length; fewer than two go back to the head in their order.
const char* kPopTwoScript = R"lua(
local got = {}
local n = redis.call('LLEN', KEYS[1])
for i = 1, n do
  if #got == 2 then break end
  local e = redis.call('LPOP', KEYS[1])
  if not e then break end
  local bar1 = string.find(e, '|', 1, true)
  local bar2 = bar1 and string.find(e, '|', bar1 + 1, true)
  if bar2 then
    local addr = string.sub(e, 1, bar1 - 1)
    local name = string.sub(e, bar2 + 1)
    local srv = string.sub(addr, 1, 16)
    if redis.call('GET', ARGV[1] .. name) == addr and
       redis.call('PUBSUB', 'NUMSUB', ARGV[2] .. srv)[2] > 0 then
      got[#got + 1] = e
    end
  end
end
if #got < 2 then
  for i = #got, 1, -1 do redis.call('LPUSH', KEYS[1], got[i]) end
  return false
end
return got
)lua";
// A player signed in on a server that still listens; a dead server's players are not found
// even before their presence runs out.
const char* kFindScript =
    "local a = redis.call('GET', KEYS[1]) "
    "if not a then return false end "
    "if redis.call('PUBSUB', 'NUMSUB', ARGV[1] .. string.sub(a, 1, 16))[2] == 0 then return false end "
    "return a";
// Presence is this connection's, renewed, unless someone signed in under the name since.
const char* kRenewScript =
    "local v = redis.call('GET', KEYS[1]) "
    "if v == false or v == ARGV[1] then redis.call('SET', KEYS[1], ARGV[1], 'EX', ARGV[2]) end "
    "return 1";
const char* kSignOutScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end return 1";
// A waiter lost with a Redis that restarted empty goes back in the queue.
const char* kRequeueScript =
    "if redis.call('LPOS', KEYS[1], ARGV[1]) == false then redis.call('RPUSH', KEYS[1], ARGV[1]) end "
    "return 1";

class RedisHub : public Hub {
 public:
  RedisHub(const RedisOptions& options, std::uint64_t seed, Records& records)
      : Hub(seed, records), hostPort_(options.hostPort), at_(parseHostPort(options.hostPort)),
        ttl_(options.presenceSeconds), channel_(channelOf(serverId())) {
    worker_ = std::thread([this] { work(); });
    listener_ = std::thread([this] { listen(); });
    // A server that says it is listening takes players at once, unless Redis is not there;
    // then it starts all the same and takes them once Redis comes.
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::seconds(2), [this] { return commandsUp_ && listening_; });
  }

  ~RedisHub() override { stop(); }

  void stop() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
      if (subscriber_) ::shutdown(subscriber_->fd, SHUT_RDWR);  // wakes the blocked read
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (listener_.joinable()) listener_.join();
  }

  void signIn(const std::string& name, Addr at, std::function<void(bool)> done) override {
    post([this, name, at, done](redisContext* c) {
      if (!c || !listening_) return done(false);
      std::string key = presenceKey(name), a = addrText(at), ttl = std::to_string(ttl_);
      Reply r = command(c, "SET %b %b EX %b", key.data(), key.size(), a.data(), a.size(),
                        ttl.data(), ttl.size());
      if (!r || r->type == REDIS_REPLY_ERROR) return done(false);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        online_[name] = at;
      }
      done(true);
    });
  }

  void signOut(const std::string& name, Addr at) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = online_.find(name);
      if (it == online_.end() || !(it->second == at)) return;
      online_.erase(it);
    }
    post([name, at](redisContext* c) {
      if (!c) return;  // expires by itself
      std::string key = presenceKey(name), a = addrText(at);
      command(c, "EVAL %s 1 %b %b", kSignOutScript, key.data(), key.size(), a.data(), a.size());
    });
  }

  void find(const std::string& name, std::function<void(std::optional<Addr>)> done) override {
    post([name, done](redisContext* c) {
      if (!c) return done(std::nullopt);
      std::string key = presenceKey(name);
      Reply r = command(c, "EVAL %s 1 %b %s", kFindScript, key.data(), key.size(), kChannelPrefix);
      Addr a;
      if (!r || !parseAddr(text(r.get()), a)) return done(std::nullopt);
      done(a);
    });
  }

  void send(Addr to, Event e) override {
    if (to.server == serverId()) return Hub::send(to, std::move(e));
    Outgoing out{to, {}, encodeEvent(to.conn, e)};
    if (e.type == EventType::Matched || e.type == EventType::Challenge) out.event = std::move(e);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      outbox_.push_back(std::move(out));
    }
    wake_.notify_one();
  }

  void enqueue(const Waiter& w) override {
    std::string entry = addrText(w.addr) + "|" + w.country + "|" + w.name;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queued_[w.addr.conn] = entry;
    }
    // While Redis is away the waiter is kept here and queued again once it is back.
    post([this, entry](redisContext* c) {
      if (!c) return;
      command(c, "RPUSH %s %b", kQueue, entry.data(), entry.size());
      matchWaiters(c);
    });
  }

  void cancel(Addr at, std::function<void(bool)> done) override {
    post([this, at, done](redisContext* c) {
      std::string entry;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = queued_.find(at.conn);
        if (it == queued_.end()) return done(false);  // matched meanwhile
        entry = it->second;
        if (!c) {
          queued_.erase(it);  // a match made from a stale copy is bounced
          return done(true);
        }
      }
      Reply r = command(c, "LREM %s 1 %b", kQueue, entry.data(), entry.size());
      bool removed = r && r->type == REDIS_REPLY_INTEGER && r->integer > 0;
      if (removed) {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.erase(at.conn);
      }
      done(removed);
    });
  }

 private:
  using Job = std::function<void(redisContext*)>;  // null while Redis is away
  struct Outgoing {
    Addr to;
    std::optional<Event> event;  // kept when the sender must hear that nobody got it
    std::string payload;
  };

  void post(Job job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!stopping_) {
        jobs_.push_back(std::move(job));
        job = nullptr;
      }
    }
    if (job) return job(nullptr);
    wake_.notify_one();
  }

  // Said once per outage, by whichever connection notices first.
  void reportDown(const std::string& why) {
    if (down_.exchange(true)) return;
    std::fprintf(stderr, "tessalin-match: redis %s: %s; sign-ins are refused until it is back\n",
                 hostPort_.c_str(), why.c_str());
  }
  void reportUpIfBoth() {
    if (commandsUp_ && listening_ && down_.exchange(false))
      std::fprintf(stderr, "tessalin-match: redis %s: back\n", hostPort_.c_str());
  }

  // Takes the jobs, the outbox and the heartbeat, in that order, on one connection that is
  // made again with back-off whenever it fails.
  void work() {
    redisContext* c = nullptr;
    auto retry = kFirstRetry;
    auto nextTry = Clock::now();
    auto nextBeat = Clock::now();
    const auto beat = std::chrono::milliseconds(ttl_ * 1000 / 3);
    std::deque<Job> jobs;
    std::vector<Outgoing> outbox;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        auto until = c ? nextBeat : std::min(nextTry, nextBeat);
        wake_.wait_until(lock, until, [this] { return stopping_ || !jobs_.empty() || !outbox_.empty(); });
        if (stopping_ && jobs_.empty() && outbox_.empty()) break;
        jobs.swap(jobs_);
        outbox.swap(outbox_);
      }
      // The subscription failed: this connection went with the same Redis, most likely.
      if (resetCommands_.exchange(false) && c) {
        redisFree(c);
        c = nullptr;
        nextTry = Clock::now();
      }
      if (!c && Clock::now() >= nextTry) {
        std::string why;
        c = connectTo(at_, why);
        if (c) {
          retry = kFirstRetry;
          {
            std::lock_guard<std::mutex> lock(mutex_);
            commandsUp_ = true;
          }
          wake_.notify_all();
          nextBeat = Clock::now();  // puts our players and waiters back at once
        } else {
          reportDown(why);
          nextTry = Clock::now() + retry;
          retry = std::min(retry * 2, kLastRetry);
        }
      }
      if (c) publish(c, outbox);
      outbox.clear();
      for (auto& job : jobs) {
        try {
          job(c);
        } catch (const std::exception& e) {
          std::fprintf(stderr, "tessalin-match: redis: %s\n", e.what());
        }
        if (c && c->err) c = lose(c);
      }
      jobs.clear();
      if (c && Clock::now() >= nextBeat) {
        heartbeat(c);
        if (c->err) c = lose(c);
        nextBeat = Clock::now() + beat;
        if (c) reportUpIfBoth();
      }
      if (!c && nextTry < Clock::now()) nextTry = Clock::now() + retry;
    }
    if (c) {
      goodbye(c);
      redisFree(c);
    }
  }

  redisContext* lose(redisContext* c) {
    reportDown(c->errstr);
    commandsUp_ = false;
    redisFree(c);
    return nullptr;
  }

  // Every PUBLISH queued so far goes out before the replies are read. An event that reached
  // no server (the addressee's server is gone) is bounced like a local one.
  void publish(redisContext* c, std::vector<Outgoing>& outbox) {
    for (const auto& o : outbox) {
      std::string channel = channelOf(o.to.server);
      redisAppendCommand(c, "PUBLISH %b %b", channel.data(), channel.size(), o.payload.data(),
                         o.payload.size());
    }
    for (auto& o : outbox) {
      Reply r = nextReply(c);
      if (!r) return;  // the caller sees c->err
      if (r->type == REDIS_REPLY_INTEGER && r->integer == 0 && o.event) bounce(o.to, *o.event);
    }
  }

  // Renews our players' presence (setting it again after a Redis that lost it), queues again
  // the waiters it lost, then tries to match them.
  void heartbeat(redisContext* c) {
    std::vector<std::pair<std::string, Addr>> online;
    std::vector<std::string> queued;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      online.assign(online_.begin(), online_.end());
      for (auto& [conn, entry] : queued_) queued.push_back(entry);
    }
    std::string ttl = std::to_string(ttl_);
    for (const auto& [name, at] : online) {
      std::string key = presenceKey(name), a = addrText(at);
      redisAppendCommand(c, "EVAL %s 1 %b %b %b", kRenewScript, key.data(), key.size(), a.data(),
                         a.size(), ttl.data(), ttl.size());
    }
    for (const auto& entry : queued)
      redisAppendCommand(c, "EVAL %s 1 %s %b", kRequeueScript, kQueue, entry.data(), entry.size());
    for (std::size_t i = 0; i < online.size() + queued.size(); ++i)
      if (!nextReply(c)) return;
    if (!queued.empty()) matchWaiters(c);
  }

  // Pairs waiters while two are there; bounded, the next heartbeat goes on.
  void matchWaiters(redisContext* c) {
    for (int i = 0; i < 64; ++i) {
      Reply r = command(c, "EVAL %s 1 %s %s %s", kPopTwoScript, kQueue, kPresencePrefix,
                        kChannelPrefix);
      if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2) return;
      Waiter a, b;
      if (parseEntry(text(r->element[0]), a) && parseEntry(text(r->element[1]), b))
        makeMatch(a, b);
    }
  }

  // A stopping server takes its players and waiters out at once rather than after the TTL.
  void goodbye(redisContext* c) {
    std::vector<std::pair<std::string, Addr>> online;
    std::vector<std::string> queued;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      online.assign(online_.begin(), online_.end());
      for (auto& [conn, entry] : queued_) queued.push_back(entry);
    }
    for (const auto& [name, at] : online) {
      std::string key = presenceKey(name), a = addrText(at);
      redisAppendCommand(c, "EVAL %s 1 %b %b", kSignOutScript, key.data(), key.size(), a.data(),
                         a.size());
    }
    for (const auto& entry : queued)
      redisAppendCommand(c, "LREM %s 1 %b", kQueue, entry.data(), entry.size());
    for (std::size_t i = 0; i < online.size() + queued.size(); ++i)
      if (!nextReply(c)) return;
  }

  bool parseEntry(const std::string& s, Waiter& w) {
    auto bar1 = s.find('|');
    auto bar2 = bar1 == std::string::npos ? bar1 : s.find('|', bar1 + 1);
    if (bar2 == std::string::npos || !parseAddr(s.substr(0, bar1), w.addr)) return false;
    w.country = s.substr(bar1 + 1, bar2 - bar1 - 1);
    w.name = s.substr(bar2 + 1);
    if (w.addr.server == serverId()) {
      std::lock_guard<std::mutex> lock(mutex_);
      queued_.erase(w.addr.conn);
    }
    return true;
  }

  // Events for this server's connections, in the order they were published; the subscription
  // is made again whenever its connection fails.
  void listen() {
    auto retry = kFirstRetry;
    for (;;) {
      std::string why;
      redisContext* s = connectTo(at_, why);
      if (s) {
        redisSetTimeout(s, timeval{0, 0});  // waits for events as long as it takes
        Reply r = command(s, "SUBSCRIBE %b", channel_.data(), channel_.size());
        if (!r) {
          why = s->errstr;
          redisFree(s);
          s = nullptr;
        }
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
          if (s) redisFree(s);
          return;
        }
        subscriber_ = s;
      }
      if (s) {
        retry = kFirstRetry;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          listening_ = true;
        }
        wake_.notify_all();
        reportUpIfBoth();
        why = receive(s);
        listening_ = false;
        commandsUp_ = false;
        resetCommands_ = true;
        wake_.notify_all();
        std::lock_guard<std::mutex> lock(mutex_);
        subscriber_ = nullptr;
        redisFree(s);
        if (stopping_) return;
      }
      reportDown(why);
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait_for(lock, retry, [this] { return stopping_; });
      if (stopping_) return;
      retry = std::min(retry * 2, kLastRetry);
    }
  }

  std::string receive(redisContext* s) {
    for (;;) {
      Reply r = nextReply(s);
      if (!r) return s->errstr;
      if (r->type != REDIS_REPLY_ARRAY || r->elements != 3 || text(r->element[0]) != "message")
        continue;
      std::uint64_t conn = 0;
      Event e;
      if (!decodeEvent(text(r->element[2]), conn, e)) continue;
      Hub::send(Addr{serverId(), conn}, std::move(e));  // a match for a connection gone bounces
    }
  }

  const std::string hostPort_;
  const Endpoint at_;
  const int ttl_;
  const std::string channel_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::deque<Job> jobs_;
  std::vector<Outgoing> outbox_;
  std::unordered_map<std::string, Addr> online_;           // our players, renewed
  std::unordered_map<std::uint64_t, std::string> queued_;  // our waiters' queue entries
  redisContext* subscriber_ = nullptr;
  std::atomic<bool> commandsUp_{false}, listening_{false}, down_{false}, resetCommands_{false};
  std::thread worker_, listener_;
};

// Records in Redis, on the records writer's thread, with a connection made again on failure.
class RedisStore : public RecordStore {
 public:
  RedisStore(const std::string& hostPort, std::unique_ptr<RecordStore> local)
      : at_(parseHostPort(hostPort)), local_(std::move(local)) {}
  ~RedisStore() override { redisFree(c_); }

  std::vector<Record> lookup(const std::vector<std::string>& names) override {
    std::vector<Record> out;
    for (const auto& name : names) {
      std::string key = "tessalin:player:" + name;
      Reply r = run("HMGET %b win loss", key.data(), key.size());
      Record rec;
      if (r->type == REDIS_REPLY_ARRAY && r->elements == 2) {
        rec.win = static_cast<std::uint32_t>(std::strtoul(text(r->element[0]).c_str(), nullptr, 10));
        rec.loss = static_cast<std::uint32_t>(std::strtoul(text(r->element[1]).c_str(), nullptr, 10));
      }
      out.push_back(rec);
    }
    return out;
  }

  void count(const std::vector<Outcome>& outcomes) override {
    static const char* script =
        "if not redis.call('SET', KEYS[1], ARGV[1], 'NX', 'EX', 2592000) then return 0 end "
        "redis.call('HINCRBY', KEYS[2], 'win', 1) "
        "redis.call('HINCRBY', KEYS[3], 'loss', 1) "
        "return 1";
    std::vector<Outcome> ours;
    for (const auto& o : outcomes) {
      std::string key = "tessalin:result:" + o.matchId + ":" + std::to_string(o.round);
      std::string w = "tessalin:player:" + o.winner, l = "tessalin:player:" + o.loser;
      Reply r = run("EVAL %s 3 %b %b %b %b", script, key.data(), key.size(), w.data(), w.size(),
                    l.data(), l.size(), o.winner.data(), o.winner.size());
      if (r->type == REDIS_REPLY_INTEGER && r->integer == 1) ours.push_back(o);
    }
    if (!ours.empty()) local_->count(ours);  // this server's own copy
  }

  // From this server's own copy: the rounds it counted.
  RankingPage rankings(const RankingQuery& query) override { return local_->rankings(query); }

  // Accounts are shared: a name registered through one server signs in through any.
  std::string tokenHash(const std::string& name) override {
    std::string key = "tessalin:player:" + name;
    return text(run("HGET %b token", key.data(), key.size()).get());
  }
  bool registerName(const std::string& name, const std::string& tokenHash) override {
    std::string key = "tessalin:player:" + name;
    Reply r = run("HSETNX %b token %b", key.data(), key.size(), tokenHash.data(), tokenHash.size());
    if (r->type != REDIS_REPLY_INTEGER || r->integer != 1) return false;
    local_->registerName(name, tokenHash);  // this server's own copy
    return true;
  }

 private:
  Reply run(const char* fmt, ...) {
    if (!c_) {
      std::string why;
      c_ = connectTo(at_, why);
      if (!c_) throw std::runtime_error("redis: " + why);
    }
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    Reply r(static_cast<redisReply*>(redisvCommand(c_, fmt, ap)), freeReplyObject);
    va_end(ap);
    if (!r) {
      // A connection left over from a Redis that restarted: once more on a fresh one.
      redisFree(c_);
      std::string why;
      c_ = connectTo(at_, why);
      if (c_) r.reset(static_cast<redisReply*>(redisvCommand(c_, fmt, again)));
      if (!r && c_) why = c_->errstr;
    }
    va_end(again);
    if (!r) {
      std::string why = c_ ? c_->errstr : "cannot connect";
      redisFree(c_);
      c_ = nullptr;
      throw std::runtime_error("redis: " + why);
    }
    if (r->type == REDIS_REPLY_ERROR) throw std::runtime_error("redis: " + std::string(r->str));
    return r;
  }

  Endpoint at_;
  std::unique_ptr<RecordStore> local_;
  redisContext* c_ = nullptr;
};

}  // namespace

std::unique_ptr<Hub> makeRedisHub(const RedisOptions& options, std::uint64_t seed,
                                  Records& records) {
  return std::make_unique<RedisHub>(options, seed, records);
}

std::unique_ptr<RecordStore> makeRedisStore(const std::string& hostPort,
                                            std::unique_ptr<RecordStore> local) {
  return std::make_unique<RedisStore>(hostPort, std::move(local));
}

}  // namespace match
