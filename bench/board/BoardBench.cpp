// The cost of a stroke on the play screen: time per finger step while replaying a 14x14,
// 16-colour solution as touch events, and heap allocations during strokes (there must be none).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <vector>

#include "app/AppDelegate.h"
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "tests/support/CountingAllocator.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "bench/support/BenchGame.h"
#include "game/BoardLayer.h"
#include "tests/support/PlayModes.h"
#include "puzzle/Level.h"

using namespace engine;

namespace {

using Path = std::vector<int>;

struct Screen {
  BoardLayer* board = nullptr;
  int n = 0;
  std::vector<Path> solution;
};


Screen open(int level) {
  startEngine();
  Director* d = Director::getInstance();
  d->reset();
  ex_cPlayType = kPlaySingle;
  ex_nProbIdx = int16_t(level);
  ex_cFlowLvl = static_cast<signed char>(level / kGroupSize);
  Scene* scene = BoardLayer::createScene();
  Screen s;
  s.board = static_cast<BoardLayer*>(scene->getChildren().at(0));
  d->runWithScene(scene);
  d->mainLoop(1.0f / 60);
  s.n = s.board->board().gridSize();
  const int colours = s.board->board().colourCount();
  s.solution.assign(colours, Path());
  for (int k = 0; k < colours; ++k) {
    int16_t path[128];
    int length = puzzle::solutionPath(s.board->board().m_cLevelData, s.n, k, path, 128);
    s.solution[k].assign(path, path + length);
  }
  return s;
}

EventDispatcher* input() { return Director::getInstance()->getEventDispatcher(); }

// One stroke through the centres of `cells`, one move event per cell, through the engine's
// input dispatch.
void stroke(const Screen& s, const Path& cells) {
  input()->dispatchTouchBegan(0, s.board->cellCentre(cells.front()));
  for (size_t i = 1; i < cells.size(); ++i) input()->dispatchTouchMoved(0, s.board->cellCentre(cells[i]));
  input()->dispatchTouchEnded(0, s.board->cellCentre(cells.back()));
}

// The same events handed straight to the board's touch handlers, as the listener does.
Touch g_finger;
void strokeAtListener(const Screen& s, const Path& cells) {
  Event ev(Event::Type::Touch);
  g_finger.setTouchInfo(0, s.board->cellCentre(cells.front()), true);
  if (!s.board->nodes().m_pTouchListener->isEnabled()) return;
  s.board->board_touchBegan(&g_finger, &ev);
  for (size_t i = 1; i < cells.size(); ++i) {
    g_finger.setTouchInfo(0, s.board->cellCentre(cells[i]), false);
    s.board->board_touchMoved(&g_finger, &ev);
  }
  s.board->board_touchEnded(&g_finger, &ev);
}

// A solved board turns input off and waits for its clear: back to the level's start, untimed.
void reopen(benchmark::State& state, const Screen& s) {
  state.PauseTiming();
  s.board->unschedule(&BoardLayer::cb_gameclearTimer);
  s.board->flow_init();
  state.ResumeTiming();
}
void reopen(const Screen& s) {
  s.board->unschedule(&BoardLayer::cb_gameclearTimer);
  s.board->flow_init();
}

long steps(const Screen& s) {
  long n = 0;
  for (const Path& p : s.solution) n += long(p.size()) - 1;
  return n;
}

void BM_ReplaySolution(benchmark::State& state) {
  Screen s = open(int(state.range(0)));
  if (s.solution.empty()) {
    state.SkipWithError("level not loaded");
    return;
  }
  long allocations = 0;
  for (auto _ : state) {
    counting::start();
    for (const Path& p : s.solution) stroke(s, p);
    allocations += counting::stop();
    reopen(state, s);
  }
  state.counters["cells"] = double(s.n * s.n);
  state.counters["allocs_per_replay"] = double(allocations) / double(state.iterations());
  // Seconds per finger step (each step is one touch_move of the board).
  state.counters["per_step"] = benchmark::Counter(double(steps(s)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplaySolution)->Arg(1800)->Arg(2249)->Arg(780)->Arg(0);

// The same replay at the board's touch handlers: the board's share of a step.
void BM_ReplayAtListener(benchmark::State& state) {
  Screen s = open(int(state.range(0)));
  if (s.solution.empty()) {
    state.SkipWithError("level not loaded");
    return;
  }
  long allocations = 0, moves = 0;
  for (auto _ : state) {
    counting::start();
    for (const Path& p : s.solution) strokeAtListener(s, p);
    allocations += counting::stop();
    moves += s.board->board().m_nMoveCount;
    reopen(state, s);
  }
  // Every replay draws the whole solution: the par each time.
  state.counters["moves_per_replay"] = double(moves) / double(state.iterations());
  state.counters["allocs_per_replay"] = double(allocations) / double(state.iterations());
  state.counters["per_step"] = benchmark::Counter(double(steps(s)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayAtListener)->Arg(1800)->Arg(2249);

// The board's own step, without the input dispatch around it.
void BM_TouchMoveDirect(benchmark::State& state) {
  Screen s = open(int(state.range(0)));
  if (s.solution.empty()) {
    state.SkipWithError("level not loaded");
    return;
  }
  const int n = s.n;
  long allocations = 0;
  for (auto _ : state) {
    counting::start();
    for (const Path& p : s.solution) {
      s.board->touch_begin(short(p.front() % n), short(p.front() / n));
      for (size_t i = 1; i < p.size(); ++i) s.board->touch_move(short(p[i] % n), short(p[i] / n));
      s.board->touch_end();
    }
    allocations += counting::stop();
    reopen(state, s);
  }
  state.counters["allocs_per_replay"] = double(allocations) / double(state.iterations());
  state.counters["per_step"] = benchmark::Counter(double(steps(s)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TouchMoveDirect)->Arg(1800)->Arg(2249);

// Heap allocations during strokes of every kind: joining, the solving stroke, restarting from
// a dot, shortening, crossing another flow, touching an empty cell, the hint. Third argument:
// sound on (1) or off (0).
void BM_StrokeAllocations(benchmark::State& state) {
  Screen s = open(int(state.range(0)));
  auto stroke = state.range(1) ? ::strokeAtListener : ::stroke;
  if (s.solution.empty()) {
    state.SkipWithError("level not loaded");
    return;
  }
  ex_cInfo.setSoundOn(state.range(2) == 1);
  const int n = s.n;
  // A colour k with a prefix whose head borders a pipe cell of another colour j.
  int k = -1, cells = 0, t = -1;
  for (int c = 0; c < int(s.solution.size()) && t < 0; ++c)
    for (int len = 2; len < int(s.solution[c].size()) && t < 0; ++len) {
      int h = s.solution[c][len - 1];
      for (int d : {1, -1, n, -n}) {
        int x = h + d;
        if (x < 0 || x >= n * n || (d == 1 && x % n == 0) || (d == -1 && h % n == 0)) continue;
        int j = s.board->board().m_cLevelData[2 * x];
        if (j == c || x == s.solution[j].front() || x == s.solution[j].back()) continue;
        k = c, cells = len, t = x;
        break;
      }
    }
  int j = t >= 0 ? s.board->board().m_cLevelData[2 * t] : 0;
  Path cross(s.solution[k].begin(), s.solution[k].begin() + cells);
  cross.push_back(t);
  Path& longest = s.solution[0];
  Path shorten{longest[0], longest[1], longest[2], longest[1]};
  Path tap{s.solution[0][1]};  // a cell that is empty after the set-up

  long counts[6] = {};
  for (auto _ : state) {
    s.board->flow_init();
    counting::start();
    for (const Path& p : s.solution) stroke(s, p);  // joins, pops, solves
    counts[0] += counting::stop();
    reopen(s);
    counting::start();
    stroke(s, s.solution[j]);  // restart from a dot
    counts[5] += counting::stop();
    s.board->flow_init();
    stroke(s, s.solution[j]);
    counting::start();
    stroke(s, cross);  // cut j
    counts[1] += counting::stop();
    counting::start();
    stroke(s, shorten);
    counts[2] += counting::stop();
    s.board->flow_init();
    counting::start();
    stroke(s, tap);
    counts[3] += counting::stop();
    counting::start();
    s.board->hint();
    counts[4] += counting::stop();
  }
  double it = double(state.iterations());
  state.counters["solve"] = double(counts[0]) / it;
  state.counters["cross"] = double(counts[1]) / it;
  state.counters["shorten"] = double(counts[2]) / it;
  state.counters["empty_tap"] = double(counts[3]) / it;
  state.counters["hint"] = double(counts[4]) / it;
  state.counters["restart"] = double(counts[5]) / it;
}
// Second argument 0: through the engine's input dispatch; 1: at the board's touch handlers.
BENCHMARK(BM_StrokeAllocations)
    ->Args({2249, 0, 1})
    ->Args({2249, 1, 1})
    ->Args({2249, 1, 0})
    ->Args({390, 1, 1})
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
