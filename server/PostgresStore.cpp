/*
 * Keeps players, counted rounds and the token hashes of accounts in PostgreSQL over one libpq
 * connection. The public calls go through run, and runOnce gets the connection, opens a new one if
 * the last was lost, sends the statement with its values bound and turns a failure into
 * std::runtime_error. A null c_ tells run that the connection is gone, and inTransaction_ tells it
 * that a repeat would land outside count's transaction. Nothing here locks these two fields, so
 * calls must come one at a time.
 */
#include "server/PostgresStore.h"

#include <libpq-fe.h>

#include <ctime>
#include <stdexcept>
#include <vector>

namespace match {
namespace {

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

class PostgresStore : public RecordStore {
 public:
  explicit PostgresStore(std::string conninfo) : conninfo_(std::move(conninfo)) {
    connection();  // a wrong address or password shows at start, not at the first round
  }
  ~PostgresStore() override { PQfinish(c_); }

  // One record per name, in the order asked, so the caller can match them by index. A name with no
  // row gets a default Record.
  std::vector<Record> lookup(const std::vector<std::string>& names) override {
    std::vector<Record> out;
    for (const auto& name : names) {
      Result r = run("SELECT wins, losses FROM players WHERE name = $1", {name});
      Record rec;
      if (PQntuples(r.get()) == 1) {
        rec.win = static_cast<std::uint32_t>(std::strtoul(PQgetvalue(r.get(), 0, 0), nullptr, 10));
        rec.loss = static_cast<std::uint32_t>(std::strtoul(PQgetvalue(r.get(), 0, 1), nullptr, 10));
      }
      out.push_back(rec);
    }
    return out;
  }

  // Counts the whole batch or nothing. Repeating a batch, even after a COMMIT whose answer was
  // lost, adds nothing twice, because the key (match, round) can be claimed once.
  void count(const std::vector<Outcome>& outcomes) override {
    run("BEGIN", {});
    // Set after BEGIN, so BEGIN itself may be retried on a fresh connection. From here on a
    // retried statement would run outside the transaction and commit on its own.
    inTransaction_ = true;
    try {
      for (const auto& o : outcomes) {
        Result claim = run(
            "INSERT INTO results (match, round, winner, loser) VALUES ($1, $2, $3, $4)"
            " ON CONFLICT DO NOTHING",
            {o.matchId, std::to_string(o.round), o.winner, o.loser});
        if (std::string(PQcmdTuples(claim.get())) != "1") continue;  // counted before
        // excluded is the row that was to be inserted. A player at 4 wins and 2 losses who wins
        // has 1 and 0 added and stands at 5 and 2.
        const char* add =
            "INSERT INTO players (name, wins, losses) VALUES ($1, $2, $3) ON CONFLICT (name)"
            " DO UPDATE SET wins = players.wins + excluded.wins,"
            " losses = players.losses + excluded.losses";
        run(add, {o.winner, "1", "0"});
        run(add, {o.loser, "0", "1"});
      }
      run("COMMIT", {});
      inTransaction_ = false;
    } catch (...) {
      inTransaction_ = false;
      // Sent directly and not through run, so a failing ROLLBACK does not replace the error being
      // rethrown. With the connection gone, the server ends the transaction itself.
      if (c_ && PQstatus(c_) == CONNECTION_OK) PQclear(PQexec(c_, "ROLLBACK"));
      throw;
    }
  }

  RankingPage rankings(const RankingQuery& query) override {
    RankingPage page;
    page.query = query;
    page.madeAt = static_cast<std::int64_t>(std::time(nullptr));
    std::string limit = std::to_string(kRankingPageSize);
    std::string offset = std::to_string(std::uint64_t{query.page} * kRankingPageSize);
    if (query.search.empty()) {
      // The temporary result lives until the whole expression ends, so the text is still there
      // when stoull reads it.
      page.total = std::stoull(PQgetvalue(run("SELECT COUNT(*) FROM players", {}).get(), 0, 0));
      // Equal wins are ordered by fewer losses, then by the bytes of the name, which gives paging
      // one fixed order. Places are numbered before LIMIT and OFFSET apply, so a later page goes
      // on counting.
      Result r = run("SELECT name, wins, losses, ROW_NUMBER() OVER (ORDER BY wins DESC, losses,"
                     " name COLLATE \"C\") FROM players ORDER BY 4 LIMIT $1 OFFSET $2",
                     {limit, offset});
      return fill(page, r.get());
    }
    // A plain substring, ASCII case aside: the pattern characters are escaped.
    std::string pattern = "%";
    // A search for a_b becomes %a\_b%, where the underscore matches only itself.
    for (char ch : query.search) {
      if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
      pattern += ch;
    }
    pattern += "%";
    page.total = std::stoull(PQgetvalue(
        run("SELECT COUNT(*) FROM players WHERE name ILIKE $1 ESCAPE '\\'", {pattern}).get(), 0, 0));
    // The inner query numbers all players before the filter applies, so a player found by name
    // shows the place in the full table, not among the hits.
    Result r = run("SELECT name, wins, losses, place FROM (SELECT name, wins, losses, ROW_NUMBER()"
                   " OVER (ORDER BY wins DESC, losses, name COLLATE \"C\") AS place FROM players) t"
                   " WHERE name ILIKE $1 ESCAPE '\\' ORDER BY place LIMIT $2 OFFSET $3",
                   {pattern, limit, offset});
    return fill(page, r.get());
  }

  std::string tokenHash(const std::string& name) override {
    Result r = run("SELECT token_hash FROM accounts WHERE name = $1", {name});
    return PQntuples(r.get()) == 1 ? std::string(PQgetvalue(r.get(), 0, 0)) : std::string();
  }

  // The primary key settles a race for a name: the insert that makes the row reports 1, and a
  // later one reports 0 and leaves the stored hash as it is.
  bool registerName(const std::string& name, const std::string& tokenHash) override {
    Result r = run("INSERT INTO accounts (name, token_hash) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                   {name, tokenHash});
    return std::string(PQcmdTuples(r.get())) == "1";
  }

 private:
  // The column numbers follow both SELECT lists in rankings: name, wins, losses, place.
  static RankingPage& fill(RankingPage& page, PGresult* r) {
    for (int i = 0; i < PQntuples(r); ++i)
      page.players.push_back({std::stoull(PQgetvalue(r, i, 3)), PQgetvalue(r, i, 0),
                              static_cast<std::uint32_t>(std::stoul(PQgetvalue(r, i, 1))),
                              static_cast<std::uint32_t>(std::stoul(PQgetvalue(r, i, 2)))});
    return page;
  }

  PGconn* connection() {
    // PQstatus gives the state libpq last saw and asks the server nothing, so a dropped connection
    // can show up only when a statement fails.
    if (c_ && PQstatus(c_) == CONNECTION_OK) return c_;
    PQfinish(c_);
    c_ = PQconnectdb(conninfo_.c_str());
    if (!c_ || PQstatus(c_) != CONNECTION_OK) {
      std::string why = c_ ? PQerrorMessage(c_) : "out of memory";
      PQfinish(c_);
      c_ = nullptr;
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      throw std::runtime_error("postgres: " + why);
    }
    PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);  // "already exists, skipping"
    // PostgreSQL runs this string as a single transaction. It is sent on each new connection, and
    // IF NOT EXISTS leaves existing tables alone.
    Result r(PQexec(c_,
                    "CREATE TABLE IF NOT EXISTS players (name TEXT PRIMARY KEY,"
                    " wins BIGINT NOT NULL DEFAULT 0, losses BIGINT NOT NULL DEFAULT 0);"
                    "CREATE TABLE IF NOT EXISTS results (match TEXT NOT NULL, round BIGINT NOT NULL,"
                    " winner TEXT NOT NULL, loser TEXT NOT NULL, at TIMESTAMPTZ NOT NULL DEFAULT now(),"
                    " PRIMARY KEY (match, round));"
                    "CREATE INDEX IF NOT EXISTS players_by_rank ON players (wins DESC, losses, name);"
                    // Only a hash of each token is kept.
                    "CREATE TABLE IF NOT EXISTS accounts (name TEXT PRIMARY KEY, token_hash TEXT NOT NULL,"
                    " created TIMESTAMPTZ NOT NULL DEFAULT now())"),
             PQclear);
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
      // Two servers creating the tables at once: the loser of that race just goes on.
      std::string why = PQerrorMessage(c_);
      if (why.find("already exists") == std::string::npos && why.find("duplicate key") == std::string::npos)
        throw std::runtime_error("postgres: " + why);
    }
    return c_;
  }

  // Values always go as parameters, never into the statement text.
  Result run(const char* sql, const std::vector<std::string>& params) {
    try {
      return runOnce(sql, params);
    } catch (const std::runtime_error&) {
      // A connection the database dropped (a restart): once more on a fresh one, unless a
      // transaction was under way, which the writer repeats whole.
      if (c_ || inTransaction_) throw;
      return runOnce(sql, params);
    }
  }

  Result runOnce(const char* sql, const std::vector<std::string>& params) {
    PGconn* c = connection();
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p.c_str());
    // With no types given the server infers them, so a round sent as text fits its BIGINT column.
    // The final 0 asks for results as text, which the callers parse.
    Result r(PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0),
             PQclear);
    ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string why = PQerrorMessage(c);
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      if (PQstatus(c) != CONNECTION_OK) {
        PQfinish(c_);
        c_ = nullptr;  // made again on the next call
      }
      throw std::runtime_error("postgres: " + why);
    }
    return r;
  }

  std::string conninfo_;
  PGconn* c_ = nullptr;
  bool inTransaction_ = false;
};

}  // namespace

std::unique_ptr<RecordStore> makePostgresStore(const std::string& conninfo) {
  return std::make_unique<PostgresStore>(conninfo);
}

}  // namespace match
