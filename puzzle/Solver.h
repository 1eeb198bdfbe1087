// Exact solver for flow boards: every pair of dots joined by a simple path of its colour, every
// cell covered. Counts solutions up to a limit, which is how uniqueness is proved.
#pragma once

#include <cstdint>

#include "puzzle/Level.h"

namespace puzzle {

struct SolveOptions {
  int limit = 2;                     // stop once this many solutions are found
  long nodeBudget = 0;               // give up after this many search nodes; 0 = never
  int8_t* firstSolution = nullptr;   // size*size colours of the first solution found
};

struct SolveResult {
  int solutions = 0;     // solutions found, at most limit
  bool complete = true;  // false when the budget ran out before the count was settled
  long nodes = 0;        // search nodes visited
  long branches = 0;     // nodes where more than one move had to be tried
};

SolveResult solve(const Puzzle& puzzle, const SolveOptions& options = SolveOptions());

}  // namespace puzzle
