// Lifting the finger: moves counted, joined pairs celebrated, the board judged.
#include "engine/platform/Director.h"
#include "tests/board/BoardFixture.h"

namespace {

class StrokeEnd : public BoardFixture {
 protected:
  int moves() const { return board->board().m_nMoveCount; }
  bool clearScheduled() const { return board->clearPending(); }
  int length(int k) const { return int(solution[k].size()) - 1; }
  int longColour(size_t cells) const {
    for (int k = 0; k < int(solution.size()); ++k)
      if (solution[k].size() >= cells) return k;
    return -1;
  }
};

TEST_F(StrokeEnd, MovesAreTheCellsAStrokeAdds) {
  ASSERT_TRUE(open(390));
  int k = longColour(6);
  ASSERT_GE(k, 0);
  const Path& p = solution[k];
  const int length = int(p.size()) - 1;
  struct Step {
    const char* name;
    Path stroke;
    int added;
  } steps[] = {
      {"dot to partner", p, length},
      {"touch a dot and lift", {p.front()}, 0},
      {"redraw costs the full length again", p, length},
      {"a part of the flow", prefix(k, 3), 2},
      {"cut in the middle, three new cells", {p[1], p[2], p[3], p[4]}, 3},
      {"back and forth", {p[4], p[5], p[4], p[3]}, 0},
      {"touch the head and lift", {p[3]}, 0},
  };
  int expected = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    stroke(s.stroke);
    expected += s.added;
    EXPECT_EQ(moves(), expected);
  }
}

// The three digit places each show exactly one sprite; counts above 999 show 999.
TEST_F(StrokeEnd, TheCountersShowTheirDigits) {
  auto shown = [](engine::Sprite* const* digits, int count) {
    int which = -1, visible = 0;
    for (int d = 0; d < count; ++d)
      if (digits[d] && digits[d]->isVisible()) which = d, ++visible;
    return visible == 1 ? which : -visible - 10;
  };
  auto value = [&](engine::Sprite* const* h, int hc, engine::Sprite* const* t, engine::Sprite* const* o) {
    return shown(h, hc) * 100 + shown(t, 10) * 10 + shown(o, 10);
  };
  auto moveDigits = [&] {
    return value(singleNodes(board).m_pMoveDigit100, 10, singleNodes(board).m_pMoveDigit10, singleNodes(board).m_pMoveDigit1);
  };
  ASSERT_TRUE(open(1800));
  ASSERT_NE(singleNodes(board).m_pMoveDigit1[0], nullptr) << "the screen builds the digits";
  EXPECT_EQ(value(singleNodes(board).m_pBestDigit100, 3, singleNodes(board).m_pBestDigit10, singleNodes(board).m_pBestDigit1), 180);
  EXPECT_EQ(moveDigits(), 0);
  drawSolution(0);
  EXPECT_EQ(moveDigits(), length(0));
  // Redrawn until the count passes what three digits hold.
  while (moves() < 1000) drawSolution(0);
  EXPECT_EQ(moveDigits(), 999);
  board->flow_init();
  EXPECT_EQ(moveDigits(), 0);
}

TEST_F(StrokeEnd, AJoinedPairPopsAndSounds) {
  ASSERT_TRUE(open(0));
  int k = longColour(3);
  const float base = board->cellSize() / 96;
  lines.clear();
  drawSolution(k);
  EXPECT_TRUE(traced("sound effect snd/connect_end.ogg"));
  wait(0.05f);
  EXPECT_GT(board->view().sprites().m_pDot[k][0]->getScale(), base * 1.05f);
  EXPECT_GT(board->view().sprites().m_pDot[k][1]->getScale(), base * 1.05f);
  wait(0.25f);
  EXPECT_NEAR(board->view().sprites().m_pDot[k][0]->getScale(), base, 1e-3);
  EXPECT_NEAR(board->view().sprites().m_pDot[k][1]->getScale(), base, 1e-3);
  // A stroke that joins nothing is silent at its end.
  lines.clear();
  stroke(prefix(k, 2));
  EXPECT_FALSE(traced("sound effect snd/connect_end.ogg"));
}

// Solving by replaying the level's own solution, one stroke per colour: boards of several sizes.
class Solving : public StrokeEnd, public ::testing::WithParamInterface<int> {};

TEST_P(Solving, TheSolutionSolvesTheBoard) {
  ASSERT_TRUE(open(GetParam()));
  ASSERT_EQ(int(solution.size()), boardColours());
  for (int k = 0; k < boardColours(); ++k) {
    EXPECT_FALSE(clearScheduled()) << "before colour " << k;
    drawSolution(k);
  }
  for (int k = 0; k < boardColours(); ++k) {
    expectFlow(k, solution[k]);
    EXPECT_TRUE(joined(k));
  }
  EXPECT_EQ(coveredCount(), n * n);
  EXPECT_EQ(moves(), n * n - boardColours());  // the par
  EXPECT_FALSE(board->nodes().m_pTouchListener->isEnabled());
  EXPECT_TRUE(clearScheduled());
  EXPECT_EQ(board->board().m_cFillMarkCount, 0);
  // Input is off: another touch changes nothing.
  press(solution[0][0]);
  lift();
  expectFlow(0, solution[0]);
  wait(0.5f);
  EXPECT_FALSE(clearScheduled());
  EXPECT_EQ(board->board().m_nHeadCell, -1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Solving, ::testing::Values(0, 150, 390, 780, 1800, 2249));

// Every pair joined, cells left over: no clear, markers on the uncovered cells in index order,
// and the next finger down takes them away.
TEST_F(StrokeEnd, JoinedPairsWithBareCellsAreMarkedNotSolved) {
  writeLevelFile(0, shortcutLevel());
  ASSERT_TRUE(open(0, false));
  ASSERT_FALSE(board->board().m_bLevelRefused);
  for (int k = 0; k < 3; ++k) drawSolution(k);
  stroke({15, 20});  // the last pair straight across
  for (int k = 0; k < boardColours(); ++k) ASSERT_TRUE(joined(k));
  const Path bare{16, 17, 18, 19, 21, 22, 23, 24};

  EXPECT_FALSE(clearScheduled());
  EXPECT_TRUE(board->nodes().m_pTouchListener->isEnabled());
  EXPECT_EQ(board->board().m_bFillBlink, 1);
  EXPECT_EQ(board->board().m_cFillMarkCount, int(bare.size()));
  for (size_t i = 0; i < bare.size(); ++i)
    EXPECT_EQ(board->view().sprites().m_pFillMark[i]->getPosition(), at(bare[i]));
  for (int i = 0; i < BoardLayer::kFillMarks; ++i)
    EXPECT_FLOAT_EQ(board->view().sprites().m_pFillMark[i]->getScale(), g_fMarkScale[0]);

  // Shown markers go with the next finger down, wherever it lands: the blink shows them within
  // a second.
  const engine::Sprite* firstMark = board->view().sprites().m_pFillMark[0];
  for (int t = 0; t < 10 && !firstMark->isVisible(); ++t) wait(0.1f);
  ASSERT_TRUE(firstMark->isVisible());
  for (size_t i = 0; i < bare.size(); ++i) EXPECT_TRUE(board->view().sprites().m_pFillMark[i]->isVisible());
  press(bare.front());
  for (int i = 0; i < BoardLayer::kFillMarks; ++i) EXPECT_FALSE(board->view().sprites().m_pFillMark[i]->isVisible());
  EXPECT_EQ(board->board().m_bFillBlink, 0);
  EXPECT_EQ(board->board().m_cFillMarkCount, 0);
  EXPECT_EQ(board->board().m_cFillSoundCount, 0);
  lift();

  // The game loop blinks the markers once a second and sounds at most four times.
  lines.clear();
  stroke({15, 20});
  ASSERT_EQ(board->board().m_bFillBlink, 1);
  int shownTicks = 0, hiddenTicks = 0;
  for (int i = 0; i < 80; ++i) {
    wait(0.1f);
    (board->view().sprites().m_pFillMark[0]->isVisible() ? shownTicks : hiddenTicks)++;
  }
  EXPECT_GT(shownTicks, 20);
  EXPECT_GT(hiddenTicks, 20);
  EXPECT_EQ(tracedCount("sound effect snd/fill.ogg"), 4);
  for (size_t i = bare.size(); i < BoardLayer::kFillMarks; ++i)
    EXPECT_FALSE(board->view().sprites().m_pFillMark[i]->isVisible());
  press(bare.front());
  lift();
  lines.clear();
  wait(2);
  EXPECT_FALSE(board->view().sprites().m_pFillMark[0]->isVisible());
  EXPECT_EQ(tracedCount("sound effect snd/fill.ogg"), 0);

  // Filling the bare cells solves it.
  stroke(solution[3]);
  EXPECT_EQ(coveredCount(), 25);
  EXPECT_TRUE(clearScheduled());
}

// A large board with most cells bare: only the first 80 in index order get markers.
TEST_F(StrokeEnd, AtMostEightyCellsAreMarked) {
  ASSERT_TRUE(open(2249));
  drawSolution(0);
  EXPECT_FALSE(board->check_flowdone());
  EXPECT_EQ(board->board().m_cFillMarkCount, BoardLayer::kFillMarks);
  Path bare;
  for (int c = 0; c < n * n && bare.size() < 80; ++c)
    if (!covered(c)) bare.push_back(c);
  for (int i = 0; i < BoardLayer::kFillMarks; ++i)
    EXPECT_EQ(board->view().sprites().m_pFillMark[i]->getPosition(), at(bare[i])) << "marker " << i;
}

}  // namespace
