// The shipped pack: every file's format, the manifest, reproduction from seeds. Uniqueness of
// every level is puzzle_pack_full_test (label "pack"; a few seconds on two cores, so it is part
// of the default run as well).
#include <cmath>
#include <thread>

#include "puzzle/Deduction.h"
#include "tests/puzzle/PackCheck.h"

namespace {

std::vector<int> sample() {
  std::vector<int> s;
  for (int r = 0; r < puzzle::kCatalogRows; ++r) {
    const puzzle::CatalogRow& row = puzzle::catalogRow(r);
    s.push_back(row.first);
    s.push_back(row.first + row.count - 1);  // the hardest of the row
  }
  for (int i = 7; i < puzzle::kLevelCount; i += 23) s.push_back(i);
  return s;
}

TEST(Pack, EveryFileHasTheFormatOfItsRow) {
  for (int i = 0; i < puzzle::kLevelCount; ++i) {
    std::string problem = packcheck::problemOf(i, false);
    EXPECT_TRUE(problem.empty()) << problem;
  }
}

TEST(Pack, ManifestMatchesTheFilesAndOrdersEachRow) {
  levelgen::Manifest m = packcheck::manifest();
  ASSERT_EQ(m.entries.size(), size_t(puzzle::kLevelCount));
  for (int i = 0; i < puzzle::kLevelCount; ++i) {
    const levelgen::ManifestEntry& e = m.entries[size_t(i)];
    ASSERT_FALSE(e.path.empty()) << "level " << i << " missing from the manifest";
    EXPECT_EQ(levelgen::checksum(packcheck::levelBytes(i)), e.checksum) << e.path;
    int row = puzzle::catalogRowOf(i);
    if (i > puzzle::catalogRow(row).first) {
      EXPECT_LE(m.entries[size_t(i - 1)].difficulty, e.difficulty) << e.path << " is out of order";
    }
  }
}

TEST(Pack, SampleRegeneratesByteForByteFromItsSeed) {
  levelgen::Manifest m = packcheck::manifest();
  puzzle::GeneratorOptions options;
  // Small and mid boards regenerate quickly; one board of the extra group shows the big case.
  for (int i : {0, 45, 160, 333, 470, 610, 800, 1800}) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(levelgen::regenerate(i, m.entries[size_t(i)].seed, options, bytes)) << i;
    EXPECT_EQ(bytes, packcheck::levelBytes(i)) << m.entries[size_t(i)].path;
  }
}

TEST(Pack, DifficultyInTheManifestIsTheMeasuredOne) {
  levelgen::Manifest m = packcheck::manifest();
  for (int i : sample()) {
    std::vector<uint8_t> bytes = packcheck::levelBytes(i);
    puzzle::CatalogEntry e;
    puzzle::catalogEntry(i, e);
    puzzle::Level level;
    ASSERT_TRUE(puzzle::readLevel(bytes.data(), bytes.size(), e.size, level)) << e.path;
    EXPECT_EQ(puzzle::levelDifficulty(level), m.entries[size_t(i)].difficulty) << e.path;
  }
}

TEST(Pack, EveryRowOpensWithDeductionsAloneAndGrowsHarder) {
  std::vector<puzzle::Deduction> all(puzzle::kLevelCount);
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  levelgen::parallelFor(puzzle::kLevelCount, int(threads), [&](int i) {
    std::vector<uint8_t> bytes = packcheck::levelBytes(i);
    puzzle::CatalogEntry e;
    puzzle::catalogEntry(i, e);
    puzzle::Level level;
    if (puzzle::readLevel(bytes.data(), bytes.size(), e.size, level))
      all[size_t(i)] = puzzle::deduce(puzzle::levelPuzzle(level));
  });
  for (int r = 0; r < puzzle::kCatalogRows; ++r) {
    const puzzle::CatalogRow& row = puzzle::catalogRow(r);
    std::vector<puzzle::Deduction> levels(all.begin() + row.first,
                                          all.begin() + row.first + row.count);
    levelgen::RowFigures f = levelgen::rowFigures(levels);
    EXPECT_FALSE(f.contradiction) << row.folder;
    EXPECT_EQ(f.firstSolved, levelgen::kGentleStart) << row.folder;
    EXPECT_GE(f.correlation, levelgen::kMinCorrelation) << row.folder;
  }
}

struct CorrelationCase {
  const char* what;
  std::vector<long> values;
  double expected;
};

TEST(Pack, RankCorrelationOfPositionAndGrade) {
  const CorrelationCase cases[] = {
      {"rising", {1, 5, 9, 30}, 1.0},
      {"falling", {4, 3, 2, 1}, -1.0},
      {"ranks, not sizes", {0, 1000, 1001, 1000000}, 1.0},
      {"no spread", {7, 7, 7}, 0.0},
      {"one value", {3}, 0.0},
      // Ties share their mean rank: ranks 0.5 0.5 2.5 2.5 against 0 1 2 3.
      {"two tied halves", {0, 0, 1, 1}, 4 / std::sqrt(20.0)},
      {"hardest first", {9, 0, 1, 2, 3}, 0.0},
  };
  for (const CorrelationCase& c : cases)
    EXPECT_NEAR(levelgen::rankCorrelation(c.values), c.expected, 1e-9) << c.what;
}

TEST(Pack, GentleRowNeedsItsFirstLevelsSolvedAndARisingGrade) {
  auto level = [](int undecided, int lookahead) {
    puzzle::Deduction d;
    d.cells = 25;
    d.undecided = undecided;
    d.lookahead = lookahead;
    return d;
  };
  std::vector<puzzle::Deduction> row;
  for (int i = 0; i < 5; ++i) row.push_back(level(0, i));
  for (int i = 0; i < 5; ++i) row.push_back(level(3 + i, 0));
  levelgen::RowFigures f = levelgen::rowFigures(row);
  EXPECT_EQ(f.firstSolved, 5);
  EXPECT_EQ(f.solved, 5);
  EXPECT_NEAR(f.correlation, 1.0, 1e-9);
  EXPECT_NEAR(f.maxUndecided, 7 / 25.0, 1e-9);
  EXPECT_TRUE(levelgen::rowIsGentle(f));

  std::vector<puzzle::Deduction> late = row;
  std::swap(late[4], late[5]);  // an unsolved level among the first five
  EXPECT_EQ(levelgen::rowFigures(late).firstSolved, 4);
  EXPECT_FALSE(levelgen::rowIsGentle(levelgen::rowFigures(late)));

  std::vector<puzzle::Deduction> flat(10, level(0, 0));  // all alike: nothing rises
  EXPECT_FALSE(levelgen::rowIsGentle(levelgen::rowFigures(flat)));

  std::vector<puzzle::Deduction> broken = row;
  broken[9].contradiction = true;
  EXPECT_FALSE(levelgen::rowIsGentle(levelgen::rowFigures(broken)));
}

}  // namespace
