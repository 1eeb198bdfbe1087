// After the first frame, drawing allocates nothing: the board scene of the benchmark is drawn
// under a counting operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// operator delete frees what our operator new took from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "bench/render/BoardScene.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

TEST(FrameAllocation, BoardFramesAllocateNothing) {
  renderbench::BoardScene scene;
  engine::Image frame(480, 800);
  engine::Renderer renderer;
  scene.draw(renderer, frame);
  const std::vector<uint32_t> first = frame.pixels;

  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < 5; ++i) scene.draw(renderer, frame);
  g_counting = false;
  EXPECT_EQ(g_allocations.load(), 0);

  // The scene really drew: every sprite was on screen and the frame is stable.
  EXPECT_GE(scene.spriteCount(), 590);
  EXPECT_EQ(renderer.drawCalls(), scene.spriteCount());
  EXPECT_EQ(frame.pixels, first);
  // Counting works at all: an allocation in the window is seen.
  g_counting = true;
  auto* probe = new std::vector<int>(100);
  g_counting = false;
  delete probe;
  EXPECT_GE(g_allocations.load(), 1);
}
