#include <gtest/gtest.h>

#include "puzzle/Random.h"
#include "puzzle/Solver.h"
#include "tests/puzzle/Fixtures.h"

namespace {

using fixtures::dots;

// Plain enumeration of every path of every colour in turn: slow, but with no deductions to get
// wrong, so it checks the solver's pruning.
class BruteForce {
 public:
  explicit BruteForce(const puzzle::Puzzle& p) : p_(p), n_(p.size) {
    for (int i = 0; i < n_ * n_; ++i) used_[i] = -1;
    for (int k = 0; k < p.colours; ++k) used_[p.dot[k][0]] = used_[p.dot[k][1]] = k;
  }
  long count() {
    colour(0);
    return found_;
  }

 private:
  void colour(int k) {
    if (k == p_.colours) {
      for (int i = 0; i < n_ * n_; ++i)
        if (used_[i] < 0) return;
      ++found_;
      return;
    }
    walk(k, p_.dot[k][0]);
  }
  void walk(int k, int at) {
    int r = at / n_, c = at % n_;
    const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
    for (int d = 0; d < 4; ++d) {
      int rr = r + dr[d], cc = c + dc[d];
      if (rr < 0 || rr >= n_ || cc < 0 || cc >= n_) continue;
      int x = rr * n_ + cc;
      if (x == p_.dot[k][1]) {
        colour(k + 1);
      } else if (used_[x] < 0) {
        used_[x] = k;
        walk(k, x);
        used_[x] = -1;
      }
    }
  }
  puzzle::Puzzle p_;
  int n_;
  int used_[puzzle::kMaxCells];
  long found_ = 0;
};

long exactCount(const puzzle::Puzzle& p) {
  puzzle::SolveOptions o;
  o.limit = 1 << 30;
  puzzle::SolveResult r = puzzle::solve(p, o);
  EXPECT_TRUE(r.complete);
  return r.solutions;
}

struct CountCase {
  const char* what;
  puzzle::Puzzle puzzle;
  long solutions;
};

TEST(Solver, KnownCountsOnSmallBoards) {
  const CountCase cases[] = {
      // Crossing pairs on a 2x2 board.
      {"crossing pairs", dots(2, {{0, 3}, {1, 2}}), 0},
      // Nine cells between neighbouring dots: a path of odd length needs ends of one colour.
      {"parity forbids", dots(3, {{0, 1}}), 0},
      {"two rows", dots(2, {{0, 1}, {2, 3}}), 1},
      {"corner to corner snake", dots(3, {{0, 8}}), 2},
      {"four straight rows", dots(4, {{0, 3}, {4, 7}, {8, 11}, {12, 15}}), 1},
      {"one colour between neighbouring cells of a 4x4", dots(4, {{0, 4}}), 6},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(exactCount(c.puzzle), c.solutions) << c.what;
    EXPECT_EQ(BruteForce(c.puzzle).count(), c.solutions) << c.what;
  }
}

TEST(Solver, FindsTheStoredSolutionOfAUniqueLevel) {
  puzzle::Level level = fixtures::uniqueFive();
  int8_t found[puzzle::kMaxCells] = {};
  puzzle::SolveOptions o;
  o.firstSolution = found;
  puzzle::SolveResult r = puzzle::solve(puzzle::levelPuzzle(level), o);
  EXPECT_EQ(r.solutions, 1);
  EXPECT_TRUE(r.complete);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(found[i], level.colour[i]) << "cell " << i;
}

TEST(Solver, CraftedAmbiguousBoardHasTwo) {
  puzzle::SolveResult r = puzzle::solve(puzzle::levelPuzzle(fixtures::ambiguousThree()));
  EXPECT_EQ(r.solutions, 2);
  EXPECT_TRUE(r.complete);
  // The unique 5x5 board with colour 1's end dot moved one cell along its own path: the flow
  // may now end early or wind, and colour 3 gains room.
  puzzle::Puzzle loose = puzzle::levelPuzzle(fixtures::uniqueFive());
  loose.dot[1][1] = 21;  // (4,1) instead of (4,0)
  long expected = BruteForce(loose).count();
  puzzle::SolveOptions all;
  all.limit = 1 << 30;
  EXPECT_EQ(puzzle::solve(loose, all).solutions, expected);
}

TEST(Solver, StopsAtTheLimitAndAtTheBudget) {
  puzzle::Puzzle snake = dots(3, {{0, 8}});
  puzzle::SolveOptions one;
  one.limit = 1;
  EXPECT_EQ(puzzle::solve(snake, one).solutions, 1);
  // An open 6x6 board with one pair along its top edge has a huge number of covering paths.
  puzzle::Puzzle open = dots(6, {{0, 5}});
  puzzle::SolveOptions tight;
  tight.limit = 1 << 30;
  tight.nodeBudget = 50;
  puzzle::SolveResult r = puzzle::solve(open, tight);
  EXPECT_FALSE(r.complete);
  EXPECT_LE(r.nodes, 50);
}

TEST(Solver, RefusesMalformedDots) {
  EXPECT_EQ(puzzle::solve(dots(3, {{0, 0}})).solutions, 0);
  EXPECT_EQ(puzzle::solve(dots(3, {{0, 9}})).solutions, 0);
  EXPECT_EQ(puzzle::solve(dots(3, {{0, 4}, {4, 8}})).solutions, 0);
  EXPECT_EQ(puzzle::solve(dots(15, {{0, 4}})).solutions, 0);
}

// Random small boards, exact counts against plain enumeration: the deductions (parity, colour
// reachability, dead-state memory) must never lose or invent a solution.
TEST(Solver, AgreesWithEnumerationOnRandomBoards) {
  puzzle::Random rng(12345);
  int withSolutions = 0, ambiguous = 0;
  for (int trial = 0; trial < 400; ++trial) {
    int n = 3 + rng.below(3), colours = 1 + rng.below(n == 5 ? 4 : 3);
    puzzle::Puzzle p;
    p.size = n;
    bool used[puzzle::kMaxCells] = {};
    for (int k = 0; k < colours; ++k)
      for (int e = 0; e < 2; ++e) {
        int c;
        do c = rng.below(n * n); while (used[c]);
        used[c] = true;
        p.dot[k][e] = int16_t(c);
      }
    p.colours = colours;
    if (n == 5 && colours < 3) continue;  // too many paths for the enumeration
    long expected = BruteForce(p).count();
    ASSERT_EQ(exactCount(p), expected) << "trial " << trial;
    withSolutions += expected > 0;
    ambiguous += expected > 1;
  }
  EXPECT_GT(withSolutions, 20);
  EXPECT_GT(ambiguous, 5);
}

}  // namespace
