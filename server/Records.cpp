#include "server/Records.h"

#include <sqlite3.h>

#include <ctime>
#include <stdexcept>

namespace match {
namespace {

// One prepared statement, finalized on every path. Values are always bound, never spliced.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  void bind(int i, const std::string& s) {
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
  std::int64_t column(int i) { return sqlite3_column_int64(stmt_, i); }
  std::string text(int i) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

SqliteRecords::SqliteRecords(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + why);
  }
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  // A reported result is on disk before the players hear anything more.
  exec("PRAGMA synchronous=FULL");
  exec("CREATE TABLE IF NOT EXISTS players (name TEXT PRIMARY KEY, wins INTEGER NOT NULL DEFAULT 0,"
       " losses INTEGER NOT NULL DEFAULT 0)");
  exec("CREATE TABLE IF NOT EXISTS results (match TEXT NOT NULL, round INTEGER NOT NULL,"
       " winner TEXT NOT NULL, loser TEXT NOT NULL, at INTEGER NOT NULL DEFAULT (strftime('%s')),"
       " PRIMARY KEY (match, round))");
  // Only a hash of each token is kept: a copy of this file signs nobody in.
  exec("CREATE TABLE IF NOT EXISTS accounts (name TEXT PRIMARY KEY, token_hash TEXT NOT NULL,"
       " created INTEGER NOT NULL DEFAULT (strftime('%s')))");
  // The rankings' order, so that a page is read in order rather than sorted.
  exec("CREATE INDEX IF NOT EXISTS players_by_rank ON players (wins DESC, losses, name)");
}

SqliteRecords::~SqliteRecords() { sqlite3_close(db_); }

void SqliteRecords::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = error ? error : "error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + why);
  }
}

Record SqliteRecords::lookup(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement q(db_, "SELECT wins, losses FROM players WHERE name = ?1");
  q.bind(1, name);
  Record r;
  if (q.step() == SQLITE_ROW) {
    r.win = static_cast<std::uint32_t>(q.column(0));
    r.loss = static_cast<std::uint32_t>(q.column(1));
  }
  return r;
}

std::string SqliteRecords::tokenHash(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement q(db_, "SELECT token_hash FROM accounts WHERE name = ?1");
  q.bind(1, name);
  return q.step() == SQLITE_ROW ? q.text(0) : std::string();
}

bool SqliteRecords::registerName(const std::string& name, const std::string& tokenHash) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement q(db_, "INSERT OR IGNORE INTO accounts (name, token_hash) VALUES (?1, ?2)");
  q.bind(1, name);
  q.bind(2, tokenHash);
  q.step();
  return sqlite3_changes(db_) == 1;
}

bool SqliteRecords::count(const std::string& matchId, std::uint32_t round,
                          const std::string& winner, const std::string& loser) {
  std::lock_guard<std::mutex> lock(mutex_);
  exec("BEGIN IMMEDIATE");
  try {
    Statement claim(db_, "INSERT OR IGNORE INTO results (match, round, winner, loser)"
                         " VALUES (?1, ?2, ?3, ?4)");
    claim.bind(1, matchId);
    claim.bind(2, static_cast<std::int64_t>(round));
    claim.bind(3, winner);
    claim.bind(4, loser);
    claim.step();
    if (sqlite3_changes(db_) == 0) {
      exec("ROLLBACK");
      return false;
    }
    const char* add =
        "INSERT INTO players (name, wins, losses) VALUES (?1, ?2, ?3) ON CONFLICT(name) DO UPDATE"
        " SET wins = wins + excluded.wins, losses = losses + excluded.losses";
    Statement w(db_, add);
    w.bind(1, winner);
    w.bind(2, std::int64_t{1});
    w.bind(3, std::int64_t{0});
    w.step();
    Statement l(db_, add);
    l.bind(1, loser);
    l.bind(2, std::int64_t{0});
    l.bind(3, std::int64_t{1});
    l.step();
    exec("COMMIT");
    return true;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// A search is a plain substring: the characters LIKE treats as patterns are escaped.
static std::string likePattern(const std::string& search) {
  std::string p = "%";
  for (char c : search) {
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  return p + "%";
}

RankingPage SqliteRecords::rankings(const RankingQuery& query) {
  std::lock_guard<std::mutex> lock(mutex_);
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
    std::uint64_t rank = static_cast<std::uint64_t>(offset);
    while (q.step() == SQLITE_ROW)
      page.players.push_back({++rank, q.text(0), static_cast<std::uint32_t>(q.column(1)),
                              static_cast<std::uint32_t>(q.column(2))});
    return page;
  }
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

}  // namespace match
