/*
 * Checks how a level index maps to a data file, board size and colour count. Known indices at the
 * row edges pin the paths, indices outside the range must be refused, and a walk over the whole
 * table shows that its rows join up without gaps.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "puzzle/Catalog.h"

namespace {

struct PathCase {
  int index;
  const char* path;
  int size, colours;
};

TEST(Catalog, RowEdgesGiveTheFileTheGameOpens) {
  // File numbers restart with each row: index 29 is the last of the first row's 30 levels, and
  // index 30 opens 5-5 at 000 again.
  const PathCase cases[] = {
      {0, "data/5-4/flow5_4_000.dat", 5, 4},
      {29, "data/5-4/flow5_4_029.dat", 5, 4},
      {30, "data/5-5/flow5_5_000.dat", 5, 5},
      {749, "data/9-10/flow9_10_059.dat", 9, 10},
      {750, "data/10-9/flow10_9_000.dat", 10, 9},
      {1140, "data/12-13/flow12_13_000.dat", 12, 13},
      {1349, "data/12-13/flow12_13_209.dat", 12, 13},
      {1799, "data/14-15/flow14_15_209.dat", 14, 15},
      {2249, "data/14-16/flow14_16_449.dat", 14, 16},
  };
  for (const PathCase& c : cases) {
    puzzle::CatalogEntry e;
    ASSERT_TRUE(puzzle::catalogEntry(c.index, e)) << c.index;
    EXPECT_STREQ(e.path, c.path) << c.index;
    EXPECT_EQ(e.size, c.size) << c.index;
    EXPECT_EQ(e.colours, c.colours) << c.index;
  }
}

TEST(Catalog, IndicesOutsideThePackMatchNothing) {
  for (int index : {-1, 2250, 30000}) {
    puzzle::CatalogEntry e;
    // Filling the entry with 0x5a bytes first makes any write by the failed lookup show up in
    // size.
    std::memset(&e, 0x5a, sizeof e);
    EXPECT_FALSE(puzzle::catalogEntry(index, e)) << index;
    EXPECT_EQ(e.size, 0x5a5a5a5a) << "entry must stay untouched for " << index;
    EXPECT_EQ(puzzle::catalogRowOf(index), -1);
  }
}

TEST(Catalog, RowsTileTheLevelRangeAndFitTheirBoards) {
  int next = 0;
  for (int r = 0; r < puzzle::kCatalogRows; ++r) {
    const puzzle::CatalogRow& row = puzzle::catalogRow(r);
    // Each row must start where the one before ended, so no index falls between two rows or into
    // both.
    EXPECT_EQ(row.first, next) << row.folder;
    next += row.count;
    // Three cells per flow at least, the longest path fits a signed step byte.
    EXPECT_LE(row.colours * 3, row.size * row.size) << row.folder;
    EXPECT_LE(row.colours, 16) << row.folder;
  }
  EXPECT_EQ(next, puzzle::kLevelCount);
}

}  // namespace
