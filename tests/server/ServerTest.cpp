// tessalin-match on loopback: the real binary, driven by small WebSocket clients.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "tests/platform/TestDir.h"
#include "tests/server/MatchSupport.h"

using namespace match;
using namespace match_test;

namespace {

// A signed-in client; the welcome frame is checked and kept.
struct Player {
  std::unique_ptr<Client> client;
  ServerFrame welcome;
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start(dir_.file("records.db"), {"--seed", "7"}));
  }

  Player signIn(const std::string& name, const std::string& country = "kr",
                unsigned short port = 0) {
    Player p;
    p.client = std::make_unique<Client>(port ? port : server_.port());
    EXPECT_TRUE(p.client->ok());
    p.client->send(hello(name, country));
    auto f = p.client->nextFrame();
    EXPECT_TRUE(f && f->type == kWelcome) << name;
    if (f) p.welcome = *f;
    return p;
  }

  static ServerFrame expect(Client& c, std::uint8_t type) {
    auto f = c.nextFrame();
    EXPECT_TRUE(f.has_value()) << "no frame, wanted " << char(type);
    if (!f) return ServerFrame{};
    EXPECT_EQ(char(f->type), char(type));
    return *f;
  }

  // Quick match of two fresh players; returns their matched frames.
  std::pair<ServerFrame, ServerFrame> quickMatch(Player& a, Player& b) {
    a.client->send(simple(kQuick));
    expect(*a.client, kWaiting);
    b.client->send(simple(kQuick));
    expect(*b.client, kWaiting);
    return {expect(*a.client, kMatched), expect(*b.client, kMatched)};
  }

  // A relay from one to the other still works: the server kept serving them.
  static void expectRelay(Player& from, Player& to, int covered) {
    from.client->send(progress(0, covered));
    auto f = to.client->next();
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, progress(0, covered));
  }

  platform_test::TestDir dir_;
  MatchServer server_;
};

TEST(ProtocolTest, ClientFramesAreCheckedFieldByField) {
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
  };
  std::string longName(32, 'a');
  std::string bigFrame(300, 'Q');
  std::string stage4 = progress(0, 25);
  stage4[1] = 4;
  std::string wrongKind = progress(0, 0);
  const Case cases[] = {
      {"hello", hello("Mina", "kr"), true},
      {"hello, no country", hello("Mina", ""), true},
      {"hello, 31-byte name", hello(std::string(31, 'x'), "us"), true},
      {"hello, UTF-8 name", hello("\xed\x95\x9c\xea\xb8\x80", "kr"), true},
      {"hello, 32-byte name", hello(longName, "kr"), false},
      {"hello, empty name", hello("", "kr"), false},
      {"hello, control character", hello("a\nb", "kr"), false},
      {"hello, broken UTF-8", hello("a\xc3", "kr"), false},
      {"hello, overlong UTF-8", hello("\xc0\xaf", "kr"), false},
      {"hello, 4-letter country", hello("Mina", "kore"), false},
      {"hello, digits in country", hello("Mina", "k1"), false},
      {"hello, trailing byte", hello("Mina", "kr") + "x", false},
      {"hello, cut short", hello("Mina", "kr").substr(0, 4), false},
      {"progress, 52 bytes", progress(2, 49), true},
      {"progress, stage 3", progress(3, 0), true},
      {"progress, 53 bytes", progress(0, 25) + '\0', false},
      {"progress, 51 bytes", progress(0, 25).substr(0, 51), false},
      {"progress, stage 4", stage4, false},
      {"quick", simple(kQuick), true},
      {"quick with payload", simple(kQuick) + "x", false},
      {"result won", result(true), true},
      {"result 2", std::string("P\x02", 2), false},
      {"challenge", challenge("Joon"), true},
      {"unknown type", "Z", false},
      {"empty", "", false},
      {"too long", bigFrame, false},
  };
  for (const auto& c : cases) {
    DecodeResult r = decodeClient(c.bytes);
    EXPECT_EQ(r.frame.has_value(), c.accepted) << c.what << ": " << r.error;
    EXPECT_EQ(r.error.empty(), c.accepted) << c.what;
  }
}

TEST(ProtocolTest, ServerFramesRoundTrip) {
  MatchedInfo info{1, {{3, 149, 0}}, {12, 7}, "jp", "Haru"};
  auto m = decodeServer(matched(info));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->matchedInfo.side, 1);
  EXPECT_EQ(m->matchedInfo.offsets.stage[1], 149);
  EXPECT_EQ(m->matchedInfo.opponent.win, 12u);
  EXPECT_EQ(m->matchedInfo.opponent.loss, 7u);
  EXPECT_EQ(m->matchedInfo.country, "jp");
  EXPECT_EQ(m->matchedInfo.name, "Haru");
  auto p = decodeServer(pending({"A", "Bo"}));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->names, (std::vector<std::string>{"A", "Bo"}));
  EXPECT_FALSE(decodeServer(matched(info).substr(0, 10)));
  EXPECT_FALSE(decodeServer(progress(0, 3) + "x"));
}

TEST_F(ServerTest, QuickMatchPairsTheTwoOldestWithTheSameLevels) {
  Player a = signIn("Ana", "br"), b = signIn("Bo", "se"), c = signIn("Cy", "");
  auto [ma, mb] = quickMatch(a, b);
  c.client->send(simple(kQuick));
  expect(*c.client, kWaiting);
  EXPECT_EQ(ma.matchedInfo.name, "Bo");
  EXPECT_EQ(ma.matchedInfo.country, "se");
  EXPECT_EQ(mb.matchedInfo.name, "Ana");
  EXPECT_EQ(mb.matchedInfo.country, "br");
  EXPECT_NE(ma.matchedInfo.side, mb.matchedInfo.side);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(ma.matchedInfo.offsets.stage[k], mb.matchedInfo.offsets.stage[k]);
    EXPECT_LT(ma.matchedInfo.offsets.stage[k], kLevelOffsets);
  }
  // The third player is still waiting: nothing for it until a fourth comes.
  EXPECT_FALSE(c.client->next(200ms));
  Player d = signIn("Di");
  d.client->send(simple(kQuick));
  expect(*d.client, kWaiting);
  EXPECT_EQ(expect(*c.client, kMatched).matchedInfo.name, "Di");
  EXPECT_EQ(expect(*d.client, kMatched).matchedInfo.name, "Cy");
}

TEST_F(ServerTest, ProgressReachesTheOpponentUnchangedAndInOrder) {
  Player a = signIn("Ana"), b = signIn("Bo");
  quickMatch(a, b);
  for (int i = 0; i < 30; ++i) a.client->send(progress(i / 10, i % 25 + 1, std::uint8_t(i)));
  for (int i = 0; i < 30; ++i) {
    auto f = b.client->next();
    ASSERT_TRUE(f) << i;
    EXPECT_EQ(*f, progress(i / 10, i % 25 + 1, std::uint8_t(i))) << i;
  }
  expectRelay(b, a, 4);
}

TEST_F(ServerTest, AResultIsCountedOnceAndSurvivesARestart) {
  {
    Player a = signIn("Ana"), b = signIn("Bo");
    quickMatch(a, b);
    a.client->send(progress(3, 0));
    ASSERT_TRUE(b.client->next());
    // Both sides report, the winner twice; the loser's own claim of a win is not believed.
    a.client->send(result(true));
    a.client->send(result(true));
    b.client->send(result(false));
    b.client->send(result(true));
    a.client->send(simple(kLeave));
    expect(*b.client, kOpponentLeft);
  }
  server_.stop();
  ASSERT_TRUE(server_.start(dir_.file("records.db"), {"--seed", "7"}));
  Player a = signIn("Ana"), b = signIn("Bo");
  EXPECT_EQ(a.welcome.record.win, 1u);
  EXPECT_EQ(a.welcome.record.loss, 0u);
  EXPECT_EQ(b.welcome.record.win, 0u);
  EXPECT_EQ(b.welcome.record.loss, 1u);
  auto [ma, mb] = quickMatch(a, b);
  EXPECT_EQ(ma.matchedInfo.opponent.loss, 1u);
  EXPECT_EQ(mb.matchedInfo.opponent.win, 1u);
}

TEST_F(ServerTest, ADroppedPlayerGivesTheOtherLeftAndAWin) {
  {
    Player a = signIn("Ana"), b = signIn("Bo");
    quickMatch(a, b);
    a.client->send(progress(1, 20));
    ASSERT_TRUE(b.client->next());
    a.client->drop();
    expect(*b.client, kOpponentLeft);
    // The match is over for the server too: the survivor may look for another at once.
    b.client->send(simple(kQuick));
    expect(*b.client, kWaiting);
  }
  Player a = signIn("Ana"), b = signIn("Bo");
  EXPECT_EQ(b.welcome.record.win, 1u);
  EXPECT_EQ(a.welcome.record.loss, 1u);
}

TEST_F(ServerTest, ForfeitAndRestartThenRematchRestartBothOnTheSameLevels) {
  Player a = signIn("Ana"), b = signIn("Bo");
  auto [ma, mb] = quickMatch(a, b);
  // Forfeit and restart: the other side hears 'r', accepts, and both get the same new levels.
  a.client->send(simple(kForfeit));
  expect(*b.client, kOpponentForfeit);
  b.client->send(simple(kRematch));
  auto sa = expect(*a.client, kRestart), sb = expect(*b.client, kRestart);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(sa.offsets.stage[k], sb.offsets.stage[k]);
  // The new round is played and won by Ana; then both ask for a rematch.
  a.client->send(progress(3, 0));
  ASSERT_TRUE(b.client->next());
  a.client->send(simple(kRematch));
  EXPECT_FALSE(b.client->next(200ms));  // one request is not enough
  b.client->send(simple(kRematch));
  auto ra = expect(*a.client, kRestart), rb = expect(*b.client, kRestart);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ra.offsets.stage[k], rb.offsets.stage[k]);
  expectRelay(a, b, 9);
  a.client->send(simple(kLeave));
  expect(*b.client, kOpponentLeft);
  // Bo won the forfeited round, Ana the second; the third was left undecided, so it is Bo's.
  Player again = signIn("Bo");
  EXPECT_EQ(again.welcome.record.win, 2u);
  EXPECT_EQ(again.welcome.record.loss, 1u);
}

TEST_F(ServerTest, ChallengeByNameAndAcceptTheOldest) {
  Player a = signIn("Ana"), b = signIn("Bo"), c = signIn("Cy");
  a.client->send(challenge("Cy"));
  expect(*a.client, kWaiting);
  EXPECT_EQ(expect(*c.client, kInvited).name, "Ana");
  b.client->send(challenge("Cy"));
  expect(*b.client, kWaiting);
  EXPECT_EQ(expect(*c.client, kInvited).name, "Bo");
  c.client->send(simple(kInbox));
  EXPECT_EQ(expect(*c.client, kPending).names, (std::vector<std::string>{"Ana", "Bo"}));
  c.client->send(simple(kAccept));
  EXPECT_EQ(expect(*c.client, kMatched).matchedInfo.name, "Ana");
  EXPECT_EQ(expect(*a.client, kMatched).matchedInfo.name, "Cy");
  expectRelay(a, c, 3);
  // Bo gives up waiting.
  b.client->send(simple(kCancel));
  expect(*b.client, kWaitOver);

  struct Refusal {
    std::string frame;
    RefuseCode code;
  };
  Player d = signIn("Di");
  const Refusal refusals[] = {
      {challenge("Nobody"), kNoSuchPlayer},
      {challenge("Di"), kSelf},
      {simple(kAccept), kNoChallenge},
      {simple(kRematch), kNotInMatch},
      {hello("Di", "kr"), kSignedInAlready},
  };
  for (const auto& r : refusals) {
    d.client->send(r.frame);
    EXPECT_EQ(expect(*d.client, kRefused).code, r.code) << r.frame;
  }
}

TEST_F(ServerTest, AcceptingAChallengeWhoseSenderHasGoneLeavesNobodyStuck) {
  Player c = signIn("Cy");
  {
    Player a = signIn("Ana");
    a.client->send(challenge("Cy"));
    expect(*a.client, kWaiting);
    expect(*c.client, kInvited);
    a.client->drop();
  }
  // Wait until the server has seen Ana go: a challenge to her is refused.
  Player probe = signIn("Probe");
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    probe.client->send(challenge("Ana"));
    auto f = probe.client->nextFrame();
    ASSERT_TRUE(f);
    gone = f->type == kRefused;
    if (!gone) {
      probe.client->send(simple(kCancel));
      expect(*probe.client, kWaitOver);
      std::this_thread::sleep_for(10ms);
    }
  }
  ASSERT_TRUE(gone);
  c.client->send(simple(kAccept));
  EXPECT_EQ(expect(*c.client, kRefused).code, kNoSuchPlayer);
  // Cy is free to play someone else.
  Player d = signIn("Di");
  quickMatch(c, d);
  expectRelay(c, d, 6);
}

TEST_F(ServerTest, ASecondMatchRequestIsRefusedAndTheConnectionStays) {
  Player a = signIn("Ana"), b = signIn("Bo");
  a.client->send(simple(kQuick));
  expect(*a.client, kWaiting);
  a.client->send(simple(kQuick));
  EXPECT_EQ(expect(*a.client, kRefused).code, kBusy);
  b.client->send(simple(kQuick));
  expect(*b.client, kWaiting);
  expect(*a.client, kMatched);
  expect(*b.client, kMatched);
  for (auto frame : {simple(kQuick), challenge("Bo")}) {
    a.client->send(frame);
    EXPECT_EQ(expect(*a.client, kRefused).code, kBusy);
  }
  Client anonymous(server_.port());
  anonymous.send(simple(kQuick));
  EXPECT_EQ(expect(anonymous, kRefused).code, kNotSignedIn);
  expectRelay(a, b, 5);
}

TEST_F(ServerTest, BadFramesCloseOnlyTheirConnectionWithAReason) {
  Player a = signIn("Ana"), b = signIn("Bo");
  quickMatch(a, b);
  struct Case {
    const char* what;
    std::string frame;
    bool text;
    const char* reason;  // part of the close reason
  };
  std::string stage9 = progress(0, 3);
  stage9[1] = 9;
  const Case cases[] = {
      {"unknown type", "Z", false, "unknown"},
      {"53-byte progress", progress(0, 25) + '\0', false, "52 bytes"},
      {"stage 9", stage9, false, "stage"},
      {"text frame", "hello", true, "binary"},
      {"bad hello", hello("", "kr"), false, "name"},
      {"quick with payload", "Qx", false, "malformed"},
  };
  for (const auto& c : cases) {
    Player x = signIn("Xe"), y = signIn("Yu");
    quickMatch(x, y);
    if (c.text)
      x.client->sendText(c.frame);
    else
      x.client->send(c.frame);
    ASSERT_TRUE(x.client->waitClosed()) << c.what;
    EXPECT_NE(x.client->closeReason().find(c.reason), std::string::npos)
        << c.what << ": " << x.client->closeReason();
    // Its opponent hears that it left; the match next door goes on.
    expect(*y.client, kOpponentLeft);
    expectRelay(a, b, 7);
  }
}

TEST_F(ServerTest, AFloodOfFramesIsCutOffWithoutHurtingOthers) {
  Player a = signIn("Ana"), b = signIn("Bo"), f = signIn("Flood"), g = signIn("Gil");
  quickMatch(a, b);
  quickMatch(f, g);
  int sent = 0;
  while (sent < 2000 && f.client->send(progress(0, 1))) ++sent;
  ASSERT_TRUE(f.client->waitClosed());
  EXPECT_NE(f.client->closeReason().find("too many"), std::string::npos) << f.client->closeReason();
  expectRelay(a, b, 2);
  expectRelay(b, a, 3);
}

TEST_F(ServerTest, AReaderThatFallsBehindIsDroppedNotBuffered) {
  // Senders may go fast here, so that one reader can fall far behind quickly.
  server_.stop();
  ASSERT_TRUE(server_.start(dir_.file("records.db"),
                            {"--frame-rate", "1000000", "--frame-burst", "1000000"}));
  Player sender = signIn("Fast");
  Player reader;
  reader.client = std::make_unique<Client>(server_.port(), 4096);
  reader.client->send(hello("Slow", ""));
  expect(*reader.client, kWelcome);
  quickMatch(sender, reader);
  // The reader stops reading; the sender sends far more than any buffer on the way holds.
  bool left = false;
  for (int i = 0; i < 100000 && !left; ++i) {
    ASSERT_TRUE(sender.client->send(progress(0, i % 25)));
    if (i % 1000 == 999)
      while (auto f = sender.client->next(std::chrono::milliseconds(1)))
        left = left || (*f)[0] == kOpponentLeft;
  }
  while (!left) {
    auto f = sender.client->next(10s);
    ASSERT_TRUE(f) << "the reader was never dropped";
    left = (*f)[0] == kOpponentLeft;
  }
  // The sender is served as before: its match is over, so it may look for another.
  sender.client->send(simple(kQuick));
  expect(*sender.client, kWaiting);
}

TEST_F(ServerTest, ASilentPeerTimesOut) {
  server_.stop();
  ASSERT_TRUE(server_.start(dir_.file("records.db"), {"--idle", "1"}));
  // A raw socket that completes the handshake and then answers no ping.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(server_.port());
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  std::string request =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  ASSERT_EQ(write(fd, request.data(), request.size()), ssize_t(request.size()));
  timeval limit{10, 0};  // bounds the test if the server never gives up on us
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string got;
  char buf[256];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, std::size_t(n));
  close(fd);
  EXPECT_EQ(n, 0) << "the server did not close the connection";
  EXPECT_EQ(got.rfind("HTTP/1.1 101", 0), 0u);
  // Meanwhile an answering client is kept.
  Player a = signIn("Ana");
  a.client->send(simple(kInbox));
  expect(*a.client, kPending);
}

// Two servers on one Redis: a player on each is matched, relayed and counted once.
TEST(ScaleOutTest, TwoServersShareQueueRelayAndRecords) {
  platform_test::TestDir dir;
  RedisServer redis;
  if (!redis.start(dir.path()))
    GTEST_SKIP() << "redis-server could not be started (scripts/setup.sh installs it)";
  MatchServer one, two;
  ASSERT_TRUE(one.start(dir.file("one.db"), {"--redis", redis.hostPort(), "--seed", "1"}));
  ASSERT_TRUE(two.start(dir.file("two.db"), {"--redis", redis.hostPort(), "--seed", "2"}));
  auto signInAt = [](unsigned short port, const std::string& name) {
    auto c = std::make_unique<Client>(port);
    c->send(hello(name, "kr"));
    auto f = c->nextFrame();
    EXPECT_TRUE(f && f->type == kWelcome);
    return std::make_pair(std::move(c), f ? f->record : Record{});
  };
  {
    auto [a, ra] = signInAt(one.port(), "Ana");
    auto [b, rb] = signInAt(two.port(), "Bo");
    a->send(simple(kQuick));
    ASSERT_EQ(a->nextType(), kWaiting);
    b->send(simple(kQuick));
    ASSERT_EQ(b->nextType(), kWaiting);
    auto ma = a->nextFrame(), mb = b->nextFrame();
    ASSERT_TRUE(ma && mb);
    ASSERT_EQ(ma->type, kMatched);
    ASSERT_EQ(mb->type, kMatched);
    EXPECT_EQ(ma->matchedInfo.name, "Bo");
    EXPECT_EQ(mb->matchedInfo.name, "Ana");
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(ma->matchedInfo.offsets.stage[k], mb->matchedInfo.offsets.stage[k]);
    for (int i = 0; i < 20; ++i) a->send(progress(i / 8, i + 1, std::uint8_t(i)));
    for (int i = 0; i < 20; ++i) {
      auto f = b->next();
      ASSERT_TRUE(f) << i;
      EXPECT_EQ(*f, progress(i / 8, i + 1, std::uint8_t(i))) << i;
    }
    b->send(progress(3, 0));
    EXPECT_EQ(*a->next(), progress(3, 0));
    a->send(result(false));
    b->send(result(true));
    // A challenge across the servers, then a dropped connection on the other one.
    auto [c, rc] = signInAt(two.port(), "Cy");
    a->send(simple(kLeave));
    EXPECT_EQ(b->nextType(), kOpponentLeft);
    a->send(challenge("Cy"));
    EXPECT_EQ(a->nextType(), kWaiting);
    auto inv = c->nextFrame();
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->name, "Ana");
    c->send(simple(kAccept));
    EXPECT_EQ(c->nextType(), kMatched);
    EXPECT_EQ(a->nextType(), kMatched);
    c->drop();
    auto left = a->nextFrame();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->type, kOpponentLeft);
  }
  // Each server sees the records the other counted.
  auto [b1, rb1] = signInAt(one.port(), "Bo");
  auto [a2, ra2] = signInAt(two.port(), "Ana");
  EXPECT_EQ(rb1.win, 1u);
  EXPECT_EQ(rb1.loss, 0u);
  EXPECT_EQ(ra2.win, 1u);   // Cy dropped out of the second match
  EXPECT_EQ(ra2.loss, 1u);
}

}  // namespace
