// A match from the title's multi button to the result and back, against the built-in opponent.
#include <cstring>

#include "title/TitleLayer.h"
#include "tests/versus/VersusFixture.h"

namespace {

// Starts at the title rather than on the play screen, so the match comes from the title's own
// request and the opponent's answer to it.
class FromTitleTest : public VersusFixture {
 protected:
  void SetUp() override {
    VersusFixture::SetUp();
    TitleLayer::setLoginStatus(0);
    // The day's rewards already taken: nothing covers the menus on entry.
    ex_cAttendDay.setHintDay(ex_szToday);
    ex_cAttendDay.setAddmapDay(ex_szToday);
    // The opponent picks the three levels itself, so all 450 need a file before it is asked.
    for (int i = 0; i < 450; ++i) writeLevel(i);
  }
  TitleLayer* openTitle() {
    ex_cPlayType = kPlaySingle;
    run(TitleLayer::createScene());
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    return s ? dynamic_cast<TitleLayer*>(s->getChildren().front()) : nullptr;
  }
  std::string runningScene() const {
    // Searched from the end, because the trace keeps each scene entered and the latest is the one
    // running; empty if none was traced.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->compare(0, 6, "scene ") == 0) return it->substr(6);
    return "";
  }
};

TEST_F(FromTitleTest, MultiWaitsForTheOpponentThenRacesAndReturnsToTheTitle) {
  installOpponent(11, 0.1f);
  TitleLayer* t = openTitle();
  ASSERT_NE(t, nullptr);
  tapNode(t->m_pMainMenu->getChildByTag(TitleLayer::kMainMulti));
  EXPECT_TRUE(t->waiting());
  EXPECT_TRUE(traced("host doMultiQuickStart"));
  // The opponent is found 1 to 3.05 s after the request, so 3.2 s covers its slowest answer.
  wait(3.2f);
  ASSERT_EQ(runningScene(), "BoardLayer");
  ASSERT_EQ(ex_cPlayType, kPlayVersus);
  BoardLayer* b = layer();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(linesWithPrefix("versus levels ").size(), 1u);
  EXPECT_EQ(b->gameState(), BoardLayer::kGameCountdown);
  countdown();
  // At 0.1 s a cell the opponent needs 11 s for its 25 + 36 + 49 cells, so solving without a pause
  // wins.
  for (int stage = 0; stage < 3; ++stage) solve();
  wait(0.5f);
  EXPECT_TRUE(versusNodes(b).m_pWinSprite->isVisible());
  EXPECT_TRUE(traced("host doPlayResult 1 0 1"));
  tapNode(resultButton(BoardLayer::kResultMenu));
  EXPECT_TRUE(traced("host doMultiPlayEnd"));
  EXPECT_EQ(sceneAfterLeaving(), "TitleLayer");
  // The record is the host's: the next match starts from it.
  EXPECT_EQ(hostdesktop::loadPlayerRecord().wins, 1);
}

TEST_F(FromTitleTest, ANetworkFailureIsToldOnlyToAWaitingPlayer) {
  hostdesktop::setMatchService(nullptr);  // nothing answers by itself
  TitleLayer* t = openTitle();
  queue({'d'});
  wait(0.15f);
  EXPECT_FALSE(tracedPrefix("host doToastMessage"));
  EXPECT_FALSE(traced("host doBannerAdView 1"));
  tapNode(t->m_pMainMenu->getChildByTag(TitleLayer::kMainMulti));
  // The same message as before the tap; only the waiting differs, and now it also ends the wait
  // and gives the menu back.
  queue({'d'});
  wait(0.15f);
  EXPECT_TRUE(tracedPrefix("host doToastMessage"));
  EXPECT_FALSE(t->waiting());
  EXPECT_TRUE(t->m_pMainMenu->isEnabled());
}

}  // namespace
