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

RowFigures rowFigures(const std::vector<puzzle::Deduction>& full,
                      const std::vector<puzzle::Deduction>& plain) {
  RowFigures f;
  const int n = int(full.size());
  f.levels = n;
  std::vector<long> grades;
  double third = 0;
  int thirdCount = std::max(1, n / 3);
  for (int i = 0; i < n; ++i) {
    const puzzle::Deduction& d = full[size_t(i)];
    if (d.solved()) ++f.finished;
    else f.worstOpen = std::max(f.worstOpen, d.undecidedShare());
    f.contradiction |= d.contradiction;
    grades.push_back(puzzle::deductionGrade(d));
    double open = i < int(plain.size()) ? plain[size_t(i)].undecidedShare() : 1.0;
    if (i < thirdCount) third += open;
  }
  f.plainFirstThird = n ? third / thirdCount : 0;
  for (int t = 0; t < 10; ++t) {
    int from = t * n / 10, to = (t + 1) * n / 10;
    if (to <= from) to = std::min(n, from + 1);
    double g = 0, p = 0;
    for (int i = from; i < to; ++i) {
      g += puzzle::humanGrade(full[size_t(i)]);
      p += i < int(plain.size()) ? plain[size_t(i)].undecidedShare() : 1.0;
    }
    if (to > from) {
      f.tenthGrade[t] = g / (to - from);
      f.tenthPlain[t] = p / (to - from);
    }
    if (t > 0) {
      f.gradeRise = std::max(f.gradeRise, f.tenthGrade[t] - f.tenthGrade[t - 1]);
      f.plainRise = std::max(f.plainRise, f.tenthPlain[t] - f.tenthPlain[t - 1]);
    }
  }
  f.correlation = rankCorrelation(grades);
  return f;
}

bool rowIsGentle(const RowFigures& f) {
  double lowest = *std::min_element(f.tenthGrade, f.tenthGrade + 10);
  double highest = *std::max_element(f.tenthGrade, f.tenthGrade + 10);
  bool flat = highest - lowest < kFlatRow;
  return !f.contradiction && f.levels > 0 && f.tenthGrade[0] < kFirstTenthGrade &&
         f.gradeRise <= kMaxGradeRise && (flat || f.correlation >= kMinCorrelation);
}

bool rowMeetsGoals(const RowFigures& f) {
  return rowIsGentle(f) && f.finished >= kMinFinished * f.levels && f.worstOpen <= kMaxOpen &&
         f.plainRise <= kGoalPlainRise && f.plainFirstThird < kGoalPlainFirstThird &&
         f.correlation >= kGoalCorrelation;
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

int poolFactorPercent(int row) {
  // 5-4 ... 10-11, then 11-10, 11-11, 11-12, 12-11, 12-12, 12-13, 13-12, 13-13, 13-14, 14-13,
  // 14-14, 14-15, 14-16.
  static const int kPercent[puzzle::kCatalogRows] = {300, 300, 300, 300, 300, 300, 300, 300, 300,
                                                     300, 300, 300, 300, 300, 300, 300, 300, 300,
                                                     300, 300, 300, 300, 150, 150, 300, 300, 300,
                                                     150, 150, 100, 100};
  return row >= 0 && row < puzzle::kCatalogRows ? kPercent[row] : 100;
}

puzzle::GeneratorOptions candidateOptions(const puzzle::CatalogRow& row, uint64_t seed) {
  puzzle::GeneratorOptions o;
  o.reasonable = true;
  o.maxAttempts = 6000;
  o.touchFreeAttempts = o.maxAttempts;  // no flow may touch itself
  // Boards the deduction solver finishes grow rare with the size (on 14x14 with 13 colours one
  // uniquely solvable cover in a few thousand), so big boards look for one only for a while,
  // and the long rows of the biggest boards only briefly, which keeps the whole pack within
  // minutes.
  const int cells = row.size * row.size;
  o.reasonableAttempts = cells <= 100 ? o.maxAttempts : cells <= 144 ? 1500 : row.count <= 60 ? 500 : 150;
  // A row needs a good share of boards the plain rules finish to open with; half the seeds look
  // for one (or for one the plain rules get half way through) before taking any other.
  switch (puzzle::mixSeed(seed) % 4) {
    case 0: o.plainTarget = 0.0; break;
    case 1: o.plainTarget = 0.5; break;
    default: o.plainTarget = 1.0; break;
  }
  o.plainAttempts = o.plainTarget < 1.0 ? o.reasonableAttempts / 2 : 0;
  return o;
}

bool generateRow(int row, uint64_t master, int jobs, std::vector<std::vector<uint8_t>>& files,
                 std::vector<ManifestEntry>& entries, const Progress& progress,
                 std::string& error) {
  const puzzle::CatalogRow& info = puzzle::catalogRow(row);
  const int poolSize = (info.count * poolFactorPercent(row) + 99) / 100;
  std::vector<Candidate> pool;
  std::unordered_set<uint64_t> keys;
  std::atomic<int> done{0};
  int next = 0;
  // Candidates are made in parallel but taken strictly in seed order, so the thread count never
  // changes which boards make the row.
  while (int(pool.size()) < poolSize) {
    if (next > 20 * poolSize + 2000) {
      error = std::string("row ") + info.folder + ": too few distinct boards a player can reason through";
      return false;
    }
    int batch = std::max(jobs * 2, (poolSize - int(pool.size())) * 9 / 8 + 1);
    std::vector<Candidate> made(static_cast<size_t>(batch));
    parallelFor(batch, jobs, [&](int i) {
      Candidate& c = made[size_t(i)];
      c.seed = candidateSeed(master, row, next + i);
      c.ok = puzzle::generateLevel(info.size, info.colours, c.seed, c.level,
                                   candidateOptions(info, c.seed));
      if (progress) {
        // Candidates finished so far; the row only counts as done once it is chosen and sorted.
        int d = std::min(info.count - 1, (int(pool.size()) + ++done) * info.count / poolSize);
        progress(d, info.count);
      }
    });
    next += batch;
    for (Candidate& c : made) {
      if (!c.ok || int(pool.size()) >= poolSize) continue;
      if (!keys.insert(puzzle::canonicalKey(c.level.puzzle)).second) continue;
      pool.push_back(c);
    }
    done = 0;
  }
  auto easier = [](const Candidate& a, const Candidate& b) {
    if (a.level.difficulty != b.level.difficulty) return a.level.difficulty < b.level.difficulty;
    return a.seed < b.seed;
  };
  std::sort(pool.begin(), pool.end(), easier);
  // Spread the grades evenly from the pool's easiest to its hardest: level i of the row aims at
  // the grade i / (count - 1) of the way up and takes the closest board still free.
  std::vector<double> grade;
  for (const Candidate& c : pool) grade.push_back(puzzle::humanGrade(c.level.deduction));
  std::vector<bool> taken(pool.size(), false);
  std::vector<Candidate> chosen;
  const double low = grade.front(), high = grade.back();
  for (int i = 0; i < info.count; ++i) {
    double aim = info.count > 1 ? low + (high - low) * i / (info.count - 1) : low;
    int best = -1;
    for (size_t j = 0; j < pool.size(); ++j) {
      if (taken[j]) continue;
      if (best < 0 || std::fabs(grade[j] - aim) < std::fabs(grade[size_t(best)] - aim)) best = int(j);
    }
    taken[size_t(best)] = true;
    chosen.push_back(pool[size_t(best)]);
  }
  std::sort(chosen.begin(), chosen.end(), easier);
  files.clear();
  entries.clear();
  for (int i = 0; i < info.count; ++i) {
    puzzle::CatalogEntry ce;
    puzzle::catalogEntry(info.first + i, ce);
    const Candidate& c = chosen[size_t(i)];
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

bool regenerate(int probIdx, uint64_t seed, std::vector<uint8_t>& bytes) {
  puzzle::CatalogEntry ce;
  if (!puzzle::catalogEntry(probIdx, ce)) return false;
  puzzle::GeneratedLevel g;
  if (!puzzle::generateLevel(ce.size, ce.colours, seed, g, candidateOptions(puzzle::catalogRow(ce.row), seed)))
    return false;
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
