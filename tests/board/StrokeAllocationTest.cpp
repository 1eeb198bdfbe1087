// Nothing is allocated while the player draws: every stroke only shows, moves and tints sprites
// built with the screen. Counted at the board's touch handlers with the sound switched off (the
// sound call itself is outside the board; see the board benchmark for it).
#include <functional>

#include "tests/board/BoardFixture.h"
#include "tests/support/CountingAllocator.h"

namespace {

class StrokeAllocation : public BoardFixture, public ::testing::WithParamInterface<int> {
 protected:
  void strokeAtListener(const Path& cells) {
    engine::Event ev(engine::Event::Type::Touch);
    finger_.setTouchInfo(0, at(cells.front()), true);
    board->board_touchBegan(&finger_, &ev);
    for (size_t i = 1; i < cells.size(); ++i) {
      finger_.setTouchInfo(0, at(cells[i]), false);
      board->board_touchMoved(&finger_, &ev);
    }
    board->board_touchEnded(&finger_, &ev);
  }
  engine::Touch finger_;
};

TEST_P(StrokeAllocation, NoStrokeAllocates) {
  ASSERT_TRUE(open(GetParam()));
  ex_cInfo.setSoundOn(false);
  const Path& first = solution[0];
  ASSERT_GE(first.size(), 4u);
  Path shorten{first[0], first[1], first[2], first[1]};
  Path tap{first[1]};
  // Crossing: a flow led from its dot into the pipe of another colour.
  Path cross;
  for (int k = 0; k < int(solution.size()) && cross.empty(); ++k)
    for (int cells = 2; cells < int(solution[k].size()) && cross.empty(); ++cells)
      for (auto& d : kDirs) {
        int t = step(solution[k][cells - 1], d[0], d[1]);
        if (t < 0 || levelDot(t) || solutionColour(t) == k) continue;
        cross = prefix(k, cells);
        cross.push_back(t);
        break;
      }
  ASSERT_FALSE(cross.empty());
  const int crossed = solutionColour(cross.back());
  board->hint();  // first use of the pop actions and the clear timer outside the count
  board->flow_init();

  // Each case starts from the level's start and what `before` draws, outside the count. The
  // solve comes last: it ends the level.
  struct Case {
    const char* name;
    std::function<void()> before, run;
  } cases[] = {
      {"restart a joined flow", [&] { strokeAtListener(solution[0]); },
       [&] { strokeAtListener(solution[0]); }},
      {"cross", [] {}, [&] { strokeAtListener(solution[crossed]); strokeAtListener(cross); }},
      {"shorten", [] {}, [&] { strokeAtListener(shorten); }},
      {"tap an empty cell", [] {}, [&] { strokeAtListener(tap); }},
      {"hint", [] {}, [&] { board->hint(); }},
      {"solve", [] {}, [&] { for (const Path& p : solution) strokeAtListener(p); }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    board->flow_init();
    c.before();
    counting::start();
    c.run();
    EXPECT_EQ(counting::stop(), 0);
  }
  EXPECT_TRUE(board->clearPending());
  EXPECT_TRUE(board->board().isJoined(0));
}

INSTANTIATE_TEST_SUITE_P(Boards, StrokeAllocation, ::testing::Values(390, 2249));

}  // namespace
