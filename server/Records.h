// The players' accounts and records: who owns a name (the hash of its token) and its wins and
// losses, kept by the server. Each round of a match is counted once, whoever reports it and
// however often.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/Protocol.h"
#include "server/Rankings.h"

struct sqlite3;

namespace match {

// One result to count: a round of a match.
struct Outcome {
  std::string matchId;
  std::uint32_t round = 0;
  std::string winner, loser;
};

// Where records are kept. Called from one thread only (RecordWriter's); failures throw.
class RecordStore {
 public:
  virtual ~RecordStore() = default;
  virtual std::vector<Record> lookup(const std::vector<std::string>& names) = 0;
  // Counts each outcome whose round was not counted before, all in one transaction.
  virtual void count(const std::vector<Outcome>& outcomes) = 0;
  // One page of the players ordered by wins, then fewest losses, then name; with a search,
  // those whose name holds it, each with its place among everyone.
  virtual RankingPage rankings(const RankingQuery& query) = 0;
  // The hash of the token that owns `name`; "" when nobody has registered it.
  virtual std::string tokenHash(const std::string& name) = 0;
  // Registers `name` under tokenHash unless someone has; true when this call registered it.
  virtual bool registerName(const std::string& name, const std::string& tokenHash) = 0;
  // Reads and registrations queued together share one transaction (one sync to disk for a
  // crowd signing in at once); a store that commits each statement cheaply keeps these empty.
  virtual void begin() {}
  virtual void commit() {}
  virtual void rollback() {}
};

// What a sign-in's account check found.
struct AccountCheck {
  enum Result { Yours, Free, NotYours, Failed };
  Result result = Failed;  // Failed: the store could not be read, try again later
  std::string issued;      // claimName: the token registered just now, for the player to keep
  std::string reason;      // NotYours: why
};
// SQLite in WAL mode; a batch is on disk when count() returns.
class SqliteStore : public RecordStore {
 public:
  // Opens (creating) the file; throws std::runtime_error when it cannot.
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;
  std::vector<Record> lookup(const std::vector<std::string>& names) override;
  void count(const std::vector<Outcome>& outcomes) override;
  RankingPage rankings(const RankingQuery& query) override;
  std::string tokenHash(const std::string& name) override;
  bool registerName(const std::string& name, const std::string& tokenHash) override;
  void begin() override;
  void commit() override;
  void rollback() override;

 private:
  void exec(const char* sql);
  sqlite3* db_ = nullptr;
};

// What the sessions and the hub use: every call returns at once and the work is done in order
// on one writer thread, so a slow disk or database delays records, never a relay. Lookups queue
// behind the counts before them, so a record read after a round includes it.
class Records {
 public:
  explicit Records(std::unique_ptr<RecordStore> store);
  ~Records();  // finishes everything queued
  // done is called on the writer thread; the records are zero when the store failed.
  void lookup(std::vector<std::string> names, std::function<void(std::vector<Record>)> done);
  void count(Outcome outcome);
  // Whether `token` signs in as `name` (Yours), or nobody holds the name (Free). A token for a
  // name the store does not know (its records were lost) counts as Free too. done runs on the
  // writer thread, as for claimName.
  void checkAccount(std::string name, std::string token, std::function<void(AccountCheck)> done);
  // Registers a Free name under a fresh token: Yours with `issued`, or NotYours when someone
  // was quicker.
  void claimName(std::string name, std::function<void(AccountCheck)> done);
  // Waits for its turn on the writer: for a thread of its own (the rankings'), never a
  // connection's. Throws when the store fails or the writer has stopped.
  RankingPage rankings(const RankingQuery& query);
  void finish();  // writes what is queued and stops taking more

 private:
  // A read or a registration; what it returns runs once its transaction is committed, so no
  // one hears of a registration that is not on disk.
  using Task = std::function<std::function<void()>(RecordStore&)>;
  struct Job {
    Task task;        // a read or a registration ...
    Outcome outcome;  // ... or, without one, a result
  };
  bool post(Task task);
  void runTasks(std::vector<Task>& tasks);
  void run();
  void countWithRetry(const std::vector<Outcome>& batch);

  std::unique_ptr<RecordStore> store_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace match
