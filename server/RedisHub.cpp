#include "server/RedisHub.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

namespace match {
namespace {

using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

redisContext* connectTo(const std::string& hostPort) {
  auto colon = hostPort.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("--redis takes HOST:PORT");
  std::string host = hostPort.substr(0, colon);
  int port = std::atoi(hostPort.c_str() + colon + 1);
  timeval tv{5, 0};
  redisContext* c = redisConnectWithTimeout(host.c_str(), port, tv);
  if (!c || c->err) {
    std::string why = c ? c->errstr : "out of memory";
    redisFree(c);
    throw std::runtime_error("redis " + hostPort + ": " + why);
  }
  return c;
}

// One blocking connection for commands that need their answer; values always go as
// arguments (%b), never into the command text.
class Commands {
 public:
  explicit Commands(const std::string& hostPort) : c_(connectTo(hostPort)) {}
  ~Commands() { redisFree(c_); }
  Reply run(const char* fmt, ...) {
    std::lock_guard<std::mutex> lock(mutex_);
    va_list ap;
    va_start(ap, fmt);
    void* r = redisvCommand(c_, fmt, ap);
    va_end(ap);
    if (!r) throw std::runtime_error(std::string("redis: ") + c_->errstr);
    Reply reply(static_cast<redisReply*>(r), freeReplyObject);
    if (reply->type == REDIS_REPLY_ERROR) throw std::runtime_error("redis: " + std::string(reply->str));
    return reply;
  }

 private:
  std::mutex mutex_;
  redisContext* c_;
};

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
  if (s.size() < 33 || s[16] != ':') return false;
  a.server = std::strtoull(s.substr(0, 16).c_str(), nullptr, 16);
  a.conn = std::strtoull(s.substr(17, 16).c_str(), nullptr, 16);
  return true;
}

std::string channelOf(std::uint64_t server) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "tessalin:srv:%016llx", static_cast<unsigned long long>(server));
  return buf;
}

const char* kCountScript =
    "if not redis.call('SET', KEYS[1], ARGV[1], 'NX', 'EX', 2592000) then return 0 end "
    "redis.call('HINCRBY', KEYS[2], 'win', 1) "
    "redis.call('HINCRBY', KEYS[3], 'loss', 1) "
    "return 1";
const char* kPopTwoScript =
    "if redis.call('LLEN', KEYS[1]) < 2 then return false end "
    "return {redis.call('LPOP', KEYS[1]), redis.call('LPOP', KEYS[1])}";
const char* kSignOutScript =
    "if redis.call('HGET', KEYS[1], ARGV[1]) == ARGV[2] then redis.call('HDEL', KEYS[1], ARGV[1]) end "
    "return 1";
const char* kQueue = "tessalin:queue";
const char* kOnline = "tessalin:online";

class RedisRecords : public Records {
 public:
  RedisRecords(Commands& redis, SqliteRecords& local) : redis_(redis), local_(local) {}
  Record lookup(const std::string& name) override {
    std::string key = "tessalin:player:" + name;
    Reply r = redis_.run("HMGET %b win loss", key.data(), key.size());
    Record rec;
    if (r->type == REDIS_REPLY_ARRAY && r->elements == 2) {
      rec.win = static_cast<std::uint32_t>(std::strtoul(text(r->element[0]).c_str(), nullptr, 10));
      rec.loss = static_cast<std::uint32_t>(std::strtoul(text(r->element[1]).c_str(), nullptr, 10));
    }
    return rec;
  }
  std::string tokenHash(const std::string& name) override {
    std::string key = "tessalin:player:" + name;
    return text(redis_.run("HGET %b token", key.data(), key.size()).get());
  }
  bool registerName(const std::string& name, const std::string& tokenHash) override {
    std::string key = "tessalin:player:" + name;
    Reply r = redis_.run("HSETNX %b token %b", key.data(), key.size(), tokenHash.data(),
                         tokenHash.size());
    if (r->type != REDIS_REPLY_INTEGER || r->integer != 1) return false;
    local_.registerName(name, tokenHash);  // this server's own copy
    return true;
  }
  bool count(const std::string& matchId, std::uint32_t round, const std::string& winner,
             const std::string& loser) override {
    std::string key = "tessalin:result:" + matchId + ":" + std::to_string(round);
    std::string w = "tessalin:player:" + winner, l = "tessalin:player:" + loser;
    Reply r = redis_.run("EVAL %s 3 %b %b %b %b", kCountScript, key.data(), key.size(), w.data(),
                         w.size(), l.data(), l.size(), winner.data(), winner.size());
    if (r->type != REDIS_REPLY_INTEGER || r->integer != 1) return false;
    local_.count(matchId, round, winner, loser);  // this server's own copy
    return true;
  }
  RankingPage rankings(const RankingQuery& query) override { return local_.rankings(query); }

 private:
  Commands& redis_;
  SqliteRecords& local_;
};

class RedisHub : public Hub {
 public:
  RedisHub(const std::string& hostPort, std::uint64_t seed, SqliteRecords& local)
      : Hub(seed, records_), commands_(hostPort), publisher_(connectTo(hostPort)),
        subscriber_(connectTo(hostPort)), records_(commands_, local) {
    std::string channel = channelOf(serverId());
    void* r = redisCommand(subscriber_, "SUBSCRIBE %b", channel.data(), channel.size());
    if (!r) throw std::runtime_error("redis: cannot subscribe");
    freeReplyObject(r);
    listening_ = std::thread([this] { listen(); });
    publishing_ = std::thread([this] { publish(); });
  }

  ~RedisHub() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    publishing_.join();
    ::shutdown(subscriber_->fd, SHUT_RDWR);  // wakes the blocked read
    listening_.join();
    redisFree(subscriber_);
    redisFree(publisher_);
  }

  void signIn(const std::string& name, Addr at) override {
    std::string a = addrText(at);
    commands_.run("HSET %s %b %b", kOnline, name.data(), name.size(), a.data(), a.size());
  }
  void signOut(const std::string& name, Addr at) override {
    std::string a = addrText(at);
    commands_.run("EVAL %s 1 %s %b %b", kSignOutScript, kOnline, name.data(), name.size(),
                  a.data(), a.size());
  }
  std::optional<Addr> find(const std::string& name) override {
    Reply r = commands_.run("HGET %s %b", kOnline, name.data(), name.size());
    Addr a;
    if (!parseAddr(text(r.get()), a)) return std::nullopt;
    return a;
  }

  void send(Addr to, Event e) override {
    if (to.server == serverId()) return Hub::send(to, std::move(e));
    std::string payload = encodeEvent(to.conn, e);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      outbox_.emplace_back(channelOf(to.server), std::move(payload));
    }
    wake_.notify_one();
  }

  void enqueue(const Waiter& w) override {
    std::string entry = addrText(w.addr) + "|" + w.country + "|" + w.name;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queued_[w.addr.conn] = entry;
    }
    commands_.run("RPUSH %s %b", kQueue, entry.data(), entry.size());
    Reply r = commands_.run("EVAL %s 1 %s", kPopTwoScript, kQueue);
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2) return;
    Waiter a, b;
    if (parseEntry(text(r->element[0]), a) && parseEntry(text(r->element[1]), b))
      makeMatch(a, b);
  }

  bool cancel(Addr at) override {
    std::string entry;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = queued_.find(at.conn);
      if (it == queued_.end()) return false;
      entry = it->second;
      queued_.erase(it);
    }
    Reply r = commands_.run("LREM %s 1 %b", kQueue, entry.data(), entry.size());
    return r->type == REDIS_REPLY_INTEGER && r->integer > 0;
  }

 private:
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

  // Events for this server's connections, in the order they were published.
  void listen() {
    for (;;) {
      void* raw = nullptr;
      if (redisGetReply(subscriber_, &raw) != REDIS_OK || !raw) break;
      Reply r(static_cast<redisReply*>(raw), freeReplyObject);
      if (r->type != REDIS_REPLY_ARRAY || r->elements != 3 || text(r->element[0]) != "message")
        continue;
      std::uint64_t conn = 0;
      Event e;
      if (!decodeEvent(text(r->element[2]), conn, e)) continue;
      Addr to{serverId(), conn};
      Hub::send(to, std::move(e));  // a match for a connection gone bounces to its peer
    }
  }

  // Sends in batches: every PUBLISH queued so far goes out before the replies are read.
  void publish() {
    std::vector<std::pair<std::string, std::string>> batch;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !outbox_.empty(); });
        if (outbox_.empty() && stopping_) return;
        batch.swap(outbox_);
      }
      for (const auto& [channel, payload] : batch)
        redisAppendCommand(publisher_, "PUBLISH %b %b", channel.data(), channel.size(),
                           payload.data(), payload.size());
      for (std::size_t i = 0; i < batch.size(); ++i) {
        void* raw = nullptr;
        if (redisGetReply(publisher_, &raw) != REDIS_OK) {
          std::fprintf(stderr, "tessalin-match: redis publish: %s\n", publisher_->errstr);
          return;
        }
        freeReplyObject(raw);
      }
      batch.clear();
    }
  }

  Commands commands_;
  redisContext* publisher_;
  redisContext* subscriber_;
  RedisRecords records_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<std::pair<std::string, std::string>> outbox_;
  std::unordered_map<std::uint64_t, std::string> queued_;
  std::thread listening_, publishing_;
};

}  // namespace

std::unique_ptr<Hub> makeRedisHub(const std::string& hostPort, std::uint64_t seed,
                                  SqliteRecords& local) {
  return std::make_unique<RedisHub>(hostPort, seed, local);
}

}  // namespace match
