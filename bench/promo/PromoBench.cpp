// The more-games manager from connect_cdn to ready: 20 applications and 6 screen pictures
// served on loopback into an empty writable directory, the frame loop running all along.
// Counters: how many downloads ran at once, ready time over the slowest single download, and
// the longest frame while the downloads ran. The service can pace its replies per connection,
// so that a download takes the time it would over a real link.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/BenchGame.h"
#include "engine/platform/HttpClient.h"
#include "promo/MoreManager.h"
#include "tools/services/PromoService.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string freshDirectory() {
  char tmpl[] = "/tmp/tessalin-promo-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  engine::FileUtils::instance().setWritablePath(dir);
  engine::TextureCache::instance().removeAll();
  return dir;
}

// One picture alone through the HTTP client, as the manager fetches it.
double singleDownloadMs(const std::string& url) {
  bool done = false;
  engine::HttpRequest r;
  r.url = url;
  r.onComplete = [&done](const engine::HttpResponse&) { done = true; };
  auto start = Clock::now();
  engine::HttpClient::instance().send(std::move(r));
  while (!done) {
    engine::HttpClient::instance().dispatchCompletions();
    if (!done) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return ms(Clock::now() - start);
}

void BM_MoreGamesReady(benchmark::State& state) {
  startEngine();
  promo_service::Options options;
  options.picturesDir = TESSALIN_PROMO_SAMPLES;
  options.bytesPerSecond = int(state.range(0)) * 1024;
  engine::Director* d = engine::Director::getInstance();
  // An empty scene: the frames then cost what arrives, not what a screen draws.
  d->runWithScene(engine::Scene::create());
  double slowestSingle = 0, longestFrame = 0, ratio = 0, idleFrame = 0;
  // The same frame with nothing arriving, for comparison.
  for (int i = 0; i < 60; ++i) {
    auto f0 = Clock::now();
    d->mainLoop(1.0f / 60);
    idleFrame = std::max(idleFrame, ms(Clock::now() - f0));
  }
  int peak = 0;
  std::vector<double> frameMaxima;
  for (auto _ : state) {
    auto service = std::make_unique<promo_service::PromoService>(options);
    // The slowest picture on its own, into a scratch directory.
    std::string scratch = freshDirectory();
    slowestSingle = 0;
    for (const char* name : {"more_bg_col.webp", "more_bg_row.webp", "more_app01.webp"})
      slowestSingle = std::max(slowestSingle, singleDownloadMs(service->url(std::string("/pic/") + name)));
    std::filesystem::remove_all(scratch);

    std::string dir = freshDirectory();
    MoreManager* m = MoreManager::getInstance();
    auto start = Clock::now();
    m->connect_cdn(QUEN_OS_AOS, QUEN_IMGTYPE_WEBP, QUEN_SCREEN_COL, "com.quenral.tessalin", "us",
                   service->url("/more/list.json").c_str(), false);
    double frameMax = 0;
    while (!m->m_bReady && ms(Clock::now() - start) < 10000) {
      auto f0 = Clock::now();
      d->mainLoop(1.0f / 60);
      frameMax = std::max(frameMax, ms(Clock::now() - f0));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    double readyMs = ms(Clock::now() - start);
    state.SetIterationTime(readyMs / 1000.0);
    if (!m->m_bReady) state.SkipWithError("not ready");
    longestFrame = std::max(longestFrame, frameMax);
    frameMaxima.push_back(frameMax);
    ratio = std::max(ratio, readyMs / slowestSingle);
    peak = std::max(peak, service->peakConcurrent());
    MoreManager::closeInstance();
    engine::HttpClient::instance().shutdown();
    service.reset();
    std::filesystem::remove_all(dir);
  }
  state.counters["slowest_single_ms"] = slowestSingle;
  state.counters["ready_over_slowest"] = ratio;
  state.counters["peak_parallel"] = peak;
  state.counters["longest_frame_ms"] = longestFrame;
  std::sort(frameMaxima.begin(), frameMaxima.end());
  if (!frameMaxima.empty()) state.counters["median_longest_frame_ms"] = frameMaxima[frameMaxima.size() / 2];
  state.counters["longest_idle_frame_ms"] = idleFrame;
}
// Per-connection rates in KiB/s: 0 is raw loopback, 1024 a connection of about 8 Mbit/s.
BENCHMARK(BM_MoreGamesReady)->Arg(0)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
