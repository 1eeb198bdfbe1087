// The play screen: the board of one level and everything around it. The class is declared once
// here; its member functions live where their subject does (board/ for the board model and the
// strokes, game/ for the screen around it).
#pragma once

#include <cstdint>

#include "engine/action/Action.h"
#include "engine/input/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// The sixteen flow colours: the tint of everything of colour k and the name of its dot picture.
struct FlowColor {
  unsigned char r, g, b;
  const char* dot;  // "color_red.png" ...
};
extern const FlowColor g_FlowColor[16];
inline engine::Color3B flowColor3B(int k) {
  return engine::Color3B(g_FlowColor[k].r, g_FlowColor[k].g, g_FlowColor[k].b);
}

// Cell geometry by board side N, indexed by N - 5.
extern const float g_fCellSize[10];
extern const float g_fHeadScale[10];
extern const float g_fMarkScale[10];
extern const float g_fCornerScale[10];
extern const float g_fCornerOffX[10];
extern const float g_fCornerOffY[10];

class BoardLayer : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static BoardLayer* create();
  bool init() override;
  ~BoardLayer() override;

  // =====================================================================================
  // board: the model of the puzzle, its sprite pools and the strokes (board/)
  // =====================================================================================
  static constexpr int kMaxGrid = 14;
  static constexpr int kMaxCells = kMaxGrid * kMaxGrid;
  static constexpr int kMaxColor = 16;
  static constexpr int kFillMarks = 80;
  static constexpr int kLevelBytes = kMaxCells * 2;
  static constexpr int kCursorDrawing = 204;
  static constexpr int kCursorBlocked = 51;

  // One cell: content -1 empty, 0..15 pipe of that colour, 100 + k dot of colour k; prev and
  // next chain the cells of one flow (-1 none).
  struct FlowCell {
    int16_t content;
    int16_t prev;
    int16_t next;
  };

  // Level loading (board/ReadData.cpp).
  void read_data();
  // Board set-up from m_cLevelData (board/FlowInit.cpp).
  void flow_init();
  // Strokes (board/Stroke.cpp).
  bool board_touchBegan(engine::Touch* touch, engine::Event* event);
  void board_touchMoved(engine::Touch* touch, engine::Event* event);
  void board_touchEnded(engine::Touch* touch, engine::Event* event);
  void touch_begin(short column, short row);
  void touch_move(short column, short row);
  void link_line(int direction);
  // Erasing (board/Erase.cpp).
  void next_erase(int cell, int colour);
  void prev_erase(int cell, int colour);
  void prev_curpos_erase(int cell);
  // Stroke end, completion, move counter (board/StrokeEnd.cpp).
  void touch_end();
  bool check_flowdone();
  void draw_moveNum();
  // Draws one flow of the solution (board/Hint.cpp).
  void hint();

  // Small queries used by the rules, the hint and tests.
  int gridSize() const;                 // ex_cGrid clamped to 5..14
  float cellSize() const;               // g_fCellSize for the board
  engine::Vec2 cellCentre(int cell) const;
  bool isCovered(int cell) const;       // the cell's wash is visible
  bool isJoined(int colour) const;      // both dots of the colour covered
  bool isFlowComplete(int colour) const;  // both dots have a link
  bool hasFullLength(int colour) const;   // the flow covers exactly its solution length
  // The one place the stroke rules read the touch area.
  bool touchToCell(engine::Vec2 p, int& column, int& row) const;

  // Geometry, read once when the screen is built.
  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;
  float m_fBoardMidY = 0;
  float m_fBoardTop = 0;
  int16_t m_nMaxGrid = kMaxGrid;
  int16_t m_nMaxColor = kMaxColor;

  // The level file image and whether it was refused (then the board stays empty).
  signed char m_cLevelData[kLevelBytes] = {};
  bool m_bLevelRefused = true;

  // The model.
  FlowCell m_nCell[kMaxCells] = {};
  int16_t m_nEndpoint[kMaxColor][2] = {};

  // Sprite pools, built for the largest board of the play type.
  engine::Sprite* m_pLineV[kMaxGrid - 1] = {};
  engine::Sprite* m_pLineH[kMaxGrid - 1] = {};
  engine::Sprite* m_pFlowHead[kMaxColor] = {};
  engine::Sprite* m_pPipe[kMaxCells] = {};
  engine::Sprite* m_pCorner[kMaxCells] = {};
  engine::Sprite* m_pDot[kMaxColor][2] = {};
  engine::Sprite* m_pCellFill[kMaxCells] = {};
  engine::Sprite* m_pFillMark[kFillMarks] = {};
  engine::Sprite* m_pCursor = nullptr;
  // The pop of a joined pair, made once so that a stroke never allocates.
  engine::FiniteTimeAction* m_pDotPop[kMaxColor][2] = {};

  // Stroke state.
  engine::Vec2 m_ptTouch;
  int16_t m_nTouchCol = 0, m_nTouchRow = 0, m_nTouchCell = 0;
  int16_t m_nCurCol = 0, m_nCurRow = 0;
  int16_t m_nHeadCell = -1;
  int16_t m_nStrokeStart = -1;

  // Moves and the uncovered-cell markers.
  int16_t m_nMoveCount = 0;
  int16_t m_nShownMoves = 0;
  signed char m_bFillBlink = 0;
  signed char m_cFillMarkCount = 0;
  signed char m_cFillSoundCount = 0;

  // Board timer ticks; the set-up restarts them.
  int32_t m_nTick = 0;

  // Input.
  engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
  engine::EventListenerKeyboard* m_pKeyListener = nullptr;

  // Screen nodes the board set-up and the move counter reset; built by the screen (game/), each
  // may still be null and every use checks.
  engine::Menu* m_pTopMenu = nullptr;
  engine::Menu* m_pPauseMenu = nullptr;
  engine::Menu* m_pResultMenu = nullptr;
  engine::Sprite* m_pDimSprite = nullptr;
  engine::Sprite* m_pClearSprite = nullptr;
  engine::Sprite* m_pOpenGroupSprite = nullptr;
  engine::Sprite* m_pStar[3] = {};
  engine::Sprite* m_pStarSlot[3] = {};
  engine::Sprite* m_pBestDigit100[3] = {};
  engine::Sprite* m_pBestDigit10[10] = {};
  engine::Sprite* m_pBestDigit1[10] = {};
  engine::Sprite* m_pMoveDigit100[10] = {};
  engine::Sprite* m_pMoveDigit10[10] = {};
  engine::Sprite* m_pMoveDigit1[10] = {};
  engine::Sprite* m_pGroupText = nullptr;
  engine::Label* m_pGridSizeLabel = nullptr;
  engine::Sprite* m_pGridSizeX = nullptr;

  // The clear sequence (game/); the board schedules it once a board is solved.
  void cb_gameclearTimer(float dt);

  // Building the board part of the screen (board/BoardPools.cpp).
  void board_buildGeometry();    // visible rectangle, backdrop and the board frame
  void board_buildLinePools();   // grid lines and head markers
  void board_buildCellPools();   // pipes, bends, dots, washes, fill markers, cursor
  void board_buildListener();    // the touch listener
  void board_placeInfoBox();     // the size texts above the board for the loaded level

  // =====================================================================================
  // screen: panel, menus, dialogs, clear sequence, hint items (game/)
  // =====================================================================================
};
