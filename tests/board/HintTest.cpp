// The hint draws one flow of the solution with the stroke operations and pays its moves.
#include "tests/board/BoardFixture.h"

namespace {

class Hint : public BoardFixture {
 protected:
  int moves() const { return board->board().m_nMoveCount; }
  int length(int k) const { return int(solution[k].size()) - 1; }
};

TEST_F(Hint, DrawsTheFirstUnjoinedColour) {
  ASSERT_TRUE(open(390));
  // Colours 0 and 1 joined, the rest not: the lowest unjoined one is drawn, then the next.
  drawSolution(0);
  drawSolution(1);
  int before = moves();
  lines.clear();
  board->hint();
  expectFlow(2, solution[2]);
  EXPECT_TRUE(joined(2));
  EXPECT_EQ(moves(), before + length(2));
  EXPECT_TRUE(traced("sound effect snd/connect_end.ogg"));
  EXPECT_FALSE(board->view().sprites().m_pCursor->isVisible());
  EXPECT_EQ(board->board().m_nHeadCell, -1);
  board->hint();
  expectFlow(3, solution[3]);
  EXPECT_EQ(moves(), before + length(2) + length(3));
}

TEST_F(Hint, ReplacesAPartlyDrawnFlow) {
  ASSERT_TRUE(open(390));
  stroke(prefix(0, 3));
  int before = moves();
  board->hint();
  expectFlow(0, solution[0]);
  EXPECT_EQ(moves(), before + length(0));
}

// With every pair joined but cells left bare, the first colour off its solution length is
// redrawn along the solution; colours at their length are left alone.
TEST_F(Hint, RedrawsTheFirstFlowOffItsLength) {
  writeLevelFile(0, shortcutLevel());
  ASSERT_TRUE(open(0, false));
  for (int k = 0; k < 3; ++k) drawSolution(k);
  stroke({15, 20});
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(board->board().hasFullLength(k));
  EXPECT_FALSE(board->board().hasFullLength(3));
  int before = moves();
  board->hint();
  for (int k = 0; k < 3; ++k) expectFlow(k, solution[k]);
  expectFlow(3, solution[3]);
  EXPECT_EQ(moves(), before + length(3));
  EXPECT_TRUE(board->clearPending());
}

// The redrawn colour cuts whatever lies on its solution path: here colour 0 joined by a short
// cut, colour 1 joined by a detour through colour 0's cells.
TEST_F(Hint, CutsTheFlowsOnItsPath) {
  writeLevelFile(0, craftLevel(5, {{15, 16, 17, 18, 19, 24, 23, 22, 21, 20},
                                   {10, 11, 12, 13, 14},
                                   {5, 6, 7, 8, 9},
                                   {0, 1, 2, 3, 4}}));
  ASSERT_TRUE(open(0, false));
  drawSolution(3);
  drawSolution(2);
  stroke({15, 20});
  stroke({10, 11, 16, 17, 18, 13, 14});
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(joined(k));
  int before = moves();
  board->hint();
  expectFlow(0, solution[0]);
  expectFlow(1, {10, 11});
  expectBare({12, 13, 14});
  EXPECT_FALSE(joined(1));
  EXPECT_EQ(board->view().sprites().m_pFlowHead[1]->getPosition(), at(11));
  EXPECT_EQ(moves(), before + length(0));
  EXPECT_FALSE(board->clearPending());
}

TEST_F(Hint, ASolvedBoardGetsNothing) {
  ASSERT_TRUE(open(150));
  for (int k = 0; k < boardColours(); ++k) drawSolution(k);
  int before = moves();
  lines.clear();
  board->hint();
  EXPECT_EQ(moves(), before);
  for (int k = 0; k < boardColours(); ++k) expectFlow(k, solution[k]);
  EXPECT_FALSE(tracedPrefix("sound effect"));
}

TEST_F(Hint, CanSolveTheBoard) {
  ASSERT_TRUE(open(0));
  for (int k = 0; k + 1 < boardColours(); ++k) drawSolution(k);
  board->hint();
  EXPECT_EQ(coveredCount(), n * n);
  EXPECT_EQ(moves(), n * n - boardColours());
  EXPECT_FALSE(board->nodes().m_pTouchListener->isEnabled());
  EXPECT_TRUE(board->clearPending());
}

}  // namespace
