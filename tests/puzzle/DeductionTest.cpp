#include <gtest/gtest.h>

#include "puzzle/Deduction.h"
#include "puzzle/Generator.h"
#include "tests/puzzle/Fixtures.h"

namespace {

using fixtures::dots;

// Solved by plain moves, but only once the empty corners have become pipes of no colour yet.
puzzle::Level cornersFirst() {
  return fixtures::levelFromRows({"11111", "22333", "23300", "23220", "22200"});
}

// Solved only after looking ahead: at the start every dot has two ways on.
puzzle::Level needsLookahead() {
  return fixtures::levelFromRows({"22200", "23330", "11130", "10110", "10000"});
}

// Uniquely solvable, but no move is plain at a glance and no single look ahead rules one out.
puzzle::Level stallsAtOnce() {
  return fixtures::levelFromRows({"11110", "33310", "32210", "32112", "32222"});
}

enum class Outcome { Solved, Open, Contradiction };

struct Case {
  const char* what;
  puzzle::Puzzle puzzle;
  Outcome outcome;
  bool lookahead;  // whether it had to look ahead
};

TEST(Deduction, OutcomesOnKnownBoards) {
  const Case cases[] = {
      {"corner dots with one way each", dots(4, {{0, 3}, {4, 7}, {8, 11}, {12, 15}}),
       Outcome::Solved, false},
      {"corner pipes", puzzle::levelPuzzle(cornersFirst()), Outcome::Solved, false},
      {"one look ahead", puzzle::levelPuzzle(fixtures::uniqueFive()), Outcome::Solved, true},
      {"lookahead", puzzle::levelPuzzle(needsLookahead()), Outcome::Solved, true},
      {"unique but beyond a glance", puzzle::levelPuzzle(stallsAtOnce()), Outcome::Open, false},
      // Two solutions: neither may be chosen.
      {"corner to corner snake", dots(3, {{0, 8}}), Outcome::Open, false},
      {"crossing pairs", dots(2, {{0, 3}, {1, 2}}), Outcome::Contradiction, false},
      // The touching dots join at once and strand the rest of the board.
      {"touching dots on a 3x3", dots(3, {{0, 1}}), Outcome::Contradiction, false},
      {"two dots on one cell", dots(3, {{0, 0}}), Outcome::Contradiction, false},
      {"dot off the board", dots(3, {{0, 9}}), Outcome::Contradiction, false},
  };
  for (const Case& c : cases) {
    puzzle::Deduction d = puzzle::deduce(c.puzzle);
    EXPECT_EQ(d.cells, c.puzzle.size * c.puzzle.size) << c.what;
    EXPECT_EQ(d.contradiction, c.outcome == Outcome::Contradiction) << c.what;
    if (c.outcome == Outcome::Contradiction) continue;
    EXPECT_EQ(d.solved(), c.outcome == Outcome::Solved) << c.what << ": " << d.undecided;
    EXPECT_EQ(d.lookahead > 0, c.lookahead) << c.what << ": " << d.lookahead;
  }
}

// Every move is forced, so whatever the deductions colour is the solution's colour, on boards
// they finish and on boards they leave open alike.
void expectAgreesWithSolution(const puzzle::Level& level, const std::string& what) {
  int8_t colour[puzzle::kMaxCells];
  puzzle::Deduction d = puzzle::deduce(puzzle::levelPuzzle(level), colour);
  ASSERT_FALSE(d.contradiction) << what;
  int coloured = 0;
  for (int i = 0; i < level.size * level.size; ++i) {
    if (colour[i] < 0) continue;
    ++coloured;
    ASSERT_EQ(colour[i], level.colour[i]) << what << " cell " << i;
  }
  // Decided cells are coloured ones; only open tips are coloured yet undecided.
  EXPECT_GE(coloured, d.cells - d.undecided) << what;
  if (d.solved()) {
    EXPECT_EQ(coloured, d.cells) << what;
  }
}

TEST(Deduction, AgreesWithTheSolutionOfGeneratedLevels) {
  struct Shape {
    int size, colours;
  };
  const Shape shapes[] = {{5, 4}, {6, 5}, {7, 7}, {9, 8}, {11, 11}, {14, 16}};
  int solved = 0, open = 0;
  for (const Shape& s : shapes)
    for (uint64_t seed = 1; seed <= (s.size > 10 ? 3u : 12u); ++seed) {
      puzzle::GeneratedLevel g;
      ASSERT_TRUE(puzzle::generateLevel(s.size, s.colours, seed, g));
      expectAgreesWithSolution(g.level, std::to_string(s.size) + "/" + std::to_string(s.colours) +
                                            " seed " + std::to_string(seed));
      EXPECT_EQ(g.deduction.undecided, puzzle::deduce(g.puzzle).undecided);
      (g.deduction.solved() ? solved : open)++;
    }
  expectAgreesWithSolution(stallsAtOnce(), "stalls");
  expectAgreesWithSolution(needsLookahead(), "lookahead");
  expectAgreesWithSolution(cornersFirst(), "corners");
  // Both kinds occur, so the check saw deductions stop part way as well as finish.
  EXPECT_GT(solved, 5);
  EXPECT_GT(open, 5);
}

TEST(Deduction, GradeOrdersUndecidedCellsBeforeLookahead) {
  puzzle::Deduction easy, lookahead, open;
  lookahead.lookahead = 7;
  open.undecided = 1;
  EXPECT_LT(puzzle::deductionGrade(easy), puzzle::deductionGrade(lookahead));
  EXPECT_LT(puzzle::deductionGrade(lookahead), puzzle::deductionGrade(open));
  // The difficulty keeps the grade whole above the exact proof's measures.
  EXPECT_EQ(puzzle::difficultyOf(lookahead, 999, 999) / puzzle::kGradeScale,
            puzzle::deductionGrade(lookahead));
  EXPECT_LT(puzzle::difficultyOf(lookahead, 999, 999), puzzle::difficultyOf(open, 0, 0));
}

}  // namespace
