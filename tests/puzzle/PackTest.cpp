// The shipped pack: every file's format, the manifest, reproduction from seeds. Uniqueness of
// every level is puzzle_pack_full_test (label "pack"; a few seconds on two cores, so it is part
// of the default run as well).
#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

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

TEST(Pack, ManifestMatchesTheFilesAndOrdersEachTenth) {
  levelgen::Manifest m = packcheck::manifest();
  ASSERT_EQ(m.entries.size(), size_t(puzzle::kLevelCount));
  for (int i = 0; i < puzzle::kLevelCount; ++i) {
    const levelgen::ManifestEntry& e = m.entries[size_t(i)];
    ASSERT_FALSE(e.path.empty()) << "level " << i << " missing from the manifest";
    EXPECT_EQ(levelgen::checksum(packcheck::levelBytes(i)), e.checksum) << e.path;
    // Tenths of a row may mix boards of two tenths of difficulty; within one the order holds.
    const puzzle::CatalogRow& row = puzzle::catalogRow(puzzle::catalogRowOf(i));
    int k = i - row.first;
    if (k > 0 && k * 10 / row.count == (k - 1) * 10 / row.count) {
      EXPECT_LE(m.entries[size_t(i - 1)].difficulty, e.difficulty) << e.path << " is out of order";
    }
  }
}

// A row measured without boards: `open` per level in order of difficulty, in hundredths of a
// board of 100 cells, 0 being a board the plain rules finish; the grade rises with the position.
std::vector<puzzle::Deduction> measured(const std::vector<int>& open, bool plainRules) {
  std::vector<puzzle::Deduction> row;
  for (size_t i = 0; i < open.size(); ++i) {
    puzzle::Deduction d;
    d.cells = 100;
    d.undecided = plainRules ? open[i] : 0;
    d.technique = open[i] == 0 ? puzzle::kGlance : puzzle::kRegions + int(i * 2 / open.size());
    d.uses[d.technique] = 1 + int(i % 4);
    row.push_back(d);
  }
  return row;
}

TEST(PlayOrder, SpreadsTheStepWhereThePlainRulesStopOverSeveralTenths) {
  struct Case {
    const char* what;
    std::vector<int> open;
    bool reordered;
  };
  std::vector<int> step(60, 0), gentle(60, 0);
  for (int i = 15; i < 60; ++i) step[size_t(i)] = 30 + (i - 15);   // 0 then 30..74: a cliff
  for (int i = 0; i < 60; ++i) gentle[size_t(i)] = i < 6 ? 0 : i;  // already rising slowly
  const Case cases[] = {
      {"a quarter finished, then a cliff", step, true},
      {"already within the goal", gentle, false},
      {"too short to mix", std::vector<int>(step.begin(), step.begin() + 19), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<puzzle::Deduction> full = measured(c.open, false), plain = measured(c.open, true);
    std::vector<int> order = levelgen::playOrder(full, plain);
    std::vector<int> sortedOrder(c.open.size());
    for (size_t i = 0; i < sortedOrder.size(); ++i) sortedOrder[i] = int(i);
    std::vector<int> seen = order;
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen, sortedOrder) << "every level once";
    if (!c.reordered) {
      EXPECT_EQ(order, sortedOrder);
      continue;
    }
    std::vector<puzzle::Deduction> f, p;
    for (int i : order) {
      f.push_back(full[size_t(i)]);
      p.push_back(plain[size_t(i)]);
    }
    levelgen::RowFigures before = levelgen::rowFigures(full, plain), after = levelgen::rowFigures(f, p);
    EXPECT_GT(before.plainRise, levelgen::kGoalPlainRise);
    EXPECT_LE(after.plainRise, levelgen::kGoalPlainRise);
    EXPECT_LT(after.plainFirstThird, levelgen::kGoalPlainFirstThird);
    EXPECT_GE(after.correlation, levelgen::kGoalCorrelation);
    EXPECT_TRUE(levelgen::rowIsGentle(after));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.open[size_t(order[size_t(i)])], 0) << "the first tenth stays plain";
    for (int t = 0; t < 10; ++t)
      EXPECT_TRUE(std::is_sorted(order.begin() + t * 6, order.begin() + t * 6 + 6)) << "tenth " << t;
  }
}

TEST(Pack, SampleRegeneratesByteForByteFromItsSeed) {
  levelgen::Manifest m = packcheck::manifest();
  // Small and mid boards regenerate quickly; one board of the extra group shows the big case.
  for (int i : {0, 45, 160, 333, 470, 610, 800, 1800}) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(levelgen::regenerate(i, m.entries[size_t(i)].seed, bytes)) << i;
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

TEST(Pack, EveryRowCanBeReasonedThroughAndRisesWithoutACliff) {
  std::vector<puzzle::Deduction> all(puzzle::kLevelCount), plain(puzzle::kLevelCount);
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  levelgen::parallelFor(puzzle::kLevelCount, int(threads), [&](int i) {
    std::vector<uint8_t> bytes = packcheck::levelBytes(i);
    puzzle::CatalogEntry e;
    puzzle::catalogEntry(i, e);
    puzzle::Level level;
    if (!puzzle::readLevel(bytes.data(), bytes.size(), e.size, level)) return;
    all[size_t(i)] = puzzle::deduce(puzzle::levelPuzzle(level));
    plain[size_t(i)] = puzzle::deduce(puzzle::levelPuzzle(level), nullptr, puzzle::kPlainRules);
  });
  for (int r = 0; r < puzzle::kCatalogRows; ++r) {
    const puzzle::CatalogRow& row = puzzle::catalogRow(r);
    auto from = size_t(row.first), to = size_t(row.first + row.count);
    levelgen::RowFigures f = levelgen::rowFigures(
        std::vector<puzzle::Deduction>(all.begin() + long(from), all.begin() + long(to)),
        std::vector<puzzle::Deduction>(plain.begin() + long(from), plain.begin() + long(to)));
    EXPECT_FALSE(f.contradiction) << row.folder;
    // Every row opens with the plain rules and rises without a cliff, and nearly all of it is
    // finished by the deduction solver, the rest left at most a tenth open.
    EXPECT_TRUE(levelgen::rowIsGentle(f))
        << row.folder << ": finished " << f.finished << ", first tenth " << f.tenthGrade[0]
        << ", rise " << f.gradeRise << ", correlation " << f.correlation;
    EXPECT_GE(f.finished, levelgen::kMinFinished * f.levels) << row.folder;
    EXPECT_LE(f.worstOpen, levelgen::kMaxOpen) << row.folder;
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

// A level of a 10x10 board solved by the given technique after that many finds, or left open.
puzzle::Deduction graded(int technique, int uses, int undecided = 0) {
  puzzle::Deduction d;
  d.cells = 100;
  d.undecided = undecided;
  d.technique = technique;
  d.uses[technique] = uses;
  return d;
}

struct RowCase {
  const char* what;
  std::vector<puzzle::Deduction> row;
  bool gentle;  // opens plain, no cliff
  bool goals;   // and nearly all finished, rising together with the position
};

// Thirty levels, five for each technique, each with more finds than the one before.
std::vector<puzzle::Deduction> rising() {
  std::vector<puzzle::Deduction> row;
  for (int i = 0; i < 30; ++i) row.push_back(graded(i / 5, 1 + i % 5));
  return row;
}

TEST(Pack, GentleRowIsFinishedOpensPlainAndHasNoCliff) {
  std::vector<puzzle::Deduction> cliff = rising();
  for (int i = 15; i < 30; ++i) cliff[size_t(i)] = graded(puzzle::kTwoStep, 3);
  std::vector<puzzle::Deduction> hardStart = rising();
  std::swap(hardStart[0], hardStart[29]);
  std::swap(hardStart[1], hardStart[28]);
  std::vector<puzzle::Deduction> twoOpen = rising(), wideOpen = rising(), broken = rising();
  twoOpen[28] = twoOpen[29] = graded(puzzle::kTwoStep, 1, 5);  // 93 % finished, 5 % open
  wideOpen[29] = graded(puzzle::kTwoStep, 1, 11);
  broken[29].contradiction = true;
  std::vector<puzzle::Deduction> fourOpen = rising();
  for (int i = 26; i < 30; ++i) fourOpen[size_t(i)] = graded(puzzle::kTwoStep, 1, 2);
  std::vector<puzzle::Deduction> up = rising(), falling(up.rbegin(), up.rend());
  std::vector<puzzle::Deduction> flat(30, graded(puzzle::kGlance, 0));
  const RowCase cases[] = {
      {"rising a technique every fifth", rising(), true, true},
      {"glance to two-step in one tenth", cliff, false, false},
      {"the hardest two first", hardStart, false, false},
      {"two of thirty a little open", twoOpen, true, true},
      {"four of thirty a little open", fourOpen, true, false},
      {"one level 11 % open", wideOpen, true, false},
      {"a contradiction", broken, false, false},
      {"falling", falling, false, false},
      {"every board a glance board", flat, true, false},
  };
  for (const RowCase& c : cases) {
    levelgen::RowFigures f = levelgen::rowFigures(c.row, c.row);
    EXPECT_EQ(levelgen::rowIsGentle(f), c.gentle) << c.what;
    EXPECT_EQ(levelgen::rowMeetsGoals(f), c.goals) << c.what;
  }
  levelgen::RowFigures f = levelgen::rowFigures(rising(), rising());
  EXPECT_NEAR(f.tenthGrade[0], 0.0, 1e-9);  // glance levels grade 0
  EXPECT_NEAR(f.tenthGrade[2], 1 + (2 / 6.0 + 3 / 7.0 + 4 / 8.0) / 3, 1e-9);
  EXPECT_GT(f.correlation, 0.95);
}

TEST(Pack, PlainRuleFiguresFollowTheRow) {
  // Plain rules finish the first half and leave 30 % then 90 % of the board open.
  std::vector<puzzle::Deduction> full = rising(), plain;
  for (int i = 0; i < 30; ++i)
    plain.push_back(graded(puzzle::kLookahead, 1, i < 15 ? 0 : i < 21 ? 30 : 90));
  levelgen::RowFigures f = levelgen::rowFigures(full, plain);
  EXPECT_NEAR(f.plainFirstThird, 0.0, 1e-9);
  EXPECT_NEAR(f.tenthPlain[5], 0.3, 1e-9);
  EXPECT_NEAR(f.tenthPlain[7], 0.9, 1e-9);
  EXPECT_NEAR(f.plainRise, 0.6, 1e-9);
  EXPECT_TRUE(levelgen::rowIsGentle(f));
  EXPECT_FALSE(levelgen::rowMeetsGoals(f));
}

}  // namespace
