// The board's rules on tiny boards, without a screen: the model alone, fed strokes as the
// finger's cells, judged by a picture of its cells and links.
//
// Pictures: one character per cell, '.' empty, 'A' a dot of colour 0 ('B' colour 1 ...), 'a' a
// pipe cell of colour 0. In a board picture the first dot of a letter in reading order is the
// start dot. In a result picture '-' and '|' show the links between neighbours.
// Strokes: the finger's cells in chess style, column letter and row number from the top ("a1"
// is the top-left cell); the finger goes down on the first, moves over the others and lifts,
// unless the last word is "held".
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "puzzle/Level.h"

namespace {

using Picture = std::vector<std::string>;

class Board {
 public:
  explicit Board(const Picture& dots) {
    n_ = int(dots.size());
    std::vector<uint8_t> bytes(size_t(2 * n_ * n_), 0);
    bool seen[BoardModel::kMaxColor] = {};
    for (int r = 0; r < n_; ++r)
      for (int c = 0; c < n_; ++c) {
        const int cell = r * n_ + c, ch = dots[size_t(r)][size_t(c)];
        if (ch >= 'A' && ch <= 'P') {
          bytes[2 * size_t(cell)] = uint8_t(ch - 'A');
          bytes[2 * size_t(cell) + 1] = seen[ch - 'A'] ? 1 : 0;
          seen[ch - 'A'] = true;
        } else {
          bytes[2 * size_t(cell) + 1] = 0xff;  // no step: not a dot
        }
      }
    model.setLevel(bytes.data(), bytes.size());
    model.flow_init(n_);
  }

  // One finger down, moves, lift; the changes of every operation gathered in order.
  void stroke(const std::string& cells) {
    std::istringstream words(cells);
    std::string word;
    bool first = true, held = false;
    while (words >> word) {
      if (word == "held") {
        held = true;
        break;
      }
      const short column = short(word[0] - 'a'), row = short(std::stoi(word.substr(1)) - 1);
      BoardChanges out(&Board::gather, this);
      if (first) {
        model.touch_down();
        model.touch_begin(column, row, out);
      } else {
        model.touch_step(column, row, out);
      }
      out.flush();
      first = false;
    }
    if (!held && model.drawing()) {
      BoardChanges out(&Board::gather, this);
      model.touch_end(out);
      out.flush();
    }
  }

  // Lifts a finger held down by a stroke that ended in "held".
  void lift() {
    BoardChanges out(&Board::gather, this);
    model.touch_end(out);
    out.flush();
  }

  Picture picture() const {
    Picture lines;
    for (int r = 0; r < n_; ++r) {
      std::string cells, below;
      for (int c = 0; c < n_; ++c) {
        const int cell = r * n_ + c, v = model.m_nCell[cell].content;
        cells += v < 0 ? '.' : v >= 100 ? char('A' + v - 100) : char('a' + v);
        if (c + 1 < n_) cells += linked(cell, cell + 1) ? '-' : ' ';
        if (r + 1 < n_) below += std::string(linked(cell, cell + n_) ? "|" : " ") + " ";
      }
      lines.push_back(trimmed(cells));
      if (r + 1 < n_) lines.push_back(trimmed(below));
    }
    return lines;
  }

  int coveredCount() const {
    int count = 0;
    for (int i = 0; i < n_ * n_; ++i) count += model.isCovered(i);
    return count;
  }
  bool reported(uint8_t kind, int colour = -2, int cell = -2) const {
    for (const BoardChange& c : changes)
      if (c.kind == kind && (colour == -2 || c.colour == colour) && (cell == -2 || c.cell == cell))
        return true;
    return false;
  }
  int cellAt(const char* name) const { return (std::stoi(name + 1) - 1) * n_ + (name[0] - 'a'); }

  BoardModel model;
  std::vector<BoardChange> changes;

  static void gatherInto(void* board, const BoardChange* list, int count) { gather(board, list, count); }

 private:
  static void gather(void* board, const BoardChange* list, int count) {
    auto* self = static_cast<Board*>(board);
    self->changes.insert(self->changes.end(), list, list + count);
  }
  bool linked(int a, int b) const {
    return model.m_nCell[a].next == b || model.m_nCell[b].next == a;
  }
  static std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  int n_ = 0;
};

// Two pairs down the sides, a third in the middle.
const Picture kBoard = {
    "A..B",
    ".C..",
    "..C.",
    "A..B",
};

// A flow can run round a dot and come back in line with it.
const Picture kAround = {
    "A..B",
    ".B..",
    "....",
    "...A",
};

struct RuleCase {
  const char* name;
  std::vector<std::string> strokes;
  Picture after;
  int covered;
  int moves;
  const Picture* board = &kBoard;
};

const RuleCase kRules[] = {
    // Drawing into empty cells.
    {"a step into an empty neighbour extends the flow",
     {"a1 a2 a3"},
     {"A . . B", "|", "a C . .", "|", "a . C .", "", "A . . B"}, 3, 2},
    {"a fast move lays every cell between",
     {"a1 a4"},
     {"A . . B", "|", "a C . .", "|", "a . C .", "|", "A . . B"}, 4, 3},
    {"a joined flow takes no more empty cells",
     {"a1 a2 a3 a4 b4"},
     {"A . . B", "|", "a C . .", "|", "a . C .", "|", "A . . B"}, 4, 3},
    {"a diagonal jump lays nothing, then stepping goes on from the last cell",
     {"a1 a2 b3 a3"},
     {"A . . B", "|", "a C . .", "|", "a . C .", "", "A . . B"}, 3, 2},
    // Blocked steps.
    {"another colour's dot blocks",
     {"a1 b1 b2"},
     {"A-a . B", "", ". C . .", "", ". . C .", "", "A . . B"}, 2, 1},
    {"past a blocking dot the next cell is not next to the head",
     {"a1 b1 b2 b3"},
     {"A-a . B", "", ". C . .", "", ". . C .", "", "A . . B"}, 2, 1},
    {"past a blocking dot a cell of the own flow still shortens it",
     {"a1 a2 a3 b3 c3 c2 b2 a2"},
     {"A . . B", "|", "a B . .", "", ". . . .", "", ". . . A"}, 2, 1, &kAround},
    // Shortening.
    {"back over the own flow shortens it",
     {"a1 a2 a3 a2"},
     {"A . . B", "|", "a C . .", "", ". . C .", "", "A . . B"}, 2, 1},
    {"back onto the start dot leaves the dot, still covered",
     {"a1 a2 a3 a2 a1"},
     {"A . . B", "", ". C . .", "", ". . C .", "", "A . . B"}, 1, 0},
    {"a joined flow shortens when the finger goes back",
     {"a1 a2 a3 a4 a3"},
     {"A . . B", "|", "a C . .", "|", "a . C .", "", "A . . B"}, 3, 2},
    // Crossing another colour's pipe.
    {"crossing the middle of a flow cuts it there",
     {"d1 c1 c2 d2 d3 d4", "b2 c2 c3"},
     {"A . b-B", "", ". C-c .", "    |", ". . C .", "", "A . . B"}, 5, 7},
    {"crossing right after its dot leaves only the covered dot",
     {"d1 c1 c2 d2 d3 d4", "a1 b1 c1"},
     {"A-a-a B", "", ". C . .", "", ". . C .", "", "A . . B"}, 4, 7},
    {"a joined flow crosses nothing",
     {"d1 d2 d3 d4", "b2 c2 c3 d3"},
     {"A . . B", "      |", ". C-c b", "    | |", ". . C b", "      |", "A . . B"}, 7, 5},
    // Where a stroke starts.
    {"starting on a pipe cell keeps the flow up to it",
     {"a1 a2 a3", "a2"},
     {"A . . B", "|", "a C . .", "", ". . C .", "", "A . . B"}, 2, 2},
    {"starting on the head cell changes nothing",
     {"a1 a2 a3", "a3"},
     {"A . . B", "|", "a C . .", "|", "a . C .", "", "A . . B"}, 3, 2},
    {"starting on a dot clears the whole flow, the touched dot keeps its cover",
     {"a1 a2 a3 a4", "a4"},
     {"A . . B", "", ". C . .", "", ". . C .", "", "A . . B"}, 1, 3},
    {"starting on the other dot clears a flow drawn from the first",
     {"a1 a2 a3", "a4"},
     {"A . . B", "", ". C . .", "", ". . C .", "", "A . . B"}, 0, 2},
    {"a redraw costs its length again",
     {"a1 a2 a3 a4", "a1 a4"},
     {"A . . B", "|", "a C . .", "|", "a . C .", "|", "A . . B"}, 4, 6},
    {"an empty cell starts no stroke",
     {"b1 c1 d1"},
     {"A . . B", "", ". C . .", "", ". . C .", "", "A . . B"}, 0, 0},
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class StrokeRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(StrokeRule, LeavesTheBoardPictured) {
  const RuleCase& c = GetParam();
  Board board(*c.board);
  for (const std::string& s : c.strokes) board.stroke(s);
  EXPECT_EQ(board.picture(), c.after);
  EXPECT_EQ(board.coveredCount(), c.covered);
  EXPECT_EQ(board.model.m_nMoveCount, c.moves);
  EXPECT_FALSE(board.model.drawing());
}

INSTANTIATE_TEST_SUITE_P(Rules, StrokeRule, ::testing::ValuesIn(kRules),
                         [](const auto& info) {
                           std::string name;
                           bool up = true;
                           for (const char* p = info.param.name; *p; ++p) {
                             if (*p == ' ' || *p == ',' || *p == '\'') {
                               up = true;
                               continue;
                             }
                             name += up ? char(std::toupper(*p)) : *p;
                             up = false;
                           }
                           return name;
                         });

// What the screen is told: a cut names the crossed flow and takes its cover; the crossed flow's
// head marker moves back, or goes when only its dot is left.
TEST(BoardModelChanges, ACutReportsWhatTheCrossedFlowLost) {
  struct Case {
    const char* name;
    const char* crossing;
    const char* cut;       // the crossed cell
    const char* newHead;   // where the crossed flow's head marker goes, or null when it hides
  } cases[] = {
      {"middle", "b2 c2", "c2", "c1"},
      {"right after the dot", "a1 b1 c1", "c1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board(kBoard);
    board.stroke("d1 c1 c2 d2 d3 d4");
    ASSERT_TRUE(board.model.isJoined(1));
    board.changes.clear();
    board.stroke(std::string(c.crossing) + " held");
    EXPECT_TRUE(board.reported(BoardChange::Cut, 1, board.cellAt(c.cut)));
    for (const char* gone : {"d2", "d3", "d4"})
      EXPECT_TRUE(board.reported(BoardChange::CellCleared, -2, board.cellAt(gone))) << gone;
    if (c.newHead)
      EXPECT_TRUE(board.reported(BoardChange::HeadMoved, 1, board.cellAt(c.newHead)));
    else
      EXPECT_TRUE(board.reported(BoardChange::HeadHidden, 1));
    EXPECT_FALSE(board.model.isJoined(1));
    EXPECT_TRUE(board.model.isCovered(board.cellAt("d1")));
    EXPECT_FALSE(board.model.isCovered(board.cellAt("d4")));
    EXPECT_EQ(board.model.m_nHeadCell, board.cellAt(c.cut));
  }
}

// The move count never wraps: at its limit a stroke adds nothing more.
TEST(BoardModelMoves, TheCountStopsAtItsLimitInsteadOfWrapping) {
  Board board(kBoard);
  board.model.m_nMoveCount = 32765;
  board.stroke("a1 a2 a3 a4");
  EXPECT_EQ(board.model.m_nMoveCount, 32767);
  board.stroke("a1 a2 a3 a4");
  EXPECT_EQ(board.model.m_nMoveCount, 32767);
}

// A chain damaged into a loop mid-stroke is walked at most once over the board when the stroke's
// cells are counted.
TEST(BoardModelMoves, ALoopedChainIsCountedAtMostOnceOverTheBoard) {
  Board board(kBoard);
  board.stroke("d1 d2 d3 held");
  board.model.m_nCell[board.cellAt("d3")].next = int16_t(board.cellAt("d2"));
  board.lift();
  EXPECT_LE(board.model.m_nMoveCount, 16);
}

// The erase walks ignore cells off the board: nothing changes and nothing is reported.
TEST(BoardModelChanges, ErasingCellsOffTheBoardChangesNothing) {
  Board board(kBoard);
  board.stroke("a1 a2 a3");
  const Picture before = board.picture();
  const int head = board.model.m_nHeadCell;
  for (int cell : {-1, 16, 1000}) {
    SCOPED_TRACE(cell);
    board.changes.clear();
    BoardChanges out(&Board::gatherInto, &board);
    board.model.next_erase(cell, 0, out);
    board.model.prev_erase(cell, 0, out);
    board.model.prev_curpos_erase(cell, out);
    EXPECT_EQ(out.size(), 0);
    out.flush();
    EXPECT_TRUE(board.changes.empty());
  }
  EXPECT_EQ(board.picture(), before);
  EXPECT_EQ(board.model.m_nHeadCell, head);
}

// Loaded levels are checked, but the hint itself must stay inside its path for any bytes: a
// 5 x 5 level of five rows (colour r along row r), two step numbers of colour 0 damaged after
// the set-up.
TEST(BoardModelHint, DamagedStepNumbersStayInsideThePath) {
  std::vector<uint8_t> bytes(50);
  for (int cell = 0; cell < 25; ++cell) {
    bytes[2 * size_t(cell)] = uint8_t(cell / 5);
    bytes[2 * size_t(cell) + 1] = uint8_t(cell % 5);
  }
  BoardModel model;
  model.setLevel(bytes.data(), bytes.size());
  ASSERT_EQ(model.flow_init(5), 5);
  model.m_cLevelData[2 * 2 + 1] = 127;   // beyond the path the colour's dots describe
  model.m_cLevelData[2 * 1 + 1] = -100;  // below it
  BoardChanges out([](void*, const BoardChange*, int) {}, nullptr);
  model.hint(out);
  out.flush();
  // The replay stops where its path has a hole.
  EXPECT_EQ(model.m_nCell[0].next, -1);
  EXPECT_EQ(model.m_nHeadCell, -1);
}

// Every pair joined with cells left bare: those cells are marked in index order and the board
// is not solved; covering them solves it.
TEST(BoardModelChanges, BareCellsAreMarkedUntilCovered) {
  Board board({
      "A..",
      "...",
      "..A",
  });
  board.stroke("a1 a3 c3");
  ASSERT_TRUE(board.model.isJoined(0));
  EXPECT_FALSE(board.reported(BoardChange::Solved));
  EXPECT_EQ(board.model.m_bFillBlink, 1);
  ASSERT_EQ(board.model.m_cFillMarkCount, 4);
  const int bare[4] = {1, 2, 4, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(board.model.m_nFillMarkCell[i], bare[i]);
    EXPECT_TRUE(board.reported(BoardChange::FillMarked, -2, bare[i]));
  }
  // The next finger down takes the markers away, wherever it lands.
  board.changes.clear();
  board.stroke("b2");
  EXPECT_TRUE(board.reported(BoardChange::FillMarksHidden, -2, 4));
  EXPECT_EQ(board.model.m_bFillBlink, 0);
  EXPECT_EQ(board.model.m_cFillMarkCount, 0);

  board.changes.clear();
  board.stroke("a1 c1 c2 a2 a3 c3");
  EXPECT_TRUE(board.reported(BoardChange::Solved));
  EXPECT_EQ(board.coveredCount(), 9);
  EXPECT_EQ(board.model.m_cFillMarkCount, 0);
}

// The versus progress message needs the board's cover as one byte per cell.
TEST(BoardModelQueries, CoverageIsOneBytePerCell) {
  Board board(kBoard);
  board.stroke("a1 a2 a3");
  board.stroke("d1 c1");
  uint8_t bytes[49];
  for (uint8_t& b : bytes) b = 7;
  ASSERT_EQ(board.model.fillCoverage(bytes, 49), 16);
  const uint8_t want[16] = {1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(bytes[i], want[i]) << "cell " << i;
    EXPECT_EQ(board.model.isCovered(i), want[i] == 1) << "cell " << i;
  }
  EXPECT_EQ(bytes[16], 7) << "nothing written past the board";
  EXPECT_EQ(board.model.fillCoverage(bytes, 3), 3);
  EXPECT_FALSE(board.model.isCovered(-1));
  EXPECT_FALSE(board.model.isCovered(16));
}

// The change list never loses a record: with a sink everything arrives in order however long
// the operation; without one it keeps what fits and says it overflowed.
TEST(BoardChangeList, KeepsEveryRecordOrSaysItCouldNot) {
  std::vector<int> seen;
  auto sink = [](void* to, const BoardChange* list, int count) {
    for (int i = 0; i < count; ++i) static_cast<std::vector<int>*>(to)->push_back(list[i].cell);
  };
  const int total = BoardChanges::kCapacity * 2 + 5;
  BoardChanges withSink(sink, &seen);
  for (int i = 0; i < total; ++i) withSink.add(BoardChange::CellCleared, -1, i);
  withSink.flush();
  ASSERT_EQ(int(seen.size()), total);
  for (int i = 0; i < total; ++i) ASSERT_EQ(seen[size_t(i)], i);
  EXPECT_FALSE(withSink.overflowed());

  BoardChanges alone;
  for (int i = 0; i < total; ++i) alone.add(BoardChange::CellCleared, -1, i);
  EXPECT_TRUE(alone.overflowed());
  ASSERT_EQ(alone.size(), BoardChanges::kCapacity);
  EXPECT_EQ(alone[BoardChanges::kCapacity - 1].cell, BoardChanges::kCapacity - 1);
}

// The path the hint replays, rebuilt from level bytes: damaged step numbers never write outside
// the array, and a missing step leaves a hole the replay stops at.
TEST(SolutionPath, FollowsTheStepsAndStaysInsideItsArray) {
  struct Case {
    const char* name;
    int8_t steps[4];  // of the four cells of a 2x2 board, all colour 0
    int capacity;
    int length;
    int16_t path[4];
  } cases[] = {
      {"in order", {0, 1, 3, 2}, 4, 4, {0, 1, 3, 2}},
      {"a hole", {0, 1, 3, -1}, 4, 4, {0, 1, -1, 2}},
      {"beyond the array", {0, 1, 100, 2}, 4, 3, {0, 1, 3, -1}},
      {"negative", {0, -100, 1, 2}, 4, 3, {0, 2, 3, -1}},
      {"a small array", {0, 1, 2, 3}, 2, 2, {0, 1, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int8_t bytes[8];
    for (int i = 0; i < 4; ++i) bytes[2 * i] = 0, bytes[2 * i + 1] = c.steps[i];
    int16_t path[4] = {7, 7, 7, 7};
    EXPECT_EQ(puzzle::solutionPath(bytes, 2, 0, path, c.capacity), c.length);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(path[s], c.path[s]) << "step " << s;
    EXPECT_EQ(puzzle::solutionPath(bytes, 2, 1, path, c.capacity), 0) << "no cell of colour 1";
  }
}

}  // namespace
