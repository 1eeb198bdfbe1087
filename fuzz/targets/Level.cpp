// Level files: any bytes, read as a board of the size their length gives, judged the way the
// game and levelgen --show judge them (the proof cut short at the generator's smaller budget, so
// one input stays quick).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "puzzle/Generator.h"
#include "puzzle/Level.h"
#include "puzzle/Solver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int side = int(std::lround(std::sqrt(double(size) / 2)));
  for (int n = side - 1; n <= side + 1; ++n) {
    if (n < puzzle::kMinSize || n > puzzle::kMaxSize) continue;
    // The game's check: exact colour count for a catalogue row, no proof.
    for (int colours = 1; colours <= puzzle::kMaxColours; colours += 5)
      puzzle::validateLevel(data, size, n, colours, puzzle::kExactColours);
    puzzle::Validation v = puzzle::validateLevel(data, size, n, puzzle::kMaxColours);
    puzzle::Level level;
    bool read = puzzle::readLevel(data, size, n, level);
    if (!v.ok()) continue;
    if (!read) __builtin_trap();  // validated yet unreadable
    puzzle::SolveOptions options;
    options.nodeBudget = puzzle::GeneratorOptions().proofBudget;
    puzzle::SolveResult r = puzzle::solve(puzzle::levelPuzzle(level), options);
    // The stored solution is a solution: a finished search must find one.
    if (r.complete && r.solutions == 0) __builtin_trap();
    puzzle::countSelfTouches(level);
    puzzle::canonicalKey(puzzle::levelPuzzle(level));
  }
  return 0;
}
