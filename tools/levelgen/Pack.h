// Building and checking the level pack: one catalogue row at a time, in parallel, reproducibly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "puzzle/Catalog.h"
#include "puzzle/Deduction.h"
#include "puzzle/Generator.h"

namespace levelgen {

struct ManifestEntry {
  std::string path;  // "data/5-4/flow5_4_000.dat"
  uint64_t seed = 0;
  long difficulty = 0;
  int selfTouches = 0;
  uint64_t checksum = 0;  // FNV-1a of the file
};

struct Manifest {
  uint64_t masterSeed = 0;
  uint64_t rowSeed[31] = {};  // seed each catalogue row was generated from (0: not recorded)
  std::vector<ManifestEntry> entries;  // catalogue order; empty path = not generated
};

// The seed of the j-th candidate of a catalogue row.
uint64_t candidateSeed(uint64_t master, int row, int j);

uint64_t checksum(const std::vector<uint8_t>& bytes);

bool loadManifest(const std::string& file, Manifest& manifest, std::string& error);
bool saveManifest(const std::string& file, const Manifest& manifest);

// Progress callback: levels done, levels in the job.
using Progress = std::function<void(int done, int total)>;

// The generator's options for one candidate of a catalogue row. Every board must be one the
// deduction solver finishes; the seed alone picks the highest technique it searches with and
// the band of the board the plain rules should leave open, so a file regenerates from its seed.
puzzle::GeneratorOptions candidateOptions(const puzzle::CatalogRow& row, uint64_t seed);

// Generates catalogue row `row` from the master seed: candidates in seed order, duplicates (up
// to symmetry) skipped, until a pool of poolFactorPercent of the row is made; from it a quarter
// of boards the plain rules finish, then levels whose plain open share and grade climb evenly
// to the pool's hardest, sorted from easiest to hardest, then put in playOrder. Fills the row's
// manifest entries and returns the file images in catalogue order.
bool generateRow(int row, uint64_t master, int jobs, std::vector<std::vector<uint8_t>>& files,
                 std::vector<ManifestEntry>& entries, const Progress& progress,
                 std::string& error);

// Rebuilds one file from its recorded seed.
bool regenerate(int probIdx, uint64_t seed, std::vector<uint8_t>& bytes);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

// Rank correlation (Spearman; ties share their mean rank) between the position in the list and
// the value; 0 when either side has no spread.
double rankCorrelation(const std::vector<long>& values);

// How a row reads to a player. Each level is measured twice: by the deduction solver with every
// technique (its grade, puzzle::humanGrade) and by the plain rules alone (the share of the board
// they leave open).
struct RowFigures {
  int levels = 0;
  int finished = 0;          // levels the deduction solver finishes
  double worstOpen = 0;      // largest undecided share of a level it does not finish
  double tenthGrade[10] = {};  // mean grade of each tenth of the row
  double tenthPlain[10] = {};  // mean share the plain rules leave open, per tenth
  double plainFirstThird = 0;  // the same over the first third of the row
  double plainRise = 0;        // largest rise of tenthPlain from one tenth to the next
  double gradeRise = 0;        // largest rise of tenthGrade from one tenth to the next
  double correlation = 0;      // of position and grade
  bool contradiction = false;  // some level sent the deductions into a dead end
};

constexpr double kFirstTenthGrade = 2.0; // the first tenth is solved by the plain rules
// A tenth may grade this much above the one before: less than two levels of the ladder (corridor
// is rarely the hardest move a board needs, so regions to chain is the usual next step).
constexpr double kMaxGradeRise = 2.0;
// Position and grade must rise together at least this much, unless the row is flat: on the
// smallest boards nearly every board is a glance board.
constexpr double kMinCorrelation = 0.5;
constexpr double kFlatRow = 0.5;  // a row whose tenths' grades spread less than this is flat
// Goals shown beside the figures: the deduction solver finishes this share of a row and the
// rest leave at most kMaxOpen of their cells open; the plain rules' open share rises slowly.
constexpr double kMinFinished = 0.9, kMaxOpen = 0.1;
constexpr double kGoalPlainRise = 0.15, kGoalPlainFirstThird = 0.2, kGoalCorrelation = 0.8;
// Candidates made per level of a row, in percent, by catalogue row: three times the row where
// candidates are cheap or the grades needed the choice to spread without a gap, less where each
// candidate costs seconds (the 12x12 and 14x14 rows).
int poolFactorPercent(int row);

RowFigures rowFigures(const std::vector<puzzle::Deduction>& full,
                      const std::vector<puzzle::Deduction>& plain);
// A row that opens with the plain rules and rises without a cliff.
bool rowIsGentle(const RowFigures& f);
// Whether the row meets the plain-rule and correlation goals as well.
bool rowMeetsGoals(const RowFigures& f);

// The order a row is played in, from each level's measures in order of difficulty (`full` with
// every technique, `plain` with the plain rules alone): result[k] is the level played k-th. Where
// the share the plain rules leave open rises by more than kGoalPlainRise from one tenth to the
// next, boards are exchanged between tenths until the worst rise stops falling, the first tenth
// and each tenth's order of difficulty kept; the new order is taken only if it lowers the rise
// and keeps the row gentle, its first third and its correlation within their goals. Otherwise
// the order of difficulty (0, 1, 2 ...).
std::vector<int> playOrder(const std::vector<puzzle::Deduction>& full,
                           const std::vector<puzzle::Deduction>& plain);

// Runs body(i) for i in [0, count) on `jobs` threads.
void parallelFor(int count, int jobs, const std::function<void(int)>& body);

}  // namespace levelgen
