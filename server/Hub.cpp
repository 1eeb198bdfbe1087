#include "server/Hub.h"

#include <cstdio>

namespace match {
namespace {

void put64(std::string& out, std::uint64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}
void putText(std::string& out, const std::string& s) {
  std::uint32_t n = static_cast<std::uint32_t>(s.size());
  put64(out, n);
  out += s;
}

struct In {
  const std::string& s;
  std::size_t pos = 0;
  bool ok = true;
  std::uint64_t u64() {
    if (pos + 8 > s.size()) return ok = false, 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | static_cast<std::uint8_t>(s[pos++]);
    return v;
  }
  std::string text() {
    std::uint64_t n = u64();
    if (!ok || n > s.size() - pos) return ok = false, std::string();
    std::string t = s.substr(pos, n);
    pos += n;
    return t;
  }
};

}  // namespace

std::string encodeEvent(std::uint64_t toConn, const Event& e) {
  std::string out;
  out += static_cast<char>(e.type);
  put64(out, toConn);
  put64(out, e.from.server);
  put64(out, e.from.conn);
  putText(out, e.matchId);
  put64(out, e.round);
  // The match data travels in its client form; the frame codec already checks it.
  putText(out, e.type == EventType::Matched ? matched(e.info) : std::string());
  putText(out, e.message);
  putText(out, e.name);
  return out;
}

bool decodeEvent(const std::string& bytes, std::uint64_t& toConn, Event& e) {
  if (bytes.empty()) return false;
  In in{bytes};
  in.pos = 1;
  std::uint8_t type = static_cast<std::uint8_t>(bytes[0]);
  if (type < static_cast<std::uint8_t>(EventType::Matched) ||
      type > static_cast<std::uint8_t>(EventType::Replaced))
    return false;
  e.type = static_cast<EventType>(type);
  toConn = in.u64();
  e.from.server = in.u64();
  e.from.conn = in.u64();
  e.matchId = in.text();
  std::uint64_t round = in.u64();
  e.round = static_cast<std::uint32_t>(round);
  std::string info = in.text();
  e.message = in.text();
  e.name = in.text();
  if (!in.ok || in.pos != bytes.size() || round > 0xffffffffu) return false;
  if (e.type != EventType::Matched && !info.empty()) return false;
  if (e.type == EventType::Matched) {
    auto f = decodeServer(info);
    if (!f || f->type != kMatched) return false;
    e.info = f->matchedInfo;
  }
  return true;
}

Hub::Hub(std::uint64_t seed, Records& records)
    : records_(records), offsets_(static_cast<std::uint32_t>(seed)) {
  std::random_device rd;
  ids_.seed((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
  serverId_ = ids_() | 1;  // never 0
}

Addr Hub::newAddr() {
  std::lock_guard<std::mutex> lock(mutex_);
  return Addr{serverId_, nextConn_++};
}

void Hub::attach(std::uint64_t conn, std::weak_ptr<EventSink> sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  sessions_[conn] = std::move(sink);
}

void Hub::detach(std::uint64_t conn) {
  std::lock_guard<std::mutex> lock(mutex_);
  sessions_.erase(conn);
}

void Hub::signIn(const std::string& name, Addr at) {
  std::lock_guard<std::mutex> lock(mutex_);
  names_[name] = at;
}

void Hub::signOut(const std::string& name, Addr at) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = names_.find(name);
  if (it != names_.end() && it->second == at) names_.erase(it);
}

std::optional<Addr> Hub::find(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = names_.find(name);
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

bool Hub::deliverLocal(std::uint64_t conn, Event e) {
  std::shared_ptr<EventSink> sink;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(conn);
    if (it != sessions_.end()) sink = it->second.lock();
  }
  if (!sink) return false;
  sink->deliver(std::move(e));
  return true;
}

void Hub::send(Addr to, Event e) {
  if (deliverLocal(to.conn, e)) return;
  if (e.type == EventType::Matched) {
    // The match was made for someone who has gone: tell the other side at once.
    Event left;
    left.type = EventType::Left;
    left.from = to;
    left.matchId = e.matchId;
    send(e.from, std::move(left));
  } else if (e.type == EventType::Challenge) {
    // A challenge to someone gone is not left waiting for an answer.
    Event none;
    none.type = EventType::Unanswered;
    none.from = to;
    send(e.from, std::move(none));
  }
}

void Hub::enqueue(const Waiter& w) {
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.push_back(w);
  if (queue_.size() < 2) return;
  Waiter a = queue_.front();
  queue_.pop_front();
  Waiter b = queue_.front();
  queue_.pop_front();
  lock.unlock();
  makeMatch(a, b);
}

bool Hub::cancel(Addr at) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = queue_.begin(); it != queue_.end(); ++it)
    if (it->addr == at) {
      queue_.erase(it);
      return true;
    }
  return false;
}

Offsets Hub::chooseOffsets() {
  std::lock_guard<std::mutex> lock(mutex_);
  Offsets o;
  std::uniform_int_distribution<int> pick(0, kLevelOffsets - 1);
  for (auto& s : o.stage) s = static_cast<std::uint16_t>(pick(offsets_));
  return o;
}

std::string Hub::newMatchId() {
  std::lock_guard<std::mutex> lock(mutex_);
  char id[33];
  std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(ids_()),
                static_cast<unsigned long long>(ids_()));
  return id;
}

void Hub::makeMatch(const Waiter& a, const Waiter& b) {
  Offsets offsets = chooseOffsets();
  std::string id = newMatchId();
  Record ra, rb;
  try {
    ra = records_.lookup(a.name);
    rb = records_.lookup(b.name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessalin-match: records: %s\n", e.what());
  }
  Event toA;
  toA.type = EventType::Matched;
  toA.from = b.addr;
  toA.matchId = id;
  toA.info = MatchedInfo{0, offsets, rb, b.country, b.name};
  Event toB = toA;
  toB.from = a.addr;
  toB.info = MatchedInfo{1, offsets, ra, a.country, a.name};
  send(a.addr, std::move(toA));
  send(b.addr, std::move(toB));
}

}  // namespace match
