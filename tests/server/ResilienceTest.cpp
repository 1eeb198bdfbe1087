// tessalin-match when its neighbours fail: Redis going away and coming back, a server killed
// beside it, and its own clean stop. Real binaries on loopback.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include "tests/platform/TestDir.h"
#include "tests/server/MatchSupport.h"

using namespace match;
using namespace match_test;

namespace {

struct Player {
  std::unique_ptr<Client> client;
  std::optional<ServerFrame> answer;  // to the sign-in: W, or E while it cannot be had
};

// The tokens the names were given, as each player's host keeps its own.
std::map<std::string, std::string> tokens;

Player signInAt(unsigned short port, const std::string& name) {
  Player p{std::make_unique<Client>(port), std::nullopt};
  EXPECT_TRUE(p.client->ok());
  p.client->send(hello(name, "kr", tokens[name]));
  p.answer = p.client->nextFrame();
  if (p.answer && p.answer->type == kWelcome && !p.answer->token.empty())
    tokens[name] = p.answer->token;
  return p;
}

Player welcomed(unsigned short port, const std::string& name) {
  Player p = signInAt(port, name);
  EXPECT_TRUE(p.answer && p.answer->type == kWelcome) << name;
  return p;
}

ServerFrame expect(Client& c, std::uint8_t type) {
  auto f = c.nextFrame();
  EXPECT_TRUE(f.has_value()) << "no frame, wanted " << char(type);
  if (!f) return ServerFrame{};
  EXPECT_EQ(char(f->type), char(type));
  return *f;
}

void quickMatch(Player& a, Player& b) {
  a.client->send(simple(kQuick));
  expect(*a.client, kWaiting);
  b.client->send(simple(kQuick));
  expect(*b.client, kWaiting);
  expect(*a.client, kMatched);
  expect(*b.client, kMatched);
}

void expectRelay(Player& from, Player& to, int covered) {
  ASSERT_TRUE(from.client->send(progress(0, covered)));
  auto f = to.client->next();
  ASSERT_TRUE(f) << "relay " << covered;
  EXPECT_EQ(*f, progress(0, covered));
}

// Signs in again and again until the server takes the name (bounded): Redis is back.
Player signInOnceBack(unsigned short port, const std::string& name) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    Player p = signInAt(port, name);
    if (p.answer && p.answer->type == kWelcome) return p;
    EXPECT_TRUE(p.answer && p.answer->type == kRefused && p.answer->code == kUnavailable);
    std::this_thread::sleep_for(50ms);
  }
  ADD_FAILURE() << "sign-ins never came back";
  return Player{};
}

class ScaleOut : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!redis_.start(dir_.path())) GTEST_SKIP() << "redis-server could not be started";
  }
  std::vector<std::string> shared(const char* seed) {
    return anyPace({"--redis", redis_.hostPort(), "--seed", seed, "--presence-ttl", "3"});
  }
  // Two servers on the shared Redis and on one private PostgreSQL, which keeps their records
  // and accounts; skipped where PostgreSQL cannot be started.
  void startOnPostgres(PostgresServer& postgres, MatchServer& one, MatchServer& two) {
    if (!postgres.start()) GTEST_SKIP() << "PostgreSQL could not be started (scripts/setup.sh installs it)";
    setenv("PGPASSWORD", postgres.password().c_str(), 1);  // the servers take it from there
    auto args = [&](const char* seed) {
      auto a = shared(seed);
      a.insert(a.end(), {"--postgres", postgres.conninfo()});
      return a;
    };
    bool started = one.start(dir_.file("one.db"), args("1")) && two.start(dir_.file("two.db"), args("2"));
    unsetenv("PGPASSWORD");
    ASSERT_TRUE(started);
  }
  platform_test::TestDir dir_;
  RedisServer redis_;
};

TEST_F(ScaleOut, RedisRestartedEmptyUnderLoadKeepsLocalMatchesAndSignInsComeBack) {
  MatchServer one, two;
  ASSERT_TRUE(one.start(dir_.file("one.db"), shared("1")));
  ASSERT_TRUE(two.start(dir_.file("two.db"), shared("2")));
  // A match on one server, and a player on the other, both before Redis goes.
  Player a = welcomed(one.port(), "Ana"), b = welcomed(one.port(), "Bo");
  Player far = welcomed(two.port(), "Far");
  quickMatch(a, b);
  unsigned short port = redis_.port();
  redis_.stop();
  // The local match goes on while Redis is away, both ways.
  for (int i = 1; i <= 20; ++i) {
    expectRelay(a, b, i);
    expectRelay(b, a, i);
  }
  // A new sign-in is refused with the reason, and the connection stays.
  Player late = signInAt(one.port(), "Late");
  ASSERT_TRUE(late.answer);
  EXPECT_EQ(late.answer->type, kRefused);
  EXPECT_EQ(late.answer->code, kUnavailable);
  EXPECT_NE(late.answer->text.find("unavailable"), std::string::npos) << late.answer->text;
  late.client->send(simple(kInbox));
  EXPECT_EQ(expect(*late.client, kRefused).code, kNotSignedIn);

  ASSERT_TRUE(redis_.start(dir_.path(), port));  // back, and empty
  auto back = std::chrono::steady_clock::now();
  Player c = signInOnceBack(one.port(), "Cy");
  ASSERT_TRUE(c.client);
  // A figure for the README, not a check: the time it takes depends on the machine.
  std::printf("sign-ins back %lld ms after Redis\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - back)
                                         .count()));
  // The players each server had are there again for the other: a challenge across finds Far.
  c.client->send(challenge("Far"));
  bool found = false;
  for (int attempt = 0; attempt < 100 && !found; ++attempt) {
    auto f = c.client->nextFrame();
    ASSERT_TRUE(f);
    found = f->type == kWaiting;
    if (!found) {
      std::this_thread::sleep_for(50ms);
      c.client->send(challenge("Far"));
    }
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(expect(*far.client, kInvited).name, "Cy");
  far.client->send(simple(kAccept));
  expect(*far.client, kMatched);
  expect(*c.client, kMatched);
  expectRelay(c, far, 5);
  expectRelay(far, c, 6);
  // The match that lived through it is counted as it ends.
  ASSERT_TRUE(winRound(*a.client, *b.client));
  a.client->send(simple(kLeave));
  expect(*b.client, kOpponentLeft);
  Player again = signInOnceBack(two.port(), "Ana");
  ASSERT_TRUE(again.answer);
  EXPECT_EQ(again.answer->record.win, 1u);
}

TEST_F(ScaleOut, AKilledServerLeavesNoGhostsToMatchOrChallenge) {
  MatchServer one, two;
  ASSERT_TRUE(one.start(dir_.file("one.db"), shared("1")));
  ASSERT_TRUE(two.start(dir_.file("two.db"), shared("2")));
  {
    Player ghost = welcomed(two.port(), "Ghost"), idle = welcomed(two.port(), "Idle");
    ghost.client->send(simple(kQuick));
    expect(*ghost.client, kWaiting);
    two.stop(SIGKILL);
  }
  auto killed = std::chrono::steady_clock::now();
  // The waiter the dead server left in the queue is not taken: the two live players are
  // matched with each other.
  Player a = welcomed(one.port(), "Ana"), b = welcomed(one.port(), "Bo");
  a.client->send(simple(kQuick));
  expect(*a.client, kWaiting);
  EXPECT_FALSE(a.client->next(300ms)) << "paired with a ghost";
  b.client->send(simple(kQuick));
  expect(*b.client, kWaiting);
  EXPECT_EQ(expect(*a.client, kMatched).matchedInfo.name, "Bo");
  EXPECT_EQ(expect(*b.client, kMatched).matchedInfo.name, "Ana");
  a.client->send(simple(kLeave));
  expect(*b.client, kOpponentLeft);
  // A challenge to one of its players is refused at once, and once the presence has run out
  // the name is unknown everywhere.
  bool expired = false;
  for (int attempt = 0; attempt < 200 && !expired; ++attempt) {
    a.client->send(challenge("Idle"));
    auto f = a.client->nextFrame();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->type, kRefused) << "a challenge to a dead server's player was sent";
    EXPECT_EQ(f->code, kNoSuchPlayer);
    expired = f->text == "no such player";
    if (!expired) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(expired) << "the dead server's players never expired";
  // And nothing of them is left in Redis once their presence has run out.
  auto presenceLeft = [&] {
    std::string cmd = "redis-cli -p " + std::to_string(redis_.port()) +
                      " --raw exists tessalin:online:Idle tessalin:online:Ghost";
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) return std::string("?");
    char line[32] = {};
    std::string got = fgets(line, sizeof line, out) ? line : "?";
    pclose(out);
    return got.substr(0, got.find('\n'));
  };
  std::string left = presenceLeft();
  for (int attempt = 0; attempt < 200 && left != "0"; ++attempt) {
    std::this_thread::sleep_for(50ms);
    left = presenceLeft();
  }
  EXPECT_EQ(left, "0") << "the dead server's presence never expired";
  std::printf("a killed server's presence gone from Redis %lld ms after (time to live 3 s)\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - killed)
                                         .count()));
  // Nobody lost anything to the ghosts.
  Player ghostAgain = welcomed(one.port(), "Ghost");
  ASSERT_TRUE(ghostAgain.answer);
  EXPECT_EQ(ghostAgain.answer->record.loss, 0u);
  EXPECT_EQ(ghostAgain.answer->record.win, 0u);
}

// Several servers keep records and accounts in PostgreSQL: a Redis that comes back empty takes nothing
// with it, and a round is still counted once.
TEST_F(ScaleOut, RecordsAndAccountsInPostgresOutliveARedisRestartedEmpty) {
  PostgresServer postgres;
  MatchServer one, two;
  startOnPostgres(postgres, one, two);
  if (IsSkipped() || HasFatalFailure()) return;
  {
    Player a = welcomed(one.port(), "Ana"), b = welcomed(two.port(), "Bo");
    quickMatch(a, b);
    ASSERT_TRUE(winRound(*a.client, *b.client));
    b.client->send(result(false));  // the same round, reported by the other side too
    a.client->send(simple(kLeave));
    expect(*b.client, kOpponentLeft);
  }
  unsigned short port = redis_.port();
  redis_.stop();
  ASSERT_TRUE(redis_.start(dir_.path(), port));
  Player a = signInOnceBack(two.port(), "Ana"), b = signInOnceBack(one.port(), "Bo");
  ASSERT_TRUE(a.answer && b.answer);
  EXPECT_EQ(a.answer->record.win, 1u);
  EXPECT_EQ(a.answer->record.loss, 0u);
  EXPECT_EQ(b.answer->record.win, 0u);
  EXPECT_EQ(b.answer->record.loss, 1u);
  // The accounts are there too: Ana's name is still hers alone.
  Client stranger(one.port());
  stranger.send(hello("Ana", "kr"));
  auto refused = stranger.nextFrame();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->type, kRefused);
  EXPECT_EQ(refused->code, kNotYours);
}

TEST_F(ScaleOut, EveryServerShowsTheSameRankingsFromTheSharedRecords) {
  PostgresServer postgres;
  MatchServer one, two;
  startOnPostgres(postgres, one, two);
  if (IsSkipped() || HasFatalFailure()) return;
  // Rounds counted on either server: Ana beats Bo across the two, Cy beats Bo on one alone.
  for (auto [winner, loser, winnerAt, loserAt] :
       {std::tuple{"Ana", "Bo", &one, &two}, std::tuple{"Cy", "Bo", &two, &two}}) {
    Player w = welcomed(winnerAt->port(), winner), l = welcomed(loserAt->port(), loser);
    quickMatch(w, l);
    l.client->send(simple(kForfeit));  // the round goes to the winner, who hears of it
    expect(*w.client, kOpponentForfeit);
    w.client->send(simple(kLeave));
    expect(*l.client, kOpponentLeft);
  }
  // Each server answers from the shared records (a page is kept a second, so ask until both
  // have the second round; bounded).
  std::string pages[2];
  for (int attempt = 0; attempt < 100; ++attempt) {
    pages[0] = httpRequest(one.port(), "/rankings.json").body;
    pages[1] = httpRequest(two.port(), "/rankings.json").body;
    if (pages[0].find("\"Cy\"") != std::string::npos && pages[1].find("\"Cy\"") != std::string::npos)
      break;
    std::this_thread::sleep_for(50ms);
  }
  for (const std::string& page : pages) {
    auto ana = page.find("\"rank\":1,\"name\":\"Ana\""), cy = page.find("\"rank\":2,\"name\":\"Cy\"");
    auto bo = page.find("\"rank\":3,\"name\":\"Bo\",\"wins\":0,\"losses\":2");
    EXPECT_NE(ana, std::string::npos) << page;
    EXPECT_NE(cy, std::string::npos) << page;
    EXPECT_NE(bo, std::string::npos) << page;
  }
}

TEST(StopTest, SigtermTellsEveryPlayerAndKeepsWhatWasDecidedOnly) {
  platform_test::TestDir dir;
  MatchServer server;
  ASSERT_TRUE(server.start(dir.file("records.db"), anyPace({"--seed", "3"})));
  Player a = welcomed(server.port(), "Ana"), b = welcomed(server.port(), "Bo");
  Player idle = welcomed(server.port(), "Idle");
  quickMatch(a, b);
  // Round 0 is Ana's; round 1 is still open when the server stops.
  ASSERT_TRUE(winRound(*a.client, *b.client));
  a.client->send(simple(kRematch));
  b.client->send(simple(kRematch));
  expect(*a.client, kRestart);
  expect(*b.client, kRestart);
  expectRelay(b, a, 4);
  // Each client reads until its close arrives, as a real client does, while the server stops.
  std::thread stopper([&] {
    int status = server.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  });
  for (Player* p : {&a, &b, &idle}) {
    ASSERT_TRUE(p->client->waitClosed(10s));
    EXPECT_EQ(p->client->closeCode(), 1001);
    EXPECT_NE(p->client->closeReason().find("shutting down"), std::string::npos);
  }
  stopper.join();
  ASSERT_TRUE(server.start(dir.file("records.db"), anyPace({"--seed", "3"})));
  Player ana = welcomed(server.port(), "Ana"), bo = welcomed(server.port(), "Bo");
  EXPECT_EQ(ana.answer->record.win, 1u);
  EXPECT_EQ(ana.answer->record.loss, 0u);
  EXPECT_EQ(bo.answer->record.win, 0u);
  EXPECT_EQ(bo.answer->record.loss, 1u);
}

}  // namespace
