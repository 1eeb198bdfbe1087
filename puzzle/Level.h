// Level files: N*N cells in row-major order, two signed bytes per cell (colour, step along the
// colour's solution path), no header. Step 0 and the highest step of a colour are its two dots.
#pragma once

#include <cstddef>
#include <cstdint>

namespace puzzle {

constexpr int kMinSize = 2;
constexpr int kMaxSize = 14;
constexpr int kMaxCells = kMaxSize * kMaxSize;
constexpr int kMaxColours = 16;

struct Level {
  int size = 0;
  int8_t colour[kMaxCells] = {};
  int8_t step[kMaxCells] = {};
};

// A board as the player sees it: the two dots of each colour (cell = row * size + column).
struct Puzzle {
  int size = 0;
  int colours = 0;
  int16_t dot[kMaxColours][2] = {};
};

inline int levelFileSize(int size) { return size * size * 2; }

// Decodes without judging the contents; false when the length does not fit the size.
bool readLevel(const uint8_t* data, size_t length, int size, Level& level);

// Writes levelFileSize(level.size) bytes; returns that count, or 0 when capacity is too small.
size_t writeLevel(const Level& level, uint8_t* out, size_t capacity);

// Colours used (highest colour index + 1); meaningful for a valid level.
int levelColours(const Level& level);

// The dots of a valid level: step 0 first, the highest step second.
Puzzle levelPuzzle(const Level& level);

// One colour's solution path out of a level file image (two signed bytes per cell):
// path[s] = the cell of step s. Steps outside 0 .. capacity - 1 are skipped, so a damaged file
// never writes past the array, and a step without a cell stays -1. Returns the length filled,
// 1 + the highest step written (0 when the colour has no cell). Uses no heap.
int solutionPath(const int8_t* data, int size, int colour, int16_t* path, int capacity);

enum class LevelFault {
  None,
  WrongLength,      // not size*size*2 bytes
  ColourOutOfRange, // a colour byte outside 0..15
  TooManyColours,   // a colour index beyond the catalogue row's count
  FewerColours,     // fewer colours than the row (only with kExactColours)
  NoStart,          // a colour (below the highest used) with no step-0 cell
  TwoStarts,        // a colour with more than one step-0 cell
  StepGap,          // a negative, repeated or missing step number
  ShortFlow,        // a colour of a single cell: its two dots would coincide
  NotAdjacent,      // consecutive steps that are not orthogonal neighbours
  NoSolution,       // the dots cannot be joined (cannot happen for a well-formed file)
  SecondSolution,   // the dots admit another solution (only with kCheckUnique)
};

enum ValidateFlags : unsigned {
  kExactColours = 1u << 0,  // the level must use exactly the expected colour count
  kCheckUnique = 1u << 1,   // prove that the stored solution is the only one
};

struct Validation {
  LevelFault fault = LevelFault::None;
  int colour = -1;  // colour concerned, -1 if none
  int cell = -1;    // cell concerned, -1 if none
  char text[96] = "ok";
  bool ok() const { return fault == LevelFault::None; }
};

// Checks a level file image for a board of the given size whose catalogue row has `colours`
// colours. Uses no heap unless kCheckUnique is set.
Validation validateLevel(const uint8_t* data, size_t length, int size, int colours,
                         unsigned flags = 0);

const char* faultName(LevelFault fault);

}  // namespace puzzle
