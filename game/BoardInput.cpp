// The finger on the board: the touch listener and its three handlers, which hand cells to the
// model's stroke operations.
#include "engine/platform/Director.h"
#include "game/BoardLayer.h"

using namespace engine;

void BoardLayer::board_buildListener() {
  m_pTouchListener = EventListenerTouchOneByOne::create();
  m_pTouchListener->setSwallowTouches(true);
  m_pTouchListener->onTouchBegan = [this](Touch* t, Event* e) { return board_touchBegan(t, e); };
  m_pTouchListener->onTouchMoved = [this](Touch* t, Event* e) { board_touchMoved(t, e); };
  m_pTouchListener->onTouchEnded = [this](Touch* t, Event* e) { board_touchEnded(t, e); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      m_pTouchListener, this);
}

bool BoardLayer::board_touchBegan(Touch* touch, Event*) {
  if (inputQuiet()) return false;
  // A finger (or the mouse) takes over from the keys.
  m_bKeyStroke = false;
  board_showKeyCursor(false);
  m_ptTouch = touch->getLocation();
  m_board.touch_down();
  int column, row;
  if (touchToCell(m_ptTouch, column, row)) touch_begin(short(column), short(row));
  // Always claimed, so that this finger's moves and release come here.
  return true;
}

void BoardLayer::board_touchMoved(Touch* touch, Event*) {
  if (!m_board.drawing()) return;
  m_ptTouch = touch->getLocation();
  int column, row;
  if (!touchToCell(m_ptTouch, column, row)) return;
  if (m_pCursor->isVisible()) m_pCursor->setPosition(m_ptTouch);
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.touch_step(short(column), short(row), changes);
  changes.flush();
}

void BoardLayer::board_touchEnded(Touch* touch, Event*) {
  m_pCursor->setVisible(false);
  if (!m_board.drawing()) return;
  m_ptTouch = touch->getLocation();
  touch_end();
}
