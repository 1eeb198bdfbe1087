// Draws the damaged boxes of a frame: each box is cleared and the scene drawn clipped to it.
// Large areas are cut into strips drawn by several threads, each with a renderer of its own;
// a pixel's value never depends on the clip, so the picture is the same as one thread's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Node;

class FramePainter {
 public:
  FramePainter();
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // Threads that draw a large frame (the calling one among them); 0: as many as suit the
  // machine. 1 draws everything on the calling thread.
  // Damaged pixels from which a frame is shared out between threads (below, one thread is
  // faster: waking the others costs more than they give).
  static constexpr long long kParallelPixels = 1000000;
  void setThreads(int n, long long fromPixels = kParallelPixels);
  int threads() const { return threads_; }

  // Clears each box to `clear` and draws the roots into it, clipped to the box and `area`.
  // `cull` skips nodes whose last measured pixels miss the box (true for the director's frame,
  // whose measuring walk has just brought them up to date).
  void paint(Image& target, const Affine& designToPixel, const PixelBox& area, Color4B clear,
             const PixelBox* boxes, int count, Node* const* roots, int rootCount, bool cull);

 private:
  static constexpr int kMaxJobs = 256;
  void paintJob(Renderer& r, const PixelBox& box);
  void workerLoop(int index);
  void startWorkers(int count);
  void stopWorkers();

  int threads_ = 0;
  long long parallelPixels_ = kParallelPixels;
  Renderer main_;
  std::vector<std::unique_ptr<Renderer>> renderers_;  // one per worker
  std::vector<std::thread> workers_;
  PixelBox jobs_[kMaxJobs];
  int jobCount_ = 0;
  std::atomic<int> nextJob_{0};
  // The frame being painted, read by the workers between start and finish.
  Image* target_ = nullptr;
  Affine designToPixel_;
  PixelBox area_;
  Color4B clear_;
  Node* const* roots_ = nullptr;
  int rootCount_ = 0;
  bool cull_ = false;
  std::mutex lock_;
  std::condition_variable wake_, done_;
  unsigned generation_ = 0;
  int busy_ = 0;
  bool quit_ = false;
};

}  // namespace engine
