// What one step of the finger does, judged by the cell it enters: every row of the stroke rules,
// on real levels, through real touches.
#include <algorithm>
#include <functional>

#include "tests/board/BoardFixture.h"

namespace {

// Levels searched for a board that shows a rule: every 5x5, 6x6 and 7x7 row of the pack.
const int kSearchLevels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 150, 151, 152, 153, 154, 390, 391, 392,
                             393, 394, 395, 396, 397, 398, 399};

class StrokeRules : public BoardFixture {
 protected:
  // Loads the search levels in turn until `found` recognises one; false when none does.
  bool findLevel(const std::function<bool()>& found) {
    if (!board) open(kSearchLevels[0]);
    for (int level : kSearchLevels) {
      reload(level);
      if (found()) return true;
    }
    return false;
  }
  int headCell() const { return board->board().m_nHeadCell; }
  int cursorOpacity() const { return board->view().sprites().m_pCursor->getOpacity(); }
  // Press the colour's start dot and follow its solution for `cells` cells, finger kept down.
  void drawPrefix(int colour, int cells) {
    press(solution[colour][0]);
    for (int i = 1; i < cells; ++i) moveTo(solution[colour][i]);
  }
};

TEST_F(StrokeRules, EmptyNeighbourExtendsTheFlow) {
  ASSERT_TRUE(findLevel([&] { return solution[0].size() >= 4; }));
  drawPrefix(0, 3);
  expectFlow(0, prefix(0, 3));
  EXPECT_EQ(headCell(), solution[0][2]);
  EXPECT_EQ(cursorOpacity(), BoardView::kCursorDrawing);
  EXPECT_TRUE(board->view().sprites().m_pFlowHead[0]->isVisible());
  EXPECT_EQ(board->view().sprites().m_pFlowHead[0]->getPosition(), at(solution[0][2]));
  // The pipe leaves every cell but the head.
  EXPECT_TRUE(board->view().sprites().m_pPipe[solution[0][0]]->isVisible());
  EXPECT_TRUE(board->view().sprites().m_pPipe[solution[0][1]]->isVisible());
  EXPECT_FALSE(board->view().sprites().m_pPipe[solution[0][2]]->isVisible());
  EXPECT_EQ(board->view().sprites().m_pPipe[solution[0][0]]->getColor(), flowColor3B(0));
  lift();
}

TEST_F(StrokeRules, EmptyNeighbourOfAJoinedFlowIsRefused) {
  int k = -1, beyond = -1;
  ASSERT_TRUE(findLevel([&] {
    for (k = 0; k < int(solution.size()); ++k)
      for (auto& d : kDirs) {
        beyond = step(solution[k].back(), d[0], d[1]);
        if (beyond >= 0 && !levelDot(beyond) && positionIn(k, beyond) < 0) return true;
      }
    return false;
  }));
  drawPrefix(k, int(solution[k].size()));
  ASSERT_TRUE(joined(k));
  moveTo(beyond);
  expectFlow(k, solution[k]);
  expectBare({beyond});
  EXPECT_EQ(headCell(), solution[k].back());
  // Steps back onto the own flow still shorten it.
  moveTo(solution[k].back());
  moveTo(solution[k][solution[k].size() - 2]);
  expectFlow(k, Path(solution[k].begin(), solution[k].end() - 1));
  EXPECT_FALSE(joined(k));
  lift();
}

// A step onto another colour's dot is blocked but still moves the finger's cell on, so the cell
// beyond it is no longer next to the head: an empty cell, the own partner dot and another
// colour's pipe are refused there; a cell of the own flow still shortens it to that cell.
enum class Beyond { Empty, Partner, OtherPipe, OwnCell };

struct BeyondCase {
  const char* name;
  Beyond target;
};

class BlockedThenBeyond : public StrokeRules, public ::testing::WithParamInterface<BeyondCase> {};

TEST_P(BlockedThenBeyond, IsJudgedFromTheBlockedCell) {
  const Beyond want = GetParam().target;
  int k = -1, cells = 0, blocker = -1, ownPos = -1;
  std::vector<int> line;  // cells after the blocker up to the target
  ASSERT_TRUE(findLevel([&] {
    for (k = 0; k < int(solution.size()); ++k) {
      const Path& p = solution[k];
      for (cells = 2; cells + 1 < int(p.size()); ++cells) {
        int h = p[cells - 1];
        for (auto& d : kDirs) {
          blocker = step(h, d[0], d[1]);
          if (blocker < 0 || !levelDot(blocker) || solutionColour(blocker) == k) continue;
          line.clear();
          for (int i = 2;; ++i) {
            int c = step(h, d[0], d[1], i);
            if (c < 0) break;
            line.push_back(c);
            ownPos = positionIn(k, c);
            bool drawn = ownPos >= 0 && ownPos < cells;
            if (want == Beyond::OwnCell) {
              if (drawn) return true;
              if (levelDot(c) || solutionColour(c) != k) break;
              continue;
            }
            if (drawn) break;  // that would shorten
            if (want == Beyond::Partner) {
              if (c == p.back()) return true;
              continue;
            }
            bool pipeOfOther = !levelDot(c) && solutionColour(c) != k;
            bool empty = !levelDot(c);
            if (want == Beyond::OtherPipe ? pipeOfOther : empty) return true;
            break;
          }
        }
      }
    }
    return false;
  })) << "no level shows the case";
  const int target = line.back();
  const int other = solutionColour(target);
  if (want == Beyond::OtherPipe) drawSolution(other);
  drawPrefix(k, cells);
  int head = headCell();
  moveTo(blocker);
  EXPECT_EQ(cursorOpacity(), BoardView::kCursorBlocked);
  EXPECT_EQ(headCell(), head);
  for (int c : line) moveTo(c);
  EXPECT_EQ(board->board().m_nCurCol, col(target));
  EXPECT_EQ(board->board().m_nCurRow, row(target));
  if (want == Beyond::OwnCell) {
    expectFlow(k, prefix(k, ownPos + 1));
    EXPECT_EQ(headCell(), target);
  } else {
    expectFlow(k, prefix(k, cells));
    EXPECT_EQ(headCell(), head);
    EXPECT_FALSE(joined(k));
    if (want == Beyond::OtherPipe) {
      expectFlow(other, solution[other]);
      EXPECT_TRUE(joined(other));
    } else {
      expectBare(line);
    }
  }
  lift();
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockedThenBeyond,
                         ::testing::Values(BeyondCase{"EmptyCell", Beyond::Empty},
                                           BeyondCase{"PartnerDot", Beyond::Partner},
                                           BeyondCase{"OtherPipe", Beyond::OtherPipe},
                                           BeyondCase{"OwnCell", Beyond::OwnCell}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrokeRules, BackOntoOwnPipeShortens) {
  ASSERT_TRUE(findLevel([&] { return solution[0].size() >= 6; }));
  drawPrefix(0, 5);
  moveTo(solution[0][3]);
  moveTo(solution[0][2]);
  expectFlow(0, prefix(0, 3));
  expectBare({solution[0][3], solution[0][4]});
  EXPECT_EQ(headCell(), solution[0][2]);
  EXPECT_EQ(board->view().sprites().m_pFlowHead[0]->getPosition(), at(solution[0][2]));
  EXPECT_EQ(cursorOpacity(), BoardView::kCursorDrawing);
  lift();
}

TEST_F(StrokeRules, BackOntoTheLinkedStartDotLeavesOnlyTheDot) {
  ASSERT_TRUE(findLevel([&] { return solution[0].size() >= 5; }));
  drawPrefix(0, 4);
  moveTo(solution[0][2]);
  moveTo(solution[0][1]);
  moveTo(solution[0][0]);
  int start = solution[0][0];
  EXPECT_EQ(headCell(), start);
  EXPECT_EQ(content(start), 100);
  EXPECT_EQ(next(start), -1);
  expectBare({solution[0][1], solution[0][2], solution[0][3]});
  // Going out again draws afresh from the dot.
  moveTo(solution[0][1]);
  expectFlow(0, prefix(0, 2));
  lift();
}

TEST_F(StrokeRules, NeighbouringPartnerDotJoinsThePair) {
  ASSERT_TRUE(open(0));
  for (int k = 0; k < int(solution.size()); ++k) {
    drawSolution(k);
    expectFlow(k, solution[k]);
    EXPECT_TRUE(joined(k)) << "colour " << k;
    EXPECT_EQ(content(solution[k].back()), 100 + k);
  }
}

TEST_F(StrokeRules, OtherColoursDotBlocks) {
  int k = -1, cells = 0, blocker = -1;
  ASSERT_TRUE(findLevel([&] {
    for (k = 0; k < int(solution.size()); ++k)
      for (cells = 2; cells < int(solution[k].size()); ++cells)
        for (auto& d : kDirs) {
          blocker = step(solution[k][cells - 1], d[0], d[1]);
          if (blocker >= 0 && levelDot(blocker) && solutionColour(blocker) != k) return true;
        }
    return false;
  }));
  drawPrefix(k, cells);
  moveTo(blocker);
  expectFlow(k, prefix(k, cells));
  expectBare({blocker});
  EXPECT_EQ(content(blocker), 100 + solutionColour(blocker));
  EXPECT_EQ(cursorOpacity(), BoardView::kCursorBlocked);
  lift();
}

// Crossing another colour's pipe cuts that flow at the crossed cell; the cell right after its
// dot leaves only the dot, whose head marker then goes.
struct CrossCase {
  const char* name;
  bool nextToDot;
};

class CrossingAPipe : public StrokeRules, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(CrossingAPipe, CutsTheCrossedFlow) {
  int k = -1, cells = 0, t = -1, j = -1, pos = -1;
  ASSERT_TRUE(findLevel([&] {
    for (k = 0; k < int(solution.size()); ++k)
      for (cells = 2; cells < int(solution[k].size()); ++cells)
        for (auto& d : kDirs) {
          t = step(solution[k][cells - 1], d[0], d[1]);
          if (t < 0 || levelDot(t) || solutionColour(t) == k) continue;
          j = solutionColour(t);
          pos = positionIn(j, t);
          if ((pos == 1) == GetParam().nextToDot) return true;
        }
    return false;
  }));
  drawSolution(j);
  ASSERT_TRUE(joined(j));
  drawPrefix(k, cells);
  moveTo(t);

  Path drawn = prefix(k, cells);
  drawn.push_back(t);
  expectFlow(k, drawn);
  EXPECT_EQ(headCell(), t);
  // The crossed flow keeps what came before the cut, and is no longer joined.
  expectFlow(j, prefix(j, pos));
  Path cut(solution[j].begin() + pos + 1, solution[j].end());
  expectBare(cut);
  EXPECT_FALSE(joined(j));
  EXPECT_EQ(content(solution[j].back()), 100 + j);
  if (GetParam().nextToDot) {
    EXPECT_FALSE(board->view().sprites().m_pFlowHead[j]->isVisible());
    EXPECT_TRUE(board->view().sprites().m_pDot[j][0]->isVisible());
  } else {
    EXPECT_TRUE(board->view().sprites().m_pFlowHead[j]->isVisible());
    EXPECT_EQ(board->view().sprites().m_pFlowHead[j]->getPosition(), at(solution[j][pos - 1]));
  }
  lift();
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossingAPipe,
                         ::testing::Values(CrossCase{"MiddleOfTheFlow", false},
                                           CrossCase{"RightAfterItsDot", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StrokeRules, AJoinedFlowCrossesNothing) {
  int k = -1, t = -1, j = -1;
  ASSERT_TRUE(findLevel([&] {
    for (k = 0; k < int(solution.size()); ++k)
      for (auto& d : kDirs) {
        t = step(solution[k].back(), d[0], d[1]);
        if (t >= 0 && !levelDot(t) && solutionColour(t) != k) {
          j = solutionColour(t);
          return true;
        }
      }
    return false;
  }));
  drawSolution(j);
  drawPrefix(k, int(solution[k].size()));
  moveTo(t);
  expectFlow(j, solution[j]);
  expectFlow(k, solution[k]);
  EXPECT_TRUE(joined(j));
  lift();
}

TEST_F(StrokeRules, AFastMoveLaysEveryCellInOrder) {
  int start = -1, dc = 0, dr = 0;
  ASSERT_TRUE(findLevel([&] {
    for (const Path& p : solution)
      for (auto& d : kDirs) {
        bool clear = true;
        for (int i = 1; i <= 3 && clear; ++i) {
          int c = step(p[0], d[0], d[1], i);
          clear = c >= 0 && !levelDot(c);
        }
        if (clear) {
          start = p[0], dc = d[0], dr = d[1];
          return true;
        }
      }
    return false;
  }));
  press(start);
  driver.move(at(step(start, dc, dr, 3)));  // one event three cells away
  int k = colourOf(start);
  expectFlow(k, {start, step(start, dc, dr, 1), step(start, dc, dr, 2), step(start, dc, dr, 3)});
  lift();
}

TEST_F(StrokeRules, ADiagonalJumpIsIgnoredUntilTheFingerIsBackInLine) {
  int k = -1, diagonal = -1;
  ASSERT_TRUE(findLevel([&] {
    for (k = 0; k < int(solution.size()); ++k) {
      const Path& p = solution[k];
      if (p.size() < 3) continue;
      // The diagonal of the second cell that lies beside the third one.
      int dc = col(p[2]) - col(p[1]), dr = row(p[2]) - row(p[1]);
      for (int side : {1, -1}) {
        diagonal = step(p[2], dr * side, dc * side);
        if (diagonal >= 0 && diagonal != p[0]) return true;
      }
    }
    return false;
  }));
  drawPrefix(k, 2);
  driver.move(at(diagonal));
  EXPECT_EQ(cursorOpacity(), BoardView::kCursorBlocked);
  expectFlow(k, prefix(k, 2));
  EXPECT_EQ(board->board().m_nCurCol, col(solution[k][1]));
  EXPECT_EQ(board->board().m_nCurRow, row(solution[k][1]));
  moveTo(solution[k][2]);
  expectFlow(k, prefix(k, 3));
  EXPECT_EQ(cursorOpacity(), BoardView::kCursorDrawing);
  lift();
}

TEST_F(StrokeRules, TouchesThatStartNoStroke) {
  ASSERT_TRUE(open(0));
  int empty = -1, bottomDot = -1;
  for (int c = 0; c < n * n; ++c) {
    if (!levelDot(c) && empty < 0) empty = c;
    if (levelDot(c) && row(c) == n - 1) bottomDot = c;
  }
  ASSERT_GE(empty, 0);
  ASSERT_GE(bottomDot, 0);
  struct Case {
    const char* name;
    engine::Vec2 p;
  } cases[] = {
      {"empty cell", at(empty)},
      {"left of the board", engine::Vec2(0, at(bottomDot).y)},
      {"lowest two units", engine::Vec2(at(bottomDot).x, board->view().boardTop() - 479)},
      {"above the board", engine::Vec2(at(bottomDot).x, board->view().boardTop() + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    driver.down(c.p);
    EXPECT_EQ(board->board().m_nHeadCell, -1);
    EXPECT_EQ(board->board().m_nStrokeStart, -1);
    glide(at(solution[0][0]));
    EXPECT_EQ(board->board().m_nHeadCell, -1);
    lift();
    EXPECT_FALSE(tracedPrefix("sound effect"));
    EXPECT_EQ(coveredCount(), 0);
  }
  // Just above the ignored strip the bottom row answers.
  driver.down(engine::Vec2(at(bottomDot).x, board->view().boardTop() - 477));
  EXPECT_EQ(board->board().m_nHeadCell, bottomDot);
  EXPECT_TRUE(traced("sound effect snd/connect_start.ogg"));
  lift();
}

// The bend piece of every cell follows the cell's two links; the pipe bar lies across the edge
// to the next cell. Checked on every cell of solved boards of three sizes.
TEST_F(StrokeRules, PipesAndBendsFollowTheLinks) {
  int seen[5] = {};  // straight, then the four bends
  ASSERT_TRUE(open(0));
  // Three board sizes, then further levels of the first rows until every kind has been drawn.
  std::vector<int> levels = {0, 390, 150};
  for (int i = 1; i < 30; ++i) levels.push_back(i);
  for (int level : levels) {
    if (level != 0 && level != 390 && level != 150 &&
        std::count(seen, seen + 5, 0) == 0)
      break;
    reload(level);
    for (int k = 0; k < int(solution.size()); ++k) drawSolution(k);
    const float s = board->cellSize();
    const float ox = g_fCornerOffX[n - 5], oy = g_fCornerOffY[n - 5];
    for (int k = 0; k < int(solution.size()); ++k) {
      const Path& p = solution[k];
      for (size_t i = 0; i + 1 < p.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(level) + " cell " + std::to_string(p[i]));
        int h = p[i], t = p[i + 1];
        engine::Sprite* pipe = board->view().sprites().m_pPipe[h];
        ASSERT_TRUE(pipe->isVisible());
        EXPECT_EQ(pipe->getColor(), flowColor3B(k));
        engine::Vec2 mid = (at(h) + at(t)) * 0.5f;
        EXPECT_NEAR(pipe->getPositionX(), mid.x, 0.01);
        EXPECT_NEAR(pipe->getPositionY(), mid.y, 0.01);
        bool across = row(h) == row(t);
        EXPECT_FLOAT_EQ(pipe->getScaleX(), across ? s / 8 : s / 32);
        EXPECT_FLOAT_EQ(pipe->getScaleY(), across ? s / 32 : s / 8);
        if (i == 0) continue;
        // Sides of the two neighbours: bit 1 left, 2 right, 4 up, 8 down.
        auto side = [&](int c) {
          return c == h - 1 ? 1 : c == h + 1 ? 2 : c == h - n ? 4 : 8;
        };
        int sides = side(p[i - 1]) | side(t);
        struct Bend {
          int sides;
          float rotation, dx, dy;
        } bends[] = {{1 | 8, 0, ox, oy}, {1 | 4, 90, ox, -oy}, {4 | 2, 180, -ox, -oy},
                     {2 | 8, 270, -ox, oy}};
        engine::Sprite* corner = board->view().sprites().m_pCorner[h];
        bool bent = false;
        for (int b = 0; b < 4; ++b) {
          if (bends[b].sides != sides) continue;
          bent = true;
          ++seen[b + 1];
          ASSERT_TRUE(corner->isVisible());
          EXPECT_EQ(corner->getRotation(), bends[b].rotation);
          EXPECT_NEAR(corner->getPositionX(), at(h).x + bends[b].dx, 0.01);
          EXPECT_NEAR(corner->getPositionY(), at(h).y + bends[b].dy, 0.01);
          EXPECT_EQ(corner->getColor(), flowColor3B(k));
          EXPECT_FLOAT_EQ(corner->getScaleX(), g_fCornerScale[n - 5]);
        }
        if (!bent) {
          ++seen[0];
          EXPECT_FALSE(corner->isVisible());
        }
      }
    }
  }
  for (int b = 0; b < 5; ++b) EXPECT_GT(seen[b], 0) << "kind " << b << " never drawn";
}

// Whatever the finger does, the board shows the model: a cell's wash exactly when it is covered,
// a pipe in the flow's colour exactly where a link leaves the cell. Random walks of the finger
// (a fixed seed) over a board whose flows are all drawn, then hints.
TEST_F(StrokeRules, TheSpritesFollowTheModel) {
  ASSERT_TRUE(open(390));
  for (int k = 0; k < int(solution.size()); ++k) drawSolution(k);
  auto expectInStep = [&](const std::string& when) {
    SCOPED_TRACE(when);
    for (int c = 0; c < n * n; ++c) {
      ASSERT_EQ(covered(c), board->board().isCovered(c)) << "cell " << c;
      ASSERT_EQ(board->view().sprites().m_pPipe[c]->isVisible(), next(c) != -1) << "cell " << c;
      if (next(c) != -1) {
        EXPECT_EQ(board->view().sprites().m_pPipe[c]->getColor(), flowColor3B(colourOf(c))) << "cell " << c;
      }
    }
  };
  expectInStep("solved");
  // A stroke that solves the board turns input off until the result's retry: take it, and lay
  // every flow but the last again, so that the walks go on over a drawn board.
  auto keepPlaying = [&] {
    if (!board->clearPending()) return;
    wait(0.5f);
    const engine::Menu* result = board->nodes().m_pResultMenu;
    const engine::Node* retry = result->getChildByTag(BoardLayer::kResultRetry);
    ASSERT_TRUE(result->isVisible());
    driver.tap(result->convertToWorldSpace(retry->getPosition()));
    wait(0.3f);  // past the moment the board ignores a double tap
    ASSERT_TRUE(board->nodes().m_pTouchListener->isEnabled());
    for (int k = 0; k + 1 < int(solution.size()); ++k) drawSolution(k);
  };
  keepPlaying();
  unsigned seed = 12345;
  auto random = [&](int below) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(below));
  };
  for (int s = 0; s < 40; ++s) {
    int cell = random(n * n);
    press(cell);
    for (int m = 0; m < 8; ++m) {
      const auto& d = kDirs[random(4)];
      int to = step(cell, d[0], d[1]);
      if (to < 0) continue;
      moveTo(to);
      cell = to;
    }
    lift();
    expectInStep("walk " + std::to_string(s));
    keepPlaying();
  }
  for (int h = 0; h < boardColours(); ++h) {
    board->hint();
    expectInStep("hint " + std::to_string(h));
  }
}

}  // namespace
