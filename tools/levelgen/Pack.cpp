#include "tools/levelgen/Pack.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_set>

#include "puzzle/Catalog.h"
#include "puzzle/Random.h"

namespace levelgen {

uint64_t candidateSeed(uint64_t master, int row, int j) {
  return puzzle::mixSeed(puzzle::mixSeed(master ^ (uint64_t(row + 1) << 40)) + uint64_t(j));
}

uint64_t checksum(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

void parallelFor(int count, int jobs, const std::function<void(int)>& body) {
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int i; (i = next.fetch_add(1)) < count;) body(i);
  };
  jobs = std::max(1, std::min(jobs, count));
  std::vector<std::thread> threads;
  for (int t = 1; t < jobs; ++t) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
}

double rankCorrelation(const std::vector<long>& values) {
  const size_t n = values.size();
  if (n < 2) return 0;
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::vector<double> rank(n);
  for (size_t i = 0; i < n;) {
    size_t j = i;
    while (j + 1 < n && values[order[j + 1]] == values[order[i]]) ++j;
    for (size_t k = i; k <= j; ++k) rank[order[k]] = double(i + j) / 2;
    i = j + 1;
  }
  // Pearson correlation of the positions 0..n-1 with the ranks.
  double mean = double(n - 1) / 2, sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < n; ++i) {
    double x = double(i) - mean, y = rank[i] - mean;
    sxy += x * y;
    sxx += x * x;
    syy += y * y;
  }
  return syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

RowFigures rowFigures(const std::vector<puzzle::Deduction>& row) {
  RowFigures f;
  f.levels = int(row.size());
  std::vector<long> grades;
  for (size_t i = 0; i < row.size(); ++i) {
    const puzzle::Deduction& d = row[i];
    if (d.solved()) {
      ++f.solved;
      if (int(i) < kGentleStart) ++f.firstSolved;
    }
    f.contradiction |= d.contradiction;
    f.meanUndecided += d.undecidedShare();
    f.maxUndecided = std::max(f.maxUndecided, d.undecidedShare());
    f.meanLookahead += d.lookahead;
    grades.push_back(puzzle::deductionGrade(d));
  }
  if (!row.empty()) {
    f.meanUndecided /= double(row.size());
    f.meanLookahead /= double(row.size());
  }
  f.correlation = rankCorrelation(grades);
  return f;
}

bool rowIsGentle(const RowFigures& f) {
  return !f.contradiction && f.firstSolved == std::min(kGentleStart, f.levels) &&
         f.correlation >= kMinCorrelation;
}

namespace {

std::vector<uint8_t> encode(const puzzle::Level& level) {
  std::vector<uint8_t> bytes(size_t(puzzle::levelFileSize(level.size)));
  puzzle::writeLevel(level, bytes.data(), bytes.size());
  return bytes;
}

struct Candidate {
  bool ok = false;
  uint64_t seed = 0;
  puzzle::GeneratedLevel level;
};

}  // namespace

bool generateRow(int row, uint64_t master, int jobs, const puzzle::GeneratorOptions& options,
                 std::vector<std::vector<uint8_t>>& files, std::vector<ManifestEntry>& entries,
                 const Progress& progress, std::string& error) {
  const puzzle::CatalogRow& info = puzzle::catalogRow(row);
  std::vector<Candidate> accepted;
  std::unordered_set<uint64_t> keys;
  std::map<long, int> perGrade;
  std::atomic<int> done{0};
  int next = 0, solved = 0;
  // The row must open with levels that deductions alone solve, so the others leave room for
  // them; and no one grade may fill the row, or sorting by grade could not make it rise (small
  // boards are nearly all solved without lookahead).
  const int gentle = std::min(kGentleStart, info.count);
  const int gradeCap = std::max(gentle, info.count * 4 / 5);
  // Candidates are made in parallel but accepted strictly in seed order, so the thread count
  // never changes which boards make the row.
  while (int(accepted.size()) < info.count) {
    if (next > 200 * info.count + 2000) {
      error = std::string("row ") + info.folder + ": too few distinct boards of the grades needed";
      return false;
    }
    int batch = std::max(jobs * 2, (info.count - int(accepted.size())) * 5 / 4 + 1);
    std::vector<Candidate> made(static_cast<size_t>(batch));
    parallelFor(batch, jobs, [&](int i) {
      Candidate& c = made[size_t(i)];
      c.seed = candidateSeed(master, row, next + i);
      c.ok = puzzle::generateLevel(info.size, info.colours, c.seed, c.level, options);
      if (progress) {
        // Candidates finished so far; the row only counts as done once it is sorted.
        int d = std::min(info.count - 1, int(accepted.size()) + ++done);
        progress(d, info.count);
      }
    });
    next += batch;
    for (Candidate& c : made) {
      if (!c.ok || int(accepted.size()) >= info.count) continue;
      bool isSolved = c.level.deduction.solved();
      if (!isSolved && int(accepted.size()) - solved >= info.count - gentle) continue;
      long grade = c.level.difficulty / puzzle::kGradeScale;
      if (perGrade[grade] >= gradeCap) continue;
      if (!keys.insert(puzzle::canonicalKey(c.level.puzzle)).second) continue;
      accepted.push_back(c);
      ++perGrade[grade];
      solved += isSolved;
    }
    done = 0;
  }
  std::stable_sort(accepted.begin(), accepted.end(), [](const Candidate& a, const Candidate& b) {
    if (a.level.difficulty != b.level.difficulty) return a.level.difficulty < b.level.difficulty;
    return a.seed < b.seed;
  });
  files.clear();
  entries.clear();
  for (int i = 0; i < info.count; ++i) {
    puzzle::CatalogEntry ce;
    puzzle::catalogEntry(info.first + i, ce);
    const Candidate& c = accepted[size_t(i)];
    files.push_back(encode(c.level.level));
    ManifestEntry e;
    e.path = ce.path;
    e.seed = c.seed;
    e.difficulty = c.level.difficulty;
    e.selfTouches = c.level.selfTouches;
    e.checksum = checksum(files.back());
    entries.push_back(e);
  }
  return true;
}

bool regenerate(int probIdx, uint64_t seed, const puzzle::GeneratorOptions& options,
                std::vector<uint8_t>& bytes) {
  puzzle::CatalogEntry ce;
  if (!puzzle::catalogEntry(probIdx, ce)) return false;
  puzzle::GeneratedLevel g;
  if (!puzzle::generateLevel(ce.size, ce.colours, seed, g, options)) return false;
  bytes = encode(g.level);
  return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool loadManifest(const std::string& file, Manifest& manifest, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  manifest = Manifest();
  manifest.entries.assign(puzzle::kLevelCount, ManifestEntry());
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "master-seed") {
      words >> std::hex >> manifest.masterSeed;
      continue;
    }
    if (first == "row") {
      std::string folder;
      uint64_t seed = 0;
      words >> folder >> std::hex >> seed;
      int row = -1;
      for (int r = 0; r < puzzle::kCatalogRows; ++r)
        if (folder == puzzle::catalogRow(r).folder) row = r;
      if (!words || row < 0) {
        error = file + ":" + std::to_string(lineNo) + ": bad row line";
        return false;
      }
      manifest.rowSeed[row] = seed;
      continue;
    }
    if (first == "level") {
      int idx;
      ManifestEntry e;
      words >> std::dec >> idx >> e.path >> std::hex >> e.seed >> std::dec >> e.difficulty >>
          e.selfTouches >> std::hex >> e.checksum;
      puzzle::CatalogEntry ce;
      if (!words || !puzzle::catalogEntry(idx, ce) || e.path != ce.path) {
        error = file + ":" + std::to_string(lineNo) + ": bad level line";
        return false;
      }
      manifest.entries[size_t(idx)] = e;
      continue;
    }
    error = file + ":" + std::to_string(lineNo) + ": unknown line";
    return false;
  }
  return true;
}

bool saveManifest(const std::string& file, const Manifest& manifest) {
  std::ofstream out(file, std::ios::trunc);
  char buf[160];
  out << "# Tessalin level pack, written by levelgen.\n"
         "# Every file is rebuilt byte for byte from its seed: levelgen --regenerate.\n"
         "# row <folder> <seed the row's candidates derive from; master-seed if not listed>\n"
         "# level <index> <path> <seed> <difficulty> <self-touches> <fnv1a-64 of the file>\n";
  std::snprintf(buf, sizeof buf, "master-seed %016llx\n",
                static_cast<unsigned long long>(manifest.masterSeed));
  out << buf;
  for (int r = 0; r < puzzle::kCatalogRows; ++r) {
    if (!manifest.rowSeed[r]) continue;
    std::snprintf(buf, sizeof buf, "row %s %016llx\n", puzzle::catalogRow(r).folder,
                  static_cast<unsigned long long>(manifest.rowSeed[r]));
    out << buf;
  }
  for (size_t i = 0; i < manifest.entries.size(); ++i) {
    const ManifestEntry& e = manifest.entries[i];
    if (e.path.empty()) continue;
    std::snprintf(buf, sizeof buf, "level %zu %s %016llx %ld %d %016llx\n", i, e.path.c_str(),
                  static_cast<unsigned long long>(e.seed), e.difficulty, e.selfTouches,
                  static_cast<unsigned long long>(e.checksum));
    out << buf;
  }
  return bool(out);
}

}  // namespace levelgen
