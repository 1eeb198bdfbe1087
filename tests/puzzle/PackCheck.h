// Checks of the shipped level pack under assets/data, shared by the sampled and full tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/Catalog.h"
#include "puzzle/Generator.h"
#include "puzzle/Level.h"
#include "tools/levelgen/Pack.h"

namespace packcheck {

inline std::string assets() { return std::string(TESSALIN_SOURCE_DIR) + "/assets"; }

inline std::vector<uint8_t> levelBytes(int index) {
  puzzle::CatalogEntry e;
  puzzle::catalogEntry(index, e);
  std::vector<uint8_t> bytes;
  levelgen::readFile(assets() + "/" + e.path, bytes);
  return bytes;
}

// Format, uniqueness and the no-2x2 rule for one shipped level; empty when all hold.
inline std::string problemOf(int index, bool unique) {
  puzzle::CatalogEntry e;
  puzzle::catalogEntry(index, e);
  std::vector<uint8_t> bytes = levelBytes(index);
  puzzle::Validation v = puzzle::validateLevel(
      bytes.data(), bytes.size(), e.size, e.colours,
      puzzle::kExactColours | (unique ? puzzle::kCheckUnique : 0u));
  if (!v.ok()) return std::string(e.path) + ": " + v.text;
  puzzle::Level level;
  puzzle::readLevel(bytes.data(), bytes.size(), e.size, level);
  if (puzzle::hasSquareBlock(level)) return std::string(e.path) + ": 2x2 block of one colour";
  return "";
}

inline levelgen::Manifest manifest() {
  levelgen::Manifest m;
  std::string error;
  EXPECT_TRUE(levelgen::loadManifest(assets() + "/data/manifest.txt", m, error)) << error;
  return m;
}

}  // namespace packcheck
