// Loading a level and setting up its board: what the player sees before the first stroke, and
// what happens to a level file that cannot be trusted.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/Launch.h"
#include "engine/platform/Director.h"
#include "tests/board/BoardFixture.h"

namespace {

// Helpers for sound and refused levels. A refusal is checked with expectEmptyBoard first and
// expectLeft last, since expectLeft gives up the board pointer.
class LevelLoad : public BoardFixture {
 protected:
  // Reads through FileUtils at the catalogue's path, so it sees the level file as it stands at the
  // time of the call.
  std::vector<uint8_t> packBytes(int level) {
    puzzle::CatalogEntry entry;
    EXPECT_TRUE(puzzle::catalogEntry(level, entry));
    return engine::FileUtils::instance().getDataFromFile(entry.path);
  }
  // A refused level is left for the level map shortly after.
  void expectLeft() {
    // The scene is remembered before the wait, so that the later comparison proves a change of
    // scene and not just a trace line.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_EQ(scene, board->getParent());
    lines.clear();
    wait(0.5f);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), scene);
    EXPECT_TRUE(tracedPrefix("scene "));
    // The scene that held the board is no longer the running one, so nothing may use the pointer
    // after this call.
    board = nullptr;
  }
  // Walks the full arrays up to kMaxCells and kMaxColor, not just the current grid, so that
  // anything left over from an earlier board fails here too.
  void expectEmptyBoard() {
    EXPECT_EQ(boardColours(), 0);
    for (int i = 0; i < BoardLayer::kMaxCells; ++i) {
      EXPECT_EQ(board->board().m_nCell[i].content, -1) << "cell " << i;
      EXPECT_FALSE(board->view().sprites().m_pCellFill[i]->isVisible());
    }
    for (int k = 0; k < BoardLayer::kMaxColor; ++k) {
      EXPECT_FALSE(board->view().sprites().m_pDot[k][0]->isVisible());
      EXPECT_FALSE(board->view().sprites().m_pDot[k][1]->isVisible());
    }
    // Nothing to draw: a press anywhere starts no stroke.
    lines.clear();
    driver.down(board->cellCentre(0));
    EXPECT_EQ(board->board().m_nHeadCell, -1);
    lift();
    EXPECT_FALSE(tracedPrefix("sound effect"));
  }
};

TEST_F(LevelLoad, TheBoardStartsWithOnlyTheDots) {
  ASSERT_TRUE(open(390));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(boardColours(), 8);
  EXPECT_TRUE(traced("board 7 8 top=590 cell=68.57"));
  for (int k = 0; k < boardColours(); ++k) {
    for (int e = 0; e < 2; ++e) {
      int cell = e == 0 ? solution[k].front() : solution[k].back();
      engine::Sprite* dot = board->view().sprites().m_pDot[k][e];
      EXPECT_EQ(board->board().m_nEndpoint[k][e], cell);
      EXPECT_EQ(content(cell), 100 + k);
      EXPECT_TRUE(dot->isVisible());
      EXPECT_EQ(dot->getPosition(), at(cell));
      // The scale is the cell size over 96, here about 0.714, and a 5 by 5 board with its 96 cells
      // gets 1. The exact comparison holds only because the board works with 68.57 itself and not
      // with 480 / 7 = 68.5714.
      EXPECT_FLOAT_EQ(dot->getScale(), 68.57f / 96);
    }
    EXPECT_FALSE(board->view().sprites().m_pFlowHead[k]->isVisible());
    EXPECT_FLOAT_EQ(board->view().sprites().m_pFlowHead[k]->getScale(), g_fHeadScale[2]);
  }
  // Colour slots beyond the level's own count have no endpoints, so their sprites must stay
  // hidden.
  for (int k = boardColours(); k < BoardLayer::kMaxColor; ++k) EXPECT_FALSE(board->view().sprites().m_pDot[k][0]->isVisible());
  for (int c = 0; c < n * n; ++c) {
    if (!levelDot(c)) {
      EXPECT_EQ(content(c), -1);
    }
    EXPECT_FALSE(covered(c));
    EXPECT_EQ(board->view().sprites().m_pCellFill[c]->getOpacity(), 120);
    EXPECT_EQ(board->view().sprites().m_pCellFill[c]->getPosition(), at(c));
  }
  EXPECT_EQ(board->board().m_nMoveCount, 0);
  EXPECT_FALSE(board->view().sprites().m_pCursor->isVisible());
  // The cell of the top-left corner.
  EXPECT_NEAR(at(0).x, 68.57f / 2, 1e-3);
  // Heights count upwards and row 0 hangs from the top edge at 590, so the centre of cell 0 lies
  // half a cell below it: 590 - 34.285 = 555.715.
  EXPECT_NEAR(at(0).y, 590 - 68.57f / 2, 1e-3);
}

// Two dots side by side: the second cell is the end dot and joining them is one move.
TEST_F(LevelLoad, APairSideBySide) {
  // Cells are numbered row by row, so 20 and 21 are the first two of the bottom row. The four
  // paths cover 10 + 8 + 5 + 2 = 25 cells, the whole grid.
  writeLevelFile(0, craftLevel(5, {{0, 1, 2, 3, 4},
                                   {5, 6, 7, 8, 9, 14, 13, 12, 11, 10},
                                   {15, 16, 17, 18, 19, 24, 23, 22},
                                   {20, 21}}));
  ASSERT_TRUE(open(0));
  EXPECT_EQ(boardColours(), 4);
  EXPECT_EQ(board->board().m_nEndpoint[3][0], 20);
  EXPECT_EQ(board->board().m_nEndpoint[3][1], 21);
  // A dot's content is 100 plus its colour, so colour 3 gives 103.
  EXPECT_EQ(content(21), 103);
  EXPECT_EQ(board->view().sprites().m_pDot[3][1]->getPosition(), at(21));
  stroke({20, 21});
  expectFlow(3, {20, 21});
  EXPECT_TRUE(joined(3));
  EXPECT_EQ(board->board().m_nMoveCount, 1);
  EXPECT_FALSE(board->view().sprites().m_pPipe[21]->isVisible());
}

// The catalogue row's colour count is only an upper bound: a sound file with fewer colours is
// played with the colours it has, and its perfect count follows them.
TEST_F(LevelLoad, AFileWithFewerColoursThanItsRowIsPlayed) {
  // Level 0's row allows four colours, and this file fills the same 25 cells with three paths of
  // 10, 10 and 5 cells.
  writeLevelFile(0, craftLevel(5, {{0, 1, 2, 3, 4, 9, 8, 7, 6, 5},
                                   {10, 11, 12, 13, 14, 19, 18, 17, 16, 15},
                                   {20, 21, 22, 23, 24}}));
  ASSERT_TRUE(open(0));
  EXPECT_FALSE(tracedPrefix("level 0 refused"));
  EXPECT_EQ(boardColours(), 3);
  EXPECT_TRUE(traced("board 5 3 top=590 cell=96"));
  // The perfect count is cells minus colours, 25 - 3 = 22, so the tens and the units both show a
  // 2. With the row's four colours it would be 21.
  EXPECT_TRUE(singleNodes(board).m_pBestDigit10[2]->isVisible());
  EXPECT_TRUE(singleNodes(board).m_pBestDigit1[2]->isVisible());
  for (int k = 0; k < 3; ++k) drawSolution(k);
  EXPECT_EQ(board->board().m_nMoveCount, 22);
  wait(2.0f);
  EXPECT_TRUE(board->nodes().m_pResultMenu->isVisible());
  // Solving in exactly the perfect 22 moves records a 3 for the level.
  EXPECT_EQ(ex_cProb.level(0), 3);
}

// The trace line of every board size, and the grid lines: a small board after a large one hides
// the lines and cell records the large one used.
TEST_F(LevelLoad, BoardsOfEverySizeBuiltOnOneScreen) {
  // The largest board comes first and a 5 by 5 one right after it, which is where leftovers would
  // show. The cell size is 480 / n cut to two decimals, not rounded: 480 / 14 = 34.2857 gives
  // 34.28. File numbers restart at 000 for each size and colour pair, so level 29 ends the 5-4
  // files and level 30 opens the 5-5 ones.
  struct Case {
    int level;
    const char* line;
    const char* file;
  } cases[] = {
      {1800, "board 14 16 top=590 cell=34.28", "data/14-16/flow14_16_000.dat"},
      {0, "board 5 4 top=590 cell=96", "data/5-4/flow5_4_000.dat"},
      {150, "board 6 5 top=590 cell=80", "data/6-5/flow6_5_000.dat"},
      {780, "board 10 10 top=590 cell=48", "data/10-10/flow10_10_000.dat"},
      {2249, "board 14 16 top=590 cell=34.28", "data/14-16/flow14_16_449.dat"},
      {29, "board 5 4 top=590 cell=96", "data/5-4/flow5_4_029.dat"},
      {30, "board 5 5 top=590 cell=96", "data/5-5/flow5_5_000.dat"},
      {1140, "board 12 13 top=590 cell=40", "data/12-13/flow12_13_000.dat"},
      {1349, "board 12 13 top=590 cell=40", "data/12-13/flow12_13_209.dat"},
      {1000, "board 11 12 top=590 cell=43.63", "data/11-12/flow11_12_010.dat"},
      {1599, "board 14 15 top=590 cell=34.28", "data/14-15/flow14_15_009.dat"},
      {1379, "board 13 12 top=590 cell=36.92", "data/13-12/flow13_12_029.dat"},
      {600, "board 9 8 top=590 cell=53.33", "data/9-8/flow9_8_000.dat"},
      {450, "board 8 7 top=590 cell=60", "data/8-7/flow8_7_000.dat"},
      {300, "board 7 6 top=590 cell=68.57", "data/7-6/flow7_6_000.dat"},
  };
  ASSERT_TRUE(open(cases[0].level));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    lines.clear();
    reload(c.level);
    EXPECT_TRUE(traced(c.line));
    for (int i = 0; i < BoardLayer::kMaxGrid - 1; ++i) {
      // A grid of n cells a side has n - 1 inner lines: 4 of each kind on a 5 by 5 board, 13 on a
      // 14 by 14 one.
      EXPECT_EQ(board->view().sprites().m_pLineH[i]->isVisible(), i < n - 1) << "line " << i;
      EXPECT_EQ(board->view().sprites().m_pLineV[i]->isVisible(), i < n - 1) << "line " << i;
    }
    for (int i = n * n; i < BoardLayer::kMaxCells; ++i) {
      EXPECT_EQ(board->board().m_nCell[i].content, -1);
      EXPECT_EQ(board->board().m_nCell[i].prev, -1);
      EXPECT_EQ(board->board().m_nCell[i].next, -1);
    }
    // The first inner lines lie one cell in from the top and left edges; on a 5 by 5 board that is
    // y = 494 and x = 96.
    EXPECT_EQ(board->view().sprites().m_pLineH[0]->getPositionY(), 590 - board->cellSize());
    EXPECT_EQ(board->view().sprites().m_pLineV[0]->getPositionX(), board->cellSize());
    // Each level's own file.
    std::vector<uint8_t> bytes = engine::FileUtils::instance().getDataFromFile(c.file);
    // A level file holds two bytes per cell: 50 bytes for 5 by 5, 392 for 14 by 14.
    ASSERT_EQ(int(bytes.size()), 2 * n * n);
    EXPECT_EQ(std::memcmp(board->board().m_cLevelData, bytes.data(), bytes.size()), 0);
  }
}

TEST_F(LevelLoad, ARestartBringsTheSameDotsBack) {
  ASSERT_TRUE(open(0));
  for (int k = 0; k < boardColours(); ++k) drawSolution(k);
  lines.clear();
  // Drawing the last colour solved the board and switched the touch listener off, so the restart
  // has to switch it on again as well as clear the flows.
  board->flow_init();
  EXPECT_TRUE(traced("board 5 4 top=590 cell=96"));
  EXPECT_EQ(board->board().m_nMoveCount, 0);
  EXPECT_EQ(coveredCount(), 0);
  EXPECT_TRUE(board->nodes().m_pTouchListener->isEnabled());
  for (int k = 0; k < boardColours(); ++k) {
    // Only the cells between the dots are passed, because the dot cells keep their content of 100
    // plus the colour and are checked on their own.
    expectBare(Path(solution[k].begin() + 1, solution[k].end() - 1));
    EXPECT_EQ(content(solution[k].front()), 100 + k);
    EXPECT_EQ(content(solution[k].back()), 100 + k);
  }
  drawSolution(0);
  expectFlow(0, solution[0]);
}

// Files that cannot be trusted are refused before the board is built from them.
struct BrokenCase {
  // Each case damages a copy of a good file in place. A null reason means that only the refusal is
  // checked, not which check caught it.
  const char* name;
  void (*damage)(std::vector<uint8_t>&);
  const char* reason;
};

// Byte 0 is the first cell's colour and byte 1 its step. Colours 40 and 9 are refused for
// different reasons: 40 is out of range altogether, while 9 is only more than level 0's row
// allows. Missing and Empty do the same damage; the test tells them apart by name and writes no
// file for Missing.
const BrokenCase kBroken[] = {
    {"Missing", [](std::vector<uint8_t>& b) { b.clear(); }, "missing"},
    {"Short", [](std::vector<uint8_t>& b) { b.pop_back(); }, "wrong-length"},
    {"Long", [](std::vector<uint8_t>& b) { b.push_back(0); }, "wrong-length"},
    // Found, but nothing in it.
    {"Empty", [](std::vector<uint8_t>& b) { b.clear(); }, "wrong-length"},
    {"ColourOutOfRange", [](std::vector<uint8_t>& b) { b[0] = 40; }, "colour-out-of-range"},
    {"NegativeColour", [](std::vector<uint8_t>& b) { b[0] = 0xF0; }, "colour-out-of-range"},
    {"ColourBeyondTheRow", [](std::vector<uint8_t>& b) { b[0] = 9; }, "too-many-colours"},
    {"StepBeyondThePath", [](std::vector<uint8_t>& b) { b[1] = 120; }, nullptr},
    {"AllZero", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.end(), 0); }, nullptr},
};

class RefusedLevel : public LevelLoad, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(RefusedLevel, ShowsAnEmptyBoard) {
  const BrokenCase& c = GetParam();
  // The good bytes are read before overlay() changes which files are found, since the Missing case
  // could not read them afterwards.
  std::vector<uint8_t> good = packBytes(0);
  ASSERT_EQ(good.size(), 50u);
  std::vector<uint8_t> bytes = good;
  c.damage(bytes);
  bool missing = std::string(c.name) == "Missing";
  overlay(missing);
  if (!missing) writeLevelFile(0, bytes);
  open(0, false);
  std::string refused = "level 0 refused ";
  if (c.reason) {
    EXPECT_TRUE(traced(refused + c.reason));
  } else {
    EXPECT_TRUE(tracedPrefix(refused));
  }
  // The grid size still comes from the catalogue row, so a refused level shows a 5 by 5 grid with
  // no colours.
  EXPECT_TRUE(traced("board 5 0 top=590 cell=96"));
  EXPECT_TRUE(board->board().m_bLevelRefused);
  expectEmptyBoard();
  // With no colours there is no flow to draw, so the hint must cost no moves. This has to come
  // before expectLeft, which clears the pointer.
  board->hint();
  EXPECT_EQ(board->board().m_nMoveCount, 0);
  expectLeft();
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedLevel, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// A flow is drawn on level 0 first, so that any cell, dot or fill surviving the refused load of
// level 1 would be noticed.
TEST_F(LevelLoad, ABrokenNextLevelDoesNotKeepThePreviousBoard) {
  ASSERT_TRUE(open(0));
  drawSolution(0);
  overlay(false);
  std::vector<uint8_t> bytes = packBytes(1);
  // 20 of the 50 bytes remain, so the length check refuses the file.
  bytes.resize(20);
  writeLevelFile(1, bytes);
  lines.clear();
  reload(1);
  EXPECT_TRUE(traced("level 1 refused wrong-length"));
  expectEmptyBoard();
  expectLeft();
}

TEST_F(LevelLoad, ALevelBeyondTheCatalogueIsRefused) {
  ASSERT_TRUE(open(0));
  lines.clear();
  // Levels run from 0 to 2249, so 2250 is the first without a row. With no row to give a size, the
  // grid is 5 by 5.
  reload(2250);
  EXPECT_TRUE(traced("level 2250 refused no-such-level"));
  EXPECT_EQ(board->board().gridSize(), 5);
  expectEmptyBoard();
  expectLeft();
}

// --level N opens the play screen on level N in single play, locked or not, writing nothing.
TEST_F(LevelLoad, TheLevelOptionOpensThePlayScreen) {
  struct Case {
    int level, group, size;
  } cases[] = {{5, 0, 5}, {1000, 2, 11}, {2249, 4, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    engine::Director::getInstance()->reset();
    lines.clear();
    // Starts from the other play type, so that finding kPlaySingle afterwards proves the option
    // set it.
    ex_cPlayType = kPlayVersus;
    g_launchRequest.level = c.level;
    run(createFirstScene());
    // The request is a global that outlives the test, so it goes back to -1, no level asked for,
    // before any check can fail.
    g_launchRequest.level = -1;
    EXPECT_TRUE(traced("scene BoardLayer"));
    EXPECT_EQ(ex_cPlayType, kPlaySingle);
    EXPECT_EQ(ex_nProbIdx, c.level);
    EXPECT_EQ(ex_cFlowLvl, c.group);
    EXPECT_TRUE(tracedPrefix("board " + std::to_string(c.size) + " "));
    EXPECT_FALSE(tracedPrefix("save "));
    // A refusal is traced as a line starting with "level ", so its absence shows that the file was
    // accepted.
    EXPECT_FALSE(tracedPrefix("level "));
  }
}

}  // namespace
