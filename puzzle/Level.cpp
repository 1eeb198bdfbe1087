/*
 * Converts level images between raw bytes and Level, derives the dots and solution paths from
 * them, and checks that an image is well formed. readLevel and writeLevel test only size and
 * length, so decoded colours and steps can hold any byte value until validateLevel has passed the
 * same image. validateLevel works on the raw bytes in stages, each relying on what the earlier
 * ones rejected, and decodes a Level only for the optional solver run at the end. The functions
 * share no state.
 */
#include "puzzle/Level.h"

#include <cstdio>
#include <cstring>

#include "puzzle/Solver.h"

namespace puzzle {

bool readLevel(const uint8_t* data, size_t length, int size, Level& level) {
  // Nothing is written before this test passes, so on false the caller's level keeps its old
  // contents.
  if (size < kMinSize || size > kMaxSize || length != size_t(levelFileSize(size))) return false;
  level.size = size;
  for (int i = 0; i < size * size; ++i) {
    level.colour[i] = int8_t(data[2 * i]);
    level.step[i] = int8_t(data[2 * i + 1]);
  }
  return true;
}

size_t writeLevel(const Level& level, uint8_t* out, size_t capacity) {
  size_t need = size_t(levelFileSize(level.size));
  // A size out of range also gives 0. The smallest real level takes 8 bytes, so 0 cannot be
  // mistaken for a success.
  if (level.size < kMinSize || level.size > kMaxSize || capacity < need) return 0;
  for (int i = 0; i < level.size * level.size; ++i) {
    out[2 * i] = uint8_t(level.colour[i]);
    out[2 * i + 1] = uint8_t(level.step[i]);
  }
  return need;
}

int levelColours(const Level& level) {
  // Starting at -1 makes a board without any colour count 0. Unused indices below the top still
  // count: colours 0 and 2 alone give 3.
  int top = -1;
  for (int i = 0; i < level.size * level.size; ++i)
    if (level.colour[i] > top) top = level.colour[i];
  return top + 1;
}

Puzzle levelPuzzle(const Level& level) {
  Puzzle p;
  p.size = level.size;
  p.colours = levelColours(level);
  int last[kMaxColours];
  for (int k = 0; k < kMaxColours; ++k) last[k] = -1;
  for (int i = 0; i < level.size * level.size; ++i) {
    int k = level.colour[i];
    if (k < 0 || k >= kMaxColours) continue;
    if (level.step[i] == 0) p.dot[k][0] = int16_t(i);
    // The highest step is found in one pass, whatever order the cells come in: steps met as 0, 2,
    // 1 set the second dot twice and leave it on the cell of step 2.
    if (level.step[i] > last[k]) {
      last[k] = level.step[i];
      p.dot[k][1] = int16_t(i);
    }
  }
  return p;
}

int solutionPath(const int8_t* data, int size, int colour, int16_t* path, int capacity) {
  for (int s = 0; s < capacity; ++s) path[s] = -1;
  int length = 0;
  for (int i = 0; i < size * size; ++i) {
    const int step = data[2 * i + 1];
    // With only steps 0 and 2 present the result is 3 and path[1] stays -1. If a step is repeated,
    // the last cell in board order wins.
    if (data[2 * i] != colour || step < 0 || step >= capacity) continue;
    path[step] = int16_t(i);
    if (step + 1 > length) length = step + 1;
  }
  return length;
}

const char* faultName(LevelFault fault) {
  switch (fault) {
    case LevelFault::None: return "ok";
    case LevelFault::WrongLength: return "wrong-length";
    case LevelFault::ColourOutOfRange: return "colour-out-of-range";
    case LevelFault::TooManyColours: return "too-many-colours";
    case LevelFault::FewerColours: return "fewer-colours";
    case LevelFault::NoStart: return "no-start";
    case LevelFault::TwoStarts: return "two-starts";
    case LevelFault::StepGap: return "step-gap";
    case LevelFault::ShortFlow: return "short-flow";
    case LevelFault::NotAdjacent: return "not-adjacent";
    case LevelFault::NoSolution: return "no-solution";
    case LevelFault::SecondSolution: return "second-solution";
  }
  return "?";
}

namespace {

// All three numbers are always passed and printf ignores surplus arguments, so a format may use up
// to three %d but no other conversion. Text too long for the buffer is cut off.
Validation fail(LevelFault fault, int colour, int cell, const char* format, int a = 0, int b = 0,
                int c = 0) {
  Validation v;
  v.fault = fault;
  v.colour = colour;
  v.cell = cell;
  std::snprintf(v.text, sizeof v.text, format, a, b, c);
  return v;
}

}  // namespace

Validation validateLevel(const uint8_t* data, size_t length, int size, int colours,
                         unsigned flags) {
  if (size < kMinSize || size > kMaxSize || length != size_t(levelFileSize(size)))
    return fail(LevelFault::WrongLength, -1, -1, "wrong length: %d bytes, expected %d",
                int(length), size >= kMinSize && size <= kMaxSize ? levelFileSize(size) : 0);
  const int cells = size * size;

  int count[kMaxColours] = {}, starts[kMaxColours] = {}, top = -1;
  for (int i = 0; i < cells; ++i) {
    // The casts restore the sign: a byte of 255 reads as -1 and is rejected below, before k is
    // used as an index.
    int k = int8_t(data[2 * i]), s = int8_t(data[2 * i + 1]);
    if (k < 0 || k >= kMaxColours)
      return fail(LevelFault::ColourOutOfRange, -1, i, "cell %d: colour %d out of range 0..15", i,
                  k);
    if (k >= colours)
      return fail(LevelFault::TooManyColours, k, i, "cell %d: colour %d, but the level has %d colours",
                  i, k, colours);
    if (s < 0)
      return fail(LevelFault::StepGap, k, i, "cell %d: colour %d has negative step %d", i, k, s);
    ++count[k];
    if (s == 0) ++starts[k];
    if (k > top) top = k;
  }
  // A colour index skipped below the top one has no cells, so it is reported here as having no
  // start.
  for (int k = 0; k <= top; ++k) {
    if (starts[k] == 0)
      return fail(LevelFault::NoStart, k, -1, "colour %d has no start dot (step 0)", k);
    if (starts[k] > 1)
      return fail(LevelFault::TwoStarts, k, -1, "colour %d has %d start dots (step 0)", k,
                  starts[k]);
    if (count[k] == 1)
      return fail(LevelFault::ShortFlow, k, -1, "colour %d covers a single cell", k);
  }
  if ((flags & kExactColours) && top + 1 != colours)
    return fail(LevelFault::FewerColours, -1, -1, "%d colours, expected %d", top + 1, colours);

  // Place every cell at its step; a repeat or a step past the colour's cell count is a gap.
  int16_t at[kMaxColours][kMaxCells];
  for (int k = 0; k <= top; ++k)
    for (int s = 0; s < count[k]; ++s) at[k][s] = -1;
  for (int i = 0; i < cells; ++i) {
    int k = int8_t(data[2 * i]), s = int8_t(data[2 * i + 1]);
    // This test must precede the read of at[k][s], because only the first count[k] entries were
    // set. Together with the repeat test it proves that no step is missing: count[k] different
    // steps below count[k] fill every place, so the next loop never meets -1.
    if (s >= count[k])
      return fail(LevelFault::StepGap, k, i, "colour %d: step %d beyond its %d cells (a gap)", k, s,
                  count[k]);
    if (at[k][s] >= 0)
      return fail(LevelFault::StepGap, k, i, "colour %d: step %d repeated at cell %d", k, s, i);
    at[k][s] = int16_t(i);
  }
  for (int k = 0; k <= top; ++k)
    for (int s = 1; s < count[k]; ++s) {
      int a = at[k][s - 1], b = at[k][s];
      // Rows and columns are compared because neighbouring indices can lie on different rows: at
      // size 5, cells 4 and 5 give dr -1 and dc 4, a sum of 17, not 1.
      int dr = a / size - b / size, dc = a % size - b % size;
      if (dr * dr + dc * dc != 1)
        return fail(LevelFault::NotAdjacent, k, b, "colour %d: steps %d and %d are not neighbours", k,
                    s - 1, s);
    }

  if (flags & kCheckUnique) {
    Level level;
    // The result can be ignored, since the same size and length test passed at the top.
    readLevel(data, length, size, level);
    SolveResult r = solve(levelPuzzle(level));
    if (r.solutions == 0)
      return fail(LevelFault::NoSolution, -1, -1, "the dots cannot be joined");
    if (r.solutions > 1)
      return fail(LevelFault::SecondSolution, -1, -1, "the dots allow a second solution");
  }
  return Validation{};
}

}  // namespace puzzle
