// tessalin-match on loopback: the real binary, driven by small WebSocket clients.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <thread>

#include "server/Hub.h"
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
    ASSERT_TRUE(server_.start(dir_.file("records.db"), anyPace({"--seed", "7"})));
  }

  // Signs in with the token the name was given at its first sign-in, as a host keeps it.
  Player signIn(const std::string& name, const std::string& country = "kr",
                unsigned short port = 0) {
    Player p;
    p.client = std::make_unique<Client>(port ? port : server_.port());
    EXPECT_TRUE(p.client->ok());
    p.client->send(hello(name, country, tokens_[name]));
    auto f = p.client->nextFrame();
    EXPECT_TRUE(f && f->type == kWelcome) << name;
    if (f) p.welcome = *f;
    if (f && !f->token.empty()) tokens_[name] = f->token;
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
  std::map<std::string, std::string> tokens_;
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
      {"hello, token", hello("Mina", "kr", std::string(32, 'a')), true},
      {"hello, short token", hello("Mina", "kr", std::string(31, 'a')), false},
      {"hello, token not hex", hello("Mina", "kr", std::string(32, 'g')), false},
      {"hello, token in capitals", hello("Mina", "kr", std::string(32, 'A')), false},
      {"hello, no token field", hello("Mina", "kr").substr(0, 9), false},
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

// Events between servers keep every field they carry, whatever their kind, so that a kind added
// later crosses a server that does not know it yet; what cannot be read is refused.
TEST(ProtocolTest, EventsBetweenServersCarryAnyKind) {
  Event matchedEvent;
  matchedEvent.type = EventType::Matched;
  matchedEvent.info.side = 1;
  matchedEvent.info.offsets.stage[2] = 149;
  matchedEvent.info.name = "Bo";
  Event restartEvent;
  restartEvent.type = EventType::Restart;
  restartEvent.round = 4;
  restartEvent.info.offsets = Offsets{{7, 8, 9}};
  Event relayEvent;
  relayEvent.type = EventType::Relay;
  relayEvent.message = progress(1, 3);
  Event newKind;
  newKind.type = static_cast<EventType>('Z');
  newKind.name = "later";
  for (Event e : {matchedEvent, restartEvent, relayEvent, newKind}) {
    e.from = Addr{5, 6};
    e.matchId = "m1";
    std::uint64_t to = 0;
    Event back;
    ASSERT_TRUE(decodeEvent(encodeEvent(42, e), to, back)) << char(e.type);
    EXPECT_EQ(to, 42u);
    EXPECT_EQ(back.type, e.type);
    EXPECT_TRUE(back.from == e.from);
    EXPECT_EQ(back.matchId, e.matchId);
    EXPECT_EQ(back.round, e.round);
    EXPECT_EQ(back.message, e.message);
    EXPECT_EQ(back.name, e.name);
    EXPECT_EQ(back.info.name, e.info.name);
    EXPECT_EQ(back.info.side, e.info.side);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(back.info.offsets.stage[k], e.info.offsets.stage[k]);
  }
  std::string good = encodeEvent(1, restartEvent);
  std::string zeroKind = good, cut = good.substr(0, good.size() - 1);
  zeroKind[0] = 0;
  std::uint64_t to = 0;
  Event back;
  for (const std::string& bad : {std::string(), zeroKind, cut, good + "x"})
    EXPECT_FALSE(decodeEvent(bad, to, back)) << bad.size();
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
  for (int i = 0; i < 30; ++i) a.client->send(progress(0, i % 25 + 1, std::uint8_t(i)));
  for (int i = 0; i < 30; ++i) {
    auto f = b.client->next();
    ASSERT_TRUE(f) << i;
    EXPECT_EQ(*f, progress(0, i % 25 + 1, std::uint8_t(i))) << i;
  }
  expectRelay(b, a, 4);
}

TEST_F(ServerTest, AResultIsCountedOnceAndSurvivesARestart) {
  {
    Player a = signIn("Ana"), b = signIn("Bo");
    quickMatch(a, b);
    ASSERT_TRUE(winRound(*a.client, *b.client));
    // Both sides report, the winner twice; the loser's own claim of a win is not believed.
    a.client->send(result(true));
    a.client->send(result(true));
    b.client->send(result(false));
    b.client->send(result(true));
    a.client->send(simple(kLeave));
    expect(*b.client, kOpponentLeft);
  }
  server_.stop();
  ASSERT_TRUE(server_.start(dir_.file("records.db"), anyPace({"--seed", "7"})));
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
    a.client->send(progress(0, 20));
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
  ASSERT_TRUE(winRound(*a.client, *b.client));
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
  // Her challenge left Cy's list with her.
  c.client->send(simple(kAccept));
  EXPECT_EQ(expect(*c.client, kRefused).code, kNoChallenge);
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
                            anyPace({"--frame-rate", "1000000", "--frame-burst", "1000000"})));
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
  // So is one that sends nothing for longer than the idle time but answers the server's pings
  // (the client answers them while it reads).
  EXPECT_FALSE(a.client->next(2500ms));
  a.client->send(simple(kInbox));
  expect(*a.client, kPending);
}

TEST_F(ServerTest, ANameBelongsToWhoeverHoldsItsToken) {
  Player a = signIn("Ana"), b = signIn("Bo");
  EXPECT_TRUE(validToken(a.welcome.token));
  EXPECT_EQ(a.welcome.token.size(), kTokenBytes);
  EXPECT_NE(a.welcome.token, b.welcome.token);
  // Bo wins a round by Ana's forfeit: 0/1 for her.
  quickMatch(a, b);
  a.client->send(simple(kForfeit));
  expect(*b.client, kOpponentForfeit);
  a.client->send(simple(kLeave));
  expect(*b.client, kOpponentLeft);

  std::string wrong = tokens_["Ana"];
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  struct Case {
    const char* what;
    std::string token;
  };
  for (const Case& c : {Case{"no token", ""}, Case{"a wrong token", wrong},
                        Case{"Bo's token", tokens_["Bo"]}}) {
    Client impostor(server_.port());
    impostor.send(hello("Ana", "kr", c.token));
    auto f = impostor.nextFrame();
    ASSERT_TRUE(f) << c.what;
    EXPECT_EQ(f->type, kRefused) << c.what;
    EXPECT_EQ(f->code, kNotYours) << c.what;
    EXPECT_FALSE(f->text.empty()) << c.what;
    // Refused, it is nobody: it can neither play nor report.
    impostor.send(simple(kQuick));
    EXPECT_EQ(expect(impostor, kRefused).code, kNotSignedIn) << c.what;
    impostor.send(result(false));
    EXPECT_EQ(expect(impostor, kRefused).code, kNotSignedIn) << c.what;
  }
  // Challenges still reach the real Ana, and her record is as she left it.
  Player c = signIn("Cy");
  c.client->send(challenge("Ana"));
  expect(*c.client, kWaiting);
  EXPECT_EQ(expect(*a.client, kInvited).name, "Cy");
  Player again = signIn("Ana");
  EXPECT_TRUE(again.welcome.token.empty()) << "a token is issued once";
  EXPECT_EQ(again.welcome.record.win, 0u);
  EXPECT_EQ(again.welcome.record.loss, 1u);
}

TEST_F(ServerTest, ADroppedPlayerSignsInAgainAtOnceAndKeepsItsInbox) {
  Player a = signIn("Ana"), b = signIn("Bo"), c = signIn("Cy");
  quickMatch(a, b);
  c.client->send(challenge("Ana"));
  expect(*c.client, kWaiting);
  expect(*a.client, kInvited);
  // Ana's old connection is dead but still open, as after a lost network: the server has not
  // noticed. Her sign-in from a new one takes over at once.
  Player back = signIn("Ana");
  ASSERT_TRUE(a.client->waitClosed());
  EXPECT_NE(a.client->closeReason().find("signed in again"), std::string::npos)
      << a.client->closeReason();
  expect(*b.client, kOpponentLeft);  // the match of the old connection is over
  EXPECT_EQ(expect(*back.client, kInvited).name, "Cy");  // its inbox came along
  back.client->send(simple(kInbox));
  EXPECT_EQ(expect(*back.client, kPending).names, std::vector<std::string>{"Cy"});
  back.client->send(simple(kAccept));
  EXPECT_EQ(expect(*back.client, kMatched).matchedInfo.name, "Cy");
  EXPECT_EQ(expect(*c.client, kMatched).matchedInfo.name, "Ana");
  expectRelay(back, c, 4);
  // The round the old connection left was Bo's.
  Player bo = signIn("Bo");
  EXPECT_EQ(bo.welcome.record.win, 1u);
}

TEST_F(ServerTest, AChallengeLeavesTheListWithItsChallenger) {
  Player target = signIn("Target");
  auto waitingNames = [&] {
    target.client->send(simple(kInbox));
    return expect(*target.client, kPending).names;
  };
  // Sixteen challenges given up, half by cancelling, half by going away.
  for (int i = 0; i < 16; ++i) {
    Player p = signIn("Ghost" + std::to_string(i));
    p.client->send(challenge("Target"));
    expect(*p.client, kWaiting);
    expect(*target.client, kInvited);
    if (i % 2 == 0) {
      p.client->send(simple(kCancel));
      expect(*p.client, kWaitOver);
    } else {
      p.client->drop();
    }
  }
  // The server sees the dropped ones go on its own time.
  std::vector<std::string> names = waitingNames();
  for (int i = 0; i < 100 && !names.empty(); ++i) {
    std::this_thread::sleep_for(20ms);
    names = waitingNames();
  }
  EXPECT_TRUE(names.empty()) << names.size() << " left, the first " << names[0];

  // A real challenger is heard, and holds one place however often it comes back.
  Player real = signIn("Real");
  real.client->send(challenge("Target"));
  expect(*real.client, kWaiting);
  EXPECT_EQ(expect(*target.client, kInvited).name, "Real");
  Player again = signIn("Real");
  ASSERT_TRUE(real.client->waitClosed());
  again.client->send(challenge("Target"));
  expect(*again.client, kWaiting);
  EXPECT_EQ(expect(*target.client, kInvited).name, "Real");
  EXPECT_EQ(waitingNames(), std::vector<std::string>{"Real"});
  target.client->send(simple(kAccept));
  EXPECT_EQ(expect(*target.client, kMatched).matchedInfo.name, "Real");
  EXPECT_EQ(expect(*again.client, kMatched).matchedInfo.name, "Target");
}

TEST_F(ServerTest, AFullListTurnsANewChallengerAwayWithAReason) {
  Player target = signIn("Target");
  std::vector<Player> waiting;
  for (int i = 0; i < 16; ++i) {
    waiting.push_back(signIn("Fan" + std::to_string(i)));
    waiting.back().client->send(challenge("Target"));
    expect(*waiting.back().client, kWaiting);
    expect(*target.client, kInvited);
  }
  Player late = signIn("Late");
  late.client->send(challenge("Target"));
  expect(*late.client, kWaiting);
  EXPECT_EQ(expect(*late.client, kRefused).code, kListFull);
  // Refused, it is free again.
  late.client->send(simple(kQuick));
  expect(*late.client, kWaiting);
}

TEST_F(ServerTest, FloodsOfControlAndPartialFramesAreClosed) {
  Player a = signIn("Ana"), b = signIn("Bo");
  quickMatch(a, b);
  struct Case {
    const char* what;
    bool (Client::*send)();
    std::string fragment;
  };
  const Case cases[] = {
      {"pings", &Client::ping, ""},
      {"pongs", &Client::pong, ""},
      {"empty fragments", nullptr, ""},
      {"one-byte fragments", nullptr, "m"},
  };
  for (const auto& c : cases) {
    Player f = signIn("Flood");
    for (int i = 0; i < 2000; ++i) {
      bool sent = c.send ? (f.client.get()->*c.send)() : f.client->sendFragment(c.fragment);
      if (!sent) break;
    }
    ASSERT_TRUE(f.client->waitClosed()) << c.what;
    EXPECT_NE(f.client->closeReason().find("too many"), std::string::npos)
        << c.what << ": " << f.client->closeReason();
    expectRelay(a, b, 2);
  }
}

TEST_F(ServerTest, ConnectionsThatDoNotSignInAreClosed) {
  server_.stop();
  ASSERT_TRUE(server_.start(dir_.file("records.db"), {"--sign-in-time", "1"}));
  Player a = signIn("Ana");
  Client silent(server_.port());
  ASSERT_TRUE(silent.ok());
  ASSERT_TRUE(silent.waitClosed());
  EXPECT_NE(silent.closeReason().find("sign in"), std::string::npos) << silent.closeReason();
  // One that never even completes the WebSocket handshake goes the same way.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(server_.port());
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  ASSERT_EQ(write(fd, "GET / HTTP/1.1\r\n", 16), 16);
  timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char buf[256];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
  }
  close(fd);
  EXPECT_EQ(n, 0) << "the server did not close the connection";
  // The signed-in player is served on.
  a.client->send(simple(kInbox));
  expect(*a.client, kPending);
}

// A raw TCP connection to the server on loopback; -1 when connect fails.
int rawConnect(unsigned short port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when the server closes the connection before `seconds` pass.
bool closedBy(int fd, int seconds) {
  timeval limit{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char buf[64];
  return read(fd, buf, sizeof buf) == 0;
}

TEST_F(ServerTest, OneAddressHoldsAtMostItsShareOfConnections) {
  server_.stop();
  ASSERT_TRUE(server_.start(dir_.file("records.db"), {"--per-address", "3"}));
  Player a = signIn("Ana"), b = signIn("Bo"), c = signIn("Cy");
  Client fourth(server_.port());
  EXPECT_FALSE(fourth.ok());
  // A place comes free when a connection goes.
  c.client->drop();
  bool in = false;
  for (int i = 0; i < 100 && !in; ++i) {
    Client again(server_.port());
    in = again.ok();
    if (!in) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(in);
  a.client->send(simple(kInbox));
  expect(*a.client, kPending);
}

TEST_F(ServerTest, OutOfDescriptorsNewConnectionsAreClosedAtOnce) {
  server_.stop();
  // A server with few descriptors and callers that never sign in to use them up.
  ChildProcess limited;
  ASSERT_TRUE(limited.start({"/usr/bin/prlimit", "--nofile=48", matchServerPath(), "--listen",
                             "127.0.0.1:0", "--db", dir_.file("few.db"), "--sign-in-time", "60",
                             "--per-address", "1000", "--threads", "1"}));
  std::string line = limited.waitForLine("listening on");
  ASSERT_FALSE(line.empty());
  auto port = static_cast<unsigned short>(std::atoi(line.c_str() + line.rfind(':') + 1));
  std::vector<int> held;
  for (int i = 0; i < 60; ++i) {
    int fd = rawConnect(port);
    ASSERT_GE(fd, 0);
    held.push_back(fd);
  }
  // Whatever the server could not take is closed, not left waiting.
  int late = rawConnect(port);
  ASSERT_GE(late, 0);
  EXPECT_TRUE(closedBy(late, 5)) << "a caller beyond the descriptors was left hanging";
  close(late);
  for (int fd : held) close(fd);
}

TEST_F(ServerTest, ResultsThatNobodyCouldHaveDrawnDoNotCount) {
  server_.stop();
  // 5 ms a cell: a round's 110 cells take at least 0.55 s.
  ASSERT_TRUE(server_.start(dir_.file("records.db"), {"--cell-time", "5"}));
  struct Frame {
    std::string bytes;
    int waitMs;  // before it is sent: the time its new cells took to draw
  };
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    bool wins;
  };
  std::string holed = progress(0, 25);
  holed[2 + 12] = 0;
  const Case cases[] = {
      {"stage 3 at once", {{progress(3, 49), 0}}, false},
      {"stage 3 with an empty board", {{progress(0, 25), 150}, {progress(1, 36), 200},
                                       {progress(2, 30), 170}, {progress(3, 0), 100}}, false},
      {"a board skipped", {{progress(0, 25), 150}, {progress(2, 49), 250}}, false},
      {"a board never shown whole", {{holed, 150}, {progress(1, 36), 200}}, false},
      {"every board whole at once", {{progress(0, 25), 0}, {progress(1, 36), 0},
                                     {progress(2, 30), 0}, {progress(3, 49), 0}}, false},
      {"drawn at a person's pace", {{progress(0, 10), 60}, {progress(0, 25), 90},
                                    {progress(1, 36), 200}, {progress(2, 30), 170},
                                    {progress(3, 49), 110}}, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string mine = "Racer" + std::to_string(n), theirs = "Rival" + std::to_string(n++);
    Player a = signIn(mine), b = signIn(theirs);
    quickMatch(a, b);
    bool refused = false;
    for (const auto& f : c.frames) {
      // The pace is the subject here: the frames go out as slowly as a hand would draw them.
      std::this_thread::sleep_for(std::chrono::milliseconds(f.waitMs));
      a.client->send(f.bytes);
      auto got = b.client->nextFrame();
      ASSERT_TRUE(got) << c.what;
      if (got->type == kOpponentLeft) {
        refused = true;
        break;
      }
      EXPECT_EQ(got->type, kRelay) << c.what;
    }
    EXPECT_EQ(refused, !c.wins) << c.what;
    if (refused) {
      auto why = a.client->nextFrame();
      ASSERT_TRUE(why) << c.what;
      EXPECT_EQ(why->type, kRefused) << c.what;
      EXPECT_EQ(why->code, kImplausible) << c.what;
    }
    a.client->send(simple(kLeave));
    // The records say who won: the claim counts only when it was plausible.
    Player again = signIn(mine), other = signIn(theirs);
    EXPECT_EQ(again.welcome.record.win, c.wins ? 1u : 0u) << c.what;
    EXPECT_EQ(again.welcome.record.loss, c.wins ? 0u : 1u) << c.what;
    EXPECT_EQ(other.welcome.record.win, c.wins ? 0u : 1u) << c.what;
  }
}

// Quick matches on a server of two threads that take one connection each before sharing out the
// rest, so that connections go to them in turn as they are accepted: the first, third, fifth ...
// to one, the second, fourth ... to the other. Each client here connects only once the one before
// it is in, and none leaves, so the order is the test's.
class PairingTest : public ::testing::Test {
 protected:
  void start(int pairWaitMs, int perThread = 1) {
    ASSERT_TRUE(server_.start(dir_.file("records.db"),
                              anyPace({"--threads", "2", "--per-thread", std::to_string(perThread),
                                       "--pair-wait", std::to_string(pairWaitMs)})));
  }

  std::unique_ptr<Client> signIn(const std::string& name) {
    auto c = std::make_unique<Client>(server_.port());
    EXPECT_TRUE(c->ok());
    c->send(hello(name, "kr"));
    EXPECT_EQ(char(c->nextType()), char(kWelcome)) << name;
    return c;
  }

  static void quick(Client& c) {
    c.send(simple(kQuick));
    EXPECT_EQ(char(c.nextType()), char(kWaiting));
  }

  // The next frame is a match with `opponent`, this side being the older request or not.
  static void expectMatched(Client& c, const std::string& opponent, int side,
                            std::chrono::milliseconds wait = 5s) {
    auto f = c.nextFrame(wait);
    ASSERT_TRUE(f) << "no match with " << opponent;
    ASSERT_EQ(char(f->type), char(kMatched));
    EXPECT_EQ(f->matchedInfo.name, opponent);
    EXPECT_EQ(f->matchedInfo.side, side) << opponent;
  }

  platform_test::TestDir dir_;
  MatchServer server_;
};

// The two of a match relay on one thread: a waiter is paired with the next on its own thread,
// not with an older one on the other, while the older one's wait is not over.
TEST_F(PairingTest, AWaiterIsPairedWithTheNextOnItsOwnThread) {
  ASSERT_NO_FATAL_FAILURE(start(10000));
  auto a = signIn("Ana"), b = signIn("Bo"), c = signIn("Cy"), d = signIn("Di");  // a c | b d
  quick(*a);
  quick(*b);
  quick(*c);
  expectMatched(*a, "Cy", 0);
  expectMatched(*c, "Ana", 1);
  EXPECT_FALSE(b->next(100ms));  // its partner has not asked yet
  quick(*d);
  expectMatched(*b, "Di", 0);
  expectMatched(*d, "Bo", 1);
  a->send(progress(0, 3));
  EXPECT_EQ(c->next(), progress(0, 3));
  d->send(progress(0, 4));
  EXPECT_EQ(b->next(), progress(0, 4));
}

// A thread takes its share of connections before the next one gets any: here two each.
TEST_F(PairingTest, ConnectionsFillOneThreadBeforeTheNext) {
  ASSERT_NO_FATAL_FAILURE(start(10000, 2));
  auto a = signIn("Ana"), b = signIn("Bo"), c = signIn("Cy"), d = signIn("Di");  // a b | c d
  quick(*a);
  quick(*c);
  quick(*b);
  expectMatched(*a, "Bo", 0);
  expectMatched(*b, "Ana", 1);
  quick(*d);
  expectMatched(*c, "Di", 0);
  expectMatched(*d, "Cy", 1);
}

// Pairs of one thread go ahead of an older waiter on the other, but only for its wait: then it
// is paired with the next waiter wherever that one is, so nobody waits for ever.
TEST_F(PairingTest, AnOlderWaiterOnTheOtherThreadIsPairedOnceItsWaitIsOver) {
  ASSERT_NO_FATAL_FAILURE(start(3000));
  auto a = signIn("Ana"), b = signIn("Bo"), x = signIn("Xu"), d = signIn("Di"), y = signIn("Yo"),
       e = signIn("Ed");  // a x y | b d e
  auto asked = std::chrono::steady_clock::now();
  quick(*a);
  quick(*b);
  quick(*d);
  expectMatched(*b, "Di", 0);
  expectMatched(*d, "Bo", 1);
  quick(*e);
  expectMatched(*a, "Ed", 0, 10s);
  expectMatched(*e, "Ana", 1);
  // It waited for its partner on its own thread as long as it was told to, and no longer.
  EXPECT_GE(std::chrono::steady_clock::now() - asked, 3s);
}

// Two servers on one Redis: a player on each is matched, relayed and counted once.
TEST(ScaleOutTest, TwoServersShareQueueRelayAndRecords) {
  platform_test::TestDir dir;
  RedisServer redis;
  if (!redis.start(dir.path()))
    GTEST_SKIP() << "redis-server could not be started (scripts/setup.sh installs it)";
  MatchServer one, two;
  ASSERT_TRUE(one.start(dir.file("one.db"), anyPace({"--redis", redis.hostPort(), "--seed", "1"})));
  ASSERT_TRUE(two.start(dir.file("two.db"), anyPace({"--redis", redis.hostPort(), "--seed", "2"})));
  std::map<std::string, std::string> tokens;
  auto signInAt = [&tokens](unsigned short port, const std::string& name) {
    auto c = std::make_unique<Client>(port);
    c->send(hello(name, "kr", tokens[name]));
    auto f = c->nextFrame();
    EXPECT_TRUE(f && f->type == kWelcome);
    if (f && !f->token.empty()) tokens[name] = f->token;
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
    for (int i = 0; i < 20; ++i) a->send(progress(0, i + 1, std::uint8_t(i)));
    for (int i = 0; i < 20; ++i) {
      auto f = b->next();
      ASSERT_TRUE(f) << i;
      EXPECT_EQ(*f, progress(0, i + 1, std::uint8_t(i))) << i;
    }
    EXPECT_TRUE(winRound(*b, *a));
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

// A new round's levels cross between the servers too: both sides restart on the same ones.
TEST(ScaleOutTest, ARematchAcrossTwoServersRestartsBothOnTheSameLevels) {
  platform_test::TestDir dir;
  RedisServer redis;
  if (!redis.start(dir.path()))
    GTEST_SKIP() << "redis-server could not be started (scripts/setup.sh installs it)";
  MatchServer one, two;
  ASSERT_TRUE(one.start(dir.file("one.db"), {"--redis", redis.hostPort(), "--seed", "3"}));
  ASSERT_TRUE(two.start(dir.file("two.db"), {"--redis", redis.hostPort(), "--seed", "4"}));
  Client a(one.port()), b(two.port());
  a.send(hello("Ana", "")), b.send(hello("Bo", ""));
  ASSERT_EQ(a.nextType(), kWelcome);
  ASSERT_EQ(b.nextType(), kWelcome);
  a.send(simple(kQuick));
  ASSERT_EQ(a.nextType(), kWaiting);
  b.send(simple(kQuick));
  ASSERT_EQ(b.nextType(), kWaiting);
  ASSERT_EQ(a.nextType(), kMatched);
  ASSERT_EQ(b.nextType(), kMatched);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Forfeit first, a plain rematch after that; the asker's side does not matter.
    Client& asker = round % 2 ? b : a;
    Client& other = round % 2 ? a : b;
    asker.send(simple(round == 0 ? kForfeit : kRematch));
    if (round == 0) ASSERT_EQ(other.nextType(), kOpponentForfeit);
    other.send(simple(kRematch));
    auto ra = a.nextFrame(), rb = b.nextFrame();
    ASSERT_TRUE(ra && rb);
    ASSERT_EQ(ra->type, kRestart);
    ASSERT_EQ(rb->type, kRestart);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ra->offsets.stage[k], rb->offsets.stage[k]) << k;
  }
}

}  // namespace
