// Hint items: the label, the five-minute refill, the offer and the no-items dialog.
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "tests/game/PlayFixture.h"

namespace {

class HintItemsTest : public PlayFixture {
 protected:
  void setRefillStart(int32_t t) { ex_cAttendDay.setHintUsedAt(t); }
  std::string label() { return singleNodes(layer()).m_pItemLabel->getString(); }
};

// The label when the screen is built, by count and by how long ago the last item was used.
TEST_F(HintItemsTest, LabelAtCreation) {
  struct Case {
    int count;
    int secondsAgo;  // refill start relative to now
    const char* text;
    int countAfter;
  } cases[] = {
      {5, 0, "Full", 5},     {4, 0, "4", 4},          {1, 0, "1", 1},
      {0, 0, "05:00", 0},    {0, 100, "03:20", 0},    {0, 299, "00:01", 0},
      {0, 300, "1", 1},      {0, 4000, "1", 1},
      {0, -100, "06:40", 0},  // the clock was set back: more than five minutes left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.secondsAgo);
    initGameState();
    ex_cInfo.setHints(c.count);
    setRefillStart(itemClockNow() - c.secondsAgo);
    clearLines();
    open(0);
    EXPECT_EQ(label(), c.text);
    EXPECT_EQ(ex_cInfo.hints(), c.countAfter);
    EXPECT_EQ(traced("save tessalinInfo.dat"), c.countAfter != c.count);
    engine::Director::getInstance()->reset();
  }
}

TEST_F(HintItemsTest, UsingItemsDownToTheRefillAndOneItemFiveMinutesLater) {
  ex_cInfo.setHints(2);
  BoardLayer* b = open(0);
  clearLines();
  tapNode(topButton(3));
  EXPECT_EQ(ex_cInfo.hints(), 1);
  EXPECT_EQ(label(), "1");
  EXPECT_TRUE(traced("sound effect snd/usehint.ogg"));
  EXPECT_TRUE(traced("save tessalinInfo.dat"));
  EXPECT_FALSE(traced("save flowattend.dat"));
  // The hint drew colour 0 along its solution: 6 moves.
  EXPECT_EQ(b->board().m_nMoveCount, 6);
  EXPECT_TRUE(b->board().isJoined(0));

  clearLines();
  const int32_t usedAt = itemClockNow();
  tapNode(topButton(3));
  EXPECT_EQ(ex_cInfo.hints(), 0);
  EXPECT_TRUE(traced("save flowattend.dat"));
  EXPECT_EQ(ex_cAttendDay.hintUsedAt(), usedAt);
  wait(0.15f);
  EXPECT_EQ(label(), "05:00");
  wait(10.0f);
  EXPECT_EQ(label(), "04:50");

  // Paused, the label stands still; back in play it catches up.
  tapNode(topButton(1));
  wait(60.0f);
  EXPECT_EQ(label(), "04:50");
  tapNode(pauseButton(4));
  wait(0.15f);
  EXPECT_EQ(label(), "03:50");

  clearLines();
  wait(230.0f);
  EXPECT_EQ(ex_cInfo.hints(), 1);
  EXPECT_EQ(label(), "1");
  EXPECT_EQ(tracedCount("save tessalinInfo.dat"), 1);
  // Never more than one item per refill.
  wait(30.0f);
  EXPECT_EQ(ex_cInfo.hints(), 1);
  EXPECT_EQ(label(), "1");
}

TEST_F(HintItemsTest, RefillCountsWhileTheScreenIsGone) {
  ex_cInfo.setHints(1);
  open(0);
  tapNode(topButton(3));
  ASSERT_EQ(ex_cInfo.hints(), 0);
  tapNode(topButton(0));
  EXPECT_EQ(sceneAfterLeaving(), kMapScene);
  wait(300.0f);
  open(0);
  EXPECT_EQ(label(), "1");
  EXPECT_EQ(ex_cInfo.hints(), 1);
}

// The refill follows the engine's clock, not the backend that was asked for: a window that fell
// back to an image runs on the manual clock like the rest of the game.
TEST_F(HintItemsTest, RefillFollowsTheScriptWhenAWindowWasAskedFor) {
  struct AskedForAWindow {
    AskedForAWindow() { engine::View::setBackendKind(engine::BackendKind::Sdl); }
    ~AskedForAWindow() { engine::View::setBackendKind(engine::BackendKind::Offscreen); }
  } window;
  ex_cInfo.setHints(0);
  setRefillStart(itemClockNow());
  open(0);
  wait(0.15f);
  EXPECT_EQ(label(), "05:00");
  wait(300.0f);
  EXPECT_EQ(label(), "1");
  EXPECT_EQ(ex_cInfo.hints(), 1);
}

TEST_F(HintItemsTest, FirstPressWithoutItemsOffersFiveThenLaterPressesExplain) {
  ex_cInfo.setHints(0);
  setRefillStart(itemClockNow());
  BoardLayer* b = open(0);
  ASSERT_NE(b->nodes().m_pGetItemText, nullptr);
  clearLines();
  tapNode(topButton(3));
  EXPECT_EQ(b->dialogNo(), 1);
  EXPECT_TRUE(ex_cInfo.offerMade());
  EXPECT_TRUE(traced("save tessalinInfo.dat"));
  EXPECT_TRUE(traced("sound effect snd/error.ogg"));
  EXPECT_TRUE(b->nodes().m_pGetItemImage->isVisible());
  EXPECT_FALSE(b->nodes().m_pDlgLabel->isVisible());
  EXPECT_FALSE(b->nodes().m_pTouchListener->isEnabled());
  EXPECT_FALSE(b->nodes().m_pTopMenu->isEnabled());
  EXPECT_EQ(b->board().m_nMoveCount, 0);  // no hint drawn

  clearLines();
  tapNode(b->nodes().m_pDlgOk);
  EXPECT_EQ(ex_cInfo.hints(), 5);
  EXPECT_EQ(label(), "Full");
  EXPECT_TRUE(traced("host doFacebookQuenral"));
  EXPECT_EQ(b->dialogNo(), 0);
  EXPECT_TRUE(b->nodes().m_pTopMenu->isEnabled());
  EXPECT_TRUE(b->nodes().m_pTouchListener->isEnabled());

  ex_cInfo.setHints(0);
  wait(0.3f);  // the item button is deaf for a moment after a dialog closes
  tapNode(topButton(3));
  EXPECT_EQ(b->dialogNo(), 2);
  EXPECT_TRUE(b->nodes().m_pGetFreeText->isVisible());
  EXPECT_FALSE(b->nodes().m_pGetItemImage->isVisible());
  EXPECT_FALSE(b->nodes().m_pDlgClose->isVisible());
  tapNode(b->nodes().m_pDlgOk);
  EXPECT_EQ(b->dialogNo(), 0);
  EXPECT_EQ(ex_cInfo.hints(), 0);
  wait(0.3f);
  tapNode(topButton(3));
  EXPECT_EQ(b->dialogNo(), 2);
}

TEST_F(HintItemsTest, OfferClosedWithoutTakingItIsNotMadeAgain) {
  ex_cInfo.setHints(0);
  setRefillStart(itemClockNow());
  BoardLayer* b = open(0);
  tapNode(topButton(3));
  ASSERT_EQ(b->dialogNo(), 1);
  tapNode(b->nodes().m_pDlgClose);
  EXPECT_EQ(b->dialogNo(), 0);
  EXPECT_EQ(ex_cInfo.hints(), 0);
  wait(0.3f);  // the item button is deaf for a moment after a dialog closes
  tapNode(topButton(3));
  EXPECT_EQ(b->dialogNo(), 2);
  // A screen built after the offer has no offer pictures at all.
  engine::Director::getInstance()->reset();
  b = open(0);
  EXPECT_EQ(b->nodes().m_pGetItemText, nullptr);
  EXPECT_EQ(b->nodes().m_pGetItemImage, nullptr);
  tapNode(topButton(3));
  EXPECT_EQ(b->dialogNo(), 2);
}

TEST_F(HintItemsTest, HintThatCompletesTheBoardClears) {
  ex_cInfo.setHints(5);
  BoardLayer* b = open(0);
  for (int k = 0; k < boardColours() - 1; ++k) drawColour(k);
  tapNode(topButton(3));
  EXPECT_EQ(ex_cInfo.hints(), 4);
  wait(2.0f);
  EXPECT_TRUE(b->nodes().m_pResultMenu->isVisible());
  EXPECT_EQ(ex_cProb.level(0), 3);  // the hint's moves are the solution's own
}

}  // namespace
