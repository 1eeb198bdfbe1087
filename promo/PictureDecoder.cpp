/*
 * Holds downloaded pictures to a memory budget and decodes them away from the main thread.
 * Admission reads a header and books the decoded bytes under the path; decoding is a separate step
 * that queues a job for one worker, which passes the result back through the scheduler. The job
 * queue is shared under a mutex, while the budget has no lock and relies on main-thread use.
 * Decoding neither books nor returns a share, so that is left to admitPicture and releasePicture.
 */
#include "promo/PictureDecoder.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "promo/PromoText.h"

namespace promo {

namespace {

struct Job {
  std::string path;
  std::function<void(bool)> done;
};

// One worker for the process, started on first use and joined at exit.
class Decoder {
 public:
  void post(Job job) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested under the lock, so two posts cannot both start a thread.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    jobs_.push_back(std::move(job));
    wake_.notify_one();
  }
  ~Decoder() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      wake_.notify_one();
    }
    if (worker_.joinable()) worker_.join();
  }

 private:
  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping wins over waiting jobs: exit waits for at most the job in hand, and the rest
        // are dropped without their callbacks.
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      engine::TexturePtr texture;
      std::vector<uint8_t> bytes;
      uint64_t width = 0, height = 0;
      // The file may have changed since it was admitted: its own header decides again.
      if (engine::FileUtils::readRegularFile(job.path, bytes, kPictureBodyCap) &&
          (!engine::Texture::headerSize(bytes, width, height) || width * height <= kMaxPicturePixels))
        texture = engine::Texture::decode(bytes);
      engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
      scheduler->performFunctionInMainThread([path = std::move(job.path), done = std::move(job.done), texture,
                                              scheduler] {
        // Cached before `done` runs, so the callback can already look the texture up by path. The
        // background work begun in decodePictureInBackground ends here after a failed decode too.
        if (texture) engine::TextureCache::instance().addTexture(path, texture);
        scheduler->endBackgroundWork();
        if (done) done(texture != nullptr);
      });
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

Decoder& decoder() {
  static Decoder d;
  return d;
}

struct Budget {
  std::map<std::string, size_t> shares;
  size_t used = 0;
};

Budget& budget() {
  static Budget* b = new Budget;  // main thread only; never destroyed, like the texture cache
  return *b;
}

}  // namespace

PictureFit admitPicture(const std::string& path) {
  std::vector<uint8_t> head(engine::Texture::kHeaderBytes);
  long got = engine::FileUtils::readFilePrefix(path, head.data(), head.size());
  head.resize(got < 0 ? 0 : size_t(got));
  uint64_t width = 0, height = 0;
  size_t bytes = 0;
  if (engine::Texture::headerSize(head, width, height)) {
    if (width * height > kMaxPicturePixels) return PictureFit::TooLarge;
    bytes = size_t(width * height * 4);
  }
  Budget& b = budget();
  auto it = b.shares.find(path);
  const size_t before = it == b.shares.end() ? 0 : it->second;
  // The path's old share is part of `used`, so subtracting it first cannot wrap. With 62 MiB used,
  // 2 of them by this path, a new 4 MiB picture gives exactly 64 and fits; a refusal leaves the
  // old share booked.
  if (b.used - before + bytes > kPictureBudgetBytes) return PictureFit::OverBudget;
  b.used = b.used - before + bytes;
  b.shares[path] = bytes;
  return PictureFit::Fits;
}

void releasePicture(const std::string& path) {
  Budget& b = budget();
  auto it = b.shares.find(path);
  // A path without a share is ignored, so a second release subtracts nothing.
  if (it == b.shares.end()) return;
  b.used -= it->second;
  b.shares.erase(it);
}

size_t pictureBudgetUsed() { return budget().used; }

void decodePictureInBackground(const std::string& path, std::function<void(bool)> done) {
  engine::Director::getInstance()->getScheduler()->beginBackgroundWork();
  decoder().post(Job{path, std::move(done)});
}

}  // namespace promo
