// The shipped pack: every file's format, the manifest, reproduction from seeds. Uniqueness of
// every level is puzzle_pack_full_test (label "pack"; a few seconds on two cores, so it is part
// of the default run as well).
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

}  // namespace
