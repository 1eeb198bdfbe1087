// The title screen's costs: building it up to its first frame, one frame with the attendance
// pop-up up and the panel sliding, and what a thousand visits leave behind.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>

#include "globals/Globals.h"
#include "bench/support/BenchGame.h"
#include "engine/render/Texture.h"
#include "promo/CrossManager.h"
#include "title/TitleLayer.h"

using namespace engine;

namespace {

void setRewards(bool due) {
  ex_cAttendDay.setHintDay(due ? "0000" : ex_szToday);
  ex_cAttendDay.setAddmapDay(due ? "0000" : ex_szToday);
}

TitleLayer* runTitle() {
  Scene* scene = TitleLayer::createScene();
  Director* d = Director::getInstance();
  if (d->getRunningScene()) d->replaceScene(scene);
  else d->runWithScene(scene);
  d->mainLoop(1.0f / 60);
  return static_cast<TitleLayer*>(scene->getChildren().at(0));
}

// Building the screen (menus, panel, dialog window) until its first frame. Args: the language,
// and 1 when the title's sheets were removed before, as on every real visit (leaving removes
// them), 0 when they are still in the frame cache.
void BM_BuildTitle(benchmark::State& state) {
  startEngine();
  ex_cLanguage = static_cast<signed char>(state.range(0));
  const bool cold = state.range(1) == 1;
  setRewards(false);
  for (auto _ : state) {
    Director::getInstance()->reset();
    TitleLayer* t = runTitle();
    if (cold) {
      state.PauseTiming();
      t->release_proc();
      state.ResumeTiming();
    }
  }
  Director::getInstance()->reset();
}
BENCHMARK(BM_BuildTitle)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Unit(benchmark::kMillisecond);

// One frame: the attendance pop-up with its turning shine over the menus, the panel sliding.
void BM_AttendanceSlideFrame(benchmark::State& state) {
  startEngine();
  ex_cLanguage = 1;
  setRewards(true);
  Director* d = Director::getInstance();
  d->reset();
  TitleLayer* t = runTitle();
  if (!t->m_pShine) {
    state.SkipWithError("no attendance pop-up");
    return;
  }
  for (auto _ : state) {
    if (!t->m_bSlideMoving) t->slidePanel(!t->panelOut());
    d->mainLoop(1.0f / 60);
  }
  d->reset();
}
BENCHMARK(BM_AttendanceSlideFrame)->Unit(benchmark::kMillisecond);

// Entering and leaving the title a thousand times: the heap in use, the frame cache and the
// texture cache (with its released textures) must come back to where they were after the first
// visits.
void BM_EnterLeaveThousand(benchmark::State& state) {
  startEngine();
  ex_cLanguage = static_cast<signed char>(state.range(0));
  setRewards(false);
  Director* d = Director::getInstance();
  d->reset();
  auto visit = [d] {
    TitleLayer* t = runTitle();
    t->release_proc();
    d->replaceScene(Scene::create());
    d->mainLoop(1.0f / 60);
  };
  for (int i = 0; i < 10; ++i) visit();  // first-use caches (fonts, label text) fill here
  const size_t frames = SpriteFrameCache::instance().frameCount();
  const size_t textures = TextureCache::instance().size();
  const size_t released = TextureCache::instance().releasedCount();
  // Large blocks (a sheet's pixels) are mapped on their own, outside the arena.
  auto heapInUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  const size_t heap = heapInUse();
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) visit();
  state.counters["frame_growth"] = double(SpriteFrameCache::instance().frameCount()) - double(frames);
  state.counters["texture_growth"] = double(TextureCache::instance().size()) - double(textures);
  state.counters["released_growth"] = double(TextureCache::instance().releasedCount()) - double(released);
  state.counters["heap_growth_kb"] = (double(heapInUse()) - double(heap)) / 1024;
  d->reset();
}
BENCHMARK(BM_EnterLeaveThousand)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
