// The play screen: the board of one level and everything around it. The screen owns the board
// (the engine-free BoardModel of board/ and its sprites, BoardView), the input, the overlays,
// the menus and the dialogs; how it is played, single play or a versus match, is its PlayMode,
// handed to it when it is created.
#pragma once

#include <cstdint>
#include <memory>

#include "board/BoardModel.h"
#include "engine/input/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/BoardView.h"
#include "game/PlayMode.h"
#include "screen/ScreenNodes.h"

class BoardLayer : public engine::Layer {
 public:
  // The screen in single play, or in the mode given.
  static engine::Scene* createScene();
  static engine::Scene* createScene(std::unique_ptr<PlayMode> mode);
  static BoardLayer* create(std::unique_ptr<PlayMode> mode);
  explicit BoardLayer(std::unique_ptr<PlayMode> mode);
  bool init() override;
  ~BoardLayer() override;

  static constexpr int kMaxGrid = BoardModel::kMaxGrid;
  static constexpr int kMaxCells = BoardModel::kMaxCells;
  static constexpr int kMaxColor = BoardModel::kMaxColor;
  static constexpr int kFillMarks = BoardModel::kFillMarks;

  // Button tags, one set a menu.
  enum TopTag : int { kTopBack = 0, kTopPause = 1, kTopRetry = 2, kTopItem = 3 };
  // The sound pair shows the current state; pressing it switches to the other.
  enum PauseTag : int { kPauseSoundOn = 0, kPauseSoundOff = 1, kPauseMenu = 2, kPauseRetry = 3, kPauseContinue = 4 };
  enum ResultTag : int { kResultMenu = 0, kResultRetry = 1, kResultNext = 2 };
  enum DialogTag : int { kDlgYes = 0, kDlgNoOrClose = 1, kDlgOk = 2 };
  // The dialogs viewDlg shows (0 while none is open).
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
  // The game: a versus countdown, being played, over (gamedone_proc has run).
  enum GameState : int { kGameCountdown = 0, kGamePlaying = 1, kGameOver = 2 };

  // The screen's own nodes and listeners. The top menu exists only when the mode builds it.
  struct Nodes {
    engine::Menu* m_pTopMenu = nullptr;
    engine::MenuItemSprite* m_pItemButton = nullptr;
    engine::MenuItemSprite* m_pPauseButton = nullptr;
    engine::Menu* m_pPauseMenu = nullptr;
    engine::MenuItemSprite* m_pSoundOnItem = nullptr;
    engine::MenuItemSprite* m_pSoundOffItem = nullptr;
    engine::Menu* m_pResultMenu = nullptr;
    engine::Sprite* m_pDimSprite = nullptr;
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
    // Input.
    engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
    engine::EventListenerKeyboard* m_pKeyListener = nullptr;
  };

  // =====================================================================================
  // What the modes, the listeners and the menus call
  // =====================================================================================
  // Loading the level ex_nProbIdx (game/ReadData.cpp) and setting its board up, model, sprites
  // and panel (game/BoardSetup.cpp).
  void read_data();
  void flow_init();
  // The model's operations, their changes drawn at once (game/BoardInput.cpp).
  void touch_begin(short column, short row);
  void touch_move(short column, short row);
  void touch_end();
  bool check_flowdone();
  void hint();
  // The finger on the board (game/BoardInput.cpp) and the keys (game/BoardKeys.cpp).
  bool board_touchBegan(engine::Touch* touch, engine::Event* event);
  void board_touchMoved(engine::Touch* touch, engine::Event* event);
  void board_touchEnded(engine::Touch* touch, engine::Event* event);
  void board_keyPressed(engine::KeyCode key, engine::Event* event);
  void game_keyReleased(engine::KeyCode key, engine::Event* event);

  // Loop (game/GameLoop.cpp).
  void cb_boardTimer(float dt);
  void gamedone_proc(bool withResult);
  void cb_gameclearTimer(float dt);
  void scheduleClear();           // cb_gameclearTimer once, 0.4 s from now
  bool clearPending() const;
  void scheduleNextLevel();       // cb_nextTimer once, 0.4 s from now
  void openPauseOverlay();
  void closePauseOverlay();
  // After a level loads or an overlay or dialog closes, the second tap of a double tap would land
  // on what the first one revealed; the board and the item button ignore new touches a moment.
  void beginInputQuiet();

  // Menus, dialogs and leaving (game/Menus.cpp, game/Dialogs.cpp).
  void cb_gamemenu_touched(engine::Ref* sender);
  void cb_popupmenu_touched(engine::Ref* sender);
  void cb_resultmenu_touched(engine::Ref* sender);
  void cb_gamedlgmenu_touched(engine::Ref* sender);
  void viewDlg(int dlgNo);
  void disappearDlg();
  void replace_scene(bool toMap);

  // Building and switching the screen's own nodes for a mode (game/Layout.cpp).
  void buildTopMenu();            // back, pause, retry and item, at the mode's place in the panel
  void placeDim(bool resultScreen);
  void showDim(bool shown);
  void enableTouch(bool on);
  void enableKeys(bool on);
  void enableTopMenu(bool on);
  void hidePauseMenu();
  void showResultMenu(bool shown);
  void enableResultMenu(bool on);
  void setGameState(int state) { m_nGameState = state; }
  void resetTick() { m_nTick = 0; }

  // =====================================================================================
  // Queries
  // =====================================================================================
  const BoardModel& board() const { return m_board; }
  const BoardView& view() const { return m_view; }
  const Nodes& nodes() const { return m_nodes; }
  const PlayMode& mode() const { return *m_mode; }
  screen::Visible visible() const { return screen::Visible(m_visibleSize, m_visibleOrigin); }
  int gridSize() const { return m_view.gridSize(); }
  float cellSize() const { return m_view.cellSize(); }
  engine::Vec2 cellCentre(int cell) const { return m_view.cellCentre(cell); }
  int32_t tick() const { return m_nTick; }
  int gameState() const { return m_nGameState; }
  int dialogNo() const { return m_nDlgNo; }
  bool dialogOpen() const;
  bool inputQuiet() const;
  bool leaving() const;           // replace_scene has run
  bool leavesToMap() const { return m_bToMap != 0; }
  bool keyCursorShown() const { return m_bKeyCursor; }
  bool topMenuEnabled() const;    // exists, and takes presses
  bool pauseMenuShown() const;
  bool resultMenuActive() const;  // shown, and takes presses

 private:
  // One-shot timers: the next level after the advertisement, the end of the double-tap guard,
  // and the scene swap 0.4 s after leaving.
  void cb_nextTimer(float dt);
  void cb_inputQuietTimer(float dt);
  void cb_replaceTimer(float dt);
  void board_apply(const BoardChange* list, int count);
  static void board_changeSink(void* layer, const BoardChange* list, int count);
  void board_buildListener();
  void board_resetKeyCursor();
  void board_showKeyCursor(bool shown);
  void board_keyStrokeEnd();
  bool boardTakesKeys() const;
  void game_loadSheets(bool load);
  void game_buildOverlays();
  void game_buildDialog();
  void game_buildKeyListener();
  void game_switchColourMarks();

  std::unique_ptr<PlayMode> m_mode;
  PlayMode::Traits m_traits = {};
  BoardModel m_board;
  BoardView m_view;
  Nodes m_nodes;

  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;
  // The last touch location.
  engine::Vec2 m_ptTouch;
  // Board timer ticks; the set-up, the end of a game and the mode restart them.
  int32_t m_nTick = 0;
  int32_t m_nGameState = kGameCountdown;
  int32_t m_nDlgNo = kDlgNone;
  uint8_t m_bToMap = 0;

  // Back from the background: raised by the engine's event, consumed by the next board tick.
  engine::EventListenerForeground* m_pForegroundListener = nullptr;
  bool m_bCall = false;

  // The keyboard's cursor: its cell, whether it shows, whether a key stroke is being drawn.
  static constexpr int kKeyTouchId = 8;  // the finger id of a button pressed by its key
  int m_nKeyCol = 0, m_nKeyRow = 0;
  bool m_bKeyCursor = false, m_bKeyStroke = false;
};
