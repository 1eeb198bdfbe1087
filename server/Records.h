// The players' accounts and records: who owns a name (the hash of its token) and its wins and
// losses. Each round of a match is counted once, whoever reports it and however often.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "server/Protocol.h"
#include "server/Rankings.h"

struct sqlite3;

namespace match {

class Records {
 public:
  virtual ~Records() = default;
  virtual Record lookup(const std::string& name) = 0;
  // The hash of the token that owns `name`; "" when nobody has registered it.
  virtual std::string tokenHash(const std::string& name) = 0;
  // Registers `name` under tokenHash unless someone has; true when this call registered it.
  virtual bool registerName(const std::string& name, const std::string& tokenHash) = 0;
  // Adds one win to winner and one loss to loser unless round `round` of match `matchId` was
  // counted before. True when this call counted it.
  virtual bool count(const std::string& matchId, std::uint32_t round, const std::string& winner,
                     const std::string& loser) = 0;
  // One page of the players ordered by wins, then fewest losses, then name; with a search,
  // those whose name holds it, each with its place among everyone.
  virtual RankingPage rankings(const RankingQuery& query) = 0;
};

// SQLite in WAL mode, every result committed before count() returns.
class SqliteRecords : public Records {
 public:
  // Opens (creating) the file; throws std::runtime_error when it cannot.
  explicit SqliteRecords(const std::string& path);
  ~SqliteRecords() override;
  Record lookup(const std::string& name) override;
  std::string tokenHash(const std::string& name) override;
  bool registerName(const std::string& name, const std::string& tokenHash) override;
  bool count(const std::string& matchId, std::uint32_t round, const std::string& winner,
             const std::string& loser) override;
  RankingPage rankings(const RankingQuery& query) override;

 private:
  void exec(const char* sql);
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

}  // namespace match
