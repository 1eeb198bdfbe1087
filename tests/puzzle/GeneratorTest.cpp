/*
 * Checks generated levels against independent measures of the same board. Each level is written
 * out as file bytes and passed to the validator, which also proves the solution unique, and the
 * figures stored with the level are computed again from the board itself. Further tests cover
 * repeatability by seed, shapes that must be refused, and the touch, block and symmetry helpers on
 * boards drawn by hand.
 */
#include <gtest/gtest.h>

#include "puzzle/Generator.h"
#include "puzzle/Solver.h"
#include "tests/puzzle/Fixtures.h"

namespace {

// Levels are compared as file bytes, so colours and steps both have to repeat for the same seed,
// and seed 43 must give a different board from seed 42.
TEST(Generator, SameSeedSameBytes) {
  puzzle::GeneratedLevel a, b, c;
  ASSERT_TRUE(puzzle::generateLevel(9, 9, 42, a));
  ASSERT_TRUE(puzzle::generateLevel(9, 9, 42, b));
  ASSERT_TRUE(puzzle::generateLevel(9, 9, 43, c));
  EXPECT_EQ(fixtures::bytesOf(a.level), fixtures::bytesOf(b.level));
  EXPECT_NE(fixtures::bytesOf(a.level), fixtures::bytesOf(c.level));
  EXPECT_EQ(a.difficulty, b.difficulty);
}

struct Shape {
  int size, colours;
};

TEST(Generator, LevelsAreValidUniqueAndBlockFree) {
  const Shape shapes[] = {{5, 4}, {5, 6}, {7, 8}, {10, 10}, {12, 13}};
  for (const Shape& s : shapes) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      puzzle::GeneratedLevel g;
      ASSERT_TRUE(puzzle::generateLevel(s.size, s.colours, seed, g)) << s.size << "/" << s.colours;
      std::vector<uint8_t> b = fixtures::bytesOf(g.level);
      // kExactColours holds the board to the colour count asked for, and kCheckUnique adds the
      // search for a second solution.
      puzzle::Validation v = puzzle::validateLevel(b.data(), b.size(), s.size, s.colours,
                                                   puzzle::kExactColours | puzzle::kCheckUnique);
      EXPECT_TRUE(v.ok()) << s.size << "/" << s.colours << " seed " << seed << ": " << v.text;
      EXPECT_FALSE(puzzle::hasSquareBlock(g.level));
      EXPECT_EQ(g.selfTouches, puzzle::countSelfTouches(g.level));
      EXPECT_EQ(g.difficulty, puzzle::levelDifficulty(g.level));
    }
  }
}

// Covers asked to please the deductions: the solver finishes each with the techniques allowed,
// the plain rules leave a share of it in the band asked for, and the exact proof still holds.
TEST(Generator, ReasonableBoardsAreFinishedUniqueAndInTheirBand) {
  // plainMin and plainMax bound the share of the board that the plain rules leave undecided;
  // technique is the strongest one the solver may use.
  struct Ask {
    int size, colours;
    int technique;
    double plainMin, plainMax;
  };
  // A band of 0 to 0 demands that the plain rules decide every cell. On the 8x8 board, 0.25 to 0.6
  // means that 16 to 38 of its 64 cells stay open.
  const Ask asks[] = {
      {7, 7, puzzle::kTwoStep, 0.0, 0.0},   // the plain rules finish it
      {8, 8, puzzle::kChain, 0.25, 0.6},    // they stall part way, chain finishes it
      {10, 10, puzzle::kChain, 0.0, 1.0},   // any board the solver finishes
  };
  for (const Ask& a : asks) {
    puzzle::GeneratorOptions o;
    o.reasonable = true;
    o.maxAttempts = o.reasonableAttempts = o.plainAttempts = 20000;
    // The touch-free limit equals the limit on all attempts, in keeping with the check below that
    // no self touch remains.
    o.touchFreeAttempts = o.maxAttempts;
    o.searchTechnique = a.technique;
    o.plainMin = a.plainMin;
    o.plainTarget = a.plainMax;
    for (uint64_t seed = 1; seed <= 2; ++seed) {
      std::string what = std::to_string(a.size) + "/" + std::to_string(a.colours) + " seed " +
                         std::to_string(seed);
      puzzle::GeneratedLevel g;
      ASSERT_TRUE(puzzle::generateLevel(a.size, a.colours, seed, g, o)) << what;
      EXPECT_TRUE(g.deduction.solved()) << what;
      EXPECT_LE(g.deduction.technique, a.technique) << what;
      double open = g.plain.undecidedShare();
      EXPECT_GE(open, a.plainMin) << what;
      EXPECT_LE(open, a.plainMax) << what;
      // Deducing afresh with the plain rules shows that the stored plain result belongs to the
      // board returned, not to an earlier attempt.
      puzzle::Deduction again = puzzle::deduce(g.puzzle, nullptr, puzzle::kPlainRules);
      EXPECT_EQ(again.undecided, g.plain.undecided) << what;
      EXPECT_EQ(g.difficulty, puzzle::levelDifficulty(g.level)) << what;
      std::vector<uint8_t> b = fixtures::bytesOf(g.level);
      puzzle::Validation v = puzzle::validateLevel(b.data(), b.size(), a.size, a.colours,
                                                   puzzle::kExactColours | puzzle::kCheckUnique);
      EXPECT_TRUE(v.ok()) << what << ": " << v.text;
      EXPECT_EQ(g.selfTouches, 0) << what;
    }
  }
}

TEST(Generator, ImpossibleShapesFail) {
  puzzle::GeneratedLevel g;
  EXPECT_FALSE(puzzle::generateLevel(5, 9, 1, g));   // 27 cells needed for 9 flows of 3
  // 225 cells are ample for 10 flows, so it is the board size itself that is refused here.
  EXPECT_FALSE(puzzle::generateLevel(15, 10, 1, g));
  // 17 flows of 3 cells would need 51 cells, and the board has 36.
  EXPECT_FALSE(puzzle::generateLevel(6, 17, 1, g));
}

TEST(Generator, TouchAndBlockMeasures) {
  // Colour 0 turns back beside itself; colour 1 fills a 2x2 block.
  puzzle::Level level;
  level.size = 3;
  const int8_t colour[9] = {0, 0, 0, 1, 1, 0, 1, 1, 0};
  // Colour 1 runs through cells 3, 6, 7 and 4. Cells 3 and 4 lie side by side with steps 0 and 3,
  // so they touch without following each other, which is the one touch counted below.
  const int8_t step[9] = {0, 1, 2, 0, 3, 3, 1, 2, 4};
  for (int i = 0; i < 9; ++i) level.colour[i] = colour[i], level.step[i] = step[i];
  EXPECT_TRUE(puzzle::hasSquareBlock(level));
  EXPECT_EQ(puzzle::countSelfTouches(level), 1);  // the 2x2 block's closing pair
  EXPECT_FALSE(puzzle::hasSquareBlock(fixtures::uniqueFive()));
  EXPECT_EQ(puzzle::countSelfTouches(fixtures::uniqueFive()), 0);
}

TEST(Generator, CanonicalKeyIgnoresSymmetryAndColourNames) {
  puzzle::Level level = fixtures::uniqueFive();
  puzzle::Puzzle p = puzzle::levelPuzzle(level);
  // Both start as copies so that the size and the colour count carry over; the loop then
  // overwrites every dot in use.
  puzzle::Puzzle turned = p, renamed = p;
  for (int k = 0; k < p.colours; ++k)
    for (int e = 0; e < 2; ++e) {
      int c = p.dot[k][e], r = c / 5, col = c % 5;
      // Row r, column col moves to row col, column 4 - r, so cell 1 in the top row lands on cell 9
      // in the right-hand column.
      turned.dot[k][e] = int16_t(col * 5 + (4 - r));  // quarter turn
      // Each colour hands its dots to the next number and the last wraps round to 0, so the dots
      // stay in place and just the numbering changes.
      renamed.dot[(k + 1) % p.colours][e] = p.dot[k][e];
    }
  EXPECT_EQ(puzzle::canonicalKey(p), puzzle::canonicalKey(turned));
  EXPECT_EQ(puzzle::canonicalKey(p), puzzle::canonicalKey(renamed));
  puzzle::Puzzle moved = p;
  // Colour 0 ends at cells 6 and 17, and cell 5 lies inside another flow, so this is a different
  // set of dots and not a turned or renumbered one.
  moved.dot[0][0] = 5;
  EXPECT_NE(puzzle::canonicalKey(p), puzzle::canonicalKey(moved));
}

}  // namespace
