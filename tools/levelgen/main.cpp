// levelgen: builds, checks and prints the level pack.
//
//   levelgen [--out ASSETS] [--seed HEX] [--jobs N] --all
//   levelgen [--out ASSETS] [--seed HEX] [--jobs N] --row FOLDER     e.g. --row 14-16
//   levelgen [--out ASSETS] [--jobs N] --regenerate   every file again from the manifest's seeds
//   levelgen [--jobs N] [--no-unique] --verify DIR    DIR is the assets folder or its data/
//   levelgen --show FILE
//
// Files go to ASSETS/data/<row>/..., the manifest to ASSETS/data/manifest.txt.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "puzzle/Catalog.h"
#include "puzzle/Deduction.h"
#include "puzzle/Generator.h"
#include "puzzle/Level.h"
#include "puzzle/Solver.h"
#include "tools/levelgen/Pack.h"

namespace {

// The master seed when --seed is absent. Args::seedGiven records whether a seed was asked for, so
// passing this same number on the command line still counts as a choice.
constexpr uint64_t kDefaultSeed = 0x7e55a11e2026ull;

// The parsed command line. An empty row, verify or show means that mode was not asked for, and
// jobs at 0 or below leaves the thread count to jobCount.
struct Args {
  std::string out = "assets";
  uint64_t seed = kDefaultSeed;
  bool seedGiven = false;
  int jobs = 0;
  bool all = false, regenerate = false, unique = true;
  std::string row, verify, show;
};

// Prints to stderr and returns; the callers choose the exit status, which is 2 for a command line
// that cannot be used.
void usage() {
  std::fprintf(stderr,
               "usage: levelgen [--out ASSETS] [--seed HEX] [--jobs N] --all | --row FOLDER\n"
               "       levelgen [--out ASSETS] [--jobs N] --regenerate\n"
               "       levelgen [--jobs N] [--no-unique] --verify DIR\n"
               "       levelgen --show FILE\n");
}

// stat follows symbolic links, so a link to a folder counts as a folder; a path that cannot be
// examined counts as none.
bool isDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates each missing folder along the path, parents first. For "a/b" it tries "a" at the slash
// and "a/b" at the end. The empty part before a leading slash is skipped, and folders already
// present are left as they are.
bool makeDirs(const std::string& path) {
  std::string part;
  // The loop runs one step past the last character so that the final component, which has no slash
  // after it, is created too.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty() && !isDir(part) && mkdir(part.c_str(), 0755) != 0) return false;
    }
    if (i < path.size()) part += path[i];
  }
  return true;
}

// Progress on stderr, which leaves stdout to the reports. On a terminal one line is redrawn in
// place; otherwise a new line is printed when the tenth of the job changes, so a log stays short.
class ProgressBar {
 public:
  explicit ProgressBar(int total) : total_(total), tty_(isatty(2)) {}
  // Called from worker threads, so the lock covers both lastDecile_ and the printing. An empty job
  // shows as complete instead of dividing by zero.
  void show(int done, const char* label) {
    std::lock_guard<std::mutex> lock(mutex_);
    int pct = total_ ? done * 100 / total_ : 100;
    // With 150 levels, done 30 to 44 gives 20 to 29 percent, which is decile 2, so off a terminal
    // those calls print one line between them. The last level is let through whatever its decile.
    if (!tty_ && pct / 10 == lastDecile_ && done != total_) return;
    lastDecile_ = pct / 10;
    const int width = 40;
    int fill = total_ ? done * width / total_ : width;
    // The precision cuts the string of 40 hashes to fill characters and the padded empty string
    // supplies the rest: 30 of 150 gives 8 hashes and 32 blanks. The string must stay at least
    // width characters long.
    std::fprintf(stderr, "%s[%.*s%*s] %4d/%d %s%s", tty_ ? "\r" : "", fill,
                 "########################################", width - fill, "", done, total_, label,
                 tty_ ? "   " : "\n");
    std::fflush(stderr);
  }
  void finish() {
    if (tty_) std::fprintf(stderr, "\n");
  }

 private:
  std::mutex mutex_;
  int total_;
  bool tty_;
  int lastDecile_ = -1;
};

// hardware_concurrency may return 0 when the count is unknown, and the work still needs one
// thread.
int jobCount(const Args& a) {
  if (a.jobs > 0) return a.jobs;
  unsigned n = std::thread::hardware_concurrency();
  return n ? int(n) : 1;
}

std::string manifestPath(const Args& a) { return a.out + "/data/manifest.txt"; }

// Builds the chosen rows one after another, with the threads working inside generateRow. Returns 2
// for an unknown row and 1 when generating or writing fails; rows finished before a failure keep
// their files and their saved manifest.
int runGenerate(const Args& a) {
  std::vector<int> rows;
  if (a.all) {
    for (int r = 0; r < puzzle::kCatalogRows; ++r) rows.push_back(r);
  } else {
    for (int r = 0; r < puzzle::kCatalogRows; ++r)
      if (a.row == puzzle::catalogRow(r).folder) rows.push_back(r);
    if (rows.empty()) {
      std::fprintf(stderr, "levelgen: no catalogue row %s\n", a.row.c_str());
      return 2;
    }
  }
  levelgen::Manifest manifest;
  std::string error;
  // A single row is merged into the manifest on disk so the other rows keep their entries. If that
  // cannot be loaded, a fresh one is sized to the whole catalogue, because entries are stored
  // below by catalogue index.
  if (!a.all && !levelgen::loadManifest(manifestPath(a), manifest, error)) {
    manifest = levelgen::Manifest();
    manifest.entries.assign(puzzle::kLevelCount, levelgen::ManifestEntry());
  }
  if (a.all) {
    manifest.entries.assign(puzzle::kLevelCount, levelgen::ManifestEntry());
    manifest.masterSeed = a.seed;
  } else if (manifest.masterSeed == 0) {
    // A master seed of 0 counts as not set. A loaded one is kept even when --seed is given with
    // --row: the new seed then goes into that row's rowSeed alone.
    manifest.masterSeed = a.seed;
  }
  int total = 0;
  for (int r : rows) total += puzzle::catalogRow(r).count;
  ProgressBar bar(total);
  // Levels in the rows already finished. generateRow reports progress within its own row, so this
  // offset turns it into progress over the whole job.
  int before = 0;
  auto start = std::chrono::steady_clock::now();
  for (int r : rows) {
    const puzzle::CatalogRow& info = puzzle::catalogRow(r);
    std::vector<std::vector<uint8_t>> files;
    std::vector<levelgen::ManifestEntry> entries;
    std::string label = std::string("data/") + info.folder;
    // A row keeps the seed it was made from unless another is asked for, so regenerating one
    // row alone reproduces it.
    uint64_t seed = manifest.rowSeed[r] ? manifest.rowSeed[r] : manifest.masterSeed;
    // An explicit seed outranks the recorded one, and --all gives each row the same master seed.
    // The choice is recorded before generating, so the manifest saved after the row names the seed
    // its files came from.
    if (a.all || a.seedGiven) seed = a.seed;
    manifest.rowSeed[r] = seed;
    bool ok = levelgen::generateRow(
        r, seed, jobCount(a), files, entries,
        [&](int done, int) { bar.show(before + done, label.c_str()); }, error);
    if (!ok) {
      bar.finish();
      std::fprintf(stderr, "levelgen: %s\n", error.c_str());
      return 1;
    }
    if (!makeDirs(a.out + "/data/" + info.folder)) {
      std::fprintf(stderr, "levelgen: cannot create %s/data/%s\n", a.out.c_str(), info.folder);
      return 1;
    }
    // entries and files run in parallel in catalogue order within the row; info.first moves the
    // index to the row's place in the whole catalogue.
    for (int i = 0; i < info.count; ++i) {
      if (!levelgen::writeFile(a.out + "/" + entries[size_t(i)].path, files[size_t(i)])) {
        std::fprintf(stderr, "levelgen: cannot write %s\n", entries[size_t(i)].path.c_str());
        return 1;
      }
      manifest.entries[size_t(info.first + i)] = entries[size_t(i)];
    }
    before += info.count;
    bar.show(before, label.c_str());
    // Keep the manifest in step with the files after every row.
    if (!levelgen::saveManifest(manifestPath(a), manifest)) {
      std::fprintf(stderr, "levelgen: cannot write %s\n", manifestPath(a).c_str());
      return 1;
    }
  }
  bar.finish();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("levelgen: %d levels in %.1f s on %d threads\n", total, secs, jobCount(a));
  return 0;
}

// Rebuilds the files the manifest lists, each from its own seed, and returns 1 if one differs or
// cannot be written. The manifest itself is read and not rewritten.
int runRegenerate(const Args& a) {
  levelgen::Manifest manifest;
  std::string error;
  if (!levelgen::loadManifest(manifestPath(a), manifest, error)) {
    std::fprintf(stderr, "levelgen: %s\n", error.c_str());
    return 1;
  }
  std::vector<int> todo;
  for (int i = 0; i < puzzle::kLevelCount; ++i)
    if (!manifest.entries[size_t(i)].path.empty()) todo.push_back(i);
  ProgressBar bar(int(todo.size()));
  std::atomic<int> done{0}, failed{0};
  auto start = std::chrono::steady_clock::now();
  // The folders are made before the threads start, so workers do not compete to create them. A
  // folder that could not be made shows up below as a failed write.
  for (int r = 0; r < puzzle::kCatalogRows; ++r)
    makeDirs(a.out + "/data/" + puzzle::catalogRow(r).folder);
  levelgen::parallelFor(int(todo.size()), jobCount(a), [&](int k) {
    const levelgen::ManifestEntry& e = manifest.entries[size_t(todo[size_t(k)])];
    std::vector<uint8_t> bytes;
    // The order of the tests matters: the checksum is compared before writing, so a rebuilt file
    // that differs from its entry does not replace the one on disk.
    if (!levelgen::regenerate(todo[size_t(k)], e.seed, bytes) ||
        levelgen::checksum(bytes) != e.checksum || !levelgen::writeFile(a.out + "/" + e.path, bytes)) {
      ++failed;
      std::fprintf(stderr, "\nlevelgen: %s does not match its manifest entry\n", e.path.c_str());
    }
    bar.show(++done, "regenerated");
  });
  bar.finish();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("levelgen: %zu levels regenerated in %.1f s on %d threads, %d mismatches\n",
              todo.size(), secs, jobCount(a), int(failed));
  return failed ? 1 : 0;
}

// Checks files in parallel, then reports in catalogue order on one thread. Broken files and rows
// that are not gentle make the result 1; a missed goal is reported but does not change it.
int runVerify(const Args& a) {
  std::string assets = a.verify;
  // Allows the data folder itself to be named: "out/data" becomes "out", since the catalogue's
  // paths already begin with data/. The strip is skipped when the given folder has a data/ of its
  // own.
  if (!isDir(assets + "/data") && assets.size() > 5 &&
      assets.compare(assets.size() - 5, 5, "/data") == 0)
    assets = assets.substr(0, assets.size() - 5);
  if (!isDir(assets + "/data")) {
    std::fprintf(stderr, "levelgen: %s holds no data/ folder\n", a.verify.c_str());
    return 2;
  }
  levelgen::Manifest manifest;
  std::string error;
  // The manifest is optional here. Without it the files are still validated, and just the checksum
  // comparison is left out.
  bool haveManifest = levelgen::loadManifest(assets + "/data/manifest.txt", manifest, error);
  // Each vector has a slot per level before the threads start. A worker writes its own index and
  // nothing is resized, so the results need no lock.
  std::vector<std::string> problems(puzzle::kLevelCount);
  std::vector<int> touches(puzzle::kLevelCount, 0);
  std::vector<puzzle::Deduction> deductions(puzzle::kLevelCount), plain(puzzle::kLevelCount);
  ProgressBar bar(puzzle::kLevelCount);
  std::atomic<int> done{0};
  auto start = std::chrono::steady_clock::now();
  levelgen::parallelFor(puzzle::kLevelCount, jobCount(a), [&](int i) {
    puzzle::CatalogEntry ce;
    puzzle::catalogEntry(i, ce);
    std::vector<uint8_t> bytes;
    std::string& problem = problems[size_t(i)];
    if (!levelgen::readFile(assets + "/" + ce.path, bytes)) {
      problem = "missing";
    } else {
      // The uniqueness check is the part --no-unique turns off; the other checks of validateLevel
      // still run.
      unsigned flags = puzzle::kExactColours | (a.unique ? puzzle::kCheckUnique : 0u);
      puzzle::Validation v = puzzle::validateLevel(bytes.data(), bytes.size(), ce.size, ce.colours, flags);
      if (!v.ok()) {
        problem = std::string(puzzle::faultName(v.fault)) + ": " + v.text;
      } else {
        // Measures are taken from validated files alone. A missing or faulty one keeps its default
        // Deduction, which the row report recognises by cells being 0.
        puzzle::Level level;
        puzzle::readLevel(bytes.data(), bytes.size(), ce.size, level);
        touches[size_t(i)] = puzzle::countSelfTouches(level);
        deductions[size_t(i)] = puzzle::deduce(puzzle::levelPuzzle(level));
        // The second run is limited to the plain rules. rowFigures needs both results, one for the
        // grade and one for the share of the board left open.
        plain[size_t(i)] = puzzle::deduce(puzzle::levelPuzzle(level), nullptr, puzzle::kPlainRules);
        if (puzzle::hasSquareBlock(level)) problem = "square-block: a 2x2 block of one colour";
        // One branch is a temporary, so the expression yields a copy, and binding it to the
        // reference keeps that copy alive to the end of the block.
        const levelgen::ManifestEntry& e = manifest.entries.empty() ? levelgen::ManifestEntry()
                                                                    : manifest.entries[size_t(i)];
        // Tested last and only when no problem is set, so a square block is not overwritten by the
        // manifest message.
        if (problem.empty() && haveManifest && !e.path.empty() &&
            levelgen::checksum(bytes) != e.checksum)
          problem = "manifest: file differs from its manifest entry";
      }
    }
    bar.show(++done, "verified");
  });
  bar.finish();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int broken = 0, touching = 0;
  for (int i = 0; i < puzzle::kLevelCount; ++i) {
    puzzle::CatalogEntry ce;
    puzzle::catalogEntry(i, ce);
    if (!problems[size_t(i)].empty()) {
      ++broken;
      std::printf("%s: %s\n", ce.path, problems[size_t(i)].c_str());
    }
    if (touches[size_t(i)] > 0) ++touching;
  }
  // How each row reads to a player: the deduction solver must finish nearly all of it, its first
  // tenth with the plain rules, and the mean grade of each tenth may rise only a little over the
  // one before. Rows with a broken file are already reported above.
  std::printf("\n%-6s %6s %8s %6s %11s %10s %9s   %s\n", "row", "levels", "finished", "open",
              "plain-third", "plain-rise", "rank-corr", "mean grade of each tenth");
  // harsh counts rows that are not gentle and decides the exit status together with broken; missed
  // is for the summary line.
  int harsh = 0, missed = 0;
  for (int r = 0; r < puzzle::kCatalogRows; ++r) {
    const puzzle::CatalogRow& row = puzzle::catalogRow(r);
    std::vector<puzzle::Deduction> levels, plainLevels;
    bool intact = true;
    for (int i = row.first; i < row.first + row.count; ++i) {
      intact &= problems[size_t(i)].empty();
      puzzle::Deduction d = deductions[size_t(i)], p = plain[size_t(i)];
      // A level without measures counts as entirely open, so the row keeps its full number of
      // levels: on a 5x5 board all 25 cells are undecided in both measures.
      if (d.cells == 0) d.cells = d.undecided = p.cells = p.undecided = row.size * row.size;
      levels.push_back(d);
      plainLevels.push_back(p);
    }
    levelgen::RowFigures f = levelgen::rowFigures(levels, plainLevels);
    bool gentle = levelgen::rowIsGentle(f);
    bool goals = levelgen::rowMeetsGoals(f);
    std::string tenths;
    for (double g : f.tenthGrade) {
      char buf[16];
      std::snprintf(buf, sizeof buf, " %4.2f", g);
      tenths += buf;
    }
    // The divisor is at least 1, so a row without levels gives 0 instead of a division by zero.
    double finished = double(f.finished) / std::max(1, f.levels);
    std::printf("%-6s %6d %6.1f%%%s %4.1f%%%s %10.2f%s %9.2f%s %8.3f%s %s%s\n", row.folder, f.levels,
                100 * finished, finished >= levelgen::kMinFinished ? " " : "*", 100 * f.worstOpen,
                f.worstOpen <= levelgen::kMaxOpen ? " " : "*", f.plainFirstThird,
                f.plainFirstThird < levelgen::kGoalPlainFirstThird ? " " : "*", f.plainRise,
                f.plainRise <= levelgen::kGoalPlainRise ? " " : "*", f.correlation,
                f.correlation >= levelgen::kGoalCorrelation ? " " : "*", tenths.c_str(),
                gentle ? "" : "  <- not gentle");
    if (intact && !gentle) ++harsh;
    if (!goals) ++missed;
  }
  std::printf("grades: 0 %s, 1 %s, 2 %s, 3 %s, 4 %s, 5 %s (+ a share for repeated use, for "
              "glance for its rounds), 6 and up not finished; * misses a goal (finished >= 90 %%, open <= 10 %%, plain-third < %.2f, "
              "plain-rise <= %.2f, rank-corr >= %.2f)\n",
              puzzle::techniqueName(0), puzzle::techniqueName(1), puzzle::techniqueName(2),
              puzzle::techniqueName(3), puzzle::techniqueName(4), puzzle::techniqueName(5),
              levelgen::kGoalPlainFirstThird, levelgen::kGoalPlainRise, levelgen::kGoalCorrelation);
  std::printf("levelgen: %d of %d files ok, %d broken, %d levels with a flow touching itself, "
              "%d rows not gentle, %d rows missing a goal, %s%.1f s on %d threads\n",
              puzzle::kLevelCount - broken, puzzle::kLevelCount, broken, touching, harsh, missed,
              a.unique ? "uniqueness proved, " : "", secs, jobCount(a));
  return broken || harsh ? 1 : 0;
}

// Prints the dots on the left and the full solution on the right, even for a file that fails
// validation. Returns 0 only when the level is valid and its uniqueness was proved within the
// budget.
int runShow(const Args& a) {
  std::vector<uint8_t> bytes;
  if (!levelgen::readFile(a.show, bytes)) {
    std::fprintf(stderr, "levelgen: cannot read %s\n", a.show.c_str());
    return 1;
  }
  // The side is guessed from the length at two bytes a cell: 50 bytes give the root of 25, so 5.
  // Rounding also turns 52 bytes into 5, so the exact length is compared before anything is read.
  int size = int(std::lround(std::sqrt(double(bytes.size()) / 2)));
  if (size < puzzle::kMinSize || size > puzzle::kMaxSize ||
      size_t(puzzle::levelFileSize(size)) != bytes.size()) {
    std::printf("%s: wrong length: %zu bytes is no square board\n", a.show.c_str(), bytes.size());
    return 1;
  }
  // The file does not say which catalogue row it belongs to, so the colour limit is the general
  // maximum. Uniqueness is proved separately below, where a node budget can be set.
  puzzle::Validation v = puzzle::validateLevel(bytes.data(), bytes.size(), size, puzzle::kMaxColours);
  puzzle::Level level;
  puzzle::readLevel(bytes.data(), bytes.size(), size, level);
  // Any file may be shown, so the proof gets the generator's budget for the boards it keeps:
  // an unbounded proof of a hostile board can take minutes and gigabytes. Every shipped board
  // is proved within it.
  const long budget = puzzle::GeneratorOptions().reasonedProofBudget;
  bool cutShort = false;
  if (v.ok()) {
    puzzle::SolveOptions options;
    options.nodeBudget = budget;
    puzzle::SolveResult r = puzzle::solve(puzzle::levelPuzzle(level), options);
    // An incomplete search must be handled before the solution count, which is final only when the
    // search ran to its end. The fault stays clear in that case, so cutShort keeps the level from
    // being called proved.
    if (!r.complete) {
      cutShort = true;
      std::snprintf(v.text, sizeof v.text, "uniqueness not proved: proof cut short at %ld solver nodes", budget);
    } else if (r.solutions == 0) {
      v.fault = puzzle::LevelFault::NoSolution;
      std::snprintf(v.text, sizeof v.text, "the dots cannot be joined");
    } else if (r.solutions > 1) {
      v.fault = puzzle::LevelFault::SecondSolution;
      std::snprintf(v.text, sizeof v.text, "the dots allow a second solution");
    }
  }
  const bool proved = v.ok() && !cutShort;
  const bool tty = isatty(1);
  // Terminal stand-ins for the sixteen flow colours.
  static const int kAnsi[puzzle::kMaxColours] = {196, 34, 27, 226, 208, 51, 201, 124,
                                                 250, 129, 94, 22, 18, 130, 244, 46};
  // Text for one cell, two columns wide in each form so the boards line up. With dotsOnly, cells
  // between the two ends of a flow become a point.
  auto cellText = [&](int i, bool dotsOnly) {
    int k = level.colour[i], s = level.step[i];
    // A board that failed validation is still drawn, so the colour is checked before it indexes
    // kAnsi or the digits.
    bool valid = k >= 0 && k < puzzle::kMaxColours;
    bool dot = false;
    if (valid) {
      // The ends of a flow are its step 0 and its highest step, found by scanning the board for
      // the same colour. With steps 0 to 6, the cells at 0 and 6 are the dots.
      int top = -1;
      for (int j = 0; j < size * size; ++j)
        if (level.colour[j] == k && level.step[j] > top) top = level.step[j];
      dot = s == 0 || s == top;
    }
    char sym = valid ? "0123456789abcdef"[k] : '?';
    if (dotsOnly && !dot) return std::string(" .");
    if (tty && valid) {
      // Colour block; dots carry their colour's digit.
      return "\x1b[48;5;" + std::to_string(kAnsi[k]) + "m\x1b[30m" + (dot ? " " : "  ") +
             (dot ? std::string(1, sym) : std::string()) + "\x1b[0m";
    }
    return std::string(" ") + sym;
  };
  std::printf("%s: %dx%d, %d colours, %s\n", a.show.c_str(), size, size, puzzle::levelColours(level),
              proved ? "valid, exactly one solution" : v.text);
  for (int r = 0; r < size; ++r) {
    std::string left, right;
    for (int c = 0; c < size; ++c) {
      left += cellText(r * size + c, true);
      right += cellText(r * size + c, false);
    }
    std::printf("%s   %s\n", left.c_str(), right.c_str());
  }
  // The deductions and measures are run on proved levels alone.
  if (proved) {
    puzzle::Deduction d = puzzle::deduce(puzzle::levelPuzzle(level));
    std::printf("self-touches %d, difficulty %ld, grade %.2f (%s)\n",
                puzzle::countSelfTouches(level), puzzle::levelDifficulty(level),
                puzzle::humanGrade(d), d.solved() ? puzzle::techniqueName(d.technique) : "not finished");
  }
  return proved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    // Takes the argument after the option. i is captured by reference, so the loop moves past the
    // value as well; an option at the end of the line prints the usage and exits with 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    // --seed is read as hexadecimal, with or without 0x. A --jobs value that is not a number
    // becomes 0, which means one thread per hardware thread.
    if (s == "--out") a.out = value();
    else if (s == "--seed") a.seed = std::strtoull(value().c_str(), nullptr, 16), a.seedGiven = true;
    else if (s == "--jobs") a.jobs = std::atoi(value().c_str());
    else if (s == "--all") a.all = true;
    else if (s == "--row") a.row = value();
    else if (s == "--regenerate") a.regenerate = true;
    else if (s == "--verify") a.verify = value();
    else if (s == "--no-unique") a.unique = false;
    else if (s == "--show") a.show = value();
    else {
      usage();
      return 2;
    }
  }
  // The first mode that matches wins when several are given: show, verify, regenerate, then
  // generate. In runGenerate, --all likewise outranks --row.
  if (!a.show.empty()) return runShow(a);
  if (!a.verify.empty()) return runVerify(a);
  if (a.regenerate) return runRegenerate(a);
  if (a.all || !a.row.empty()) return runGenerate(a);
  usage();
  return 2;
}
