// The level catalogue: level index -> board size, colour count and the level file's asset path.
// A fixed table shared by the game and the level generator, so both agree on every file name.
#pragma once

namespace puzzle {

constexpr int kLevelCount = 2250;
constexpr int kCatalogRows = 31;

// The level index space in five groups of 450, in this order; saved progress refers to them.
enum Group : int { kGroupEasy = 0, kGroupNormal, kGroupHard, kGroupMaster, kGroupExtra };
constexpr int kGroupSize = 450;
constexpr int kGroupCount = kLevelCount / kGroupSize;
constexpr int groupFirst(int group) { return group * kGroupSize; }
constexpr int groupLast(int group) { return groupFirst(group) + kGroupSize - 1; }

struct CatalogRow {
  int first;           // first level index of the row
  int count;           // levels in the row
  int size;            // board side in cells
  int colours;         // colour count of every level in the row
  const char* folder;  // "5-4": the folder under data/
};

struct CatalogEntry {
  int row;        // catalogue row, 0..kCatalogRows-1
  int number;     // file number inside the row (index - first)
  int size;
  int colours;
  const char* folder;
  char path[32];  // "data/5-4/flow5_4_000.dat", relative to the assets
};

const CatalogRow& catalogRow(int row);

// Row holding a level index, or -1 outside 0..kLevelCount-1.
int catalogRowOf(int probIdx);

// Fills entry for a level index; false (entry untouched) outside 0..kLevelCount-1.
bool catalogEntry(int probIdx, CatalogEntry& entry);

}  // namespace puzzle
