/*
 * Paints the damaged boxes of a frame, alone on the calling thread or shared with a pool of
 * workers. paint() stores the frame in members, and below the pixel threshold it draws each box
 * with main_. Above it, the boxes are cut into strips in jobs_, and the caller and the workers
 * claim them through the atomic nextJob_. Every worker has its own renderer, while the target
 * image and the roots are shared, and paint() waits for busy_ to reach zero before returning.
 */
#include "engine/platform/FramePainter.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

FramePainter::FramePainter() = default;

FramePainter::~FramePainter() { stopWorkers(); }

// The threshold changes even when the count stays the same. A new count only stops the pool; the
// next large frame starts it again at the right size.
void FramePainter::setThreads(int n, long long fromPixels) {
  if (n < 0) n = 0;
  parallelPixels_ = fromPixels;
  if (n == threads_) return;
  stopWorkers();
  threads_ = n;
}

void FramePainter::stopWorkers() {
  {
    std::lock_guard<std::mutex> g(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  renderers_.clear();
  // Reset only after the joins, when no worker is left to read it, so that a later startWorkers()
  // gets threads that stay.
  quit_ = false;
}

void FramePainter::startWorkers(int count) {
  // All renderers exist before the first thread starts, because workers index this vector and
  // growing it under them would be a race.
  for (int i = 0; i < count; ++i) renderers_.push_back(std::make_unique<Renderer>());
  for (int i = 0; i < count; ++i) workers_.emplace_back([this, i] { workerLoop(i); });
}

void FramePainter::paintJob(Renderer& r, const PixelBox& box) {
  r.beginClipped(*target_, designToPixel_, box.intersect(area_));
  r.clearBox(box, clear_);
  r.setCulling(cull_);
  if (!box.intersect(area_).empty())
    for (int i = 0; i < rootCount_; ++i)
      if (roots_[i]) roots_[i]->visit(r, Affine::identity(), 255, Color3B::white());
  // Renderers are reused from job to job, so culling is not left on.
  r.setCulling(false);
  r.endFrame();
}

void FramePainter::workerLoop(int index) {
  unsigned seen = 0;
  Renderer& r = *renderers_[size_t(index)];
  for (;;) {
    {
      std::unique_lock<std::mutex> g(lock_);
      wake_.wait(g, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
    }
    // Each fetch_add hands out one index, so no strip is drawn twice; running past jobCount_ just
    // ends the loop.
    for (int j; (j = nextJob_.fetch_add(1)) < jobCount_;) paintJob(r, jobs_[j]);
    {
      std::lock_guard<std::mutex> g(lock_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
}

void FramePainter::paint(Image& target, const Affine& designToPixel, const PixelBox& area, Color4B clear,
                         const PixelBox* boxes, int count, Node* const* roots, int rootCount, bool cull) {
  target_ = &target;
  designToPixel_ = designToPixel;
  area_ = area;
  clear_ = clear;
  roots_ = roots;
  rootCount_ = rootCount;
  cull_ = cull;

  long long pixels = 0;
  for (int i = 0; i < count; ++i) pixels += boxes[i].area();
  // hardware_concurrency() may return 0 when unknown; the clamp turns that into one thread.
  int threads = threads_ > 0 ? threads_ : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  if (pixels < parallelPixels_ || threads <= 1) {
    for (int i = 0; i < count; ++i) paintJob(main_, boxes[i]);
    return;
  }
  // Strips of about an equal share each, several per thread so that uneven strips even out.
  const long long share = std::max<long long>(pixels / (threads * 4), 4096);
  jobCount_ = 0;
  for (int i = 0; i < count; ++i) {
    const PixelBox& b = boxes[i];
    const int w = std::max(1, b.x1 - b.x0);
    // For one 1920x1080 box and 8 threads, share is 2073600 / 32 = 64800 and rows is 33, giving 33
    // strips, the last 24 rows high. At least one row keeps the loop below advancing.
    const int rows = int(std::max<long long>(1, share / w));
    for (int y = b.y0; y < b.y1 && jobCount_ < kMaxJobs; y += rows)
      jobs_[jobCount_++] = PixelBox{b.x0, y, b.x1, std::min(b.y1, y + rows)};
    // Out of room: the rest of this box as one job.
    if (jobCount_ == kMaxJobs) {
      PixelBox& last = jobs_[kMaxJobs - 1];
      last.y1 = b.y1;
      // Boxes that got no job are drawn here, before this thread joins the strips, as main_ can
      // serve one job at a time.
      for (int k = i + 1; k < count; ++k) paintJob(main_, boxes[k]);
      break;
    }
  }
  if (int(workers_.size()) != threads - 1) {
    stopWorkers();
    startWorkers(threads - 1);
  }
  // Whichever strips a worker takes, its scratch is ready: a frame allocates nothing.
  for (auto& r : renderers_) r->reserve(target.width);
  nextJob_.store(0);
  {
    std::lock_guard<std::mutex> g(lock_);
    busy_ = int(workers_.size());
    ++generation_;
  }
  wake_.notify_all();
  for (int j; (j = nextJob_.fetch_add(1)) < jobCount_;) paintJob(main_, jobs_[j]);
  std::unique_lock<std::mutex> g(lock_);
  done_.wait(g, [&] { return busy_ == 0; });
}

}  // namespace engine
