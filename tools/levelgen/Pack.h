// Building and checking the level pack: one catalogue row at a time, in parallel, reproducibly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
// to symmetry) skipped, the row sorted from easiest to hardest. Fills the row's manifest
// entries and returns the file images in catalogue order.
bool generateRow(int row, uint64_t master, int jobs, const puzzle::GeneratorOptions& options,
                 std::vector<std::vector<uint8_t>>& files, std::vector<ManifestEntry>& entries,
                 const Progress& progress, std::string& error);

// Rebuilds one file from its recorded seed.
bool regenerate(int probIdx, uint64_t seed, const puzzle::GeneratorOptions& options,
                std::vector<uint8_t>& bytes);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

// Runs body(i) for i in [0, count) on `jobs` threads.
void parallelFor(int count, int jobs, const std::function<void(int)>& body);

}  // namespace levelgen
