// The play screen's own costs: building it (every pool and panel, the first board) and one
// frame of the result screen with the celebration turning over the solved board.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "app/AppDelegate.h"
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "bench/support/BenchGame.h"
#include "game/BoardLayer.h"
#include "tests/support/PlayModes.h"

using namespace engine;

namespace {

// Building the screen for a level until its first frame is drawn; arg 1 = versus.
void BM_BuildPlayScreen(benchmark::State& state) {
  startEngine();
  const bool versus = state.range(0) == 1;
  int side = 0;
  for (auto _ : state) {
    Director* d = Director::getInstance();
    d->reset();
    ex_cPlayType = versus ? kPlayVersus : kPlaySingle;
    ex_nMultiProb[0] = 0;
    ex_nProbIdx = 1500;  // 14x14 in single play
    ex_cFlowLvl = 3;
    Scene* scene = versus ? VersusPlay::createScene() : BoardLayer::createScene();
    d->runWithScene(scene);
    d->mainLoop(1.0f / 60);
    const BoardModel& board = static_cast<BoardLayer*>(scene->getChildren().at(0))->board();
    if (board.m_bLevelRefused) {
      state.SkipWithError("level pack missing");
      break;
    }
    side = board.gridSize();
  }
  state.counters["side"] = side;
}
BENCHMARK(BM_BuildPlayScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of the result screen: dim, stars, the turning shine and the celebration drawn over
// a 14x14 board.
void BM_CelebrationFrame(benchmark::State& state) {
  startEngine();
  Director* d = Director::getInstance();
  d->reset();
  ex_cPlayType = kPlaySingle;
  ex_nProbIdx = 1500;
  ex_cFlowLvl = 3;
  Scene* scene = BoardLayer::createScene();
  auto* b = static_cast<BoardLayer*>(scene->getChildren().at(0));
  d->runWithScene(scene);
  d->mainLoop(1.0f / 60);
  if (b->board().m_bLevelRefused) {
    state.SkipWithError("level pack missing");
    return;
  }
  b->gamedone_proc(true);
  for (int i = 0; i < 3; ++i) {
    singleNodes(b).m_pStarSlot[i]->setVisible(true);
    singleNodes(b).m_pStar[i]->setVisible(true);
  }
  singleNodes(b).m_pClearSprite->setVisible(true);
  for (Node* n : {static_cast<Node*>(singleNodes(b).m_pShine), static_cast<Node*>(singleNodes(b).m_pAddmapSprite),
                  static_cast<Node*>(singleNodes(b).m_pOpenAddmapSprite), static_cast<Node*>(singleNodes(b).m_pAddmapGetMenu)})
    n->setVisible(true);
  for (auto _ : state) d->mainLoop(1.0f / 60);
}
BENCHMARK(BM_CelebrationFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
