// The board as the player sees it: the sprite pools, built once for the largest board of the play
// type, and the model's changes (board/BoardChanges.h) turned into them. It draws and places;
// what a change means for the game (a sound, the moves, a solved board) is the screen's.
#pragma once

#include "board/BoardModel.h"
#include "engine/action/Action.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "assetnames/AssetNames.h"

// The sixteen flow colours (the tint of everything of colour k and its dot picture) and the cell
// geometry by board side N, indexed by N - 5: the tables the art was drawn for.
using FlowColor = tessalin::assets::FlowColour;
inline constexpr const FlowColor (&g_FlowColor)[16] = tessalin::assets::kFlowColours;
inline engine::Color3B flowColor3B(int k) {
  return engine::Color3B(g_FlowColor[k].r, g_FlowColor[k].g, g_FlowColor[k].b);
}
inline constexpr const float (&g_fCellSize)[10] = tessalin::assets::kCellSize;
inline constexpr const float (&g_fHeadScale)[10] = tessalin::assets::kHeadScale;
inline constexpr const float (&g_fMarkScale)[10] = tessalin::assets::kMarkScale;
inline constexpr const float (&g_fCornerScale)[10] = tessalin::assets::kCornerScale;
inline constexpr const float (&g_fCornerOffX)[10] = tessalin::assets::kCornerOffX;
inline constexpr const float (&g_fCornerOffY)[10] = tessalin::assets::kCornerOffY;

class BoardView {
 public:
  static constexpr int kMaxGrid = BoardModel::kMaxGrid;
  static constexpr int kMaxCells = BoardModel::kMaxCells;
  static constexpr int kMaxColor = BoardModel::kMaxColor;
  static constexpr int kFillMarks = BoardModel::kFillMarks;
  static constexpr int kCursorDrawing = 204;
  static constexpr int kCursorBlocked = 51;

  // Every sprite of the board; a pool holds the largest board of the play type.
  struct Sprites {
    engine::Sprite* m_pLineV[kMaxGrid - 1] = {};
    engine::Sprite* m_pLineH[kMaxGrid - 1] = {};
    engine::Sprite* m_pFlowHead[kMaxColor] = {};
    engine::Sprite* m_pPipe[kMaxCells] = {};
    engine::Sprite* m_pCorner[kMaxCells] = {};
    engine::Sprite* m_pDot[kMaxColor][2] = {};
    engine::Sprite* m_pCellFill[kMaxCells] = {};
    engine::Sprite* m_pFillMark[kFillMarks] = {};
    engine::Sprite* m_pCursor = nullptr;
    // The keyboard's ring around one cell: a dark edge under a bright band.
    engine::LayerColor* m_pKeyRing[8] = {};
    // Colour marks: one on each dot (its child), one above each head marker.
    engine::Sprite* m_pDotMark[kMaxColor][2] = {};
    engine::Sprite* m_pHeadMark[kMaxColor] = {};
  };

  BoardView() = default;
  ~BoardView();
  BoardView(const BoardView&) = delete;
  BoardView& operator=(const BoardView&) = delete;

  // Building, into the screen's layer, each part at its place in the drawing order.
  // The visible rectangle, the backdrop and the board frame.
  void buildFrame(engine::Node* parent, engine::Size visibleSize, engine::Vec2 visibleOrigin);
  void buildLinePools(engine::Node* parent, int maxGrid, int maxColor);  // grid lines, heads
  void buildCellPools(engine::Node* parent, int maxGrid, int maxColor);  // pipes to the cursors
  void buildColourMarks(engine::Node* parent, int maxColor);
  void showColourMarks(bool on);

  // A new board of the model's side: its grid lines and dots, nothing drawn, no markers.
  void reset(const BoardModel& model);
  // Draws one batch of the model's changes; `touch` is where the finger is.
  void apply(const BoardChange* list, int count, engine::Vec2 touch);

  // The finger's cursor follows it while it shows.
  void moveCursor(engine::Vec2 p);
  void hideCursor();
  // The first `count` uncovered-cell markers shown or hidden (the blink).
  void showFillMarks(int count, bool on);
  // The keyboard's ring on a cell, or hidden.
  void showKeyRing(bool shown, int cell);

  // Geometry of the board being drawn.
  int gridSize() const { return m_nGrid; }
  float cellSize() const { return g_fCellSize[m_nGrid - 5]; }
  engine::Vec2 cellCentre(int cell) const;
  // The one place the stroke rules read the touch area.
  bool touchToCell(engine::Vec2 p, int& column, int& row) const;
  engine::Size visibleSize() const { return m_visibleSize; }
  engine::Vec2 visibleOrigin() const { return m_visibleOrigin; }
  float boardTop() const { return m_fBoardTop; }  // above the visible origin

  const Sprites& sprites() const { return m_sprites; }

 private:
  Sprites m_sprites;
  // The pop of a joined pair, made once so that a stroke never allocates.
  engine::FiniteTimeAction* m_pDotPop[kMaxColor][2] = {};
  int m_nMaxGrid = kMaxGrid, m_nMaxColor = kMaxColor;
  int m_nGrid = 5;  // the side of the board drawn, never below the tables' 5
  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;
  float m_fBoardMidY = 0;
  float m_fBoardTop = 0;
};
