// Level generator: a random cover of the board by non-touching paths, kept only when the solver
// proves its dots have exactly one solution. Deterministic from the seed.
#pragma once

#include <cstdint>

#include "puzzle/Deduction.h"
#include "puzzle/Level.h"

namespace puzzle {

struct GeneratorOptions {
  int minFlowLength = 3;        // cells per flow, dots included
  long proofBudget = 600;       // solver nodes allowed for the uniqueness proof of a cover taken
                                // as it comes: most covers have many solutions, and a search
                                // that finds the second one late is cut short
  // A cover the deductions finish has few solutions left to tell apart, so its proof may search
  // longer; levelgen --verify and --show prove every shipped board within this.
  long reasonedProofBudget = 200000;
  int maxAttempts = 5000;       // covers tried before giving up on the seed
  int touchFreeAttempts = 2000; // after this many, covers whose flows touch themselves are allowed
  // Boards a player can reason through: for the first reasonableAttempts covers, a cover is kept
  // only when the deduction solver finishes it with techniques up to searchTechnique, and for
  // the first plainAttempts only when the plain rules alone leave between plainMin and
  // plainTarget of the cells open. Later covers are kept as they come, so a seed always ends in
  // a board.
  bool reasonable = false;
  int reasonableAttempts = 0;
  int searchTechnique = kTwoStep;
  double plainMin = 0.0;
  double plainTarget = 1.0;
  int plainAttempts = 0;
};

struct GeneratedLevel {
  Level level;
  Puzzle puzzle;
  int attempts = 0;     // covers tried, this one included
  int selfTouches = 0;  // neighbouring, non-consecutive cell pairs of one flow
  long proofNodes = 0;  // solver nodes of the uniqueness proof
  Deduction deduction;  // how far a player's deductions get
  Deduction plain;      // how far the plain rules alone get
  long difficulty = 0;
};

// False when no uniquely solvable board was found within maxAttempts.
bool generateLevel(int size, int colours, uint64_t seed, GeneratedLevel& out,
                   const GeneratorOptions& options = GeneratorOptions());

// Count of neighbouring cell pairs of one colour that are not consecutive along its path.
int countSelfTouches(const Level& level);

// True when some 2x2 block of the solution is a single colour.
bool hasSquareBlock(const Level& level);

// Difficulty of a uniquely solvable level as a player meets it: its human grade (which
// dominates), then how much of the board was still open when its hardest technique was first
// needed (all that is left to reason out from there), then the branch points of the exact proof
// and how winding the flows are.
long levelDifficulty(const Level& level);

// The player's grade of a level, humanGrade in thousandths.
long deductionGrade(const Deduction& deduction);

// Difficulty from its parts; the grade is difficulty / kGradeScale.
constexpr long kGradeScale = 1000000000;
long difficultyOf(const Deduction& deduction, long branches, int turns);

// The same board up to rotation, reflection and colour names gives the same key.
uint64_t canonicalKey(const Puzzle& puzzle);

}  // namespace puzzle
