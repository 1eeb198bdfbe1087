// The built-in opponent: whole matches against it on the game clock, its answers to the host
// calls, its seeded choices and the pace it picks from the player's recent boards.
#include <cmath>
#include <fstream>
#include <sstream>
#include <iterator>

#include "engine/platform/UserDefault.h"
#include "screen/Destinations.h"
#include "tests/versus/VersusFixture.h"

namespace {

class OpponentTest : public VersusFixture {
 protected:
  void SetUp() override {
    VersusFixture::SetUp();
    // Every level a match can pick, so the opponent draws the real solutions.
    for (int i = 0; i < 450; ++i) writeLevel(i);
  }

  // Steps the clock frame by frame until a message is queued (at most `seconds`); the time.
  double waitForMessage(float seconds) {
    engine::Director* d = engine::Director::getInstance();
    const double until = d->now() + seconds;
    while (getMessageCount() == 0 && d->now() < until) frame();
    return d->now();
  }

  // A quick match as the title runs it: the request, then the game screen on the 'c'.
  BoardLayer* startQuickMatch() {
    doMultiQuickStart();
    waitForMessage(3.5f);
    getMessage();
    EXPECT_EQ(ex_cMultiPlayMsg[0], 'c');
    ex_cPlayType = kPlayVersus;
    run(createVersusPlayScene());
    return layer();
  }

  std::vector<unsigned char> savedProb() {
    std::ifstream in(dataDir_ + "/flowprob.dat", std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(OpponentTest, AFastPlayerBeatsTheOpponentAtAFixedPace) {
  installOpponent(7, 0.1f);  // 110 cells: done 11 s after the countdown
  BoardLayer* b = startQuickMatch();
  const std::vector<std::string> levels = linesWithPrefix("versus levels ");
  ASSERT_EQ(levels.size(), 1u);
  countdown();
  for (int stage = 0; stage < 3; ++stage) {
    wait(1.0f);
    solve();
  }
  EXPECT_GT(shown(versusNodes(b).m_pMiniCell5[1]) + shown(versusNodes(b).m_pMiniCell6[1]), 0);  // it was racing
  EXPECT_FALSE(versusNodes(b).m_pStageClear[1][2]->isVisible());
  wait(0.5f);
  EXPECT_TRUE(versusNodes(b).m_pWinSprite->isVisible());
  EXPECT_TRUE(traced("host doPlayResult 1 0 1"));
  // The reward, on disk: locked behind extra level 0, which the player has not solved yet.
  EXPECT_EQ(savedProb().at(1801), kProbLocked);
  EXPECT_EQ(hostdesktop::loadPlayerRecord().wins, 1);
  EXPECT_EQ(hostdesktop::loadPlayerRecord().losses, 0);
  // It stops drawing once it has lost: no late stage 3 turns the win into a loss.
  wait(9.0f);
  EXPECT_FALSE(versusNodes(b).m_pLoseSprite->isVisible());
  EXPECT_FALSE(versusNodes(b).m_pStageClear[1][2]->isVisible());

  // A rematch: fresh levels and a new countdown on the same screen.
  tapNode(resultButton(BoardLayer::kResultRetry));
  wait(1.2f);
  EXPECT_EQ(linesWithPrefix("versus levels ").size(), 2u);
  EXPECT_EQ(b->gameState(), BoardLayer::kGameCountdown);
}

TEST_F(OpponentTest, ASlowPlayerLosesAndTheStageTimesFeedThePace) {
  installOpponent(7, 0.2f);
  const std::vector<unsigned char> probBefore = savedProb();
  BoardLayer* b = startQuickMatch();
  countdown();
  for (int stage = 0; stage < 3 && !versusNodes(b).m_pLoseSprite->isVisible(); ++stage) {
    wait(10.0f);
    if (!versusNodes(b).m_pLoseSprite->isVisible()) solve();
  }
  ASSERT_EQ(layer(), b);  // still on the result, inside its ten seconds
  EXPECT_TRUE(versusNodes(b).m_pLoseSprite->isVisible());
  EXPECT_TRUE(traced("sound effect snd/multi_lose.ogg"));
  EXPECT_TRUE(traced("host doPlayResult 0 1 1"));
  EXPECT_TRUE(versusNodes(b).m_pStageClear[1][2]->isVisible());
  EXPECT_EQ(shown(versusNodes(b).m_pMiniCell7[1]), 49);
  EXPECT_EQ(savedProb(), probBefore);  // nothing opened
  EXPECT_EQ(hostdesktop::loadPlayerRecord().losses, 1);
  // Two boards were finished, ten seconds each.
  std::istringstream history(engine::UserDefault::instance().getStringForKey("HOST_VERSUS_PACE"));
  std::vector<float> paces{std::istream_iterator<float>(history), {}};
  ASSERT_EQ(paces.size(), 2u);
  EXPECT_NEAR(paces[0], 10.0f / 25, 0.02f);
  EXPECT_NEAR(paces[1], 10.0f / 36, 0.02f);
}

TEST_F(OpponentTest, TheSameSeedMakesTheSameMatch) {
  struct Match {
    std::string name, flag;
    int16_t levels[3];
    double firstMove;
  };
  auto play = [this](long long seed) {
    installOpponent(seed, 0);
    messageClear();
    doMultiQuickStart();
    const double asked = engine::Director::getInstance()->now();
    Match m;
    const double found = waitForMessage(3.5f);
    getMessage();
    m.name = ex_szPlayer2Name;
    m.flag = ex_szPlayer2Flag;
    for (int k = 0; k < 3; ++k) m.levels[k] = ex_nMultiProb[k];
    m.firstMove = waitForMessage(60) - asked;
    EXPECT_GE(found - asked, 1.0);
    EXPECT_LE(found - asked, 3.05);
    hostdesktop::matchService()->leave();
    return m;
  };
  Match a = play(42), b = play(42);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.flag, b.flag);
  EXPECT_FALSE(a.flag.empty());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a.levels[k], b.levels[k]);
  EXPECT_NEAR(a.firstMove, b.firstMove, 1e-6);
}

TEST_F(OpponentTest, ThePaceFollowsThePlayerWithinABeginnerAndAStrongPlayer) {
  struct Case {
    const char* history;
    float low, high;  // seconds per cell of its first flow
  };
  const Case cases[] = {
      {"", 0.5f * 0.85f, 0.5f * 1.15f},      // nothing known yet
      {"0.4 0.4 0.4", 0.4f * 0.85f, 0.4f * 1.15f},
      {"5 5 5", 1.2f, 1.2f},                 // never slower than a beginner
      {"0.01 0.02", 0.15f, 0.15f},           // never faster than a strong player
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    installOpponent(3, 0);
    engine::UserDefault::instance().setStringForKey("HOST_VERSUS_PACE", c.history);
    messageClear();
    doMultiQuickStart();
    const double found = waitForMessage(3.5f);
    getMessage();
    const double moved = waitForMessage(90);
    ASSERT_EQ(getMessageCount(), 1);
    getMessage();
    ASSERT_EQ(ex_cMultiPlayMsg[0], 'm');
    int cells = 0;
    for (int i = 0; i < 25; ++i) cells += ex_cMultiPlayMsg[2 + i];
    const double pace = (moved - found - 3.2) / cells;
    EXPECT_GE(pace, c.low - 0.01);
    EXPECT_LE(pace, c.high + 0.01);
    hostdesktop::matchService()->leave();
  }
}

TEST_F(OpponentTest, AnswersSignInTimeOutRematchAndLeaving) {
  installOpponent(5, 0.1f);
  doMultiPlayLogin();
  EXPECT_EQ(getMessageCount(), 0);  // never inside the call
  wait(0.6f);
  ASSERT_EQ(getMessageCount(), 1);
  getMessage();
  EXPECT_EQ(ex_cMultiPlayMsg[0], 'g');
  EXPECT_EQ(ex_cMultiPlayMsg[1], 1);

  doMultiQuickStart();
  wait(0.5f);
  doConnectTimeOut();  // the title gave up: no match comes after it
  EXPECT_EQ(getMessageCount(), 0);
  wait(0.6f);
  ASSERT_EQ(getMessageCount(), 1);
  getMessage();
  EXPECT_EQ(ex_cMultiPlayMsg[0], 'd');
  wait(4.0f);
  EXPECT_EQ(getMessageCount(), 0);

  // Signing out while it looks: nobody is found.
  doMultiQuickStart();
  wait(0.5f);
  doMultiPlayLogout();
  wait(4.0f);
  EXPECT_EQ(getMessageCount(), 0);

  // Friends and invitations: it is nobody's friend, so nothing waits and nobody is found.
  for (void (*ask)() : {&doSelectPlayers, &doInvitationInbox}) {
    ask();
    wait(4.0f);
    EXPECT_EQ(getMessageCount(), 0);
  }
  doMultiQuickStart();
  waitForMessage(3.5f);
  getMessage();
  EXPECT_EQ(ex_cMultiPlayMsg[0], 'c');

  // A forfeit-and-restart and a rematch are both answered with new levels.
  for (void (*ask)() : {&doPlayRetry, &doMultiPlayStart}) {
    messageClear();
    ask();
    waitForMessage(1.5f);
    getMessage();
    EXPECT_EQ(ex_cMultiPlayMsg[0], 's');
  }
  // Left: nothing more arrives.
  doMultiPlayEnd();
  messageClear();
  wait(20.0f);
  EXPECT_EQ(getMessageCount(), 0);
}

TEST_F(OpponentTest, ThePlayersRecordIsReportedBeforeEachMatchAndKeptFromEachResult) {
  installOpponent(9, 0.1f);
  hostdesktop::savePlayerRecord({12, 34});
  doMultiQuickStart();
  waitForMessage(3.5f);
  EXPECT_EQ(ex_nPlayer1Win, 12);
  EXPECT_EQ(ex_nPlayer1Lose, 34);
  doPlayResult(0);  // sends the game's counters: 12 wins, 34 losses, then the index
  ex_nPlayer1Win = 13;
  doPlayResult(5);
  EXPECT_EQ(hostdesktop::loadPlayerRecord().wins, 13);
  EXPECT_EQ(hostdesktop::loadPlayerRecord().losses, 34);
  ex_nPlayer1Win = 0;
  doMultiPlayStart();
  EXPECT_EQ(ex_nPlayer1Win, 13);  // reported again before the rematch
}

}  // namespace
