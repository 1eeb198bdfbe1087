// Menus, dialogs, the back key, the advertising counter and leaving the screen.
#include "app/AppDelegate.h"
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "tests/game/PlayFixture.h"

namespace {

class MenuTest : public PlayFixture {};

// Pressing next after a clear: the counter grows by the group's weight while at most 11; at 12
// or more inside the group it restarts at 0 and a full-screen advertisement comes first.
struct AdCase {
  int level;
  int counterBefore;
  int counterAfter;
  bool fullAd;
  bool leaves;  // the last level of its group
};

TEST_F(MenuTest, NextLevelAdvancesTheAdvertisingCounter) {
  const AdCase cases[] = {
      {0, 0, 2, false, false},
      {0, 9, 11, false, false},
      {0, 10, 0, true, false},   // 12: reset and the advertisement
      {0, 11, 0, true, false},   // 13
      {0, 12, 0, true, false},   // no longer grows, still resets
      {450, 9, 0, true, false},  // normal weighs 3
      {449, 4, 6, false, true},  // group end: counted, then the title
      {449, 11, 13, false, true},
  };
  for (const AdCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " counter " << c.counterBefore);
    initGameState();
    ex_cInfo.setAdCounter(c.counterBefore);
    ex_cProb.setLevel(c.level, 3);  // a replay: no stars, no saves of its own
    BoardLayer* b = open(c.level);
    solveAndSettle();
    clearLines();
    tapNode(resultButton(2));
    EXPECT_EQ(ex_cInfo.adCounter(), c.counterAfter);
    EXPECT_EQ(ex_nProbIdx, c.level + 1);
    EXPECT_EQ(traced("host doFullAdView"), c.fullAd || c.leaves);
    if (c.leaves) {
      EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
    } else if (c.fullAd) {
      // The board waits 0.4 s behind the advertisement.
      EXPECT_FALSE(b->nodes().m_pResultMenu->isVisible());
      EXPECT_FALSE(b->nodes().m_pTouchListener->isEnabled());
      EXPECT_FALSE(tracedPrefix("board "));
      wait(0.45f);
      EXPECT_TRUE(tracedPrefix("board "));
      EXPECT_TRUE(b->nodes().m_pTouchListener->isEnabled());
    } else {
      EXPECT_TRUE(tracedPrefix("board "));
      EXPECT_TRUE(traced("sound effect snd/button.ogg"));
    }
    if (!c.leaves) {
      EXPECT_TRUE(b->nodes().m_pTopMenu->isEnabled());
    }
    engine::Director::getInstance()->reset();
  }
}

TEST_F(MenuTest, ExtraGroupNextStopsAtItsReach) {
  ex_cProb.setLevel(1800, 3);
  ex_cAddmapLockIdx = 2;  // granted up to 1801
  open(1800);
  solveAndSettle();
  tapNode(resultButton(2));
  EXPECT_EQ(ex_nProbIdx, 1801);
  EXPECT_EQ(sceneAfterLeaving(), "BoardLayer");
  // From 1801 the next level lies beyond the reach.
  solveAndSettle();
  tapNode(resultButton(2));
  EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
}

TEST_F(MenuTest, PauseMenuSoundSwitchRetryAndContinue) {
  BoardLayer* b = open(0);
  drawColour(0);
  tapNode(topButton(1));
  EXPECT_TRUE(b->nodes().m_pPauseMenu->isVisible());
  EXPECT_FALSE(b->nodes().m_pTouchListener->isEnabled());

  clearLines();
  tapNode(b->nodes().m_pSoundOnItem);
  EXPECT_FALSE(ex_cInfo.soundOn());
  EXPECT_FALSE(b->nodes().m_pSoundOnItem->isVisible());
  EXPECT_TRUE(b->nodes().m_pSoundOffItem->isVisible());
  EXPECT_TRUE(traced("save tessalinInfo.dat"));
  EXPECT_FALSE(tracedPrefix("sound effect"));
  tapNode(b->nodes().m_pSoundOffItem);
  EXPECT_TRUE(ex_cInfo.soundOn());
  EXPECT_TRUE(traced("sound effect snd/button.ogg"));

  tapNode(pauseButton(4));
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  EXPECT_FALSE(b->nodes().m_pDimSprite->isVisible());
  EXPECT_TRUE(b->nodes().m_pTouchListener->isEnabled());
  EXPECT_EQ(b->board().m_nMoveCount, 6);

  tapNode(topButton(1));
  clearLines();
  tapNode(pauseButton(3));
  EXPECT_TRUE(traced("sound effect snd/refresh.ogg"));
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  EXPECT_EQ(b->board().m_nMoveCount, 0);
  EXPECT_TRUE(b->nodes().m_pTopMenu->isEnabled());
}

TEST_F(MenuTest, SoundSwitchStartsFromTheSavedByte) {
  ex_cInfo.setSoundOn(false);
  BoardLayer* b = open(0);
  EXPECT_FALSE(b->nodes().m_pSoundOnItem->isVisible());
  EXPECT_TRUE(b->nodes().m_pSoundOffItem->isVisible());
}

TEST_F(MenuTest, ForfeitAsksWithTheMediumAdAndLeavesToTheTitle) {
  BoardLayer* b = open(0);
  tapNode(topButton(1));
  clearLines();
  tapNode(pauseButton(2));
  EXPECT_EQ(b->dialogNo(), 4);
  EXPECT_TRUE(traced("host doMiddleAdView 1"));
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isEnabled());
  // No: the pause menu is back.
  tapNode(b->nodes().m_pDlgNo);
  EXPECT_EQ(b->dialogNo(), 0);
  EXPECT_TRUE(traced("host doMiddleAdView 0"));
  EXPECT_TRUE(b->nodes().m_pPauseMenu->isEnabled());
  EXPECT_TRUE(b->nodes().m_pDimSprite->isVisible());

  tapNode(pauseButton(2));
  clearLines();
  tapNode(b->nodes().m_pDlgYes);
  EXPECT_TRUE(traced("host doFullAdView"));
  EXPECT_FALSE(b->nodes().m_pTouchListener->isEnabled());
  EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
}

TEST_F(MenuTest, TopBackLeavesToTheLevelMapWithOneAdvertisement) {
  BoardLayer* b = open(0);
  clearLines();
  tapNode(topButton(0));
  EXPECT_FALSE(b->nodes().m_pTopMenu->isEnabled());
  driver.key(engine::KeyCode::Back);  // nothing more once leaving has begun
  EXPECT_EQ(tracedCount("host doFullAdView"), 1);
  EXPECT_TRUE(b->leavesToMap());
  EXPECT_EQ(sceneAfterLeaving(), kMapScene);
}

TEST_F(MenuTest, ResultMenuButtonLeavesToTheTitle) {
  BoardLayer* b = open(0);
  solveAndSettle();
  tapNode(resultButton(0));
  EXPECT_FALSE(b->leavesToMap());
  EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
}

TEST_F(MenuTest, ResultRetryRestartsAndStopsTheStars) {
  BoardLayer* b = open(0);
  solve();
  wait(0.45f);  // first star in flight
  tapNode(resultButton(1));
  // The flight stops where it was: no later star lands on the restarted level.
  wait(1.0f);
  EXPECT_EQ(visibleStars(), 0);
  EXPECT_FALSE(b->nodes().m_pResultMenu->isVisible());
  EXPECT_TRUE(b->nodes().m_pTopMenu->isEnabled());
}

// The second tap of a double tap lands on what the first one revealed. The finger is quick, but
// not instant: the second tap comes a tenth of a second later.
TEST_F(MenuTest, ADoubleTapOnNextSpendsNoHintOnTheNewLevel) {
  ex_cInfo.setHints(3);
  BoardLayer* b = open(0);
  solveAndSettle();
  const engine::Vec2 next = b->nodes().m_pResultMenu->convertToWorldSpace(resultButton(2)->getPosition());
  // The next button lies over the item button.
  const engine::Vec2 item = b->nodes().m_pTopMenu->convertToWorldSpace(topButton(3)->getPosition());
  ASSERT_LT(next.distance(item), 40.0f);
  driver.tap(next);
  ASSERT_EQ(ex_nProbIdx, 1);
  wait(0.1f);
  clearLines();
  driver.tap(next);
  frame();
  EXPECT_EQ(ex_cInfo.hints(), 3);
  EXPECT_EQ(b->board().m_nMoveCount, 0);
  EXPECT_FALSE(traced("sound effect snd/usehint.ogg"));
  // A moment later the item button answers again.
  wait(0.2f);
  driver.tap(item);
  frame();
  EXPECT_EQ(ex_cInfo.hints(), 2);
  EXPECT_GT(b->board().m_nMoveCount, 0);
}

TEST_F(MenuTest, ADoubleTapOnContinueLeavesTheFlowUnderItAlone) {
  BoardLayer* b = open(0);
  const engine::Vec2 resume = b->nodes().m_pPauseMenu->convertToWorldSpace(pauseButton(4)->getPosition());
  int column = 0, row = 0;
  ASSERT_TRUE(b->view().touchToCell(resume, column, row));
  const int under = row * boardSide() + column;
  // The colour whose flow crosses the cell under the continue button, drawn, then a pause.
  int colour = -1;
  for (int k = 0; k < boardColours(); ++k)
    for (int cell : snakePath(boardSide(), boardColours(), k))
      if (cell == under) colour = k;
  ASSERT_GE(colour, 0);
  const std::vector<int> path = snakePath(boardSide(), boardColours(), colour);
  ASSERT_NE(under, path.front());
  ASSERT_NE(under, path.back());
  drawColour(colour);
  const int moves = b->board().m_nMoveCount;
  tapNode(topButton(1));
  ASSERT_TRUE(b->nodes().m_pPauseMenu->isVisible());

  driver.tap(resume);
  ASSERT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  wait(0.1f);
  driver.tap(resume);
  EXPECT_TRUE(b->board().isJoined(colour));
  EXPECT_TRUE(b->board().isFlowComplete(colour));
  for (int cell : path) EXPECT_TRUE(b->view().sprites().m_pCellFill[cell]->isVisible()) << "cell " << cell;
  EXPECT_EQ(b->board().m_nMoveCount, moves);

  // Once the moment has passed the board takes the finger again.
  wait(0.2f);
  driver.down(resume);
  EXPECT_TRUE(b->board().drawing());
  driver.up();
}

TEST_F(MenuTest, BackKeyDuringPlay) {
  BoardLayer* b = open(0);
  driver.key(engine::KeyCode::Back);
  EXPECT_TRUE(b->nodes().m_pPauseMenu->isVisible());
  driver.key(engine::KeyCode::Back);
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  EXPECT_TRUE(b->nodes().m_pTopMenu->isEnabled());

  // A dialog over the pause menu closes first, then the pause menu.
  driver.key(engine::KeyCode::Back);
  tapNode(pauseButton(2));
  ASSERT_EQ(b->dialogNo(), 4);
  driver.key(engine::KeyCode::Back);
  EXPECT_EQ(b->dialogNo(), 0);
  EXPECT_TRUE(b->nodes().m_pPauseMenu->isVisible());
  driver.key(engine::KeyCode::Back);
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());

  // Other keys do nothing.
  driver.key(engine::KeyCode::Enter);
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
}

// The pause overlay switches the board's touch listener off, so a finger still drawing would
// never be heard lifting: its stroke ends when the overlay opens, moves counted, cursor gone.
TEST_F(MenuTest, PausingMidStrokeEndsTheStroke) {
  struct Case { const char* how; bool background; };
  for (const Case& c : {Case{"back key", false}, Case{"return from the background", true}}) {
    SCOPED_TRACE(c.how);
    BoardLayer* b = open(0);
    std::vector<int> path = snakePath(boardSide(), boardColours(), 0);
    driver.down(b->cellCentre(path[0]));
    driver.move(b->cellCentre(path[1]));
    driver.move(b->cellCentre(path[2]));
    ASSERT_TRUE(b->view().sprites().m_pCursor->isVisible());
    if (c.background) {
      AppDelegate app;
      app.applicationDidEnterBackground();
      app.applicationWillEnterForeground();
      wait(0.2f);
    } else {
      driver.key(engine::KeyCode::Back);
    }
    EXPECT_TRUE(b->nodes().m_pPauseMenu->isVisible());
    EXPECT_FALSE(b->view().sprites().m_pCursor->isVisible());
    EXPECT_EQ(b->board().m_nMoveCount, 2);
    driver.up();
    driver.key(engine::KeyCode::Back);
    EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
    EXPECT_EQ(b->board().m_nMoveCount, 2) << "the lift after the pause counts nothing twice";
  }
}

// A flow being drawn with the keys that something else interrupts (the pause overlay, closed
// with its button; the mouse; the item button) ends as a lifted finger's would: its cells count
// as moves, and the next Enter picks a flow up again instead of ending a stroke already over.
TEST_F(MenuTest, AKeyStrokeCutShortEndsAndTheNextEnterPicksUp) {
  enum How { kBackKey, kBackground, kMousePress, kItemButton };
  struct Case {
    const char* how;
    How what;
    int moves;  // after the interruption
  };
  const Case cases[] = {
      {"back key", kBackKey, 2},
      {"mouse press on an empty cell", kMousePress, 2},
      {"item button tapped", kItemButton, 2 + 6},  // the hint redraws colour 0 whole
      // Last: the application object unloads the shared sheets as it goes.
      {"return from the background", kBackground, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    BoardLayer* b = open(0);
    // Colour 0 starts on the top-left cell: pick it up and draw two cells along the top row.
    ASSERT_EQ(snakePath(boardSide(), boardColours(), 0).front(), 0);
    driver.key(engine::KeyCode::Right);  // shows the cursor
    driver.key(engine::KeyCode::Space);
    driver.key(engine::KeyCode::Right);
    driver.key(engine::KeyCode::Right);
    ASSERT_TRUE(b->board().drawing());

    switch (c.what) {
      case kBackKey:
        driver.key(engine::KeyCode::Back);
        break;
      case kBackground: {
        AppDelegate app;
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        wait(0.2f);
        break;
      }
      case kMousePress: {
        // The middle of the last colour's path holds nothing yet.
        std::vector<int> last = snakePath(boardSide(), boardColours(), boardColours() - 1);
        driver.tap(b->cellCentre(last[last.size() / 2]));
        break;
      }
      case kItemButton:
        tapNode(topButton(BoardLayer::kTopItem));
        break;
    }
    // The pause overlay, when it came, is closed with its continue button.
    if (b->pauseMenuShown()) tapNode(pauseButton(BoardLayer::kPauseContinue));
    wait(0.3f);  // the double-tap guard after the overlay
    ASSERT_FALSE(b->pauseMenuShown());
    EXPECT_FALSE(b->board().drawing());
    EXPECT_EQ(b->board().m_nMoveCount, c.moves);

    // Back on the top-left dot (the first Left only shows a hidden cursor), Enter picks it up.
    for (int i = 0; i < 3; ++i) driver.key(engine::KeyCode::Left);
    driver.key(engine::KeyCode::Enter);
    EXPECT_TRUE(b->board().drawing()) << "the Enter was taken for the stroke already ended";
  }
}

// The round cursor belongs under a finger: a flow drawn with the keys (which have their own ring)
// never shows it, not at the cell the mouse last pressed, nor after the stroke ends.
TEST_F(MenuTest, AKeyStrokeShowsNoFingerCursor) {
  BoardLayer* b = open(0);
  std::vector<int> path = snakePath(boardSide(), boardColours(), 0);
  std::vector<int> last = snakePath(boardSide(), boardColours(), boardColours() - 1);
  driver.tap(b->cellCentre(last[last.size() / 2]));  // an empty cell, far from colour 0
  const engine::Sprite* cursor = b->view().sprites().m_pCursor;
  ASSERT_FALSE(cursor->isVisible());

  driver.key(engine::KeyCode::Right);  // shows the ring on the top-left cell, colour 0's dot
  driver.key(engine::KeyCode::Space);
  ASSERT_TRUE(b->board().drawing());
  EXPECT_FALSE(cursor->isVisible()) << "picked up";
  driver.key(engine::KeyCode::Right);
  EXPECT_FALSE(cursor->isVisible()) << "drawing";
  // Along the top row to the end of colour 0's path: its partner dot puts the flow down.
  for (std::size_t i = 2; i < path.size(); ++i)
    driver.key(path[i] / boardSide() > path[i - 1] / boardSide() ? engine::KeyCode::Down
               : path[i] % boardSide() > path[i - 1] % boardSide() ? engine::KeyCode::Right
                                                                   : engine::KeyCode::Left);
  ASSERT_FALSE(b->board().drawing()) << "the partner dot did not end the stroke";
  EXPECT_FALSE(cursor->isVisible()) << "ended";
}

TEST_F(MenuTest, BackKeyDuringTheClearDoesNothing) {
  BoardLayer* b = open(0);
  solve();
  driver.key(engine::KeyCode::Back);
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  wait(0.5f);
  EXPECT_TRUE(b->nodes().m_pResultMenu->isVisible());
}

TEST_F(MenuTest, BackKeyOnTheResultScreenLeavesToTheTitle) {
  BoardLayer* b = open(0);
  solveAndSettle();
  driver.key(engine::KeyCode::Back);
  EXPECT_FALSE(b->leavesToMap());
  EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
}

TEST_F(MenuTest, BackKeyDuringTheCelebrationOnlyClosesIt) {
  ex_cProb.setLevel(1800, 3);
  ex_cInfo.setAddmapStars(19);
  BoardLayer* b = open(0);
  solveAndSettle();
  ASSERT_TRUE(singleNodes(b).m_pAddmapSprite->isVisible());
  // Its own darkening lies over the result and under the celebration.
  EXPECT_TRUE(singleNodes(b).m_pAddmapDim->isVisible());
  EXPECT_GT(singleNodes(b).m_pAddmapDim->getLocalZOrder(), b->nodes().m_pResultMenu->getLocalZOrder());
  EXPECT_LE(singleNodes(b).m_pAddmapDim->getLocalZOrder(), singleNodes(b).m_pShine->getLocalZOrder());
  clearLines();
  driver.key(engine::KeyCode::Back);
  EXPECT_FALSE(singleNodes(b).m_pAddmapDim->isVisible());
  EXPECT_FALSE(singleNodes(b).m_pAddmapSprite->isVisible());
  EXPECT_FALSE(singleNodes(b).m_pShine->isVisible());
  EXPECT_TRUE(b->nodes().m_pResultMenu->isEnabled());
  EXPECT_FALSE(tracedPrefix("host doFullAdView"));
  driver.key(engine::KeyCode::Back);
  EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
}

TEST_F(MenuTest, LeavingUnloadsTheGameSheets) {
  open(0);
  ASSERT_TRUE(engine::SpriteFrameCache::instance().hasSheet("gfx/game1.plist") ||
              !engine::FileUtils::instance().isFileExist("gfx/game1.plist"));
  tapNode(topButton(0));
  sceneAfterLeaving();
  EXPECT_FALSE(engine::SpriteFrameCache::instance().hasSheet("gfx/game1.plist"));
  EXPECT_FALSE(engine::SpriteFrameCache::instance().hasSheet("gfx/game4.plist"));
}

}  // namespace
