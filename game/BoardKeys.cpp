// Playing from the keyboard on the desktop: a cursor on one cell that the arrow keys (and WASD)
// move, Space or Enter to pick a flow up where a finger would press and to put it down again,
// H for the hint and P for the pause button. A key stroke goes through the finger's own stroke
// operations cell by cell, so cutting, shortening and the stroke's end behave exactly as with a
// finger. The phone has no such keys, so none of this runs there.
#include <algorithm>

#include "engine/platform/Director.h"
#include "globals/Globals.h"
#include "game/BoardLayer.h"

using namespace engine;

namespace {

constexpr float kRingWidth = 3;  // design units, inside the cell
const Color4B kRingColour(255, 214, 10, 255);
const Color4B kRingEdge(20, 24, 40, 255);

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

void BoardLayer::board_buildKeyCursor() {
  // A dark edge under a bright band, so that it shows over every colour; above the pipes and
  // dots, under the dim, the menus and the dialogs.
  for (int i = 0; i < 8; ++i) {
    m_pKeyRing[i] = LayerColor::create(i < 4 ? kRingEdge : kRingColour, 0, 0);
    m_pKeyRing[i]->setVisible(false);
    addChild(m_pKeyRing[i], 8);
  }
}

// Where every new board starts: on the top-left cell, hidden until a key is used.
void BoardLayer::board_resetKeyCursor() {
  m_nKeyCol = m_nKeyRow = 0;
  m_bKeyStroke = false;
  board_showKeyCursor(false);
}

void BoardLayer::board_showKeyCursor(bool shown) {
  m_bKeyCursor = shown;
  if (shown) board_placeKeyCursor();
  for (LayerColor* l : m_pKeyRing)
    if (l) l->setVisible(shown);
}

void BoardLayer::board_placeKeyCursor() {
  if (!m_pKeyRing[0]) return;
  const float s = cellSize();
  const Vec2 c = cellCentre(m_nKeyRow * gridSize() + m_nKeyCol);
  auto band = [&](LayerColor* const* side, float outer, float w) {
    float x0 = c.x - outer, y0 = c.y - outer, size = 2 * outer;
    side[0]->setPosition(x0, y0), side[0]->setContentSize(Size(size, w));
    side[1]->setPosition(x0, y0 + size - w), side[1]->setContentSize(Size(size, w));
    side[2]->setPosition(x0, y0), side[2]->setContentSize(Size(w, size));
    side[3]->setPosition(x0 + size - w, y0), side[3]->setContentSize(Size(w, size));
  };
  band(m_pKeyRing, s / 2, kRingWidth + 2);
  band(m_pKeyRing + 4, s / 2 - 1, kRingWidth);
}

// The board answers keys only while a finger could draw on it: no dialog, pause overlay,
// result menu or celebration over it, and in versus only while the race runs.
bool BoardLayer::boardTakesKeys() const {
  if (!m_pTouchListener || !m_pTouchListener->isEnabled() || inputQuiet()) return false;
  if (dialogOpen() || celebrationShowing()) return false;
  if (m_pPauseMenu && m_pPauseMenu->isVisible()) return false;
  if (m_pResultMenu && m_pResultMenu->isVisible()) return false;
  return ex_cPlayType == kPlaySingle || m_nGameState == kGamePlaying;
}

void BoardLayer::board_keyStrokeEnd() {
  m_bKeyStroke = false;
  if (m_board.drawing()) touch_end();
}

void BoardLayer::board_keyPressed(KeyCode key, Event* event) {
  // The hint and pause buttons, pressed as a finger would press them.
  if (key == KeyCode::H || key == KeyCode::P) {
    MenuItem* item = key == KeyCode::H ? m_pItemButton : m_pPauseButton;
    if (!item || !item->isVisible() || !item->isEnabled() || !m_pTopMenu ||
        !m_pTopMenu->isVisible() || !m_pTopMenu->isEnabled() || !boardTakesKeys())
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
    board_placeKeyCursor();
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
    m_bKeyStroke = m_board.drawing();
  }
}
