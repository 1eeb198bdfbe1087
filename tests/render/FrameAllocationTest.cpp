// After the first frame, drawing allocates nothing: the board scene of the benchmark is drawn
// under a counting operator new.
#include <gtest/gtest.h>

#include "bench/render/BoardScene.h"
#include "tests/support/CountingAllocator.h"


TEST(FrameAllocation, BoardFramesAllocateNothing) {
  renderbench::BoardScene scene;
  engine::Image frame(480, 800);
  engine::Renderer renderer;
  scene.draw(renderer, frame);
  const std::vector<uint32_t> first = frame.pixels;

  counting::start();
  for (int i = 0; i < 5; ++i) scene.draw(renderer, frame);
  EXPECT_EQ(counting::stop(), 0);

  // The scene really drew: every sprite was on screen and the frame is stable.
  EXPECT_GE(scene.spriteCount(), 590);
  EXPECT_EQ(renderer.drawCalls(), scene.spriteCount());
  EXPECT_EQ(frame.pixels, first);
  // Counting works at all: an allocation in the window is seen.
  counting::start();
  auto* probe = new std::vector<int>(100);
  long seen = counting::stop();
  delete probe;
  EXPECT_GE(seen, 1);
}
