/*
 * Exercises the level byte format and its validator on small in-memory boards. Fixture levels are
 * turned into bytes, read back or turned into dots, and compared with known cells. For the
 * validator, a table of edits damages copies of one good 5x5 image, and the reported fault must
 * match the edit. Separate tests cover a one-cell flow, a second solution and the wording of a
 * length error.
 */
#include <gtest/gtest.h>

#include <functional>

#include "puzzle/Level.h"
#include "tests/puzzle/Fixtures.h"

namespace {

using puzzle::LevelFault;

TEST(LevelCodec, RoundTripKeepsEveryByte) {
  puzzle::Level level = fixtures::uniqueFive();
  std::vector<uint8_t> bytes = fixtures::bytesOf(level);
  // 25 cells at two bytes each; the image carries no header, so the board size has to be passed to
  // readLevel separately.
  ASSERT_EQ(bytes.size(), 50u);
  puzzle::Level back;
  ASSERT_TRUE(puzzle::readLevel(bytes.data(), bytes.size(), 5, back));
  EXPECT_EQ(fixtures::bytesOf(back), bytes);
  // Row-major, colour byte then step byte: cell (1,1) is the start of colour 0.
  EXPECT_EQ(bytes[2 * 6], 0);
  EXPECT_EQ(bytes[2 * 6 + 1], 0);
  EXPECT_EQ(puzzle::levelColours(back), 4);
}

TEST(LevelCodec, RefusesLengthsThatDoNotFitTheBoard) {
  std::vector<uint8_t> bytes = fixtures::bytesOf(fixtures::uniqueFive());
  puzzle::Level level;
  EXPECT_FALSE(puzzle::readLevel(bytes.data(), bytes.size() - 1, 5, level));
  // A 6x6 board needs 72 bytes and a 15x15 board 450, so these 50 bytes fit neither.
  EXPECT_FALSE(puzzle::readLevel(bytes.data(), bytes.size(), 6, level));
  EXPECT_FALSE(puzzle::readLevel(bytes.data(), bytes.size(), 15, level));
  uint8_t small[10];
  // The board needs 50 bytes; a buffer of ten makes writeLevel return 0 instead of a byte count.
  EXPECT_EQ(puzzle::writeLevel(fixtures::uniqueFive(), small, sizeof small), 0u);
}

TEST(LevelCodec, DotsAreTheFirstAndLastSteps) {
  puzzle::Puzzle p = puzzle::levelPuzzle(fixtures::uniqueFive());
  EXPECT_EQ(p.colours, 4);
  // Dots are row-major cell indices, row * 5 + column: (1,1) is 6 and (3,2) is 17. Index 0 of the
  // pair is the cell with step 0, index 1 the one with the highest step.
  EXPECT_EQ(p.dot[0][0], 6);   // (1,1)
  EXPECT_EQ(p.dot[0][1], 17);  // (3,2)
  EXPECT_EQ(p.dot[3][0], 3);   // (0,3)
  EXPECT_EQ(p.dot[3][1], 24);  // (4,4)
}

// Finds the cell holding a colour's step in a level image.
int cellOf(const std::vector<uint8_t>& b, int colour, int step) {
  for (size_t i = 0; i < b.size() / 2; ++i)
    if (b[2 * i] == colour && b[2 * i + 1] == step) return int(i);
  // Callers use the result as an index straight away, so they must ask for a step the image really
  // holds.
  return -1;
}

struct Broken {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> damage;
  // An upper limit on the colours, unless flags holds kExactColours, which makes fewer a fault
  // too.
  int colours;
  unsigned flags;
  LevelFault fault;
};

TEST(LevelValidator, NamesWhatIsWrongWithABrokenBuffer) {
  // An edit can break several rules at once, so the expected fault also pins which check wins.
  // Colour 4 written to cell 24 also takes away colour 3's last step, yet TooManyColours must be
  // reported.
  const Broken cases[] = {
      {"intact", [](std::vector<uint8_t>&) {}, 4, puzzle::kExactColours | puzzle::kCheckUnique,
       LevelFault::None},
      {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }, 4, 0,
       LevelFault::WrongLength},
      {"header of two bytes", [](std::vector<uint8_t>& b) { b.insert(b.begin(), {5, 4}); }, 4, 0,
       LevelFault::WrongLength},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, 4, 0, LevelFault::WrongLength},
      {"colour 16", [](std::vector<uint8_t>& b) { b[2 * 7] = 16; }, 4, 0,
       LevelFault::ColourOutOfRange},
      {"colour -1", [](std::vector<uint8_t>& b) { b[2 * 7] = 0xff; }, 4, 0,
       LevelFault::ColourOutOfRange},
      {"colour 4 in a four-colour row", [](std::vector<uint8_t>& b) { b[2 * 24] = 4; }, 4, 0,
       LevelFault::TooManyColours},
      {"four colours where five are due", [](std::vector<uint8_t>&) {}, 5, puzzle::kExactColours,
       LevelFault::FewerColours},
      {"four colours where five are allowed", [](std::vector<uint8_t>&) {}, 5, 0,
       LevelFault::None},
      {"start of colour 1 renumbered",
       [](std::vector<uint8_t>& b) { b[2 * cellOf(b, 1, 0) + 1] = 4; }, 4, 0,
       LevelFault::NoStart},
      {"a middle cell of colour 2 made a start",
       [](std::vector<uint8_t>& b) { b[2 * cellOf(b, 2, 4) + 1] = 0; }, 4, 0,
       LevelFault::TwoStarts},
      {"step repeated", [](std::vector<uint8_t>& b) { b[2 * cellOf(b, 2, 5) + 1] = 4; }, 4, 0,
       LevelFault::StepGap},
      {"last step skipped one",
       [](std::vector<uint8_t>& b) { b[2 * cellOf(b, 3, 5) + 1] = 6; }, 4, 0,
       LevelFault::StepGap},
      {"negative step", [](std::vector<uint8_t>& b) { b[2 * cellOf(b, 3, 5) + 1] = 0x80; }, 4, 0,
       LevelFault::StepGap},
      {"two steps swapped",
       [](std::vector<uint8_t>& b) {
         // Both cells are looked up before either is written: after the first write two cells
         // would hold step 6. The swap keeps the set of steps whole, so only adjacency breaks.
         int a = cellOf(b, 2, 3), c = cellOf(b, 2, 6);
         b[2 * a + 1] = 6;
         b[2 * c + 1] = 3;
       },
       4, 0, LevelFault::NotAdjacent},
  };
  const std::vector<uint8_t> good = fixtures::bytesOf(fixtures::uniqueFive());
  for (const Broken& c : cases) {
    // A fresh copy per case keeps one edit from leaking into the next.
    std::vector<uint8_t> b = good;
    c.damage(b);
    puzzle::Validation v = puzzle::validateLevel(b.data(), b.size(), 5, c.colours, c.flags);
    EXPECT_EQ(v.fault, c.fault) << c.what << ": " << v.text;
    EXPECT_EQ(v.ok(), c.fault == LevelFault::None) << c.what;
    EXPECT_NE(v.text[0], '\0') << c.what;
  }
}

TEST(LevelValidator, RefusesAFlowOfOneCell) {
  // Colour 1 is a lone dot: its start and end would be the same cell.
  puzzle::Level level;
  level.size = 2;
  // Colour 0 is a sound flow through cells 0, 1 and 3, which leaves colour 1 in cell 2 as the only
  // fault.
  const int8_t colour[4] = {0, 0, 1, 0}, step[4] = {0, 1, 0, 2};
  for (int i = 0; i < 4; ++i) level.colour[i] = colour[i], level.step[i] = step[i];
  std::vector<uint8_t> b = fixtures::bytesOf(level);
  EXPECT_EQ(puzzle::validateLevel(b.data(), b.size(), 2, 2).fault, LevelFault::ShortFlow);
}

TEST(LevelValidator, SecondSolutionOnlyWhenAsked) {
  std::vector<uint8_t> b = fixtures::bytesOf(fixtures::ambiguousThree());
  // An ambiguous board passes without kCheckUnique, so callers who need a single solution must set
  // that flag.
  EXPECT_TRUE(puzzle::validateLevel(b.data(), b.size(), 3, 1).ok());
  puzzle::Validation v = puzzle::validateLevel(b.data(), b.size(), 3, 1, puzzle::kCheckUnique);
  EXPECT_EQ(v.fault, LevelFault::SecondSolution) << v.text;
}

TEST(LevelValidator, ReportsTheSizeItExpected) {
  // 48 zero bytes would also give colour 0 many starts, so this shows that length is judged before
  // content.
  std::vector<uint8_t> b(48, 0);
  puzzle::Validation v = puzzle::validateLevel(b.data(), b.size(), 5, 4);
  EXPECT_STREQ(v.text, "wrong length: 48 bytes, expected 50");
  EXPECT_EQ(puzzle::validateLevel(b.data(), b.size(), 20, 4).fault, LevelFault::WrongLength);
}

}  // namespace
