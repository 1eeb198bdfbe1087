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
constexpr double kPlainBreather = 0.05;
}  // namespace

std::vector<int> playOrder(const std::vector<puzzle::Deduction>& full,
                           const std::vector<puzzle::Deduction>& plain) {
  const int n = int(full.size());
  std::vector<int> sorted(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) sorted[size_t(i)] = i;
  if (n < 20 || int(plain.size()) != n) return sorted;
  auto figures = [&](const std::vector<int>& o) {
    std::vector<puzzle::Deduction> f, p;
    for (int i : o) {
      f.push_back(full[size_t(i)]);
      p.push_back(plain[size_t(i)]);
    }
    return rowFigures(f, p);
  };
  const RowFigures before = figures(sorted);
  if (before.plainRise <= kGoalPlainRise) return sorted;
  std::vector<double> open(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) open[size_t(i)] = plain[size_t(i)].undecidedShare();
  auto from = [n](int t) { return t * n / 10; };
  const int third = std::max(1, n / 3);
  // Start from the row in order of open share (then of difficulty): the smoothest curve a sort
  // gives. Then boards are exchanged between two tenths, the first tenth excepted, the first
  // third staying under its goal and no tenth falling far below the one before. Two searches:
  // one lowers the worst rise of a tenth's mean open share over the one before; the other the
  // squares of the rises over a mark a little under the goal, which finds a way down from a
  // ramp that stands right at the goal, where every single exchange raises some rise.
  auto search = [&](bool smooth) {
    std::vector<int> order = sorted;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return open[size_t(a)] < open[size_t(b)]; });
    double mean[10];
    for (int t = 0; t < 10; ++t) {
      double sum = 0;
      for (int i = from(t); i < from(t + 1); ++i) sum += open[size_t(order[size_t(i)])];
      mean[t] = sum / (from(t + 1) - from(t));
    }
    double firstSum = 0;
    for (int i = 0; i < third; ++i) firstSum += open[size_t(order[size_t(i)])];
    const double mark = smooth ? kGoalPlainRise - 0.03 : kGoalPlainRise;
    // The worst rise, how far the rises stand over the mark, and the largest fall.
    auto score = [&](const double* m, double& over, double& drop) {
      double worst = 0;
      over = drop = 0;
      for (int t = 1; t < 10; ++t) {
        double above = std::max(0.0, m[t] - m[t - 1] - mark);
        worst = std::max(worst, m[t] - m[t - 1]);
        over += smooth ? above * above : above;
        drop = std::max(drop, m[t - 1] - m[t]);
      }
      return worst;
    };
    auto better = [smooth](double w, double o, double bestW, double bestO) {
      if (smooth) return o < bestO - 1e-12 || (o < bestO + 1e-12 && w < bestW - 1e-12);
      return w < bestW - 1e-12 || (w < bestW + 1e-12 && o < bestO - 1e-12);
    };
    double over = 0, drop = 0, worst = score(mean, over, drop);
    // A tenth may fall back a little below the one before (a breather), not more.
    const double dropAllowed = std::max(kPlainBreather, drop);
    for (int round = 0; over > 0 && round < 4 * n; ++round) {
      double bestWorst = worst, bestOver = over;
      int bestA = -1, bestB = -1;
      for (int ti = 1; ti < 9; ++ti) {
        for (int tj = ti + 1; tj < 10; ++tj) {
          const double ki = from(ti + 1) - from(ti), kj = from(tj + 1) - from(tj);
          for (int a = from(ti); a < from(ti + 1); ++a) {
            for (int b = from(tj); b < from(tj + 1); ++b) {
              const double d = open[size_t(order[size_t(b)])] - open[size_t(order[size_t(a)])];
              if (d <= 0) continue;
              double first = firstSum + (a < third ? d : 0) - (b < third ? d : 0);
              if (first / third >= kGoalPlainFirstThird) continue;
              double m[10];
              std::copy(mean, mean + 10, m);
              m[ti] += d / ki;
              m[tj] -= d / kj;
              double o = 0, dr = 0, w = score(m, o, dr);
              if (dr > dropAllowed || !better(w, o, bestWorst, bestOver)) continue;
              bestWorst = w;
              bestOver = o;
              bestA = a;
              bestB = b;
            }
          }
        }
      }
      if (bestA < 0) break;
      const double d = open[size_t(order[size_t(bestB)])] - open[size_t(order[size_t(bestA)])];
      std::swap(order[size_t(bestA)], order[size_t(bestB)]);
      for (int t = 0; t < 10; ++t) {
        if (bestA >= from(t) && bestA < from(t + 1)) mean[t] += d / (from(t + 1) - from(t));
        if (bestB >= from(t) && bestB < from(t + 1)) mean[t] -= d / (from(t + 1) - from(t));
      }
      firstSum += (bestA < third ? d : 0) - (bestB < third ? d : 0);
      worst = bestWorst;
      over = bestOver;
    }
    // Within a tenth the levels keep their order of difficulty.
    for (int t = 0; t < 10; ++t) std::sort(order.begin() + from(t), order.begin() + from(t + 1));
    return order;
  };
  // A new order is taken only where it keeps what the row in order of difficulty had, and the
  // one that rises least of the two.
  std::vector<int> best = sorted;
  double bestRise = before.plainRise;
  for (bool smooth : {false, true}) {
    std::vector<int> order = search(smooth);
    const RowFigures after = figures(order);
    bool keeps = (rowIsGentle(after) || !rowIsGentle(before)) &&
                 (after.plainFirstThird < kGoalPlainFirstThird ||
                  before.plainFirstThird >= kGoalPlainFirstThird) &&
                 (after.correlation >= kGoalCorrelation || before.correlation < kGoalCorrelation);
    if (keeps && after.plainRise < bestRise - 1e-9) {
      best = order;
      bestRise = after.plainRise;
    }
  }
  return best;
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
                                                     150, 150, 120, 120};
  return row >= 0 && row < puzzle::kCatalogRows ? kPercent[row] : 100;
}

puzzle::GeneratorOptions candidateOptions(const puzzle::CatalogRow& row, uint64_t seed) {
  puzzle::GeneratorOptions o;
  o.reasonable = true;
  const int cells = row.size * row.size;
  // Boards the deduction solver finishes grow rare with the size (on 14x14 with 14 colours about
  // one cover in a few thousand), so big boards try more covers. Most seeds look with the
  // techniques up to chain, which cost a fraction of a two-step search; one in four (every
  // seed on small boards) also takes boards that need two-step.
  const uint64_t mix = puzzle::mixSeed(seed ^ 0x5eed);
  const bool twoStep = cells <= 100 || mix % 4 == 0;
  o.searchTechnique = twoStep ? puzzle::kTwoStep : puzzle::kChain;
  o.maxAttempts = cells <= 100 ? 6000 : twoStep ? 8000 : 30000;
  o.reasonableAttempts = o.maxAttempts;
  o.touchFreeAttempts = o.maxAttempts;  // no flow may touch itself
  // A row rises smoothly when its pool holds boards the plain rules leave open to every degree:
  // each seed first looks for a share in one band, then takes any board the solver finishes.
  // The plain rules either finish a board or stall with a fifth of it or more still open (a
  // smaller pocket falls to a lookahead), so the bands start there; a quarter of the seeds look
  // for boards they finish, which open the row. The plain rules are cheap to run, so a band
  // costs little even where it is rarely met.
  static const double kBand[][2] = {{0.0, 0.0},  {0.0, 0.0},  {0.15, 0.3}, {0.25, 0.45},
                                    {0.4, 0.6},  {0.55, 0.75}, {0.7, 0.9}, {0.0, 1.0}};
  const int band = int((mix >> 8) % 8);
  o.plainMin = kBand[band][0];
  o.plainTarget = kBand[band][1];
  o.plainAttempts = o.plainMin > 0.0 || o.plainTarget < 1.0 ? o.maxAttempts / 2 : 0;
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
  // The 5x5 rows open the game: where the pool has enough, they stay within the plain rules,
  // since a region or chain board there is a wall before a player has learnt them.
  if (info.size <= 5) {
    std::vector<Candidate> plainOnly;
    for (const Candidate& c : pool)
      if (c.level.plain.solved()) plainOnly.push_back(c);
    if (int(plainOnly.size()) >= info.count) pool.swap(plainOnly);
  }
  // A quarter of the row (as far as the pool has them) are boards the plain rules finish; then
  // the share they leave open climbs from the least to the most the pool holds, and the grades
  // climb with it. Level i aims at its point on both curves and takes the closest board still
  // free, each measure counted against its span in the pool.
  std::vector<double> grade, plain;
  int plainFinished = 0;
  double plainGradeHigh = -1, otherGradeLow = -1, plainLow = 1, plainHigh = 0;
  for (const Candidate& c : pool) {
    double g = puzzle::humanGrade(c.level.deduction), p = c.level.plain.undecidedShare();
    grade.push_back(g);
    plain.push_back(p);
    if (c.level.plain.solved()) {
      ++plainFinished;
      plainGradeHigh = std::max(plainGradeHigh, g);
    } else {
      if (otherGradeLow < 0 || g < otherGradeLow) otherGradeLow = g;
      plainLow = std::min(plainLow, p);
      plainHigh = std::max(plainHigh, p);
    }
  }
  const double low = grade.front(), high = grade.back();
  if (plainFinished == 0) plainGradeHigh = low;
  if (plainFinished == int(pool.size())) otherGradeLow = plainGradeHigh, plainLow = plainHigh = 0;
  const int opening = plainFinished == int(pool.size()) ? info.count
                                                        : std::min(plainFinished, (info.count + 2) / 4);
  const double gradeSpan = std::max(high - low, 1e-9), plainSpan = std::max(plainHigh, 1e-9);
  std::vector<bool> taken(pool.size(), false);
  std::vector<Candidate> chosen;
  for (int i = 0; i < info.count; ++i) {
    double aim, plainAim;
    if (i < opening) {
      double at = opening > 1 ? double(i) / (opening - 1) : 0.0;
      aim = low + (plainGradeHigh - low) * at;
      plainAim = 0;
    } else {
      int rest = info.count - opening;
      double at = rest > 1 ? double(i - opening) / (rest - 1) : 0.0;
      aim = otherGradeLow + (high - otherGradeLow) * at;
      plainAim = plainLow + (plainHigh - plainLow) * at;
    }
    int best = -1;
    double bestMiss = 0;
    for (size_t j = 0; j < pool.size(); ++j) {
      if (taken[j]) continue;
      double miss = std::fabs(grade[j] - aim) / gradeSpan + std::fabs(plain[j] - plainAim) / plainSpan;
      if (best < 0 || miss < bestMiss) {
        best = int(j);
        bestMiss = miss;
      }
    }
    taken[size_t(best)] = true;
    chosen.push_back(pool[size_t(best)]);
  }
  std::sort(chosen.begin(), chosen.end(), easier);
  // Measured as levelgen --verify measures the files, so the order follows from them alone.
  std::vector<puzzle::Deduction> full(chosen.size()), plainOnly(chosen.size());
  parallelFor(int(chosen.size()), jobs, [&](int i) {
    puzzle::Puzzle p = puzzle::levelPuzzle(chosen[size_t(i)].level.level);
    full[size_t(i)] = puzzle::deduce(p);
    plainOnly[size_t(i)] = puzzle::deduce(p, nullptr, puzzle::kPlainRules);
  });
  std::vector<Candidate> played;
  for (int i : playOrder(full, plainOnly)) played.push_back(chosen[size_t(i)]);
  chosen.swap(played);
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
