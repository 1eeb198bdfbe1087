// Playing from the keyboard on the desktop: a cursor on one cell that the arrow keys (and WASD)
// move, Space or Enter to pick a flow up where a finger would press and to put it down again,
// H for the hint and P for the pause button. A key stroke goes through the finger's own stroke
// operations cell by cell, so cutting, shortening and the stroke's end behave exactly as with a
// finger. The phone has no such keys, so none of this runs there.
#include <algorithm>

#include "engine/platform/Director.h"
#include "game/BoardLayer.h"

using namespace engine;

namespace {

bool isDirection(KeyCode k, int& dc, int& dr) {
  dc = dr = 0;
  switch (k) {
    case KeyCode::Left: case KeyCode::A: dc = -1; return true;
    case KeyCode::Right: case KeyCode::D: dc = 1; return true;
    case KeyCode::Up: case KeyCode::W: dr = -1; return true;
    case KeyCode::Down: case KeyCode::S: dr = 1; return true;
    default: return false;
  }
}

}  // namespace

// Where every new board starts: on the top-left cell, hidden until a key is used.
void BoardLayer::board_resetKeyCursor() {
  m_nKeyCol = m_nKeyRow = 0;
  m_bKeyStroke = false;
  board_showKeyCursor(false);
}

void BoardLayer::board_showKeyCursor(bool shown) {
  m_bKeyCursor = shown;
  m_view.showKeyRing(shown, m_nKeyRow * gridSize() + m_nKeyCol);
}

// The board answers keys only while a finger could draw on it: no dialog, pause overlay or
// result menu over it, and what the mode allows (no celebration; in versus, the race running).
bool BoardLayer::boardTakesKeys() const {
  const Nodes& n = m_nodes;
  if (!n.m_pTouchListener || !n.m_pTouchListener->isEnabled() || inputQuiet()) return false;
  if (dialogOpen()) return false;
  if (n.m_pPauseMenu && n.m_pPauseMenu->isVisible()) return false;
  if (n.m_pResultMenu && n.m_pResultMenu->isVisible()) return false;
  return m_mode->boardPlayable();
}

void BoardLayer::board_keyStrokeEnd() {
  m_bKeyStroke = false;
  if (m_board.drawing()) touch_end();
}

void BoardLayer::board_keyPressed(KeyCode key, Event* event) {
  // The hint and pause buttons, pressed as a finger would press them.
  if (key == KeyCode::H || key == KeyCode::P) {
    const Nodes& n = m_nodes;
    MenuItem* item = key == KeyCode::H ? n.m_pItemButton : n.m_pPauseButton;
    if (!item || !item->isVisible() || !item->isEnabled() || !n.m_pTopMenu ||
        !n.m_pTopMenu->isVisible() || !n.m_pTopMenu->isEnabled() || !boardTakesKeys())
      return;
    if (m_bKeyStroke) board_keyStrokeEnd();
    Rect r = item->rect();
    Vec2 at(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(kKeyTouchId, at);
    d->dispatchTouchEnded(kKeyTouchId, at);
    event->stopPropagation();
    return;
  }
  if (key == KeyCode::Tab || key == KeyCode::BackTab) {
    // The focus goes to the buttons: the board lets its cursor go.
    if (m_bKeyStroke) board_keyStrokeEnd();
    board_showKeyCursor(false);
    return;
  }
  if (!boardTakesKeys()) {
    if (m_bKeyStroke) board_keyStrokeEnd();
    return;
  }
  int dc, dr;
  if (isDirection(key, dc, dr)) {
    event->stopPropagation();
    Director::getInstance()->getKeyboardFocus()->hide();
    if (!m_bKeyCursor) return board_showKeyCursor(true);  // the first key shows where it is
    const int n = gridSize();
    int col = std::clamp(m_nKeyCol + dc, 0, n - 1), row = std::clamp(m_nKeyRow + dr, 0, n - 1);
    if (col == m_nKeyCol && row == m_nKeyRow) return;
    m_nKeyCol = col;
    m_nKeyRow = row;
    board_showKeyCursor(true);
    if (!m_bKeyStroke || !m_board.drawing()) return;
    BoardChanges changes(&BoardLayer::board_changeSink, this);
    m_board.touch_step(short(col), short(row), changes);
    changes.flush();
    // Reaching the partner dot puts the flow down, as lifting the finger there would.
    int head = m_board.m_nHeadCell;
    int content = head >= 0 ? m_board.m_nCell[head].content : -1;
    int colour = content >= 100 ? content - 100 : content;
    if (colour >= 0 && m_board.isFlowComplete(colour)) board_keyStrokeEnd();
    return;
  }
  if ((key == KeyCode::Space || key == KeyCode::Enter) && m_bKeyCursor) {
    event->stopPropagation();
    if (m_bKeyStroke) return board_keyStrokeEnd();
    m_board.touch_down();
    touch_begin(short(m_nKeyCol), short(m_nKeyRow));
    // The round cursor shows what is under a finger; the keys have their ring.
    m_view.hideCursor();
    m_bKeyStroke = m_board.drawing();
  }
}
