// Uniqueness of a level through an external SAT solver, for comparison with our own solver.
//
// The CNF is the usual one for these boards: a colour variable per cell and colour (exactly one
// per cell, dots fixed), an edge variable per pair of neighbours (a dot has exactly one edge,
// every other cell exactly two), and an edge forces equal colours at its ends. It admits
// closed loops away from the dots, so loops found in a model are forbidden one by one and the
// solver is run again; then the solution is blocked and a second one is looked for.
#pragma once

#include <string>

#include "puzzle/Level.h"

namespace satcompare {

struct SatRun {
  bool ok = false;        // the external solver ran and answered every call
  int solutions = 0;      // 0, 1 or 2 (loop-free solutions found)
  int calls = 0;          // solver runs, loop cuts included
  double solverSeconds = 0;  // time the solver reported for itself, summed over the calls
  double wallSeconds = 0;    // wall time of the runs, process start-up included
};

// solver: "minisat" or "cadical" (found on PATH). workDir holds the temporary files.
SatRun satUniqueness(const puzzle::Puzzle& puzzle, const std::string& solver,
                     const std::string& workDir);

// Wall time of one solver run on a trivial formula: the process start-up to subtract.
double startupSeconds(const std::string& solver, const std::string& workDir);

}  // namespace satcompare
