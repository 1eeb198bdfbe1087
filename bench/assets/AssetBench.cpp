// The whole asset build (every sheet, picture file and sound), as the build runs it. The target
// is 20 s with two workers, the smallest machine the project builds on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

static void BM_GenerateAllAssets(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("tessalin-asset-bench-" + std::to_string(::getpid()));
  std::string cmd = std::string("\"") + ASSETGEN_EXE + "\" \"" + dir.string() + "\" --source \"" +
                    ASSET_SOURCE_ROOT + "\" --jobs " + std::to_string(state.range(0));
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("assetgen failed");
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_GenerateAllAssets)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
