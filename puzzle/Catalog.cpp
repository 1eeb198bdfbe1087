/*
 * Maps a level index to its board and asset path through a fixed table of index ranges.
 * catalogRowOf finds the row, and catalogEntry builds on it to number the file within that row and
 * format its path.
 */
#include "puzzle/Catalog.h"

#include <cstdio>

namespace puzzle {

namespace {

// Rows must stay ascending and without gaps: each `first` is the previous first + count, and the
// last row ends at 1800 + 450 = kLevelCount.
const CatalogRow kRows[kCatalogRows] = {
    {0, 30, 5, 4, "5-4"},        {30, 60, 5, 5, "5-5"},       {90, 60, 5, 6, "5-6"},
    {150, 30, 6, 5, "6-5"},      {180, 60, 6, 6, "6-6"},      {240, 60, 6, 7, "6-7"},
    {300, 30, 7, 6, "7-6"},      {330, 60, 7, 7, "7-7"},      {390, 60, 7, 8, "7-8"},
    {450, 30, 8, 7, "8-7"},      {480, 60, 8, 8, "8-8"},      {540, 60, 8, 9, "8-9"},
    {600, 30, 9, 8, "9-8"},      {630, 60, 9, 9, "9-9"},      {690, 60, 9, 10, "9-10"},
    {750, 30, 10, 9, "10-9"},    {780, 60, 10, 10, "10-10"},  {840, 60, 10, 11, "10-11"},
    {900, 30, 11, 10, "11-10"},  {930, 60, 11, 11, "11-11"},  {990, 60, 11, 12, "11-12"},
    {1050, 30, 12, 11, "12-11"}, {1080, 60, 12, 12, "12-12"}, {1140, 210, 12, 13, "12-13"},
    {1350, 30, 13, 12, "13-12"}, {1380, 60, 13, 13, "13-13"}, {1440, 60, 13, 14, "13-14"},
    {1500, 30, 14, 13, "14-13"}, {1530, 60, 14, 14, "14-14"}, {1590, 210, 14, 15, "14-15"},
    {1800, 450, 14, 16, "14-16"},
};

}  // namespace

// Unchecked: `row` must be within 0..kCatalogRows-1.
const CatalogRow& catalogRow(int row) { return kRows[row]; }

int catalogRowOf(int probIdx) {
  if (probIdx < 0 || probIdx >= kLevelCount) return -1;
  // Comparing row ends is enough because the rows are contiguous: 95 is past 30 and 90 but below
  // 150, giving row 2.
  for (int r = 0; r < kCatalogRows; ++r)
    if (probIdx < kRows[r].first + kRows[r].count) return r;
  return -1;
}

bool catalogEntry(int probIdx, CatalogEntry& entry) {
  int r = catalogRowOf(probIdx);
  if (r < 0) return false;
  const CatalogRow& row = kRows[r];
  entry.row = r;
  entry.number = probIdx - row.first;
  entry.size = row.size;
  entry.colours = row.colours;
  entry.folder = row.folder;
  // Index 95 becomes number 5 and "data/5-6/flow5_6_005.dat".
  std::snprintf(entry.path, sizeof entry.path, "data/%s/flow%d_%d_%.3d.dat", row.folder, row.size,
                row.colours, entry.number);
  return true;
}

}  // namespace puzzle
