// Frame cost of a full 14 x 14 board's worth of sprites, launch-to-first-frame, and a counting
// allocator proving that the steady frame loop never touches the heap.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/AppDelegate.h"
#include "engine/action/Action.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/OffscreenDirector.h"

using namespace engine;

namespace {

// A board-like scene: background, board frame, 196 washes, 196 pipe pieces, 196 grid cells,
// 28 dots, a dozen labels and a running action. About 620 visible sprites.
Scene* boardScene() {
  // One texture for each kind of piece, shared by pointer among its sprites, so the whole board
  // draws from five small images.
  auto tex = [](int w, int h, uint32_t argb) { return std::make_shared<Texture>(Image(w, h, argb)); };
  auto bgTex = tex(480, 800, 0xff101830);
  auto cellTex = tex(34, 34, 0x40404040);
  auto pipeTex = tex(12, 34, 0xffffffff);
  auto dotTex = tex(69, 69, 0xffff3030);
  auto gridTex = tex(34, 34, 0x30303030);
  Scene* s = Scene::create();
  Sprite* bg = Sprite::createWithTexture(bgTex);
  bg->setPosition(240, 400);
  s->addChild(bg);
  const int n = 14;
  // 478 / 14 is about 34.14 units a cell. With the grid starting at x = 1, column 0 is centred at
  // 18.07 and column 13 at 461.93, which leaves one unit free on either side of the 480 width.
  const float cell = 478.f / n;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      float x = 1 + cell / 2 + c * cell, y = 640 - cell / 2 - r * cell;
      Sprite* g = Sprite::createWithTexture(gridTex);
      g->setPosition(x, y);
      g->setScale(cell / 34);
      s->addChild(g, 1);
      Sprite* w = Sprite::createWithTexture(cellTex);
      w->setPosition(x, y);
      w->setScale(cell / 34);
      w->setColor(Color3B(40, 120, 255));
      s->addChild(w, 2);
      Sprite* p = Sprite::createWithTexture(pipeTex);
      p->setPosition(x, y + cell / 4);
      p->setScale(cell / 34 * 0.8f, cell / 34 * 0.5f);
      // Odd r + c gives 90 degrees and even gives 0, so upright and turned pieces alternate like a
      // checkerboard.
      p->setRotation(((r + c) % 2) * 90.f);
      p->setColor(Color3B(255, 200, 0));
      s->addChild(p, 3);
    }
  for (int k = 0; k < 28; ++k) {
    Sprite* d = Sprite::createWithTexture(dotTex);
    // k / n is an integer division: dots 0 to 13 fill row 0, and dots 14 to 27 fill row 5, 170.7
    // units lower.
    d->setPosition(1 + cell / 2 + (k % n) * cell, 640 - cell / 2 - (k / n) * 5 * cell);
    d->setScale(cell / 69 * 0.9f);
    s->addChild(d, 4);
  }
  for (int k = 0; k < 12; ++k) {
    Label* l = Label::createWithSystemFont("Moves " + std::to_string(k), "Noto Sans", 22);
    l->setPosition(60 + (k % 4) * 110, 700 + (k / 4) * 30);
    s->addChild(l, 5);
  }
  Sprite* spinner = Sprite::createWithTexture(dotTex);
  spinner->setPosition(240, 100);
  // The only thing that changes from frame to frame. Without it the loop would time a still scene.
  spinner->runAction(RepeatForever::create(RotateBy::create(0.4f, 45)));
  s->addChild(spinner, 6);
  return s;
}

void BM_BoardFrame(benchmark::State& state) {
  resetOffscreenDirector("bench");
  Director* d = Director::getInstance();
  d->runWithScene(boardScene());
  // Two frames run before counting starts, so that work done once at the start stays out of the
  // steady count.
  d->mainLoop(1.f / 60);
  d->mainLoop(1.f / 60);
  counting::start();
  long frames = 0;
  for (auto _ : state) {
    d->mainLoop(1.f / 60);
    ++frames;
  }
  // Counting stops before the counter is stored, because the counter map and its key may allocate
  // too.
  long allocs = counting::stop();
  state.counters["heap_allocs_per_frame"] = frames ? double(allocs) / frames : 0;
  // Tests the total and not the average, so a single allocation in the whole run is enough to
  // report an error.
  if (allocs != 0) state.SkipWithError("the steady frame loop allocated on the heap");
  d->reset();
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);

void BM_LaunchToFirstFrame(benchmark::State& state) {
  char tmpl[] = "/tmp/tessalin-bench-XXXXXX";
  // mkdtemp writes the generated name over the X characters, so the template has to be a writable
  // array. All rounds share this one directory.
  std::string dir = mkdtemp(tmpl);
  FileUtils::instance().setWritablePath(dir);
  hostdesktop::Options host;
  host.headless = true;
  host.dataDir = dir;
  hostdesktop::install(host);
  for (auto _ : state) {
    resetOffscreenDirector("bench");
    // Done after the reset and before the delegate runs, so that each launch begins with no view
    // set.
    Director::getInstance()->setView(nullptr);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    Director::getInstance()->mainLoop(0);
    // Clearing the director is kept off the clock, which is stopped once the first frame is done.
    state.PauseTiming();
    Director::getInstance()->reset();
    state.ResumeTiming();
  }
  hostdesktop::uninstall();
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
