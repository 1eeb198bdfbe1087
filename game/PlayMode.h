// How the play screen is played: single play (stars, hints, the clear sequence) or a versus match
// (mini boards, the other side's messages, results, rematches). The screen (BoardLayer) owns the
// board, the input, the menus and the dialogs, and calls its mode at these few points; the mode
// builds its own nodes on the screen and acts through the screen's operations.
#pragma once

class BoardLayer;

class PlayMode {
 public:
  virtual ~PlayMode() = default;

  // The screen this mode plays on, set once before the screen is built.
  void attach(BoardLayer* screen) { m_pScreen = screen; }

  // What the screen builds and does differently by mode, fixed for the screen's life.
  struct Traits {
    int maxGrid, maxColor;   // the largest board and colour count: the pools are this big
    bool countsMoves;        // strokes count moves
    bool nextLevel;          // the result menu has a next button
    bool items;              // the dialogs about getting hint items
    bool middleAd;           // the medium advertisement under the forfeit question
    bool refusedToMap;       // a level that cannot be played leaves to the map, else the title
    const char* sheets[2];   // the mode's own sprite sheets (or null), loaded with the screen's
  };
  virtual Traits traits() const = 0;
  // The screen's name for the host.
  virtual const char* screenName() const = 0;

  // Building, each at its place in the screen's drawing order: the panel above the board, the
  // marks between the grid lines and the pipes, the result pictures over the board, and what
  // stands above the dialogs.
  virtual void buildPanel() = 0;
  virtual void buildMarks() {}
  virtual void buildResult() = 0;
  virtual void buildTop() {}
  // Before the first level is loaded, and once it is on the board.
  virtual void beforeFirstLevel() {}
  virtual void afterFirstLevel() {}

  // A level was loaded (board side n), and its board set up: the panel goes back to its start.
  virtual void levelLoaded(int side) {}
  virtual void levelStarted() {}
  // What a stroke did: the move count changed, the board was solved, the stroke ended.
  virtual void draw_moveNum(int moves) {}
  virtual void boardSolved() = 0;
  virtual void strokeEnded() {}

  // The board timer, each tick after the screen's own part; and the application back from the
  // background (the tick that sees it does nothing else).
  virtual void tick() = 0;
  virtual void foreground() = 0;
  // Runs once, 0.4 s after the screen was asked for it (BoardLayer::scheduleClear).
  virtual void cb_gameclearTimer() = 0;
  // The board takes strokes and keys only while this holds (besides the screen's own rules).
  virtual bool boardPlayable() const { return true; }

  // Buttons: the item button, the retry of the pause menu and of the result menu, the next
  // button; the yes and OK of a dialog (the screen's own actions come first); the back key
  // before the screen's rules (true when taken), whether the screen's rules apply at all, and
  // whether it closes an open dialog.
  virtual void itemPressed() {}
  virtual void pauseRetry() = 0;
  virtual void resultRetry() = 0;
  virtual void resultNext() {}
  virtual void dialogOk(int dlgNo) {}
  virtual void dialogYes(int dlgNo) {}
  virtual bool backKeyTaken() { return false; }
  virtual bool backKeyActs() const { return true; }
  virtual bool backKeyClosesDialog(int dlgNo) const { return true; }

  // The screen is being left (before anything is disabled), and its scene is about to go.
  virtual void leaving() {}
  virtual void replaced() {}

 protected:
  BoardLayer& screen() const { return *m_pScreen; }

 private:
  BoardLayer* m_pScreen = nullptr;
};
