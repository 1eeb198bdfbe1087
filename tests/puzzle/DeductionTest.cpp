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

// Uniquely solvable, but no move is plain at a glance and no single look ahead rules one out;
// the region lookahead finishes it.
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
    puzzle::Deduction d = puzzle::deduce(c.puzzle, nullptr, puzzle::kPlainRules);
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

// Boards each finished by one technique of the ladder where every weaker one stalls, drawn as
// their solutions.
struct LadderCase {
  int technique;
  std::vector<std::string> rows;
};

const LadderCase kLadder[] = {
    {puzzle::kLookahead, {"21111", "21331", "22301", "33301", "00001"}},
    {puzzle::kRegions, {"33331", "00231", "02231", "02332", "02222"}},
    {puzzle::kCorridor, {"333222", "322242", "344442", "111002", "100012", "111112"}},
    {puzzle::kCorridor, {"4444444", "4002224", "0022524", "0555511", "0533351", "1555551", "1111111"}},
    {puzzle::kChain, {"00000", "11130", "13330", "11111", "22222"}},
    {puzzle::kChain, {"00003", "11103", "12223", "11123", "33333"}},
    {puzzle::kTwoStep, {"221111", "421000", "421130", "424130", "424330", "444300"}},
    {puzzle::kTwoStep, {"004444", "204111", "204221", "204231", "222231", "333331"}},
};

TEST(Deduction, EachTechniqueFinishesABoardTheWeakerOnesCannot) {
  for (const LadderCase& c : kLadder) {
    puzzle::Level level = fixtures::levelFromRows(c.rows);
    puzzle::Puzzle p = puzzle::levelPuzzle(level);
    std::string what = std::string(puzzle::techniqueName(c.technique)) + " on " + c.rows[0];
    puzzle::Deduction weaker = puzzle::deduce(p, nullptr, c.technique - 1);
    puzzle::Deduction enough = puzzle::deduce(p, nullptr, c.technique);
    puzzle::Deduction full = puzzle::deduce(p);
    EXPECT_FALSE(weaker.solved()) << what;
    EXPECT_FALSE(weaker.contradiction) << what;
    EXPECT_TRUE(enough.solved()) << what;
    EXPECT_EQ(enough.technique, c.technique) << what;
    EXPECT_GT(enough.uses[c.technique], 0) << what;
    // The technique is first needed where the weaker ones stall.
    EXPECT_EQ(enough.openAtFirstUse[c.technique], weaker.undecided) << what;
    // The whole ladder never reaches higher than it must.
    EXPECT_EQ(full.technique, c.technique) << what;
    expectAgreesWithSolution(level, what);
  }
}

// Glance boards differ in how many rounds of moves a player sweeps before the last cell falls:
// every dot of the stripes is forced at once, the corners must become pipes before the dots
// move, and the spiral's rings close from the outside in.
TEST(Deduction, GlanceRoundsMeasureTheChainOfMoves) {
  struct RoundCase {
    const char* what;
    std::vector<std::string> rows;
    int rounds;
  };
  const RoundCase cases[] = {
      {"stripes", {"00000", "11111", "22222", "33333", "44444"}, 2},
      {"spiral", {"00000", "11110", "12210", "13330", "11111"}, 4},
      {"corners first", {"11111", "22333", "23300", "23220", "22200"}, 5},
  };
  double before = -1;
  for (const RoundCase& c : cases) {
    puzzle::Deduction d = puzzle::deduce(puzzle::levelPuzzle(fixtures::levelFromRows(c.rows)));
    ASSERT_TRUE(d.solved()) << c.what;
    EXPECT_EQ(d.technique, puzzle::kGlance) << c.what;
    EXPECT_EQ(d.glanceWaves, c.rounds) << c.what;
    // More rounds grade higher, and every glance board stays below a lookahead board.
    EXPECT_GT(puzzle::humanGrade(d), before) << c.what;
    EXPECT_LT(puzzle::humanGrade(d), double(puzzle::kLookahead)) << c.what;
    before = puzzle::humanGrade(d);
  }
}

TEST(Deduction, GradeRisesWithTheTechniqueThenWithItsUse) {
  auto graded = [](int technique, int uses, int undecided = 0, int openAtFirst = -1) {
    puzzle::Deduction d;
    d.cells = 25;
    d.undecided = undecided;
    d.technique = technique;
    d.uses[technique] = uses;
    d.openAtFirstUse[technique] = openAtFirst;
    return d;
  };
  const puzzle::Deduction order[] = {
      graded(puzzle::kGlance, 0),   graded(puzzle::kLookahead, 1), graded(puzzle::kLookahead, 9),
      graded(puzzle::kRegions, 1),  graded(puzzle::kChain, 2),     graded(puzzle::kTwoStep, 40),
      graded(puzzle::kTwoStep, 1, 1), graded(puzzle::kTwoStep, 1, 20),
  };
  for (size_t i = 1; i < sizeof order / sizeof order[0]; ++i)
    EXPECT_LT(puzzle::humanGrade(order[i - 1]), puzzle::humanGrade(order[i])) << i;
  // Within a technique the grade stays below the next one; unfinished boards grade above all.
  EXPECT_LT(puzzle::humanGrade(graded(puzzle::kChain, 1000)), double(puzzle::kTwoStep));
  EXPECT_GE(puzzle::humanGrade(graded(puzzle::kGlance, 0, 1)), double(puzzle::kTechniqueCount));
  // The difficulty keeps the grade whole above the exact proof's measures.
  puzzle::Deduction regions = graded(puzzle::kRegions, 3), open = graded(puzzle::kGlance, 0, 1);
  EXPECT_EQ(puzzle::difficultyOf(regions, 999, 999) / puzzle::kGradeScale,
            puzzle::deductionGrade(regions));
  EXPECT_LT(puzzle::difficultyOf(regions, 999, 999), puzzle::difficultyOf(open, 0, 0));
  // Within a grade, the board with more left to reason out when its technique was first
  // needed comes later, whatever the proof and the flows' turns say.
  puzzle::Deduction late = graded(puzzle::kRegions, 3, 0, 5), early = graded(puzzle::kRegions, 3, 0, 20);
  EXPECT_EQ(puzzle::humanGrade(late), puzzle::humanGrade(early));
  EXPECT_LT(puzzle::difficultyOf(late, 999, 999), puzzle::difficultyOf(early, 0, 0));
  EXPECT_LT(puzzle::difficultyOf(early, 999, 999), puzzle::difficultyOf(graded(puzzle::kRegions, 4), 0, 0));
}

TEST(Deduction, TechniqueNames) {
  EXPECT_STREQ(puzzle::techniqueName(puzzle::kGlance), "glance");
  EXPECT_STREQ(puzzle::techniqueName(puzzle::kTwoStep), "two-step");
  EXPECT_STREQ(puzzle::techniqueName(puzzle::kTechniqueCount), "?");
  EXPECT_STREQ(puzzle::techniqueName(-1), "?");
}

}  // namespace
