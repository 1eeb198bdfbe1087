/*
 * Keeps players' win and loss totals, the rounds already counted and the token hash of each name
 * in SQLite, and gives other threads access through a single writer thread. Callers queue a task
 * or a result under a mutex; run() takes them off in order, groups neighbours of the same kind and
 * passes them to the store. Results go through count() with retries, while reads and registrations
 * share a transaction and answer their callers after it. finish() must let the queue drain and
 * join the thread before the store is destroyed.
 */
#include "server/Records.h"

#include "server/Accounts.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <stdexcept>

namespace match {
namespace {

// One prepared statement, finalized on every path. Values are always bound, never spliced.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // A failed prepare leaves stmt_ null, so there is nothing to finalize when this throws.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  void bind(int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may be gone before step() runs.
    // Parameters count from 1, the columns read below from 0.
    sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  void bind(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  // SQLITE_ROW or SQLITE_DONE; anything else throws.
  int step() {
    int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
    return rc;
  }
  void reset() {
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the old bindings; clearing them stops one row's values from
    // leaking into the next.
    sqlite3_clear_bindings(stmt_);
  }
  std::int64_t column(int i) { return sqlite3_column_int64(stmt_, i); }
  std::string text(int i) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    // A NULL column reads as "". The byte count is asked for after the text, so it measures the
    // UTF-8 form just returned.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

SqliteStore::SqliteStore(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // A failed open usually still yields a handle, which owns the message and has to be closed;
    // the message is copied first.
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + why);
  }
  // Another connection's lock is waited for up to 5 seconds before a statement fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  // A batch of results is on disk before the writer takes the next.
  exec("PRAGMA synchronous=FULL");
  exec("CREATE TABLE IF NOT EXISTS players (name TEXT PRIMARY KEY, wins INTEGER NOT NULL DEFAULT 0,"
       " losses INTEGER NOT NULL DEFAULT 0)");
  // The primary key is what makes a round count once: count() claims a round by inserting here,
  // and a second insert for the same match and round is ignored.
  exec("CREATE TABLE IF NOT EXISTS results (match TEXT NOT NULL, round INTEGER NOT NULL,"
       " winner TEXT NOT NULL, loser TEXT NOT NULL, at INTEGER NOT NULL DEFAULT (strftime('%s')),"
       " PRIMARY KEY (match, round))");
  // The rankings' order, so that a page is read in order rather than sorted.
  exec("CREATE INDEX IF NOT EXISTS players_by_rank ON players (wins DESC, losses, name)");
  // Only a hash of each token is kept: a copy of this file signs nobody in.
  exec("CREATE TABLE IF NOT EXISTS accounts (name TEXT PRIMARY KEY, token_hash TEXT NOT NULL,"
       " created INTEGER NOT NULL DEFAULT (strftime('%s')))");
}

std::string SqliteStore::tokenHash(const std::string& name) {
  Statement q(db_, "SELECT token_hash FROM accounts WHERE name = ?1");
  q.bind(1, name);
  // Empty means that no row exists, which checkAccount reads as a free name.
  return q.step() == SQLITE_ROW ? q.text(0) : std::string();
}

bool SqliteStore::registerName(const std::string& name, const std::string& tokenHash) {
  Statement q(db_, "INSERT OR IGNORE INTO accounts (name, token_hash) VALUES (?1, ?2)");
  q.bind(1, name);
  q.bind(2, tokenHash);
  q.step();
  // An ignored insert changes no row, so 1 means this call created the account. The primary key
  // settles it in one statement, with no gap between looking and inserting.
  return sqlite3_changes(db_) == 1;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

// IMMEDIATE takes the write lock at the start, so a transaction that begins with reads cannot fail
// later when it first needs to write.
void SqliteStore::begin() { exec("BEGIN IMMEDIATE"); }
void SqliteStore::commit() { exec("COMMIT"); }
// Goes around exec() so that it does not throw, as when SQLite has already rolled back by itself.
void SqliteStore::rollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

void SqliteStore::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + why);
  }
}

std::vector<Record> SqliteStore::lookup(const std::vector<std::string>& names) {
  Statement q(db_, "SELECT wins, losses FROM players WHERE name = ?1");
  std::vector<Record> out;
  for (const auto& name : names) {
    q.reset();
    q.bind(1, name);
    Record r;
    if (q.step() == SQLITE_ROW) {
      r.win = static_cast<std::uint32_t>(q.column(0));
      r.loss = static_cast<std::uint32_t>(q.column(1));
    }
    // A name without a row still adds a default Record, so out[i] belongs to names[i].
    out.push_back(r);
  }
  return out;
}

void SqliteStore::count(const std::vector<Outcome>& outcomes) {
  exec("BEGIN IMMEDIATE");
  try {
    Statement claim(db_, "INSERT OR IGNORE INTO results (match, round, winner, loser)"
                         " VALUES (?1, ?2, ?3, ?4)");
    Statement add(db_,
                  "INSERT INTO players (name, wins, losses) VALUES (?1, ?2, ?3) ON CONFLICT(name)"
                  " DO UPDATE SET wins = wins + excluded.wins, losses = losses + excluded.losses");
    for (const auto& o : outcomes) {
      claim.reset();
      claim.bind(1, o.matchId);
      claim.bind(2, static_cast<std::int64_t>(o.round));
      claim.bind(3, o.winner);
      claim.bind(4, o.loser);
      claim.step();
      // Has to be read straight after claim.step(), since each add.step() below overwrites the
      // change count.
      if (sqlite3_changes(db_) == 0) continue;  // counted before
      // The winner is added as (1, 0), then the loser as (0, 1). A winner who stood at 3 wins and
      // 1 loss goes to 4 and 1; a new name starts with just these values.
      for (bool won : {true, false}) {
        add.reset();
        add.bind(1, won ? o.winner : o.loser);
        add.bind(2, std::int64_t{won});
        add.bind(3, std::int64_t{!won});
        add.step();
      }
    }
    exec("COMMIT");
  } catch (...) {
    // The claims are undone together with the totals, so the batch can be sent again in full. An
    // error from ROLLBACK is ignored so that the caller sees the first one.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// A search is a plain substring: the characters LIKE treats as patterns are escaped.
static std::string likePattern(const std::string& search) {
  // For example, 50%_a becomes %50\%\_a%. The backslash must be escaped too, as the queries name
  // it as their ESCAPE character.
  std::string p = "%";
  for (char c : search) {
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  return p + "%";
}

RankingPage SqliteStore::rankings(const RankingQuery& query) {
  RankingPage page;
  page.query = query;
  page.madeAt = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t offset = std::int64_t{query.page} * kRankingPageSize;
  if (query.search.empty()) {
    Statement total(db_, "SELECT COUNT(*) FROM players");
    total.step();
    page.total = static_cast<std::uint64_t>(total.column(0));
    Statement q(db_, "SELECT name, wins, losses FROM players"
                     " ORDER BY wins DESC, losses ASC, name ASC LIMIT ?1 OFFSET ?2");
    q.bind(1, std::int64_t{kRankingPageSize});
    q.bind(2, offset);
    // The rank follows from the position: with an offset of 100 the first row gets 101. The ORDER
    // BY has to stay a total order, ending in the unique name, or players could repeat or vanish
    // between pages.
    std::uint64_t rank = static_cast<std::uint64_t>(offset);
    while (q.step() == SQLITE_ROW)
      page.players.push_back({++rank, q.text(0), static_cast<std::uint32_t>(q.column(1)),
                              static_cast<std::uint32_t>(q.column(2))});
    return page;
  }
  // The filter sits outside the numbering query on purpose. With Ann first, Bob second and Anna
  // third, a search for "Ann" gives places 1 and 3; filtering inside would give 1 and 2. The total
  // and the offset count only the matches.
  std::string pattern = likePattern(query.search);
  Statement total(db_, "SELECT COUNT(*) FROM players WHERE name LIKE ?1 ESCAPE '\\'");
  total.bind(1, pattern);
  total.step();
  page.total = static_cast<std::uint64_t>(total.column(0));
  // Each found player's place among everyone, numbered in one pass over the rankings' order.
  Statement q(db_,
              "SELECT name, wins, losses, place FROM (SELECT name, wins, losses, ROW_NUMBER() OVER"
              " (ORDER BY wins DESC, losses ASC, name ASC) AS place FROM players)"
              " WHERE name LIKE ?1 ESCAPE '\\' ORDER BY place LIMIT ?2 OFFSET ?3");
  q.bind(1, pattern);
  q.bind(2, std::int64_t{kRankingPageSize});
  q.bind(3, offset);
  while (q.step() == SQLITE_ROW)
    page.players.push_back({static_cast<std::uint64_t>(q.column(3)), q.text(0),
                            static_cast<std::uint32_t>(q.column(1)),
                            static_cast<std::uint32_t>(q.column(2))});
  return page;
}

// The thread starts using the queue, mutex and store at once, so thread_ must stay the last member
// declared in the class.
Records::Records(std::unique_ptr<RecordStore> store)
    : store_(std::move(store)), thread_([this] { run(); }) {}

Records::~Records() { finish(); }

void Records::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A second call finds nothing to join, so the destructor may follow an explicit finish(). It
  // must not be called from a done callback, because the writer cannot join itself.
  if (thread_.joinable()) thread_.join();
}

bool Records::post(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(Job{std::move(task), {}});
  }
  wake_.notify_one();
  return true;
}

void Records::lookup(std::vector<std::string> names, std::function<void(std::vector<Record>)> done) {
  // Taken before names is moved into the task; the refusal path below still needs it.
  std::size_t n = names.size();
  auto task = [names = std::move(names), done](RecordStore& store) -> std::function<void()> {
    // Sized up front, so a failed read still answers with one default record per name.
    std::vector<Record> found(names.size());
    try {
      found = store.lookup(names);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tessalin-match: records: %s\n", e.what());
    }
    return [done, found = std::move(found)]() mutable { done(std::move(found)); };
  };
  // When refused, done runs here on the caller's thread before lookup returns, so the caller must
  // not hold a lock that done takes. This is why the task copies done instead of moving it.
  if (!post(std::move(task))) done(std::vector<Record>(n));
}

void Records::checkAccount(std::string name, std::string token,
                           std::function<void(AccountCheck)> done) {
  auto task = [name = std::move(name), token = std::move(token),
               done](RecordStore& store) -> std::function<void()> {
    AccountCheck c;
    try {
      std::string stored = store.tokenHash(name);
      if (stored.empty()) {
        c.result = AccountCheck::Free;
      } else if (token.empty()) {
        c.result = AccountCheck::NotYours;
        c.reason = "that name is taken: it signs in with its token";
      } else if (!sameHash(stored, hashToken(token))) {
        c.result = AccountCheck::NotYours;
        c.reason = "wrong token for that name";
      } else {
        c.result = AccountCheck::Yours;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tessalin-match: accounts: %s\n", e.what());
      c.result = AccountCheck::Failed;
    }
    return [done, c = std::move(c)]() mutable { done(std::move(c)); };
  };
  if (!post(std::move(task))) done(AccountCheck{});
}

void Records::claimName(std::string name, std::function<void(AccountCheck)> done) {
  auto task = [name = std::move(name), done](RecordStore& store) -> std::function<void()> {
    AccountCheck c;
    try {
      std::string fresh = newToken();
      // Another sign-in may have taken the name since checkAccount said Free, so the insert
      // decides. The store gets only the hash; the token itself leaves through issued.
      if (store.registerName(name, hashToken(fresh))) {
        c.result = AccountCheck::Yours;
        c.issued = fresh;
      } else {
        c.result = AccountCheck::NotYours;
        c.reason = "that name was taken just now";
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tessalin-match: accounts: %s\n", e.what());
      c.result = AccountCheck::Failed;
    }
    return [done, c = std::move(c)]() mutable { done(std::move(c)); };
  };
  if (!post(std::move(task))) done(AccountCheck{});
}

RankingPage Records::rankings(const RankingQuery& query) {
  // Shared because std::function needs a copyable callable and a promise can only be moved. The
  // caller blocks on the future, so calling this on the writer thread would deadlock.
  auto result = std::make_shared<std::promise<RankingPage>>();
  auto answer = result->get_future();
  bool queued = post([query, result](RecordStore& store) -> std::function<void()> {
    try {
      auto page = std::make_shared<RankingPage>(store.rankings(query));
      return [result, page] { result->set_value(std::move(*page)); };
    } catch (...) {
      // Carries the store's error to the waiting thread, where answer.get() throws it again.
      return [result, error = std::current_exception()] { result->set_exception(error); };
    }
  });
  if (!queued) throw std::runtime_error("records: the server is stopping");
  return answer.get();
}

void Records::count(Outcome outcome) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    // The null task is what tells run() that this job is a result.
    jobs_.push_back(Job{nullptr, std::move(outcome)});
  }
  wake_.notify_one();
}

void Records::run() {
  std::vector<Outcome> batch;
  std::vector<Task> tasks;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // A stop with jobs still queued goes on working; the thread ends only when the queue is
      // empty. The lock covers just the taking of jobs, so callers do not wait for the disk.
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and everything is written
      // The results queued before the next read go in one transaction; so do the reads and
      // registrations queued before the next result.
      while (!jobs_.empty() && !jobs_.front().task) {
        batch.push_back(std::move(jobs_.front().outcome));
        jobs_.pop_front();
      }
      // Skipped when results were taken in this pass, which keeps the queue's order: R1 R2 T1 T2
      // R3 is handled as R1 R2, then T1 T2, then R3.
      while (batch.empty() && !jobs_.empty() && jobs_.front().task) {
        tasks.push_back(std::move(jobs_.front().task));
        jobs_.pop_front();
      }
    }
    if (!batch.empty()) {
      countWithRetry(batch);
      batch.clear();
    } else {
      runTasks(tasks);
      tasks.clear();
    }
  }
}

void Records::runTasks(std::vector<Task>& tasks) {
  std::vector<std::function<void()>> then;
  auto runAll = [&] {
    // Drops the answers of an attempt that was rolled back, such as a token whose registration was
    // undone.
    then.clear();
    for (auto& task : tasks) then.push_back(task(*store_));
  };
  try {
    // Tasks queued by this class catch the store's exceptions themselves, so it is mainly a
    // failing begin or commit that leads to the one-by-one run.
    store_->begin();
    runAll();
    store_->commit();
  } catch (const std::exception& e) {
    // Each on its own then, so every answer says what is really on disk.
    try {
      store_->rollback();
    } catch (const std::exception&) {
    }
    std::fprintf(stderr, "tessalin-match: records: %s; one at a time\n", e.what());
    runAll();
  }
  // Runs after the commit or the separate runs. A callback that throws is logged and the rest
  // still get their answers.
  for (auto& done : then) {
    if (!done) continue;
    try {
      done();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "tessalin-match: records: %s\n", e.what());
    }
  }
}

// A database that is away for a while gets the batch once it is back; one that stays away
// for half a minute costs the batch, said on standard error.
void Records::countWithRetry(const std::vector<Outcome>& batch) {
  // The waits go 50, 100, 200, 400, 800 and then 1000 ms, about 36 seconds over 40 attempts if
  // nothing wakes them early, besides the time spent in count().
  auto delay = std::chrono::milliseconds(50);
  std::string first;
  for (int attempt = 0; attempt < 40; ++attempt) {
    try {
      // Sending the whole batch again does not count a round twice, since rounds already claimed
      // are skipped.
      store_->count(batch);
      if (!first.empty()) std::fprintf(stderr, "tessalin-match: records: written again\n");
      return;
    } catch (const std::exception& e) {
      // Only the first error is printed and kept for the final message; a non-empty first also
      // marks that a later success followed a failure.
      if (first.empty()) {
        first = e.what();
        std::fprintf(stderr, "tessalin-match: records: %s; retrying\n", e.what());
      }
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // A stopping server tries a few more times, not half a minute.
    if (stopping_ && attempt >= 3) break;
    wake_.wait_for(lock, delay);  // or sooner, when a stop wakes it
    delay = std::min(delay * 2, std::chrono::milliseconds(1000));
  }
  std::fprintf(stderr, "tessalin-match: records: %zu results not written: %s\n", batch.size(),
               first.c_str());
}

}  // namespace match
