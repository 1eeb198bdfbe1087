// Building and checking the level pack: one catalogue row at a time, in parallel, reproducibly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Generates catalogue row `row` from the master seed: candidates in seed order, duplicates (up
// to symmetry) skipped, at least kGentleStart of them solved by deductions and no grade
// filling the row; the row sorted from easiest to hardest. Fills the row's manifest
// entries and returns the file images in catalogue order.
bool generateRow(int row, uint64_t master, int jobs, const puzzle::GeneratorOptions& options,
                 std::vector<std::vector<uint8_t>>& files, std::vector<ManifestEntry>& entries,
                 const Progress& progress, std::string& error);

// Rebuilds one file from its recorded seed.
bool regenerate(int probIdx, uint64_t seed, const puzzle::GeneratorOptions& options,
                std::vector<uint8_t>& bytes);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

// Rank correlation (Spearman; ties share their mean rank) between the position in the list and
// the value; 0 when either side has no spread.
double rankCorrelation(const std::vector<long>& values);

// How a row reads to a player, from the deduction solver: the grade of each level is its count
// of undecided cells, ties broken by its lookahead steps.
struct RowFigures {
  int levels = 0;
  int firstSolved = 0;   // of the first kGentleStart levels, how many it solves completely
  int solved = 0;        // of all levels
  double meanUndecided = 0, maxUndecided = 0;  // shares of the board
  double meanLookahead = 0;
  double correlation = 0;  // of position and grade
  bool contradiction = false;  // some level sent the deductions into a dead end
};

constexpr int kGentleStart = 5;      // levels at the start of a row that deductions must solve
constexpr double kMinCorrelation = 0.5;

RowFigures rowFigures(const std::vector<puzzle::Deduction>& row);
bool rowIsGentle(const RowFigures& f);

// Runs body(i) for i in [0, count) on `jobs` threads.
void parallelFor(int count, int jobs, const std::function<void(int)>& body);

}  // namespace levelgen
