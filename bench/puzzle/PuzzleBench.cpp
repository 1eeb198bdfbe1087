// Puzzle benchmarks on the shipped pack:
//   Uniqueness/<size>      proof of every pack level of one board size: median and worst ms
//   VerifyPack/threads:2   the whole pack, format and uniqueness, on two threads
//   Candidates/<row>/<n>   levelgen's first n candidates of a catalogue row: seconds each and
//                          the CPU of the row's whole pool at that rate
//   Deduction/<size>       the player-style deduction solver on every level of one board size
//   DeductionExtraGroup    the same on the 14x14 16-colour group (about 1 ms median, 16 ms at
//                          worst here: every board is finished; one it cannot finish tries every
//                          technique on every end, about 8 ms)
//   SatRatio/<solver>/<size>  a sample of the same levels through minisat or cadical with a
//                          standard CNF; ratio = SAT time (wall less process start-up, all
//                          calls of one proof) / our solver's time
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/puzzle/SatCompare.h"
#include "puzzle/Catalog.h"
#include "puzzle/Deduction.h"
#include "puzzle/Generator.h"
#include "puzzle/Level.h"
#include "puzzle/Solver.h"
#include "tools/levelgen/Pack.h"

namespace {

struct PackLevel {
  int index;
  puzzle::CatalogEntry entry;
  std::vector<uint8_t> bytes;
  puzzle::Puzzle puzzle;
};

const std::vector<PackLevel>& pack() {
  static std::vector<PackLevel> levels = [] {
    std::vector<PackLevel> v;
    for (int i = 0; i < puzzle::kLevelCount; ++i) {
      PackLevel l;
      l.index = i;
      puzzle::catalogEntry(i, l.entry);
      levelgen::readFile(std::string(TESSALIN_SOURCE_DIR) + "/assets/" + l.entry.path, l.bytes);
      puzzle::Level level;
      if (!puzzle::readLevel(l.bytes.data(), l.bytes.size(), l.entry.size, level)) continue;
      l.puzzle = puzzle::levelPuzzle(level);
      v.push_back(std::move(l));
    }
    return v;
  }();
  return levels;
}

std::vector<const PackLevel*> ofSize(int size) {
  std::vector<const PackLevel*> v;
  for (const PackLevel& l : pack())
    if (l.entry.size == size) v.push_back(&l);
  return v;
}

double proveSeconds(const puzzle::Puzzle& p) {
  auto t0 = std::chrono::steady_clock::now();
  puzzle::SolveResult r = puzzle::solve(p);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (r.solutions != 1) return -1;
  return s;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

void Uniqueness(benchmark::State& state) {
  const int size = int(state.range(0));
  std::vector<const PackLevel*> levels = ofSize(size);
  std::vector<double> best(levels.size(), 1e9);
  int failures = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < levels.size(); ++i) {
      double s = proveSeconds(levels[i]->puzzle);
      if (s < 0) ++failures;
      best[i] = std::min(best[i], s);
    }
  }
  state.counters["levels"] = double(levels.size());
  state.counters["median_ms"] = percentile(best, 0.5) * 1e3;
  state.counters["p90_ms"] = percentile(best, 0.9) * 1e3;
  state.counters["worst_ms"] = percentile(best, 1.0) * 1e3;
  state.counters["not_unique"] = failures;
}
BENCHMARK(Uniqueness)->DenseRange(5, 14)->Iterations(3)->Unit(benchmark::kMillisecond);

// The 14x14 16-colour group on its own (the extra maps).
void UniquenessExtraGroup(benchmark::State& state) {
  std::vector<double> best;
  for (const PackLevel& l : pack())
    if (l.entry.colours == 16) best.push_back(1e9);
  for (auto _ : state) {
    size_t i = 0;
    for (const PackLevel& l : pack())
      if (l.entry.colours == 16) {
        best[i] = std::min(best[i], proveSeconds(l.puzzle));
        ++i;
      }
  }
  state.counters["levels"] = double(best.size());
  state.counters["median_ms"] = percentile(best, 0.5) * 1e3;
  state.counters["worst_ms"] = percentile(best, 1.0) * 1e3;
}
BENCHMARK(UniquenessExtraGroup)->Iterations(3)->Unit(benchmark::kMillisecond);

double deduceSeconds(const puzzle::Puzzle& p, int& undecided) {
  auto t0 = std::chrono::steady_clock::now();
  puzzle::Deduction d = puzzle::deduce(p);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  undecided += d.undecided;
  return s;
}

// Best of the iterations per level, then median and worst over the levels.
void deductionCounters(benchmark::State& state, const std::vector<const PackLevel*>& levels) {
  std::vector<double> best(levels.size(), 1e9);
  int undecided = 0;
  for (auto _ : state) {
    undecided = 0;
    for (size_t i = 0; i < levels.size(); ++i)
      best[i] = std::min(best[i], deduceSeconds(levels[i]->puzzle, undecided));
  }
  state.counters["levels"] = double(levels.size());
  state.counters["median_ms"] = percentile(best, 0.5) * 1e3;
  state.counters["p90_ms"] = percentile(best, 0.9) * 1e3;
  state.counters["worst_ms"] = percentile(best, 1.0) * 1e3;
  state.counters["undecided_cells"] = undecided;
}

void Deduction(benchmark::State& state) { deductionCounters(state, ofSize(int(state.range(0)))); }
BENCHMARK(Deduction)->DenseRange(5, 14)->Iterations(5)->Unit(benchmark::kMillisecond);

void DeductionExtraGroup(benchmark::State& state) {
  std::vector<const PackLevel*> levels;
  for (const PackLevel& l : pack())
    if (l.entry.colours == 16) levels.push_back(&l);
  deductionCounters(state, levels);
}
BENCHMARK(DeductionExtraGroup)->Iterations(5)->Unit(benchmark::kMillisecond);

void VerifyPack(benchmark::State& state) {
  const int threads = int(state.range(0));
  int broken = 0;
  for (auto _ : state) {
    std::vector<int> bad(pack().size(), 0);
    levelgen::parallelFor(int(pack().size()), threads, [&](int i) {
      const PackLevel& l = pack()[size_t(i)];
      puzzle::Validation v =
          puzzle::validateLevel(l.bytes.data(), l.bytes.size(), l.entry.size, l.entry.colours,
                                puzzle::kExactColours | puzzle::kCheckUnique);
      bad[size_t(i)] = !v.ok();
    });
    broken = 0;
    for (int b : bad) broken += b;
  }
  state.counters["levels"] = double(pack().size());
  state.counters["broken"] = broken;
}
BENCHMARK(VerifyPack)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The first candidates of a catalogue row as levelgen makes them (the pack's master seed, the
// row's options per seed), one thread: seconds per candidate, and the CPU the row's whole pool
// would take at that rate. The pack's total is the sum over its rows; the 14x14 rows weigh most.
void Candidates(benchmark::State& state) {
  const int row = int(state.range(0)), count = int(state.range(1));
  const puzzle::CatalogRow& info = puzzle::catalogRow(row);
  constexpr uint64_t kPackSeed = 0x7e55a11e2026ull;
  int finished = 0;
  double seconds = 0;
  for (auto _ : state) {
    finished = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int j = 0; j < count; ++j) {
      uint64_t seed = levelgen::candidateSeed(kPackSeed, row, j);
      puzzle::GeneratedLevel g;
      puzzle::GeneratorOptions options = levelgen::candidateOptions(info, seed);
      if (puzzle::generateLevel(info.size, info.colours, seed, g, options))
        finished += g.deduction.solved();
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double pool = double(info.count) * levelgen::poolFactorPercent(row) / 100.0;
  state.SetLabel(info.folder);
  state.counters["s_per_candidate"] = seconds / count;
  state.counters["row_cpu_s"] = seconds / count * pool;
  state.counters["finished"] = finished;
}
// 8-8, 12-13, 14-13, 14-16: a few candidates each (the 14x14 ones take seconds apiece).
BENCHMARK(Candidates)->Args({10, 40})->Args({23, 12})->Args({27, 4})->Args({30, 8})
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void SatRatio(benchmark::State& state, const char* solver) {
  const int size = int(state.range(0));
  std::vector<const PackLevel*> levels = ofSize(size);
  // A fixed sample across the size class: every level is too slow through process calls.
  std::vector<const PackLevel*> sample;
  const size_t want = 12;
  for (size_t i = 0; i < want && !levels.empty(); ++i)
    sample.push_back(levels[i * levels.size() / want]);
  char dir[] = "/tmp/tessalin-sat-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const double startup = satcompare::startupSeconds(solver, dir);
  double sat = 0, satWall = 0, own = 0;
  int calls = 0, disagree = 0;
  for (auto _ : state) {
    sat = satWall = own = 0;
    calls = disagree = 0;
    for (const PackLevel* l : sample) {
      satcompare::SatRun run = satcompare::satUniqueness(l->puzzle, solver, dir);
      if (!run.ok) {
        state.SkipWithError("SAT solver not available");
        return;
      }
      sat += run.solverSeconds;
      satWall += run.wallSeconds;
      calls += run.calls;
      if (run.solutions != 1) ++disagree;
      double best = 1e9;
      for (int rep = 0; rep < 3; ++rep) best = std::min(best, proveSeconds(l->puzzle));
      own += best;
    }
  }
  state.counters["levels"] = double(sample.size());
  // The solvers report their own time only to 10 ms (cadical) or 1 ms (minisat), so the ratio
  // uses wall time less one process start-up per call.
  double net = std::max(0.0, satWall - calls * startup);
  state.counters["sat_cpu_ms"] = sat * 1e3;
  state.counters["sat_net_ms"] = net * 1e3;
  state.counters["startup_ms"] = startup * 1e3;
  state.counters["own_ms"] = own * 1e3;
  state.counters["ratio"] = own > 0 ? net / own : 0;
  state.counters["sat_calls"] = calls;
  state.counters["disagree"] = disagree;
  std::string cleanup = std::string("rm -rf ") + dir;
  if (std::system(cleanup.c_str()) != 0) {}
}
BENCHMARK_CAPTURE(SatRatio, minisat, "minisat")->DenseRange(5, 14)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SatRatio, cadical, "cadical")->DenseRange(5, 14)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
