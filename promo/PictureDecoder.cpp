#include "promo/PictureDecoder.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/render/Texture.h"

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
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      engine::TexturePtr texture;
      std::ifstream file(job.path, std::ios::binary);
      if (file.is_open()) {
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        texture = engine::Texture::decode(bytes);
      }
      engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
      scheduler->performFunctionInMainThread([path = std::move(job.path), done = std::move(job.done), texture,
                                              scheduler] {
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

}  // namespace

void decodePictureInBackground(const std::string& path, std::function<void(bool)> done) {
  engine::Director::getInstance()->getScheduler()->beginBackgroundWork();
  decoder().post(Job{path, std::move(done)});
}

}  // namespace promo
