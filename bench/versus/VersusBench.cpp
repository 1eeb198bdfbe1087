// The versus screen's own costs: one frame mid-race (the board being drawn, both players' mini
// boards, marks and cursors) and the handling of one progress message from the other side.
#include <benchmark/benchmark.h>

#include <cstring>

#include "globals/Globals.h"
#include "bench/support/BenchGame.h"
#include "engine/platform/Director.h"
#include "game/BoardLayer.h"
#include "versus/VersusPlay.h"
#include "tests/support/PlayModes.h"
#include "tests/support/CountingAllocator.h"
#include "wire/Versus.h"

using namespace engine;

namespace {

// A versus screen past its countdown on the pack's first levels, and its match.
VersusPlay* g_match = nullptr;
BoardLayer* openRace() {
  startEngine();
  Director* d = Director::getInstance();
  d->reset();
  ex_cPlayType = kPlayVersus;
  ex_nMultiProb[0] = 0;
  ex_nMultiProb[1] = 0;
  ex_nMultiProb[2] = 0;
  auto mode = std::make_unique<VersusPlay>();
  g_match = mode.get();
  Scene* scene = BoardLayer::createScene(std::move(mode));
  auto* b = static_cast<BoardLayer*>(scene->getChildren().at(0));
  d->runWithScene(scene);
  for (int i = 0; i < 200; ++i) d->mainLoop(1.0f / 60);  // the countdown
  return b->board().m_bLevelRefused ? nullptr : b;
}

void progress(int stage, int covered) {
  wire::buildProgress(ex_cMultiPlayMsg, stage, [covered](int i) { return i < covered; });
}

// One frame mid-race: the own 5 x 5 half drawn, the opponent one board ahead.
void BM_VersusFrame(benchmark::State& state) {
  BoardLayer* b = openRace();
  if (!b) {
    state.SkipWithError("level pack missing");
    return;
  }
  for (int i = 0; i < 12; ++i) versusNodes(b).m_pMiniCell5[0][i]->setVisible(true);
  progress(1, 20);
  g_match->draw_multi_griding(1);
  Director* d = Director::getInstance();
  for (auto _ : state) d->mainLoop(1.0f / 60);
}
BENCHMARK(BM_VersusFrame)->Unit(benchmark::kMillisecond);

// Reading one progress message onto the opponent's mini board (no stage change: the common
// case, every stroke of the other player). Allocations are counted over the whole run.
void BM_ProgressMessage(benchmark::State& state) {
  BoardLayer* b = openRace();
  if (!b) {
    state.SkipWithError("level pack missing");
    return;
  }
  const int side = wire::stageSide(int(state.range(0)));
  int covered = 0;
  counting::start();
  for (auto _ : state) {
    covered = covered >= side * side ? 0 : covered + 1;
    progress(int(state.range(0)), covered);
    g_match->draw_multi_griding(1);
    benchmark::DoNotOptimize(versusNodes(b).m_pMiniCell7[1][0]);
  }
  state.counters["allocations"] = double(counting::stop());
}
BENCHMARK(BM_ProgressMessage)->Arg(0)->Arg(2)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
