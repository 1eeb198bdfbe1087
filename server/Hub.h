// What the sessions share: who is signed in, the quick-match queue, delivery of events between
// players and the records. LocalHub serves one process; RedisHub (RedisHub.h) shares all of it
// between servers. Every call is thread-safe; events reach a session on its own thread.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/Protocol.h"
#include "server/Records.h"

namespace match {

// A connection anywhere: the server it is on and its number there.
struct Addr {
  std::uint64_t server = 0, conn = 0;
  bool operator==(const Addr& o) const { return server == o.server && conn == o.conn; }
};

// Each event is named by the frame it becomes at its receiver or, where it becomes none, the
// frame that caused it, so servers share one alphabet with the clients. Between servers any type
// travels; a session ignores the ones it does not know.
enum class EventType : std::uint8_t {
  Matched = kMatched,            // info (side, offsets, the opponent), matchId
  Relay = kRelay,                // message: the opponent's progress
  Left = kOpponentLeft,          // the opponent left or dropped
  Forfeit = kOpponentForfeit,    // the opponent forfeited the round and asks for a restart
  RematchWant = kRematch,        // the opponent wants to play again
  Restart = kRestart,            // round, offsets: side 0 started the next round
  Challenge = kInvited,          // name: a challenge from `from`
  Withdrawn = kCancel,           // `from` no longer challenges this player
  Unanswered = kRefused,         // name: the challenged player's list is full ("" : nobody is there)
  Replaced = kHello,             // this account signed in again at `from`: this connection gives way
};

struct Event {
  EventType type = EventType::Left;
  Addr from;
  std::string matchId;
  MatchedInfo info;
  std::string message;
  std::uint32_t round = 0;
  std::string name;
};

// Events between servers travel as bytes.
std::string encodeEvent(std::uint64_t toConn, const Event& e);
bool decodeEvent(const std::string& bytes, std::uint64_t& toConn, Event& e);

using ProgressBytes = std::array<char, kGameMessageSize>;

// A session as the hub sees it: deliver(), relay() and goingAway() may be called on any thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void deliver(Event e) = 0;
  // The opponent's progress, between two players of this process: no Event, no hub, no heap.
  // matchKey tells the match it belongs to.
  virtual void relay(Addr from, std::uint64_t matchKey, const ProgressBytes& bytes) = 0;
  // The server is stopping: close the connection, telling the player so.
  virtual void goingAway() = 0;
};

struct Waiter {
  Addr addr;
  std::string name, country;
  unsigned home = 0;  // the server thread its connection is served on
  std::chrono::steady_clock::time_point since{};  // when it was queued (set by the hub)
};

// Answers come back through callbacks that may run on any thread (a session posts them to its
// own); none of the calls blocks on the network or a disk, and none throws for a neighbour's
// failure.
class Hub {
 public:
  // seed: the offsets' generator (repeatable runs); records outlive the hub.
  Hub(std::uint64_t seed, Records& records);
  virtual ~Hub() = default;

  std::uint64_t serverId() const { return serverId_; }
  Addr newAddr();

  void attach(std::uint64_t conn, std::weak_ptr<EventSink> sink);
  void detach(std::uint64_t conn);
  std::shared_ptr<EventSink> sinkOf(std::uint64_t conn);
  std::size_t attached();
  // Every session attached now, for a stop.
  std::vector<std::shared_ptr<EventSink>> sessions();

  // done(true) once the name is this connection's; false while the hub cannot take players
  // (the servers' shared state is out of reach).
  virtual void signIn(const std::string& name, Addr at, std::function<void(bool)> done);
  virtual void signOut(const std::string& name, Addr at);
  virtual void find(const std::string& name, std::function<void(std::optional<Addr>)> done);

  virtual void send(Addr to, Event e);
  // Queues a quick-match request. A waiter is paired with the oldest one served on its own
  // thread, so that their relays never cross threads; one who has waited `pairWait` goes
  // first, with the next oldest wherever it is, so nobody waits much longer than that.
  virtual void enqueue(const Waiter& w);
  // The wait above (0: always the two oldest) and how the hub asks to be woken: wakeAt(t)
  // calls pairOverdue() at t or soon after, from any thread.
  void setPairing(std::chrono::milliseconds pairWait,
                  std::function<void(std::chrono::steady_clock::time_point)> wakeAt);
  // Pairs the waiters whose wait is over; the next time it has something to do (max: not
  // until another waiter comes).
  std::chrono::steady_clock::time_point pairOverdue();
  // done(true) when the waiter was still queued (and no longer is).
  virtual void cancel(Addr at, std::function<void(bool)> done);
  // Ends the hub's own threads and connections; no event is delivered after it returns.
  virtual void stop() {}

  // Makes a match of two players: offsets, a fresh id, each side's Matched event with the
  // other's record.
  void makeMatch(const Waiter& a, const Waiter& b);
  Offsets chooseOffsets();
  Records& records() { return records_; }
  // Set once the server is stopping: rounds still open are left uncounted.
  bool stopping() const { return stopping_; }
  void setStopping() { stopping_ = true; }

  // Delivers to a session of this process; false when it is gone.
  bool deliverLocal(std::uint64_t conn, Event e);

 protected:
  std::string newMatchId();
  // The side that could not be reached: its would-be partner hears that it left.
  void bounce(Addr gone, const Event& e);

 private:
  Records& records_;
  std::uint64_t serverId_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::mt19937 offsets_;
  std::mt19937_64 ids_;
  std::uint64_t nextConn_ = 1;
  std::unordered_map<std::uint64_t, std::weak_ptr<EventSink>> sessions_;
  std::unordered_map<std::string, Addr> names_;
  std::deque<Waiter> queue_;
  std::chrono::milliseconds pairWait_{0};
  std::function<void(std::chrono::steady_clock::time_point)> wakeAt_;
};

}  // namespace match
