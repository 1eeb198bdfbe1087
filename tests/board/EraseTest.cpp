// Where a stroke starts decides what of the old flow survives: a pipe cell keeps the flow up to
// it, a dot clears the whole colour.
#include "tests/board/BoardFixture.h"

namespace {

class Erase : public BoardFixture {
 protected:
  // The first colour of level 0's solution with at least `cells` cells.
  int colourWith(size_t cells) {
    for (int k = 0; k < int(solution.size()); ++k)
      if (solution[k].size() >= cells) return k;
    ADD_FAILURE() << "no flow of " << cells << " cells";
    return 0;
  }
};

TEST_F(Erase, StartingOnAPipeCellKeepsTheFlowUpToIt) {
  ASSERT_TRUE(open(0));
  int k = colourWith(5);
  stroke(prefix(k, 5));
  press(solution[k][2]);
  expectFlow(k, prefix(k, 3));
  expectBare({solution[k][3], solution[k][4]});
  EXPECT_EQ(board->board().m_nHeadCell, solution[k][2]);
  EXPECT_TRUE(board->view().sprites().m_pFlowHead[k]->isVisible());
  EXPECT_EQ(board->view().sprites().m_pFlowHead[k]->getPosition(), at(solution[k][2]));
  EXPECT_FALSE(board->view().sprites().m_pPipe[solution[k][2]]->isVisible());
  lift();
  expectFlow(k, prefix(k, 3));
}

TEST_F(Erase, StartingOnTheHeadCellChangesNothing) {
  ASSERT_TRUE(open(0));
  int k = colourWith(4);
  stroke(prefix(k, 4));
  press(solution[k][3]);
  expectFlow(k, prefix(k, 4));
  EXPECT_EQ(board->view().sprites().m_pFlowHead[k]->getPosition(), at(solution[k][3]));
  lift();
}

// Touching either dot of a drawn flow removes all of it; the dots stay on the board, the touched
// one keeps its wash, and the next stroke can start on either.
struct DotCase {
  const char* name;
  bool touchEnd;
};

class TouchingADot : public Erase, public ::testing::WithParamInterface<DotCase> {};

TEST_P(TouchingADot, RemovesTheWholeFlow) {
  ASSERT_TRUE(open(0));
  int k = colourWith(4);
  drawSolution(k);
  ASSERT_TRUE(joined(k));
  const Path& p = solution[k];
  int touched = GetParam().touchEnd ? p.back() : p.front();
  int other = GetParam().touchEnd ? p.front() : p.back();
  press(touched);
  EXPECT_EQ(board->board().m_nHeadCell, touched);
  expectBare(Path(p.begin() + 1, p.end() - 1));
  expectBare({other});
  EXPECT_TRUE(covered(touched));
  EXPECT_EQ(prev(touched), -1);
  EXPECT_EQ(next(touched), -1);
  EXPECT_EQ(content(touched), 100 + k);
  EXPECT_EQ(content(other), 100 + k);
  EXPECT_TRUE(board->view().sprites().m_pDot[k][0]->isVisible());
  EXPECT_TRUE(board->view().sprites().m_pDot[k][1]->isVisible());
  lift();
  EXPECT_FALSE(joined(k));
  press(other);
  EXPECT_EQ(board->board().m_nHeadCell, other);
  lift();
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchingADot,
                         ::testing::Values(DotCase{"StartDot", false}, DotCase{"EndDot", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Erase, StartingOnADotClearsAFlowDrawnFromTheOtherDotToo) {
  ASSERT_TRUE(open(0));
  int k = colourWith(5);
  // Drawn backwards from the end dot, then restarted from the start dot.
  Path back(solution[k].rbegin(), solution[k].rbegin() + 3);
  stroke(back);
  press(solution[k].front());
  expectBare(Path(back.begin() + 1, back.end()));
  EXPECT_FALSE(covered(back.front()));
  lift();
}

}  // namespace
