// A versus match on the play screen, driven through the finger, the back key, the clock and the
// messages the host delivers.
#include "tests/versus/VersusFixture.h"

namespace {

using MatchTest = VersusFixture;

TEST_F(MatchTest, CountdownShowsThreeTwoOneAndIgnoresTouchesUntilItEnds) {
  BoardLayer* b = openMatch();
  // The traced numbers are whole level indexes, one from each block of 150: 3, then 150 + 7, then
  // 300 + 11.
  EXPECT_TRUE(traced("versus levels 3 157 311"));
  EXPECT_TRUE(traced("sound effect snd/net_intro.ogg"));
  EXPECT_TRUE(traced("host doPlayScreen multiplay"));
  // Gives the digit on screen: m_pCount[k] stands for k + 1, and -1 means that none is visible.
  auto digit = [b] {
    int up = -1;
    for (int k = 0; k < 3; ++k)
      if (versusNodes(b).m_pCount[k]->isVisible()) up = k + 1;
    return up;
  };
  EXPECT_EQ(digit(), 3);
  EXPECT_TRUE(b->nodes().m_pDimSprite->isVisible());
  wait(0.5f);
  drawColour(0);  // too early: nothing is drawn, nothing is sent
  EXPECT_FALSE(b->board().isCovered(snakePath(5, boardColours(), 0).front()));
  EXPECT_TRUE(linesWithPrefix("host doGridMove").empty());
  // Checks fall at 1.05, 2.05 and 3.05 s, just after each digit changes, so a frame of rounding
  // cannot put them on the wrong side.
  wait(0.55f);
  EXPECT_EQ(digit(), 2);
  wait(1.0f);
  EXPECT_EQ(digit(), 1);
  EXPECT_EQ(b->gameState(), BoardLayer::kGameCountdown);
  wait(1.0f);
  EXPECT_EQ(digit(), -1);
  EXPECT_FALSE(b->nodes().m_pDimSprite->isVisible());
  EXPECT_EQ(b->gameState(), BoardLayer::kGamePlaying);
  // The same stroke that was ignored at 0.5 s now sends exactly one message, so the countdown
  // alone was holding it back.
  drawColour(0);
  EXPECT_EQ(linesWithPrefix("host doGridMove").size(), 1u);
}

TEST_F(MatchTest, EveryStrokeSendsOneMessageAndASolvedBoardStillNamesItsStage) {
  BoardLayer* b = openMatch();
  countdown();
  const int colours = boardColours();
  // Colour 0 of the snake is the start of the top row: the first cells in index order.
  drawColour(0);
  // The path is kept because the cells of colour 0 are needed twice: for the expected message and
  // for the count on the own mini board.
  const std::vector<int> first = snakePath(5, colours, 0);
  EXPECT_EQ(sentBoard(), gridMoveLine(0, first, 5));
  EXPECT_EQ(shown(versusNodes(b).m_pMiniCell5[0]), int(first.size()));

  // Colour 0 is already drawn, so the rest start at 1 and the last of them solves the board. One
  // message per colour makes the total equal to colours.
  for (int k = 1; k < colours; ++k) drawColour(k);
  // The solved 5 x 5: stage byte still 0, all 25 cells set, sent once the 6 x 6 is up.
  std::vector<std::string> sent = linesWithPrefix("host doGridMove");
  EXPECT_EQ(int(sent.size()), colours);
  EXPECT_EQ(sentBoard(), gridMoveLine(0, allCells(25), 5));
  // The match has already moved on to stage 1 although the last message still says 0. The receiver
  // marks a board only on a higher stage byte, so its mark waits for the first stroke on the 6 x
  // 6.
  EXPECT_EQ(versusMode(b).stage(), 1);
  EXPECT_EQ(b->gridSize(), 6);
  EXPECT_EQ(ex_nProbIdx, 157);
  EXPECT_TRUE(versusNodes(b).m_pStageClear[0][0]->isVisible());
  // The 5 x 5 cursor is reused for the second board: it moves to where that board's clear mark
  // sits.
  EXPECT_EQ(versusNodes(b).m_pStageCursor5[0]->getPosition(), versusNodes(b).m_pStageClear[0][1]->getPosition());
  EXPECT_EQ(shown(versusNodes(b).m_pMiniCell5[0]), 25);

  // A stroke that joins nothing on the new board: stage 1 now.
  drawColour(0);
  // boardColours() is asked again here, since the colours counted earlier belong to the 5 x 5
  // board.
  EXPECT_EQ(sentBoard(), gridMoveLine(1, snakePath(6, boardColours(), 0), 6));
}

// Plays one run of progress messages into a single match and checks the whole opponent side after
// each one, so every row builds on what the rows before it left behind.
TEST_F(MatchTest, OpponentMarksAdvanceOnlyOnAHigherStageByte) {
  BoardLayer* b = openMatch();
  countdown();
  struct Step {
    int stage, covered;
    int cells5, cells6, cells7;  // opponent mini cells shown after it
    bool mark0, mark1, mark2;
    bool cursor7;
  };
  // A message rewrites the mini board of its own stage, and a higher stage also fills the board
  // just before it. Stage 2 with 0 cells therefore lifts the 6 x 6 from 4 to 36, while the 5 x 5
  // keeps the 3 from the late message. The full 7 x 7 in the last row still has no mark, as that
  // takes stage byte 3.
  const Step steps[] = {
      {0, 10, 10, 0, 0, false, false, false, false},
      {0, 25, 25, 0, 0, false, false, false, false},  // a full board alone is no mark
      {1, 4, 25, 4, 0, true, false, false, false},
      {0, 3, 3, 4, 0, true, false, false, false},     // a late lower stage never takes a mark back
      {2, 0, 3, 36, 0, true, true, false, true},
      {2, 49, 3, 36, 49, true, true, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "stage " << s.stage << " covered " << s.covered);
    queueProgress(s.stage, s.covered);
    tick();
    EXPECT_EQ(getMessageCount(), 0);
    EXPECT_EQ(shown(versusNodes(b).m_pMiniCell5[1]), s.cells5);
    EXPECT_EQ(shown(versusNodes(b).m_pMiniCell6[1]), s.cells6);
    EXPECT_EQ(shown(versusNodes(b).m_pMiniCell7[1]), s.cells7);
    EXPECT_EQ(versusNodes(b).m_pStageClear[1][0]->isVisible(), s.mark0);
    EXPECT_EQ(versusNodes(b).m_pStageClear[1][1]->isVisible(), s.mark1);
    EXPECT_EQ(versusNodes(b).m_pStageClear[1][2]->isVisible(), s.mark2);
    EXPECT_EQ(versusNodes(b).m_pStageCursor7[1]->isVisible(), s.cursor7);
    // At stage 1 the first cursor is still the visible one; it gives way to the 7 x 7 cursor only
    // at stage 2.
    EXPECT_EQ(versusNodes(b).m_pStageCursor5[1]->isVisible(), !s.cursor7);
  }
  // The own side is untouched and the match goes on.
  EXPECT_EQ(shown(versusNodes(b).m_pMiniCell5[0]), 0);
  EXPECT_FALSE(versusNodes(b).m_pStageClear[0][0]->isVisible());
  EXPECT_EQ(b->gameState(), BoardLayer::kGamePlaying);
}

// Wins a full match for three fillings of the 450 extra levels, which start at index 1800. A win
// opens the first one still hidden, and the reward shows only if others stay hidden after it:
// offset 449 is opened without a reward, and at 450 nothing is opened or saved.
TEST_F(MatchTest, AWinCountsOnceOpensTheNextExtraLevelAndShowsTheRewardWhileLevelsRemain) {
  struct Case {
    const char* name;
    int firstHidden;     // extra levels from this offset on are still 101 (450: none)
    const char* result;  // the doPlayResult line
    int opened;          // the offset that becomes playable, -1 none
    bool reward;
  };
  const Case cases[] = {
      {"many left", 5, "host doPlayResult 1 0 5", 5, true},
      {"the last one", 449, "host doPlayResult 1 0 449", 449, false},
      {"none left", 450, "host doPlayResult 1 0 450", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the trace and the four counters start afresh; otherwise the
    // second win would report 2 and old lines would satisfy the checks.
    lines.clear();
    ex_nPlayer1Win = ex_nPlayer1Lose = ex_nPlayer2Win = ex_nPlayer2Lose = 0;
    for (int i = 0; i < 450; ++i) ex_cProb.setLevel(1800 + i, i < c.firstHidden ? 2 : kProbAddmapHidden);
    BoardLayer* b = openMatch();
    countdown();
    for (int stage = 0; stage < 3; ++stage) solve();
    // The message is traced in hex: 6d is the kind 'm' and 03 the stage byte, so the last stroke
    // of the 7 x 7 names stage 3, unlike the earlier boards, whose last stroke keeps its own
    // stage.
    EXPECT_EQ(linesWithPrefix("host doGridMove").back().substr(0, 20), "host doGridMove 6d03");
    EXPECT_TRUE(linesWithPrefix("host doPlayResult").empty());  // the win comes 0.4 s later
    wait(0.5f);
    EXPECT_EQ(linesWithPrefix("host doPlayResult"), std::vector<std::string>{c.result});
    EXPECT_TRUE(traced("sound effect snd/multi_win.ogg"));
    EXPECT_TRUE(versusNodes(b).m_pWinSprite->isVisible());
    EXPECT_TRUE(b->nodes().m_pResultMenu->isVisible());
    EXPECT_EQ(ex_nPlayer1Win, 1);
    // Each result is kept from both sides, so a win of player 1 is also a loss of player 2; labels
    // 0 and 3 show that pair.
    EXPECT_EQ(ex_nPlayer2Lose, 1);
    EXPECT_EQ(versusNodes(b).m_pScoreLabel[0]->getString(), "1");
    EXPECT_EQ(versusNodes(b).m_pScoreLabel[3]->getString(), "1");
    if (c.opened >= 0) {
      EXPECT_EQ(ex_cProb.level(1800 + c.opened), kProbOpen);
      EXPECT_TRUE(traced("save flowprob.dat"));
    } else {
      EXPECT_FALSE(traced("save flowprob.dat"));
    }
    EXPECT_EQ(versusNodes(b).m_pMultiItem->isVisible(), c.reward);
    EXPECT_EQ(versusNodes(b).m_pOpenAddmapText->isVisible(), c.reward);
    EXPECT_EQ(versusNodes(b).m_pMultiShine->isVisible(), c.reward);
    // The result menu stays up well past the 0.4 s delay, which would reveal a win that was
    // counted again on later ticks.
    wait(2.0f);
    EXPECT_EQ(linesWithPrefix("host doPlayResult").size(), 1u);  // counted once
  }
}

TEST_F(MatchTest, AnExtraLevelWaitsBehindAnOpenUnsolvedOne) {
  for (int i = 0; i < 450; ++i) ex_cProb.setLevel(1800 + i, i < 4 ? 3 : kProbAddmapHidden);
  // Offsets 0 to 3 are visible and 1802 is the one left unsolved, so the win reaches offset 4 but
  // leaves it locked instead of open.
  ex_cProb.setLevel(1802, kProbOpen);  // opened earlier, not solved yet
  openMatch();
  countdown();
  for (int stage = 0; stage < 3; ++stage) solve();
  wait(0.5f);
  EXPECT_EQ(ex_cProb.level(1804), kProbLocked);
}

TEST_F(MatchTest, TheOpponentFinishingFirstIsALossEvenAfterAnotherResult) {
  BoardLayer* b = openMatch();
  countdown();
  // Stage byte 3 means all three boards are done. The covered count of 0 does not matter: the 7 x
  // 7 is filled to 49 anyway, and the loss shows on the same tick, without the delay an own win
  // has.
  queueProgress(3, 0);
  tick();
  EXPECT_TRUE(traced("sound effect snd/multi_lose.ogg"));
  EXPECT_TRUE(versusNodes(b).m_pLoseSprite->isVisible());
  EXPECT_TRUE(b->nodes().m_pResultMenu->isVisible());
  EXPECT_EQ(shown(versusNodes(b).m_pMiniCell7[1]), 49);
  EXPECT_EQ(ex_nPlayer1Lose, 1);
  EXPECT_EQ(ex_nPlayer2Win, 1);
  EXPECT_EQ(versusNodes(b).m_pScoreLabel[1]->getString(), "1");
  EXPECT_EQ(linesWithPrefix("host doPlayResult"), std::vector<std::string>{"host doPlayResult 0 1 1"});
  // With the listener off, no further stroke can reach the board or be sent once the match is
  // decided.
  EXPECT_FALSE(b->nodes().m_pTouchListener->isEnabled());
}

// Both messages hand the player a win in mid-match. After a loss, 'o' leaves the score at 0 wins
// and 1 loss, while 'r' still adds a win and makes it 1 and 1.
TEST_F(MatchTest, OpponentLeavingCountsAWinOnlyWithoutAResultWhileARestartRequestAlwaysDoes) {
  struct Case {
    const char* name;
    bool lostFirst;     // the opponent finished first before the message
    unsigned char kind;
    int dialog;
    int wins, losses;
  };
  const Case cases[] = {
      {"left mid-match", false, 'o', BoardLayer::kDlgOpponentLeft, 1, 0},
      {"left after a loss", true, 'o', BoardLayer::kDlgOpponentLeft, 0, 1},
      {"restart mid-match", false, 'r', BoardLayer::kDlgRestartRequest, 1, 0},
      {"restart after a loss", true, 'r', BoardLayer::kDlgRestartRequest, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ex_nPlayer1Win = ex_nPlayer1Lose = ex_nPlayer2Win = ex_nPlayer2Lose = 0;
    BoardLayer* b = openMatch();
    countdown();
    if (c.lostFirst) {
      queueProgress(3, 0);
      tick();
    }
    queue({c.kind});
    tick();
    EXPECT_EQ(b->dialogNo(), c.dialog);
    // The dialog takes the place of the result menu, even where the loss had already brought that
    // menu up.
    EXPECT_FALSE(b->nodes().m_pResultMenu->isVisible());
    EXPECT_EQ(ex_nPlayer1Win, c.wins);
    EXPECT_EQ(ex_nPlayer1Lose, c.losses);
    EXPECT_EQ(ex_nPlayer2Lose, c.wins);
  }
}

// Neither message counts for anyone: the game is over, no result is sent, and the dialog's only
// way on is back to the title.
TEST_F(MatchTest, NetworkTroubleEndsTheGameWithoutAResult) {
  const struct {
    unsigned char kind;
    int dialog;
  } cases[] = {{'d', BoardLayer::kDlgNetworkUnstable}, {'e', BoardLayer::kDlgErrorToMenu}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Without this the second case would find the first one's doMultiPlayEnd in the trace and pass
    // without sending its own.
    lines.clear();
    BoardLayer* b = openMatch();
    countdown();
    queue({c.kind});
    tick();
    EXPECT_EQ(b->dialogNo(), c.dialog);
    EXPECT_EQ(b->gameState(), BoardLayer::kGameOver);
    EXPECT_TRUE(linesWithPrefix("host doPlayResult").empty());
    tapNode(b->nodes().m_pDlgOk);
    EXPECT_TRUE(traced("host doMultiPlayEnd"));
    EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
  }
}

TEST_F(MatchTest, OneMessagePerTickInArrivalOrderAndUnknownKindsAreConsumed) {
  BoardLayer* b = openMatch();
  countdown();
  queue({'c'});  // not for this screen
  queue({'z'});
  queueProgress(0, 7);
  queue({'o'});
  EXPECT_EQ(getMessageCount(), 4);
  // Each tick takes one message, so the four need four ticks. The first two change nothing on
  // screen but must still leave the queue, or the progress and the 'o' behind them would never be
  // reached.
  tick();
  EXPECT_EQ(getMessageCount(), 3);
  tick();
  EXPECT_EQ(getMessageCount(), 2);
  EXPECT_EQ(shown(versusNodes(b).m_pMiniCell5[1]), 0);
  tick();
  EXPECT_EQ(shown(versusNodes(b).m_pMiniCell5[1]), 7);
  EXPECT_EQ(b->dialogNo(), BoardLayer::kDlgNone);
  tick();
  EXPECT_EQ(b->dialogNo(), BoardLayer::kDlgOpponentLeft);
  EXPECT_EQ(getMessageCount(), 0);
}

TEST_F(MatchTest, ComingBackFromTheBackgroundCountsOneLossAndTheMatchGoesOn) {
  BoardLayer* b = openMatch();
  countdown();
  drawColour(0);
  // The second return must add nothing: both counters stay at 1 and only one result line is sent.
  for (int i = 0; i < 2; ++i) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchForeground();
    tick();
  }
  EXPECT_EQ(ex_nPlayer1Lose, 1);
  EXPECT_EQ(ex_nPlayer2Win, 1);
  EXPECT_EQ(linesWithPrefix("host doPlayResult").size(), 1u);
  EXPECT_EQ(b->gameState(), BoardLayer::kGamePlaying);
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  // Colour 0 was drawn before the interruption, so reaching stage 1 by adding the other colours
  // also shows that the board kept its pipes.
  for (int k = 1; k < boardColours(); ++k) drawColour(k);
  EXPECT_EQ(versusMode(b).stage(), 1);  // still racing
}

TEST_F(MatchTest, ForfeitCountsALossAndLeaves) {
  BoardLayer* b = openMatch();
  countdown();
  driver.key(engine::KeyCode::Back);
  ASSERT_TRUE(b->nodes().m_pPauseMenu->isVisible());
  // Leaving takes three steps, the back key, the pause menu and the forfeit question; the loss is
  // counted on the yes, before the title comes up.
  tapNode(pauseButton(BoardLayer::kPauseMenu));
  ASSERT_EQ(b->dialogNo(), BoardLayer::kDlgForfeit);
  tapNode(b->nodes().m_pDlgYes);
  EXPECT_EQ(ex_nPlayer1Lose, 1);
  EXPECT_EQ(linesWithPrefix("host doPlayResult"), std::vector<std::string>{"host doPlayResult 0 1 1"});
  EXPECT_TRUE(traced("host doMultiPlayEnd"));
  EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
}

TEST_F(MatchTest, ForfeitAndRestartWaitsForTheNewLevelsThenCountsDownAgain) {
  BoardLayer* b = openMatch();
  countdown();
  drawColour(0);
  driver.key(engine::KeyCode::Back);
  tapNode(pauseButton(BoardLayer::kPauseRetry));
  ASSERT_EQ(b->dialogNo(), BoardLayer::kDlgForfeitRestart);
  tapNode(b->nodes().m_pDlgYes);
  // The loss counts at once, while the new match has to wait: the board is cleared and touches are
  // off until the levels arrive.
  EXPECT_EQ(ex_nPlayer1Lose, 1);
  EXPECT_TRUE(traced("host doPlayRetry"));
  EXPECT_TRUE(versusNodes(b).m_pWaitLabel->isVisible());
  EXPECT_TRUE(versusNodes(b).m_pLoadingSprite->isVisible());
  EXPECT_EQ(shown(versusNodes(b).m_pMiniCell5[0]), 0);
  EXPECT_FALSE(b->nodes().m_pTouchListener->isEnabled());

  // Writes files 20, 171 and 322, the levels the restart below will name; they must exist before
  // the tick that loads them.
  for (int k = 0; k < 3; ++k) writeLevel(k * 150 + 20 + k);
  // The arguments are offsets inside each stage's block of 150, so 21 becomes 150 + 21 = 171 and
  // 22 becomes 300 + 22 = 322.
  setMultiPlayReStart(20, 21, 22);
  tick();
  EXPECT_TRUE(traced("versus levels 20 171 322"));
  EXPECT_EQ(ex_nProbIdx, 20);
  EXPECT_FALSE(versusNodes(b).m_pWaitLabel->isVisible());
  EXPECT_TRUE(versusNodes(b).m_pCount[2]->isVisible());
  EXPECT_EQ(b->gameState(), BoardLayer::kGameCountdown);
  drawColour(0);  // still counting down
  EXPECT_FALSE(b->board().isCovered(snakePath(5, boardColours(), 0).front()));
  countdown();
  drawColour(0);
  EXPECT_TRUE(b->board().isCovered(snakePath(5, boardColours(), 0).front()));
}

// Yes asks the host for a new match and waits on the same screen, while no ends the session and
// leaves. The trace is cleared between the two, so the missing doMultiPlayStart is judged for the
// second match alone.
TEST_F(MatchTest, AcceptingOrDecliningTheOpponentsRestart) {
  {
    BoardLayer* b = openMatch();
    countdown();
    queue({'r'});
    tick();
    tapNode(b->nodes().m_pDlgYes);
    EXPECT_TRUE(traced("host doMultiPlayStart"));
    EXPECT_TRUE(versusNodes(b).m_pWaitLabel->isVisible());
    EXPECT_EQ(b->dialogNo(), BoardLayer::kDlgNone);
  }
  lines.clear();
  BoardLayer* b = openMatch();
  countdown();
  queue({'r'});
  tick();
  tapNode(b->nodes().m_pDlgNo);
  EXPECT_FALSE(traced("host doMultiPlayStart"));
  EXPECT_TRUE(traced("host doMultiPlayEnd"));
  EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
}

TEST_F(MatchTest, AnUnansweredRematchReturnsToTheTitleAfterTenSeconds) {
  hostdesktop::setMatchService(nullptr);  // nobody on the other side answers
  BoardLayer* b = openMatch();
  countdown();
  queueProgress(3, 0);
  tick();
  // Uses up half of the result screen's ten seconds, so if the rematch did not start them anew,
  // the 9.8 s wait below would run past the end.
  wait(5.0f);
  tapNode(resultButton(BoardLayer::kResultRetry));
  EXPECT_TRUE(traced("host doMultiPlayStart"));
  EXPECT_TRUE(versusNodes(b).m_pWaitLabel->isVisible());
  EXPECT_FALSE(versusNodes(b).m_pLoseSprite->isVisible());
  wait(9.8f);  // the rematch restarted the ten seconds
  EXPECT_FALSE(traced("host doMultiPlayEnd"));
  wait(0.3f);
  EXPECT_TRUE(traced("host doMultiPlayEnd"));
  EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
}

TEST_F(MatchTest, ARematchIsAskedOnceAndItsTenSecondsAreNotRestartedByMorePresses) {
  hostdesktop::setMatchService(nullptr);  // nobody on the other side answers
  BoardLayer* b = openMatch();
  countdown();
  queueProgress(3, 0);
  tick();
  // Taken before the press, because the menu is hidden afterwards and the later taps need a point
  // on the screen, not a button.
  const engine::Vec2 retry = b->nodes().m_pResultMenu->convertToWorldSpace(
      resultButton(BoardLayer::kResultRetry)->getPosition());
  tapNode(resultButton(BoardLayer::kResultRetry));
  EXPECT_FALSE(b->nodes().m_pResultMenu->isVisible());
  // Further presses where the button was, while the answer is awaited.
  for (int i = 0; i < 3; ++i) {
    wait(2.0f);
    driver.tap(retry);
    frame();
  }
  EXPECT_EQ(tracedCount("host doMultiPlayStart"), 1);
  // Three waits of 2 s have passed, so this reaches about 9.7 s after the first press and the next
  // wait about 10.2 s. Had the last tap restarted the time, the end would come only near 16 s.
  wait(10.0f - 6.0f - 0.3f);
  EXPECT_FALSE(traced("host doMultiPlayEnd"));
  wait(0.5f);
  EXPECT_TRUE(traced("host doMultiPlayEnd"));
  EXPECT_EQ(sceneAfterLeaving(), kTitleScene);
}

// Walks one match through its states: the key is ignored in the countdown, opens and then closes
// the pause menu during play, and leaves the match from the result menu.
TEST_F(MatchTest, BackKeyActsOnlyWhilePlayingOrOnTheResultMenu) {
  BoardLayer* b = openMatch();
  driver.key(engine::KeyCode::Back);  // countdown: nothing
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  countdown();
  driver.key(engine::KeyCode::Back);
  EXPECT_TRUE(b->nodes().m_pPauseMenu->isVisible());
  driver.key(engine::KeyCode::Back);
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  queueProgress(3, 0);
  tick();
  driver.key(engine::KeyCode::Back);  // result menu: leaves
  EXPECT_TRUE(traced("host doMultiPlayEnd"));
}

}  // namespace
