// The clear sequence: rating, stars added, unlocking, the extra level every twenty stars and the
// review request, all from a board solved with the finger.
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "tests/game/PlayFixture.h"

namespace {

class ClearTest : public PlayFixture {};

// Level 0 is 5x5 with 4 colours: perfect 21, colour 0 is 7 cells (6 moves per redraw).
struct RatingCase {
  int prev;       // ex_cProb.level(0) before the clear
  int redraws;    // extra strokes of colour 0
  int rating;     // stars flown in
  int stored;     // ex_cProb.level(0) after
  int added;      // stars added to the total
};

TEST_F(ClearTest, RatingAndStarsAddedOverReplays) {
  const RatingCase cases[] = {
      {0, 0, 3, 3, 3},  // perfect: 21 moves
      {0, 1, 2, 2, 2},  // 27 moves: within 30 % (27.3)
      {0, 2, 1, 1, 1},  // 33 moves
      {1, 2, 1, 2, 1},  // a one-star replay on one star
      {1, 0, 3, 3, 2},
      {2, 2, 1, 3, 1},
      {3, 0, 3, 3, 0},  // nothing left to earn
      {100, 0, 3, 100, 0},  // a locked level opened from outside earns nothing
  };
  for (const RatingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "prev " << c.prev << " redraws " << c.redraws);
    initGameState();
    ex_cProb.setLevel(0, static_cast<signed char>(c.prev));
    ex_cInfo.setTotalStars(40);
    BoardLayer* b = open(0);
    clearLines();
    solve(c.redraws);
    EXPECT_EQ(b->board().m_nMoveCount, 21 + 6 * c.redraws);
    wait(2.0f);

    EXPECT_EQ(ex_cProb.level(0), c.stored);
    EXPECT_EQ(ex_cInfo.totalStars(), 40 + c.added);
    EXPECT_EQ(singleMode(b).totalStars(), 40 + c.added);
    EXPECT_EQ(visibleStars(), c.rating);
    EXPECT_TRUE(singleNodes(b).m_pClearSprite->isVisible());
    EXPECT_TRUE(b->nodes().m_pResultMenu->isVisible());
    EXPECT_TRUE(b->nodes().m_pResultMenu->isEnabled());
    EXPECT_TRUE(traced("sound effect snd/clear_star.ogg"));
    if (c.added > 0) {
      EXPECT_TRUE(traced("host doSinglePlayResult " + std::to_string(40 + c.added) + " 1"));
      EXPECT_EQ(tracedCount("save flowprob.dat"), 1);
      EXPECT_EQ(tracedCount("save tessalinInfo.dat"), 1);
    } else {
      EXPECT_FALSE(tracedPrefix("host doSinglePlayResult"));
      EXPECT_FALSE(tracedPrefix("save "));
    }
    engine::Director::getInstance()->reset();
  }
}

TEST_F(ClearTest, ReportsTheProgressMarkWhenItLiesBeyond) {
  ex_nSolvedIdx = 12;
  ex_cProb.setLevel(3, 0);
  open(3);
  solveAndSettle();
  EXPECT_TRUE(traced("host doSinglePlayResult 3 12"));
}

TEST_F(ClearTest, NoClearWhileACellIsUncovered) {
  BoardLayer* b = open(0);
  for (int k = 1; k < boardColours(); ++k) drawColour(k);
  wait(1.0f);
  EXPECT_FALSE(b->nodes().m_pResultMenu->isVisible());
  EXPECT_TRUE(b->nodes().m_pTopMenu->isEnabled());
  EXPECT_EQ(ex_cProb.level(0), 0);
}

// Which successor a clear opens: inside a group, never across a group's end, and in the extra
// group only as far as its reach.
struct UnlockCase {
  int level;
  int group;
  int reach;        // ex_cAddmapLockIdx
  int nextBefore;
  int nextAfter;
};

TEST_F(ClearTest, UnlocksTheNextLevelOfTheGroupOnly) {
  const UnlockCase cases[] = {
      {5, 0, 0, 100, 0},
      {5, 0, 0, 2, 2},        // already solved stays
      {449, 0, 0, 100, 100},  // the normal group's first level is not this clear's business
      {898, 1, 0, 100, 0},
      {899, 1, 0, 100, 100},  // hard opens only through the star rule
      {1800, 4, 2, 100, 0},    // the reach ends at 1801
      {1800, 4, 1, 100, 100},  // the reach ends at 1800
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " reach " << c.reach);
    initGameState();
    ex_cInfo.setTotalStars(0);
    ex_cProb.setLevel(c.level, 0);
    ex_cProb.setLevel(c.level + 1, static_cast<signed char>(c.nextBefore));
    ex_cAddmapLockIdx = int16_t(c.reach);
    open(c.level);
    ASSERT_EQ(ex_cFlowLvl, c.group);
    solveAndSettle();
    EXPECT_EQ(ex_cProb.level(c.level), 3);
    EXPECT_EQ(ex_cProb.level(c.level + 1), c.nextAfter);
    engine::Director::getInstance()->reset();
  }
}

TEST_F(ClearTest, FiftyStarsOpenHardAndAHundredOpenMasterWithABlinkingPicture) {
  struct Case {
    int before;
    const char* opened;  // ex_cProb index that opens, or null
    int index;
  } cases[] = {{46, nullptr, 0}, {47, "hard", 900}, {96, nullptr, 0}, {97, "master", 1350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    initGameState();  // reads back what the last case saved: set every byte that matters
    ex_cProb.setLevel(0, 0);
    ex_cProb.setLevel(900, c.before >= 96 ? 0 : 100);  // hard already open for the master cases
    ex_cProb.setLevel(1350, 100);
    ex_cInfo.setTotalStars(c.before);
    BoardLayer* b = open(0);
    solveAndSettle();
    if (!c.opened) {
      EXPECT_EQ(singleNodes(b).m_pOpenGroupSprite, nullptr);
      EXPECT_EQ(ex_cProb.level(c.before >= 96 ? 1350 : 900), 100);
    } else {
      ASSERT_NE(singleNodes(b).m_pOpenGroupSprite, nullptr);
      EXPECT_EQ(ex_cProb.level(c.index), 0);
      // It blinks on the result screen: shown for 0.3 s of every 0.6 s.
      int shown = 0, hidden = 0;
      for (int i = 0; i < 12; ++i) {
        wait(0.1f);
        (singleNodes(b).m_pOpenGroupSprite->isVisible() ? shown : hidden)++;
      }
      EXPECT_GE(shown, 4);
      EXPECT_GE(hidden, 4);
      // Restarting the level takes it away.
      tapNode(resultButton(1));
      EXPECT_EQ(singleNodes(b).m_pOpenGroupSprite, nullptr);
    }
    engine::Director::getInstance()->reset();
  }
}

TEST_F(ClearTest, TwentyGatheredStarsOpenAnExtraLevelWithTheCelebration) {
  ex_cProb.setLevel(1800, 3);  // nothing open before it: the new one is playable
  ex_cInfo.setAddmapStars(18);
  BoardLayer* b = open(0);
  solveAndSettle();
  EXPECT_EQ(ex_cInfo.addmapStars(), 0);
  EXPECT_EQ(ex_cProb.level(1801), 0);
  EXPECT_TRUE(traced("host doAddmapOpen 1"));
  EXPECT_TRUE(singleNodes(b).m_pAddmapSprite->isVisible());
  EXPECT_TRUE(singleNodes(b).m_pShine->isVisible());
  EXPECT_FALSE(b->nodes().m_pResultMenu->isEnabled());
  // The result buttons wait for the celebration's own button.
  tapNode(resultButton(2));
  EXPECT_EQ(ex_nProbIdx, 0);
  tapNode(singleNodes(b).m_pAddmapGetMenu->getChildren().front());
  EXPECT_FALSE(singleNodes(b).m_pAddmapSprite->isVisible());
  EXPECT_TRUE(b->nodes().m_pResultMenu->isEnabled());
}

TEST_F(ClearTest, ExtraLevelBehindAnOpenOneIsLockedAndTheReachGrowsInTheExtraGroup) {
  // 1800 is open (unsolved) by default; clearing 1801 gathers the twentieth star.
  ex_cProb.setLevel(1801, 0);
  ex_cInfo.setAddmapStars(19);
  ex_cAddmapLockIdx = 1;
  open(1801);
  solveAndSettle();
  EXPECT_EQ(ex_cProb.level(1802), 100);
  EXPECT_TRUE(traced("host doAddmapOpen 2"));
  EXPECT_EQ(ex_cAddmapLockIdx, 2);
}

TEST_F(ClearTest, TwentyStarsWithNoExtraLevelLeftOnlyResetTheCounter) {
  for (int i = 1801; i < kProbCount; ++i) ex_cProb.setLevel(i, 100);
  ex_cInfo.setAddmapStars(18);
  BoardLayer* b = open(0);
  solveAndSettle();
  EXPECT_EQ(ex_cInfo.addmapStars(), 0);
  EXPECT_FALSE(tracedPrefix("host doAddmapOpen"));
  EXPECT_FALSE(singleNodes(b).m_pAddmapSprite->isVisible());
  EXPECT_TRUE(b->nodes().m_pResultMenu->isEnabled());
}

TEST_F(ClearTest, CounterBelowTwentyJustGathers) {
  ex_cInfo.setAddmapStars(5);
  open(0);
  solveAndSettle();
  EXPECT_EQ(ex_cInfo.addmapStars(), 8);
  EXPECT_FALSE(tracedPrefix("host doAddmapOpen"));
}

TEST_F(ClearTest, ReviewRequestAfterTheLastStarWhenNinetyIsReached) {
  ex_cInfo.setTotalStars(88);
  BoardLayer* b = open(0);
  solve();
  wait(0.4f + 0.35f);  // the clear and the first star
  EXPECT_EQ(b->dialogNo(), 0);
  wait(1.0f);
  EXPECT_EQ(b->dialogNo(), 3);
  EXPECT_TRUE(b->nodes().m_pDlgLabel->isVisible());
  EXPECT_FALSE(b->nodes().m_pResultMenu->isEnabled());
  clearLines();
  tapNode(b->nodes().m_pDlgOk);
  EXPECT_TRUE(traced("host doGameCall com.quenral.tessalin"));
  EXPECT_EQ(b->dialogNo(), 0);
  EXPECT_TRUE(b->nodes().m_pResultMenu->isEnabled());
  // Asked once: the next button now moves on.
  tapNode(resultButton(2));
  EXPECT_EQ(ex_nProbIdx, 1);
}

// Next pressed while the stars still fly brings up the review request over the result; once it
// closes, the result shows every star earned and its own dimming, clear of its buttons.
TEST_F(ClearTest, NextDuringTheFlightLeavesTheEarnedStarsAndTheResultDim) {
  ex_cInfo.setTotalStars(88);
  BoardLayer* b = open(0);
  // The result's dim covers the screen's top edge and stops above the result buttons.
  auto expectResultDim = [&] {
    engine::Sprite* dim = b->nodes().m_pDimSprite;
    ASSERT_TRUE(dim->isVisible());
    const float half = dim->getContentSize().height * dim->getScaleY() / 2;
    EXPECT_GE(dim->getPositionY() + half, 800.0f);
    for (int tag = 0; tag < 3; ++tag) {
      engine::Node* button = resultButton(tag);
      const float buttonTop = button->getPositionY() + button->getContentSize().height / 2;
      EXPECT_LE(buttonTop, dim->getPositionY() - half) << "button " << tag;
    }
  };
  solve();
  wait(0.4f + 0.35f);  // the clear, the first star landed, the second on its way
  ASSERT_LT(visibleStars(), 3);
  {
    SCOPED_TRACE("result");
    expectResultDim();
  }
  tapNode(resultButton(2));
  ASSERT_EQ(b->dialogNo(), 3);
  EXPECT_EQ(ex_nProbIdx, 0);
  tapNode(b->nodes().m_pDlgClose);
  ASSERT_EQ(b->dialogNo(), 0);
  wait(1.0f);
  EXPECT_EQ(ex_cProb.level(0), 3);
  EXPECT_EQ(visibleStars(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(singleNodes(b).m_pStar[i]->getPosition(), singleNodes(b).m_pStarSlot[i]->getPosition());
    EXPECT_FLOAT_EQ(singleNodes(b).m_pStar[i]->getScale(), 1.0f);
  }
  {
    SCOPED_TRACE("after the dialog");
    expectResultDim();
  }
  EXPECT_TRUE(b->nodes().m_pResultMenu->isEnabled());
}

TEST_F(ClearTest, ReviewRequestWaitsForTheCelebration) {
  ex_cInfo.setTotalStars(88);
  ex_cProb.setLevel(1800, 3);
  ex_cInfo.setAddmapStars(17);
  BoardLayer* b = open(0);
  solveAndSettle();
  EXPECT_TRUE(singleNodes(b).m_pAddmapSprite->isVisible());
  EXPECT_EQ(b->dialogNo(), 0);
  tapNode(singleNodes(b).m_pAddmapGetMenu->getChildren().front());
  EXPECT_EQ(b->dialogNo(), 3);
}

TEST_F(ClearTest, ReviewRequestNotRepeatedOnceAboveNinety) {
  ex_cInfo.setTotalStars(95);
  BoardLayer* b = open(0);
  solveAndSettle();
  EXPECT_EQ(b->dialogNo(), 0);
}

TEST_F(ClearTest, StarTotalStopsGrowingAtAMillion) {
  ex_cInfo.setTotalStars(1000000);
  open(0);
  solveAndSettle();
  EXPECT_EQ(ex_cInfo.totalStars(), 1000000);
  EXPECT_EQ(ex_cProb.level(0), 3);
}

TEST_F(ClearTest, ForegroundPausesPlayButNotTheResultScreen) {
  BoardLayer* b = open(0);
  AppDelegate app;
  auto awayAndBack = [&] {
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
  };
  awayAndBack();
  wait(0.15f);
  EXPECT_TRUE(b->nodes().m_pPauseMenu->isVisible());
  EXPECT_TRUE(b->nodes().m_pDimSprite->isVisible());
  EXPECT_FALSE(b->nodes().m_pTopMenu->isEnabled());
  EXPECT_FALSE(b->nodes().m_pTouchListener->isEnabled());
  tapNode(pauseButton(4));
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());

  wait(0.3f);  // the board is deaf for a moment after the pause overlay closes
  solveAndSettle();
  awayAndBack();
  wait(0.15f);
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  EXPECT_TRUE(b->nodes().m_pResultMenu->isVisible());
  EXPECT_TRUE(b->nodes().m_pResultMenu->isEnabled());
}

}  // namespace

namespace {

// A board solved with the keys: the cursor walks the snake, so each flow's cells follow one
// another and each step is one arrow. The cleared board keeps no cursor over the result.
TEST_F(ClearTest, TheKeyCursorGoesWithTheBoardItSolved) {
  BoardLayer* b = open(0);
  driver.key(engine::KeyCode::Right);  // shows the cursor on the top-left cell
  ASSERT_TRUE(b->keyCursorShown());
  int col = 0, row = 0;
  auto stepTo = [&](int cell) {
    const int n = boardSide(), c = cell % n, r = cell / n;
    for (; col < c; ++col) driver.key(engine::KeyCode::Right);
    for (; col > c; --col) driver.key(engine::KeyCode::Left);
    for (; row < r; ++row) driver.key(engine::KeyCode::Down);
    for (; row > r; --row) driver.key(engine::KeyCode::Up);
  };
  for (int k = 0; k < boardColours(); ++k) {
    std::vector<int> path = snakePath(boardSide(), boardColours(), k);
    stepTo(path.front());
    driver.key(engine::KeyCode::Space);
    for (std::size_t i = 1; i < path.size(); ++i) stepTo(path[i]);
  }
  wait(2.0f);
  ASSERT_TRUE(b->nodes().m_pResultMenu->isVisible()) << "the keys did not solve the board";
  EXPECT_FALSE(b->keyCursorShown());
  for (engine::LayerColor* side : b->view().sprites().m_pKeyRing) EXPECT_FALSE(side->isVisible());
}

}  // namespace
