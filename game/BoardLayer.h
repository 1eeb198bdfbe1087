// The play screen: the board of one level and everything around it. The class is declared once
// here; its member functions live where their subject does. The board's rules are the
// engine-free BoardModel (board/); the screen holds one and draws what it reports.
#pragma once

#include <cstdint>

#include "board/BoardModel.h"
#include "engine/action/Action.h"
#include "engine/input/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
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

class BoardLayer : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static BoardLayer* create();
  bool init() override;
  ~BoardLayer() override;

  // =====================================================================================
  // board: the model of the puzzle and the sprites that show it (game/Board*.cpp, game/ReadData.cpp)
  // =====================================================================================
  static constexpr int kMaxGrid = BoardModel::kMaxGrid;
  static constexpr int kMaxCells = BoardModel::kMaxCells;
  static constexpr int kMaxColor = BoardModel::kMaxColor;
  static constexpr int kFillMarks = BoardModel::kFillMarks;
  static constexpr int kCursorDrawing = 204;
  static constexpr int kCursorBlocked = 51;

  // Level loading (game/ReadData.cpp).
  void read_data();
  // The board back to the level's start, model and sprites (game/BoardSetup.cpp).
  void flow_init();
  // The finger on the board (game/BoardInput.cpp).
  bool board_touchBegan(engine::Touch* touch, engine::Event* event);
  void board_touchMoved(engine::Touch* touch, engine::Event* event);
  void board_touchEnded(engine::Touch* touch, engine::Event* event);
  // The model's operations, their changes drawn at once (game/BoardView.cpp).
  void touch_begin(short column, short row);
  void touch_move(short column, short row);
  void touch_end();
  bool check_flowdone();
  void hint();
  void draw_moveNum();
  // Draws what a model operation reports; the sink of every BoardChanges the screen fills.
  void board_apply(const BoardChange* list, int count);
  static void board_changeSink(void* layer, const BoardChange* list, int count);

  // Geometry of the loaded board (game/BoardPools.cpp).
  int gridSize() const;                 // the model's board side
  float cellSize() const;               // g_fCellSize for the board
  engine::Vec2 cellCentre(int cell) const;
  // The one place the stroke rules read the touch area.
  bool touchToCell(engine::Vec2 p, int& column, int& row) const;

  // The board's state and rules: cells, dots, the stroke, moves, uncovered-cell markers.
  BoardModel m_board;

  // Geometry, read once when the screen is built.
  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;
  float m_fBoardMidY = 0;
  float m_fBoardTop = 0;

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

  // The last touch location, and the move count the digits show.
  engine::Vec2 m_ptTouch;
  int16_t m_nShownMoves = 0;

  // Board timer ticks; the set-up restarts them.
  int32_t m_nTick = 0;

  // Input.
  engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
  engine::EventListenerKeyboard* m_pKeyListener = nullptr;
  // Back from the background: raised by the engine's event, consumed by the next board tick.
  engine::EventListenerForeground* m_pForegroundListener = nullptr;
  bool m_bCall = false;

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

  // Building the board part of the screen (game/BoardPools.cpp, game/BoardInput.cpp).
  void board_buildGeometry();    // visible rectangle, backdrop and the board frame
  void board_buildLinePools();   // grid lines and head markers
  void board_buildCellPools();   // pipes, bends, dots, washes, fill markers, cursor
  void board_buildListener();    // the touch listener
  // Keyboard play (game/BoardKeys.cpp): the cursor ring, its cell, and a stroke made by keys.
  void board_buildKeyCursor();
  void board_resetKeyCursor();
  void board_showKeyCursor(bool shown);
  void board_placeKeyCursor();
  void board_keyPressed(engine::KeyCode key, engine::Event* event);
  void board_keyStrokeEnd();
  bool boardTakesKeys() const;
  void board_placeInfoBox();     // the size texts above the board for the loaded level

  // =====================================================================================
  // screen: panel, menus, dialogs, clear sequence, hint items (game/)
  // =====================================================================================
  // Building the screen around the board (game/Layout.cpp, game/VersusPanel.cpp).
  void game_buildSinglePanel();     // info box, top menu, move and best digits, item label
  void game_buildVersusIcons();     // stage icons above the board
  void game_buildVersusPanel();     // mini boards, flags, names, scores
  void game_buildVersusMarks();     // stage-cleared marks and stage cursors
  void game_buildOverlays();        // dim, pause menu, result menu, clear and stars
  void game_buildVersusResult();    // countdown, win and lose, reward, wait text
  void game_buildDialog();          // the dialog window and its buttons
  void game_buildCelebration();     // the extra-level celebration
  void game_buildKeyListener();
  void game_loadSheets(bool load);  // the screen's sheets into (or out of) the frame cache
  // Colour marks (game/ColourMarks.cpp): built once, shown while ex_bColourMarks is on.
  void game_buildColourMarks();
  void game_showColourMarks();
  void game_switchColourMarks();    // the M key: on or off, and remembered
  void setScores();                 // the four versus score labels

  // Loop and clear sequence (game/GameLoop.cpp, game/ClearSequence.cpp).
  void cb_boardTimer(float dt);
  void gamedone_proc(bool withResult);
  void cb_starmove_done(engine::Node* star);
  void cb_nextTimer(float dt);
  void openPauseOverlay();
  void closePauseOverlay();
  void placeDim(bool resultScreen);
  void recordClear(int rating);     // stars, unlocks, saves and the host report
  void openAddmapLevel();           // every twenty stars: the next extra level and the celebration
  void flyStar(int index, engine::Vec2 from, float scale);
  void landStars();                 // the stars of this clear in their places at once
  void askReviewIfDue();            // dialog 3 once the total first reaches 90

  // Menus, dialogs and leaving (game/Menus.cpp, game/Dialogs.cpp).
  void cb_gamemenu_touched(engine::Ref* sender);
  void cb_popupmenu_touched(engine::Ref* sender);
  void cb_resultmenu_touched(engine::Ref* sender);
  void cb_gamedlgmenu_touched(engine::Ref* sender);
  void cb_addmapOpen_touched(engine::Ref* sender);
  void game_keyReleased(engine::KeyCode key, engine::Event* event);
  void viewDlg(int dlgNo);
  void disappearDlg();
  void replace_scene(bool toMap);
  void cb_replaceTimer(float dt);
  void closeCelebration();
  // After a level loads or an overlay or dialog closes, the second tap of a double tap would land
  // on what the first one revealed; the board and the item button ignore new touches a moment.
  void beginInputQuiet();
  void cb_inputQuietTimer(float dt);
  bool inputQuiet() const;
  void startNextLevel();
  bool celebrationShowing() const;
  bool dialogOpen() const;

  // Hint items (game/HintItems.cpp).
  void item_setLabelAtCreation();
  void item_refillTick();
  void item_countDown();  // no item left: the time to the next one, or that item once it is due
  void item_use();
  void item_acceptOffer();
  void item_setText(const char* text);

  // Panel, menus, overlays.
  engine::MenuItemSprite* m_pSoundOnItem = nullptr;
  engine::MenuItemSprite* m_pSoundOffItem = nullptr;
  engine::MenuItemSprite* m_pItemButton = nullptr;
  engine::MenuItemSprite* m_pPauseButton = nullptr;
  // The keyboard's cursor: its cell, whether it shows, whether a key stroke is being drawn.
  static constexpr int kKeyTouchId = 8;  // the finger id of a button pressed by its key
  engine::LayerColor* m_pKeyRing[8] = {};
  int m_nKeyCol = 0, m_nKeyRow = 0;
  bool m_bKeyCursor = false, m_bKeyStroke = false;
  engine::Label* m_pItemLabel = nullptr;
  engine::Sprite* m_pShine = nullptr;
  engine::Sprite* m_pAddmapDim = nullptr;  // the celebration's own darkening, over the result
  engine::Sprite* m_pAddmapSprite = nullptr;
  engine::Sprite* m_pOpenAddmapSprite = nullptr;
  engine::Menu* m_pAddmapGetMenu = nullptr;

  // The dialog window.
  engine::Scale9Sprite* m_pDlgWindow = nullptr;
  engine::Menu* m_pDlgMenu = nullptr;
  engine::MenuItemSprite* m_pDlgOk = nullptr;
  engine::MenuItemSprite* m_pDlgClose = nullptr;
  engine::MenuItemSprite* m_pDlgYes = nullptr;
  engine::MenuItemSprite* m_pDlgNo = nullptr;
  engine::Label* m_pDlgLabel = nullptr;
  engine::Sprite* m_pGetItemText = nullptr;
  engine::Sprite* m_pGetItemImage = nullptr;
  engine::Sprite* m_pGetFreeText = nullptr;
  engine::Sprite* m_pGetFree[3] = {};

  // Colour marks: one on each dot (its child), one above each head marker.
  engine::Sprite* m_pDotMark[kMaxColor][2] = {};
  engine::Sprite* m_pHeadMark[kMaxColor] = {};

  // Versus nodes; index 0 is the own side, 1 the opponent.
  engine::Sprite* m_pMiniCell5[2][25] = {};
  engine::Sprite* m_pMiniCell6[2][36] = {};
  engine::Sprite* m_pMiniCell7[2][49] = {};
  engine::Sprite* m_pStageClear[2][3] = {};
  engine::Sprite* m_pStageCursor5[2] = {};
  engine::Sprite* m_pStageCursor7[2] = {};
  engine::Sprite* m_pCount[3] = {};
  engine::Sprite* m_pWinSprite = nullptr;
  engine::Sprite* m_pLoseSprite = nullptr;
  engine::Sprite* m_pMultiShine = nullptr;
  engine::Sprite* m_pMultiItem = nullptr;
  engine::Sprite* m_pMultiPlus1 = nullptr;
  engine::Sprite* m_pOpenAddmapText = nullptr;
  engine::Label* m_pScoreLabel[4] = {};
  engine::Label* m_pWaitLabel = nullptr;
  engine::Sprite* m_pLoadingSprite = nullptr;

  // The match (versus/): start and countdown, both players' mini boards and the progress
  // message, the stages, results and the decisions of the dialogs and the result menu.
  void multi_init();
  void draw_multi_griding(int player);  // 0 own (also builds m_cGridMoveMsg), 1 opponent
  void open_addmap();
  void multi_startScreen();        // the first level, the intro and the countdown
  void multi_timerTick();          // the versus part of cb_boardTimer
  void multi_foregroundLoss();     // back from the background mid-match
  void multi_takeMessage();
  void multi_restartMatch();       // an 's': the same screen, the new levels
  void multi_stageSolved();        // the stroke end of a solved board
  void multi_win();                // cb_gameclearTimer in versus
  void multi_countResult(bool won);
  void multi_forfeitRestart();     // dialog 5, yes
  void multi_acceptRestart();      // dialog 9, yes
  void multi_rematch();            // result menu retry
  void multi_showWait();
  void multi_traceLevels() const;

  int8_t m_cMultiStage = 0;
  uint8_t m_bResultCounted = 0;
  uint8_t m_bStageSolved = 0;  // the stroke being ended solved the board
  unsigned char m_cGridMoveMsg[52] = {};
  // The 0.1 s pulse of a stage mark as it appears, made once per mark.
  engine::FiniteTimeAction* m_pMarkPulse[2][3] = {};

  // Button tags, one set a menu.
  enum TopTag : int { kTopBack = 0, kTopPause = 1, kTopRetry = 2, kTopItem = 3 };
  // The sound pair shows the current state; pressing it switches to the other.
  enum PauseTag : int { kPauseSoundOn = 0, kPauseSoundOff = 1, kPauseMenu = 2, kPauseRetry = 3, kPauseContinue = 4 };
  enum ResultTag : int { kResultMenu = 0, kResultRetry = 1, kResultNext = 2 };
  enum DialogTag : int { kDlgYes = 0, kDlgNoOrClose = 1, kDlgOk = 2 };
  // The dialogs viewDlg shows (m_nDlgNo; 0 while none is open).
  enum DialogNo : int {
    kDlgNone = 0,
    kDlgOffer = 1,            // no hints left, first time: five for a visit
    kDlgNoItems = 2,          // no hints left: where they come from
    kDlgReview = 3,           // rating request at 90 stars
    kDlgForfeit = 4,
    kDlgForfeitRestart = 5,
    kDlgOpponentLeft = 6,
    kDlgNetworkUnstable = 7,
    kDlgErrorToMenu = 8,
    kDlgRestartRequest = 9,
  };
  // m_nGameState.
  enum GameState : int { kGameCountdown = 0, kGamePlaying = 1, kGameOver = 2 };

  // Game state of the screen.
  int32_t m_nGameState = kGameCountdown;
  int32_t m_nTotalStars = 0;
  int32_t m_nPrevTotalStars = 0;
  int8_t m_cClearStars = 0;
  uint8_t m_bStopStarAnim = 0;
  int32_t m_nDlgNo = 0;
  uint8_t m_bToMap = 0;
  int16_t m_nAddmapOpenIdx = 450;  // versus: the next extra level a win opens (450, the group size: none)

  // Hint items: the refill start and the text last put into the label.
  int32_t m_tItemTime = 0;
  char m_szItemTime[16] = {};
};
