// Frame cost when only what changed is drawn, at the phone's size, a large phone's and a 4K
// portrait screen's: one cell added to a stroke on a 14 x 14 board, the title's slide panel
// moving, the clear celebration, a still frame and a full redraw; one thread and the default
// threads. Beside it, pixman (the compositor under cairo and the X server) composites the same
// list of draws of the full 14 x 14 frame, single-threaded: same textures, transforms,
// bilinear filtering, opacity and tint, into a frame of the same size. Allocations are counted
// over the frames after each screen's first.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "globals/Globals.h"
#include "bench/support/BenchGame.h"
#include "engine/platform/Director.h"
#include "engine/platform/Driver.h"
#include "game/BoardLayer.h"
#include "tests/support/PlayModes.h"
#include "tests/support/CountingAllocator.h"
#include "title/TitleLayer.h"

using namespace engine;

namespace {

constexpr int kSizes[3][2] = {{480, 800}, {1080, 1920}, {2160, 3840}};

Director* sized(int sizeIndex, int threads) {
  startEngine();
  Director* d = Director::getInstance();
  d->reset();
  d->getView()->setPixelSize(kSizes[sizeIndex][0], kSizes[sizeIndex][1]);
  d->getView()->setDesignResolutionSize(480, 800, ResolutionPolicy::ShowAll);
  d->setRenderThreads(threads);
  return d;
}

BoardLayer* openBoard(Director* d) {
  ex_cPlayType = kPlaySingle;
  ex_nProbIdx = 1500;  // 14 x 14
  ex_cFlowLvl = 3;
  Scene* scene = BoardLayer::createScene();
  d->runWithScene(scene);
  d->mainLoop(1.0f / 60);
  auto* b = static_cast<BoardLayer*>(scene->getChildren().at(0));
  return b->board().m_bLevelRefused ? nullptr : b;
}

void label(benchmark::State& state, int sizeIndex) {
  state.SetLabel(std::to_string(kSizes[sizeIndex][0]) + "x" + std::to_string(kSizes[sizeIndex][1]) +
                 (state.range(1) == 1 ? " 1 thread" : " threads"));
}

// Counts allocations over the benchmark's frames (after the screen's first).
struct Allocations {
  explicit Allocations(benchmark::State& s) : state(s) { counting::start(); }
  ~Allocations() { state.counters["allocs/frame"] = double(counting::stop()) / double(state.iterations()); }
  benchmark::State& state;
};

// One cell on and off the end of a stroke: the finger steps from a dot to an empty neighbour
// and back, one frame each.
void BM_StrokeCell(benchmark::State& state) {
  Director* d = sized(int(state.range(0)), int(state.range(1)));
  BoardLayer* b = openBoard(d);
  if (!b) {
    state.SkipWithError("level pack missing");
    return;
  }
  const int n = b->board().gridSize();
  int dot = -1, next = -1;
  for (int k = 0; k < b->board().colourCount() && next < 0; ++k) {
    int c = b->board().m_nEndpoint[k][0];
    for (int nb : {c - 1, c + 1, c - n, c + n}) {
      bool sameRow = nb / n == c / n || nb % n == c % n;
      if (nb >= 0 && nb < n * n && sameRow && b->board().m_nCell[nb].content == -1) {
        dot = c;
        next = nb;
        break;
      }
    }
  }
  if (next < 0) {
    state.SkipWithError("no dot with an empty neighbour");
    return;
  }
  Driver driver;
  driver.down(b->cellCentre(dot));
  d->mainLoop(1.0f / 60);
  driver.move(b->cellCentre(next));
  d->mainLoop(1.0f / 60);
  bool out = false;
  {
    Allocations count(state);
    for (auto _ : state) {
      driver.move(b->cellCentre(out ? next : dot));
      out = !out;
      d->mainLoop(1.0f / 60);
    }
  }
  driver.up();
  label(state, int(state.range(0)));
  d->reset();
}

void BM_TitlePanel(benchmark::State& state) {
  Director* d = sized(int(state.range(0)), int(state.range(1)));
  ex_cAttendDay.setHintDay(ex_szToday);
  ex_cAttendDay.setAddmapDay(ex_szToday);
  d->runWithScene(TitleLayer::createScene());
  d->mainLoop(1.0f / 60);
  auto* t = static_cast<TitleLayer*>(d->getRunningScene()->getChildren().at(0));
  t->slidePanel(true);
  d->mainLoop(1.0f / 60);
  {
    Allocations count(state);
    long presses = 0;
    for (auto _ : state) {
      if (!t->m_bSlideMoving) {
        // Starting a slide builds its actions: that is the press, not a frame.
        const long at = counting::g_allocations;
        t->slidePanel(!t->panelOut());
        presses += counting::g_allocations - at;
      }
      d->mainLoop(1.0f / 60);
    }
    counting::g_allocations -= presses;
  }
  label(state, int(state.range(0)));
  d->reset();
}

void BM_Celebration(benchmark::State& state) {
  Director* d = sized(int(state.range(0)), int(state.range(1)));
  BoardLayer* b = openBoard(d);
  if (!b) {
    state.SkipWithError("level pack missing");
    return;
  }
  b->gamedone_proc(true);
  for (int i = 0; i < 3; ++i) {
    singleNodes(b).m_pStarSlot[i]->setVisible(true);
    singleNodes(b).m_pStar[i]->setVisible(true);
  }
  singleNodes(b).m_pClearSprite->setVisible(true);
  singleNodes(b).m_pShine->setVisible(true);
  d->mainLoop(1.0f / 60);
  {
    Allocations count(state);
    for (auto _ : state) d->mainLoop(1.0f / 60);
  }
  label(state, int(state.range(0)));
  d->reset();
}

void BM_StillBoard(benchmark::State& state) {
  Director* d = sized(int(state.range(0)), int(state.range(1)));
  if (!openBoard(d)) {
    state.SkipWithError("level pack missing");
    return;
  }
  d->mainLoop(1.0f / 60);
  {
    Allocations count(state);
    for (auto _ : state) d->drawScene();
  }
  label(state, int(state.range(0)));
  d->reset();
}

void BM_FullRedraw(benchmark::State& state) {
  Director* d = sized(int(state.range(0)), int(state.range(1)));
  if (!openBoard(d)) {
    state.SkipWithError("level pack missing");
    return;
  }
  d->mainLoop(1.0f / 60);
  {
    Allocations count(state);
    for (auto _ : state) {
      d->redrawAll();
      d->drawScene();
    }
  }
  label(state, int(state.range(0)));
  d->reset();
}

// pixman compositing the full 14 x 14 frame's draws, one thread.
pixman_transform_t toPixman(const Affine& m) {
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_double_to_fixed(m.a);
  t.matrix[0][1] = pixman_double_to_fixed(m.c);
  t.matrix[0][2] = pixman_double_to_fixed(m.tx);
  t.matrix[1][0] = pixman_double_to_fixed(m.b);
  t.matrix[1][1] = pixman_double_to_fixed(m.d);
  t.matrix[1][2] = pixman_double_to_fixed(m.ty);
  return t;
}

void BM_PixmanFullRedraw(benchmark::State& state) {
  Director* d = sized(int(state.range(0)), 1);
  if (!openBoard(d)) {
    state.SkipWithError("level pack missing");
    return;
  }
  std::vector<DrawRecord> draws;
  d->recordWholeFrame(draws);
  const int w = d->getView()->pixelWidth(), h = d->getView()->pixelHeight();
  std::vector<uint32_t> frame(size_t(w) * h);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, frame.data(), w * 4);
  // Per draw, set up once: the source rectangle as an image of its own (edges repeated, as
  // ours repeats the rectangle's edge texels), its pixel-to-texel transform and a solid mask
  // for opacity and tint.
  struct Prepared {
    pixman_image_t* src;
    pixman_image_t* mask;
    int x0, y0, x1, y1;
  };
  std::vector<Prepared> prepared;
  for (const DrawRecord& r : draws) {
    Prepared p{nullptr, nullptr, r.x0, r.y0, r.x1, r.y1};
    const uint16_t a = uint16_t(r.color.a * 257);
    if (!r.texture) {
      pixman_color_t c{uint16_t(r.color.r * r.color.a / 255 * 257), uint16_t(r.color.g * r.color.a / 255 * 257),
                       uint16_t(r.color.b * r.color.a / 255 * 257), a};
      p.src = pixman_image_create_solid_fill(&c);
    } else {
      const Image& img = r.texture->image();
      const int sx = int(r.src.origin.x), sy = int(r.src.origin.y);
      const int sw = int(r.src.size.width), sh = int(r.src.size.height);
      p.src = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh,
                                       const_cast<uint32_t*>(img.pixels.data()) + size_t(sy) * img.width + sx,
                                       img.width * 4);
      Affine inv = r.toPixel.inverse();
      inv.tx -= float(sx);
      inv.ty -= float(sy);
      pixman_transform_t t = toPixman(inv);
      pixman_image_set_transform(p.src, &t);
      pixman_image_set_filter(p.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      const bool axisAligned = r.toPixel.b == 0 && r.toPixel.c == 0;
      pixman_image_set_repeat(p.src, axisAligned ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
      const bool tinted = r.color.r != 255 || r.color.g != 255 || r.color.b != 255;
      if (tinted || r.color.a != 255) {
        pixman_color_t c{uint16_t(r.color.r * r.color.a / 255 * 257), uint16_t(r.color.g * r.color.a / 255 * 257),
                         uint16_t(r.color.b * r.color.a / 255 * 257), a};
        p.mask = pixman_image_create_solid_fill(&c);
        if (tinted) pixman_image_set_component_alpha(p.mask, 1);
      }
    }
    prepared.push_back(p);
  }
  pixman_color_t black{0, 0, 0, 0xffff};
  pixman_box32_t whole{0, 0, w, h};
  for (auto _ : state) {
    pixman_image_fill_boxes(PIXMAN_OP_SRC, dst, &black, 1, &whole);
    for (const Prepared& p : prepared)
      pixman_image_composite32(PIXMAN_OP_OVER, p.src, p.mask, dst, p.x0, p.y0, 0, 0, p.x0, p.y0, p.x1 - p.x0,
                               p.y1 - p.y0);
  }
  for (Prepared& p : prepared) {
    pixman_image_unref(p.src);
    if (p.mask) pixman_image_unref(p.mask);
  }
  pixman_image_unref(dst);
  state.counters["draws"] = double(draws.size());
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + " pixman 1 thread");
  d->reset();
}

void sizesAndThreads(benchmark::internal::Benchmark* b) {
  for (int s = 0; s < 3; ++s)
    for (int threads : {1, 0}) b->Args({s, threads});
}
BENCHMARK(BM_StrokeCell)->Apply(sizesAndThreads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TitlePanel)->Apply(sizesAndThreads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Celebration)->Apply(sizesAndThreads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillBoard)->Apply(sizesAndThreads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedraw)->Apply(sizesAndThreads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixmanFullRedraw)->Args({0, 1})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
