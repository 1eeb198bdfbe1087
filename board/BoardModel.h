// The board of the level being played and its rules: which flow covers which cell, how the cells
// of each flow are chained, the dots, the stroke in progress, the move count and the uncovered-cell
// markers. It knows nothing of sprites or the engine: every operation reports what it changed in a
// BoardChanges list, and the play screen draws from that.
//
// Coordinates: an N x N board, row 0 at the top, cell = row * N + column, -1 meaning none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/BoardChanges.h"

class BoardModel {
 public:
  static constexpr int kMaxGrid = 14;
  static constexpr int kMaxCells = kMaxGrid * kMaxGrid;
  static constexpr int kMaxColor = 16;
  static constexpr int kFillMarks = 80;
  static constexpr int kLevelBytes = kMaxCells * 2;

  // One cell: content -1 empty, 0..15 pipe of that colour, 100 + k dot of colour k; prev and
  // next chain the cells of one flow (-1 none).
  struct FlowCell {
    int16_t content;
    int16_t prev;
    int16_t next;
  };

  // The largest board and colour count of the play type (the screen's pools are this big).
  void setExtents(int maxGrid, int maxColor);

  // The level file image the set-up reads, already checked; or no level at all, which leaves
  // the board empty.
  void setLevel(const uint8_t* bytes, size_t length);
  void refuseLevel() { m_bLevelRefused = true; }
  // The side of the level being loaded, from its catalogue row (a refused one's too): the board
  // the set-up lays out. It stays as it was when no row exists.
  void setLevelSide(int side) { m_nLevelSide = int16_t(side); }
  int levelSide() const { return m_nLevelSide; }

  // Back to the level's starting position on an N x N board: only dots, no chains, nothing
  // covered, no markers. Returns the colour count (the start dots found).
  int flow_init(int grid);

  // The finger goes down: no stroke until touch_begin finds something to draw from.
  void touch_down() {
    m_nHeadCell = -1;
    m_nStrokeStart = -1;
  }
  // Starts a stroke at a cell.
  void touch_begin(short column, short row, BoardChanges& out);
  // The finger is over a cell while a stroke is in progress: one touch_move per cell along its
  // row or column; a diagonal jump moves nothing.
  void touch_step(short column, short row, BoardChanges& out);
  // One step to a cell in the same row or column as the previous one.
  void touch_move(short column, short row, BoardChanges& out);
  // Extends the flow from the head into the touched cell, which lies next to it.
  void link_line(int direction, BoardChanges& out);
  // Erasing: forwards from a cell, backwards from a cell, one cell alone.
  void next_erase(int cell, int colour, BoardChanges& out);
  void prev_erase(int cell, int colour, BoardChanges& out);
  void prev_curpos_erase(int cell, BoardChanges& out);
  // Ends the stroke: the pop of a joined pair, the moves, the completion check.
  void touch_end(BoardChanges& out);
  // True when no cell is uncovered; otherwise marks the first kFillMarks uncovered cells.
  bool check_flowdone(BoardChanges& out);
  // Draws the first colour that is not joined (or, all joined, not of its solution length)
  // along the solution, with the finger's own operations.
  void hint(BoardChanges& out);

  // Queries.
  int gridSize() const { return m_nGrid; }
  int colourCount() const { return m_nColors; }
  bool drawing() const { return m_nHeadCell != -1; }
  bool isCovered(int cell) const {
    return cell >= 0 && cell < m_nGrid * m_nGrid && m_bCovered[cell];
  }
  bool isJoined(int colour) const;        // both dots covered
  bool isFlowComplete(int colour) const;  // both dots have a link
  bool hasFullLength(int colour) const;   // the flow covers exactly its solution length
  // One byte per cell of the board, 1 covered and 0 not, for at most `capacity` cells; returns
  // how many were written.
  int fillCoverage(uint8_t* out, int capacity) const;

  // The level image and whether it was refused (then the board stays empty).
  signed char m_cLevelData[kLevelBytes] = {};
  bool m_bLevelRefused = true;

  // Extents and the board.
  int16_t m_nMaxGrid = kMaxGrid;
  int16_t m_nMaxColor = kMaxColor;
  int16_t m_nLevelSide = 5;
  int16_t m_nGrid = 5;
  int16_t m_nColors = 0;
  FlowCell m_nCell[kMaxCells] = {};
  int16_t m_nEndpoint[kMaxColor][2] = {};  // [0] start dot, [1] end dot
  uint8_t m_bCovered[kMaxCells] = {};

  // Stroke state.
  int16_t m_nTouchCol = 0, m_nTouchRow = 0, m_nTouchCell = 0;
  int16_t m_nCurCol = 0, m_nCurRow = 0;
  int16_t m_nHeadCell = -1;
  int16_t m_nStrokeStart = -1;

  // Moves, counted in single play only.
  bool m_bCountMoves = true;
  int16_t m_nMoveCount = 0;

  // Uncovered cells left when every pair is joined: the cells marked, and the blink state the
  // game loop runs from them.
  int16_t m_nFillMarkCell[kFillMarks] = {};
  signed char m_bFillBlink = 0;
  signed char m_cFillMarkCount = 0;
  signed char m_cFillSoundCount = 0;

 private:
  void clearFillMarks();
  void uncover(int cell, BoardChanges& out);  // pipe, bend and cover of one cell go
};
