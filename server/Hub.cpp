/*
 * Links the sessions of one server process: it maps connection numbers to sinks and names to
 * addresses, delivers events, and pairs quick-match waiters. A waiter goes from enqueue or
 * pairOverdue to makeMatch, which looks up both records and sends each player a Matched event
 * through send and deliverLocal. One mutex, which cannot be locked twice by the same thread,
 * guards the maps, the queue and both random generators, so callbacks, sink calls and makeMatch
 * run after it is released. encodeEvent and decodeEvent share one byte layout and must change
 * together.
 */
#include "server/Hub.h"

#include <algorithm>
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

// Reads back what put64 and putText wrote. A failed read clears ok, which nothing sets again, so
// the caller can read all the fields and test ok once at the end.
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
    // pos stays within s.size(), so this subtraction cannot wrap, whereas pos + n could for a huge
    // n.
    if (!ok || n > s.size() - pos) return ok = false, std::string();
    std::string t = s.substr(pos, n);
    pos += n;
    return t;
  }
};

}  // namespace

// The order of the fields is the format. An event with empty texts and no info takes 65 bytes: the
// type, four numbers and four lengths of eight bytes each. A 32-character match id makes it 97.
std::string encodeEvent(std::uint64_t toConn, const Event& e) {
  std::string out;
  out += static_cast<char>(e.type);
  put64(out, toConn);
  put64(out, e.from.server);
  put64(out, e.from.conn);
  putText(out, e.matchId);
  put64(out, e.round);
  // The match data and a new round's offsets travel in their client form; the frame codec
  // already checks them.
  putText(out, e.type == EventType::Matched   ? matched(e.info)
               : e.type == EventType::Restart ? restart(e.info.offsets)
                                              : std::string());
  putText(out, e.message);
  putText(out, e.name);
  return out;
}

// On false, toConn and e may already be partly overwritten, so the caller must not use them.
bool decodeEvent(const std::string& bytes, std::uint64_t& toConn, Event& e) {
  if (bytes.empty()) return false;
  In in{bytes};
  in.pos = 1;
  std::uint8_t type = static_cast<std::uint8_t>(bytes[0]);
  if (type == 0) return false;
  e.type = static_cast<EventType>(type);  // any kind: a newer server's reaches its session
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
  if (e.type == EventType::Matched) {
    auto f = decodeServer(info);
    if (!f || f->type != kMatched) return false;
    e.info = f->matchedInfo;
  } else if (e.type == EventType::Restart) {
    auto f = decodeServer(info);
    if (!f || f->type != kRestart) return false;
    e.info.offsets = f->offsets;
  } else if (!info.empty()) {
    return false;
  }
  return true;
}

// The low 32 bits of the seed fix the sequence of offsets. Match ids and the server id come from
// ids_, seeded from std::random_device, so they do not follow the seed.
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

// Null for an unknown number and also for a session that is destroyed but not yet detached. The
// shared_ptr keeps the sink alive once the lock is released.
std::shared_ptr<EventSink> Hub::sinkOf(std::uint64_t conn) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(conn);
  return it == sessions_.end() ? nullptr : it->second.lock();
}

std::size_t Hub::attached() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sessions_.size();
}

std::vector<std::shared_ptr<EventSink>> Hub::sessions() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<EventSink>> all;
  for (auto& [conn, weak] : sessions_)
    if (auto s = weak.lock()) all.push_back(std::move(s));
  return all;
}

// The latest sign-in wins: it overwrites the address of an earlier connection under the same name.
void Hub::signIn(const std::string& name, Addr at, std::function<void(bool)> done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    names_[name] = at;
  }
  done(true);
}

// Erases the name only while it still points to this connection. If connection 5 signs in, 9 takes
// the name over and 5 then signs out, 9 can still be found.
void Hub::signOut(const std::string& name, Addr at) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = names_.find(name);
  if (it != names_.end() && it->second == at) names_.erase(it);
}

void Hub::find(const std::string& name, std::function<void(std::optional<Addr>)> done) {
  std::optional<Addr> found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = names_.find(name);
    if (it != names_.end()) found = it->second;
  }
  done(found);
}

bool Hub::deliverLocal(std::uint64_t conn, Event e) {
  std::shared_ptr<EventSink> sink = sinkOf(conn);
  if (!sink) return false;
  sink->deliver(std::move(e));
  return true;
}

// The Left event sent here is not bounceable itself, so two players who are both gone cannot cause
// an endless exchange.
void Hub::bounce(Addr gone, const Event& e) {
  if (e.type != EventType::Matched && e.type != EventType::Challenge) return;
  // A match made for someone who has gone, or a challenge to them: the other side hears at
  // once. A challenge's answer carries no match id.
  Event left;
  left.type = EventType::Left;
  left.from = gone;
  left.matchId = e.matchId;
  send(e.from, std::move(left));
}

void Hub::send(Addr to, Event e) {
  if (to.server != serverId_) return;  // a lone server has no other
  Event copy;
  bool bounceable = e.type == EventType::Matched || e.type == EventType::Challenge;
  // The event is moved into deliverLocal even when nobody is there, so what bounce needs is copied
  // first.
  if (bounceable) copy = e;
  if (!deliverLocal(to.conn, std::move(e)) && bounceable) bounce(to, copy);
}

void Hub::setPairing(std::chrono::milliseconds pairWait,
                     std::function<void(std::chrono::steady_clock::time_point)> wakeAt) {
  std::lock_guard<std::mutex> lock(mutex_);
  pairWait_ = pairWait;
  wakeAt_ = std::move(wakeAt);
}

void Hub::enqueue(const Waiter& w) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Read under the lock, so the since values never fall along the queue and its front has waited
  // longest.
  const auto now = std::chrono::steady_clock::now();
  // The oldest goes first once its wait is over; before that, a partner on the same thread.
  auto partner = queue_.end();
  if (!queue_.empty() && now - queue_.front().since >= pairWait_)
    partner = queue_.begin();
  else
    partner = std::find_if(queue_.begin(), queue_.end(),
                           [&](const Waiter& q) { return q.home == w.home; });
  if (partner != queue_.end()) {
    Waiter a = std::move(*partner);
    queue_.erase(partner);
    // makeMatch locks the mutex again, so it has to be free by then.
    lock.unlock();
    return makeMatch(a, w);
  }
  queue_.push_back(w);
  queue_.back().since = now;
  if (queue_.size() < 2 || !wakeAt_) return;
  // Two wait on different threads: they are paired when the older one's wait is over, unless
  // a partner comes for either before.
  auto due = queue_.front().since + pairWait_;
  // wakeAt_ is guarded by the mutex but called without it, hence the copy.
  auto wake = wakeAt_;
  lock.unlock();
  wake(due);
}

// Takes the pairs out under the lock and makes the matches after it. With a wait of 200 ms and
// waiters A (home 0, 250 ms), B (home 1, 150 ms) and C (home 0, 50 ms), A gets C, B stays queued
// and the result is max.
std::chrono::steady_clock::time_point Hub::pairOverdue() {
  std::vector<std::pair<Waiter, Waiter>> pairs;
  auto next = std::chrono::steady_clock::time_point::max();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    while (queue_.size() >= 2 && now - queue_.front().since >= pairWait_) {
      Waiter a = std::move(queue_.front());
      queue_.pop_front();
      auto b = std::find_if(queue_.begin(), queue_.end(),
                            [&](const Waiter& q) { return q.home == a.home; });
      if (b == queue_.end()) b = queue_.begin();
      pairs.emplace_back(std::move(a), std::move(*b));
      queue_.erase(b);
    }
    if (queue_.size() >= 2) next = queue_.front().since + pairWait_;
  }
  for (const auto& [a, b] : pairs) makeMatch(a, b);
  return next;
}

// The answer is false too when the waiter has already been taken out for a match, so a Matched
// event may still follow.
void Hub::cancel(Addr at, std::function<void(bool)> done) {
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
      if (it->addr == at) {
        queue_.erase(it);
        found = true;
        break;
      }
  }
  done(found);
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
  // Drawn once and captured by the callback, so both sides play the same offsets under the same
  // id.
  Offsets offsets = chooseOffsets();
  std::string id = newMatchId();
  // The records come from the writer, behind any result still being written.
  records_.lookup({a.name, b.name}, [this, a, b, offsets, id](std::vector<Record> r) {
    // The records follow the order of the names asked for: r[0] is a's and r[1] is b's, and each
    // side is sent the other's. a and b are captured by copy because the callback may run after
    // the caller's waiters are gone.
    Event toA;
    toA.type = EventType::Matched;
    toA.from = b.addr;
    toA.matchId = id;
    toA.info = MatchedInfo{0, offsets, r[1], b.country, b.name};
    Event toB = toA;
    toB.from = a.addr;
    toB.info = MatchedInfo{1, offsets, r[0], a.country, a.name};
    send(a.addr, std::move(toA));
    send(b.addr, std::move(toB));
  });
}

}  // namespace match
