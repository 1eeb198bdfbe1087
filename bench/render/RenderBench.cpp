// Frame time of the play screen on a full 14 x 14 board, and proof that a frame allocates
// nothing: operator new is counted while frames are drawn.
#include <benchmark/benchmark.h>

#include "bench/render/BoardScene.h"
#include "engine/render/TextRenderer.h"
#include "tests/support/CountingAllocator.h"


// Arg 1: the 256-bit code where the processor has it; arg 0: the baseline (SSE2) code only.
static void BM_BoardFrame(benchmark::State& state) {
  engine::Renderer::setWideVectorsEnabled(state.range(0) != 0);
  renderbench::BoardScene scene;
  engine::Image frame(480, 800);
  engine::Renderer renderer;
  scene.draw(renderer, frame);  // warm: first touch of every page
  counting::start();
  long frames = 0;
  for (auto _ : state) {
    scene.draw(renderer, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
    ++frames;
  }
  long allocations = counting::stop();
  state.counters["sprites"] = scene.spriteCount();
  state.counters["draw_calls"] = renderer.drawCalls();
  state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
  engine::Renderer::setWideVectorsEnabled(true);
  if (allocations != 0) state.SkipWithError("the frame loop allocated on the heap");
}
BENCHMARK(BM_BoardFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A dialog label: re-rendered only when its text changes, so this is the cost of one change.
static void BM_Label(benchmark::State& state) {
  const char* texts[] = {"Please wait...", "재미있게 즐기셨나요?\n재미있었다면 평가 부탁드려요.",
                         "คุณแน่ใจว่า\nคุณต้องการที่จะยกเลิกเกมนี้หรือไม่?",
                         "क्या आप खेल के अधिकार\nखो देना और फिर से\nस्थापित करना चाहते है?"};
  engine::TextStyle style;
  style.text = texts[state.range(0)];
  style.font = "Arial";
  style.size = 22;
  style.dimensions = engine::Size(456, 0);
  engine::renderText(style);  // fonts loaded once per process
  for (auto _ : state) benchmark::DoNotOptimize(engine::renderText(style));
}
BENCHMARK(BM_Label)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
