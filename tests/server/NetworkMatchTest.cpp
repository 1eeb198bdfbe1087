// The desktop host's network match service against the real server, with a bare client as the
// other player: what the server says arrives in the game's queue and globals.
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <thread>

#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/MatchService.h"
#include "tests/bridge/BridgeFixture.h"
#include "tests/platform/TestDir.h"
#include "tests/server/MatchSupport.h"

using namespace match;
using namespace match_test;

namespace {

class NetworkMatchTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    engine::View::setBackendKind(engine::BackendKind::Offscreen);
    std::unique_ptr<engine::View> view = engine::View::create("network match test");
    view->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::ExactFit);
    engine::Director::getInstance()->setView(std::move(view));
    ASSERT_TRUE(server_.start(dir_.file("records.db"), anyPace({"--seed", "5"})));
    install(server_.port());
  }
  void TearDown() override {
    hostdesktop::uninstall();
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setView(nullptr);
    BridgeTest::TearDown();
  }

  void install(unsigned short port, const std::string& scheme = "ws", const std::string& ca = "") {
    hostdesktop::uninstall();
    hostdesktop::Options options;
    options.dataDir = dir_.path();
    options.headless = true;
    options.country = "KR";
    options.lang = "en";
    options.matchServer = scheme + "://127.0.0.1:" + std::to_string(port);
    options.matchCa = ca;
    options.playerName = "Me";
    hostdesktop::install(options);
    messageClear();
  }

  hostdesktop::MatchService& service() { return *hostdesktop::matchService(); }

  // The same server address again, so that the token the host keeps for it still applies.
  void restartOnSamePort() {
    unsigned short port = server_.port();
    server_.stop(SIGKILL);
    ASSERT_TRUE(server_.start(dir_.file("records.db"),
                              {"--listen", "127.0.0.1:" + std::to_string(port)}));
    install(server_.port());
  }

  std::string storedToken() {
    return engine::UserDefault::instance().getStringForKey(
        ("HOST_MATCH_TOKEN 127.0.0.1:" + std::to_string(server_.port())).c_str());
  }

  // Runs what the socket thread handed to the main thread, as the next frame would.
  static void runMainThread() {
    engine::Director::getInstance()->getScheduler()->runFunctionsFromOtherThreads();
  }

  // How long the event a step waits for may take: it comes in milliseconds, but a machine
  // running the whole suite at once can hold the socket thread back for seconds.
  static constexpr int kPolls = 2000;  // of 5 ms

  // The next message the socket thread queues, taken as a screen's timer takes it; the work
  // it handed to the main thread before it runs first, as the frame's update would run it.
  unsigned char next(bool runMain = true) {
    for (int i = 0; i < kPolls; ++i) {
      if (getMessageCount() > 0) {
        if (runMain) runMainThread();
        return take();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }

  // Runs what the socket thread hands to the main thread until a line containing `text` has
  // been traced; false when none comes within ten seconds.
  bool tracedSoon(const std::string& text) {
    for (int i = 0; i < kPolls; ++i) {
      engine::Director::getInstance()->getScheduler()->runFunctionsFromOtherThreads();
      for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  std::unique_ptr<Client> opponent(const std::string& name, const std::string& country) {
    auto c = std::make_unique<Client>(server_.port());
    c->send(hello(name, country, tokens_[name]));
    auto w = c->nextFrame();
    EXPECT_TRUE(w && w->type == kWelcome);
    if (w && !w->token.empty()) tokens_[name] = w->token;
    return c;
  }

  platform_test::TestDir dir_;
  MatchServer server_;
  std::map<std::string, std::string> tokens_;
};

TEST_F(NetworkMatchTest, AMatchFromQuickStartToTheOpponentLeaving) {
  service().quickMatch();
  EXPECT_EQ(next(), 'g');
  EXPECT_EQ(ex_cMultiPlayMsg[1], 1);
  EXPECT_EQ(next(), 'w');
  auto opp = opponent("Opp", "se");
  opp->send(simple(kQuick));
  opp->nextFrame();  // waiting
  auto m = opp->nextFrame();
  ASSERT_TRUE(m && m->type == kMatched);
  EXPECT_EQ(m->matchedInfo.name, "Me");
  EXPECT_EQ(m->matchedInfo.country, "kr");
  EXPECT_EQ(next(), 'c');
  EXPECT_STREQ(ex_szPlayer2Name, "Opp");
  EXPECT_STREQ(ex_szPlayer2Flag, "se");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ex_nMultiProb[k], m->matchedInfo.offsets.stage[k]);

  // Progress both ways, byte for byte.
  std::string theirs = progress(0, 20, 0x5a);
  opp->send(theirs);
  EXPECT_EQ(next(), 'm');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ex_cMultiPlayMsg), kGameMessageSize), theirs);
  std::string mine = progress(0, 7);
  service().sendProgress(reinterpret_cast<const unsigned char*>(mine.data()));
  EXPECT_EQ(opp->next(), mine);

  // The opponent forfeits and asks again; this side agrees; both restart on one set of levels.
  opp->send(simple(kForfeit));
  EXPECT_EQ(next(), 'r');
  service().rematch();
  auto s = opp->nextFrame();
  ASSERT_TRUE(s && s->type == kRestart);
  EXPECT_EQ(next(), 's');
  for (int k = 0; k < 3; ++k) EXPECT_EQ(ex_nMultiProb[k], s->offsets.stage[k]);

  opp->send(simple(kLeave));
  EXPECT_EQ(next(), 'o');
}

TEST_F(NetworkMatchTest, ALostConnectionGivesDisconnected) {
  struct Case {
    const char* when;
    bool matched;
  };
  for (const Case c : {Case{"while waiting", false}, Case{"during a match", true}}) {
    std::unique_ptr<Client> opp;
    service().quickMatch();
    EXPECT_EQ(next(), 'g') << c.when;
    EXPECT_EQ(next(), 'w') << c.when;
    if (c.matched) {
      opp = opponent("Opp", "");
      opp->send(simple(kQuick));
      EXPECT_EQ(next(), 'c') << c.when;
    }
    server_.stop(SIGKILL);
    EXPECT_EQ(next(), 'd') << c.when;
    EXPECT_EQ(getMessageCount(), 0) << c.when;
    restartOnSamePort();
  }
  // No server at all: the request fails the same way.
  install(freePort());
  service().quickMatch();
  EXPECT_EQ(next(), 'd');
}

TEST_F(NetworkMatchTest, TheInboxAcceptsTheOldestChallengeAndResultsReachTheServer) {
  service().signIn();
  EXPECT_EQ(next(), 'g');
  auto first = opponent("First", "jp");
  auto second = opponent("Second", "");
  first->send(challenge("Me"));
  EXPECT_EQ(first->nextType(), kWaiting);
  // An invitation is in once this side has shown it; First's must be in before Second's goes
  // out, as the waiting frame comes before the challenge reaches Me.
  ASSERT_TRUE(tracedSoon("toast First challenges you"));
  second->send(challenge("Me"));
  EXPECT_EQ(second->nextType(), kWaiting);
  ASSERT_TRUE(tracedSoon("toast Second challenges you"));
  service().inbox();
  EXPECT_EQ(next(), 'c');
  EXPECT_STREQ(ex_szPlayer2Name, "First");
  auto m = first->nextFrame();
  ASSERT_TRUE(m && m->type == kMatched);
  // This side lost: the host reports its wins unchanged and one more loss. A progress message
  // behind the report shows when the server has handled it.
  service().reportResult(0, 1, 0);
  std::string after = progress(0, 1);
  service().sendProgress(reinterpret_cast<const unsigned char*>(after.data()));
  EXPECT_EQ(first->next(), after);
  Client check(server_.port());
  check.send(hello("First", "", tokens_["First"]));
  auto w = check.nextFrame();
  ASSERT_TRUE(w && w->type == kWelcome);
  EXPECT_EQ(w->record.win, 1u);
  EXPECT_EQ(w->record.loss, 0u);
}

TEST_F(NetworkMatchTest, TheHostKeepsItsTokenPerServerAndSignsInWithIt) {
  service().signIn();
  EXPECT_EQ(next(), 'g');
  EXPECT_EQ(ex_cMultiPlayMsg[1], 1);
  runMainThread();
  std::string token = storedToken();
  EXPECT_TRUE(validToken(token) && !token.empty()) << token;
  // The same player later, from a fresh service: the token signs it in, and no new one comes.
  install(server_.port());
  service().signIn();
  EXPECT_EQ(next(), 'g');
  EXPECT_EQ(ex_cMultiPlayMsg[1], 1);
  runMainThread();
  EXPECT_EQ(storedToken(), token);
  // Without it the name is someone else's: refused, with the server's reason.
  engine::UserDefault::instance().deleteValueForKey(
      ("HOST_MATCH_TOKEN 127.0.0.1:" + std::to_string(server_.port())).c_str());
  install(server_.port());
  service().quickMatch();
  EXPECT_EQ(next(), 'e');
  runMainThread();
  bool told = false;
  for (const auto& line : lines) told = told || line.rfind("toast Match server: that name is taken", 0) == 0;
  EXPECT_TRUE(told);
}

TEST_F(NetworkMatchTest, AConnectionLostWhileAWriteIsUnderWayIsReportedOnce) {
  service().quickMatch();
  EXPECT_EQ(next(), 'g');
  EXPECT_EQ(next(), 'w');
  // A server that reads nothing: the socket's buffers fill and a write stays under way.
  kill(server_.pid(), SIGSTOP);
  std::string message = progress(0, 3);
  for (int i = 0; i < 200000; ++i)
    service().sendProgress(reinterpret_cast<const unsigned char*>(message.data()));
  server_.stop(SIGKILL);  // the connection is lost mid-write
  EXPECT_EQ(next(), 'd');
  EXPECT_EQ(getMessageCount(), 0);
  restartOnSamePort();
  // The service is whole: it signs in and queues again.
  service().quickMatch();
  EXPECT_EQ(next(), 'g');
  EXPECT_EQ(next(), 'w');
}

TEST_F(NetworkMatchTest, WhatTheServerSaidIsStoredEvenWhenTheServiceWentFirst) {
  service().signIn();
  EXPECT_EQ(next(false), 'g');
  // The main thread has not run the sign-in's work yet; the service goes first.
  hostdesktop::setMatchService(nullptr);
  runMainThread();
  EXPECT_TRUE(validToken(storedToken()) && !storedToken().empty());
}

TEST_F(NetworkMatchTest, OverWssTheServerMustShowACertificateThePlayerTrusts) {
  std::string cert, key, otherCert, otherKey;
  ASSERT_TRUE(makeCertificate(dir_.path(), "server", cert, key));
  ASSERT_TRUE(makeCertificate(dir_.path(), "stranger", otherCert, otherKey));
  server_.stop();
  ASSERT_TRUE(server_.start(dir_.file("records.db"), {"--cert", cert, "--key", key}));
  struct Case {
    const char* what;
    const char* scheme;
    std::string ca;
    bool signedIn;
  };
  const Case cases[] = {
      {"its own certificate as the authority", "wss", cert, true},
      {"another authority", "wss", otherCert, false},
      {"the system's authorities", "wss", "", false},
      {"plain ws:// to a wss:// server", "ws", "", false},
  };
  for (const auto& c : cases) {
    install(server_.port(), c.scheme, c.ca);
    service().signIn();
    EXPECT_EQ(next(), 'g') << c.what;
    EXPECT_EQ(ex_cMultiPlayMsg[1], c.signedIn ? 1 : 0) << c.what;
  }
  // Signed in over TLS, a match is played as over plain ws://.
  install(server_.port(), "wss", cert);
  service().quickMatch();
  EXPECT_EQ(next(), 'g');
  EXPECT_EQ(next(), 'w');
}

}  // namespace
