// The finger on the board: the touch listener and its three handlers, which hand cells to the
// model's stroke operations; and those operations, whose changes are drawn at once.
#include "state/Sound.h"
#include "engine/platform/Director.h"
#include "game/BoardLayer.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

void BoardLayer::board_buildListener() {
  auto* listener = EventListenerTouchOneByOne::create();
  m_nodes.m_pTouchListener = listener;
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](Touch* t, Event* e) { return board_touchBegan(t, e); };
  listener->onTouchMoved = [this](Touch* t, Event* e) { board_touchMoved(t, e); };
  listener->onTouchEnded = [this](Touch* t, Event* e) { board_touchEnded(t, e); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool BoardLayer::board_touchBegan(Touch* touch, Event*) {
  if (inputQuiet()) return false;
  // A finger (or the mouse) takes over from the keys: their stroke ends as a lifted finger's
  // would, its moves counted.
  board_showKeyCursor(false);
  if (m_bKeyStroke) {
    board_keyStrokeEnd();
    if (clearPending()) return false;  // that stroke solved the board
  }
  m_ptTouch = touch->getLocation();
  m_board.touch_down();
  int column, row;
  if (m_view.touchToCell(m_ptTouch, column, row)) touch_begin(short(column), short(row));
  // Always claimed, so that this finger's moves and release come here.
  return true;
}

void BoardLayer::board_touchMoved(Touch* touch, Event*) {
  if (!m_board.drawing()) return;
  m_ptTouch = touch->getLocation();
  int column, row;
  if (!m_view.touchToCell(m_ptTouch, column, row)) return;
  m_view.moveCursor(m_ptTouch);
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.touch_step(short(column), short(row), changes);
  changes.flush();
}

void BoardLayer::board_touchEnded(Touch* touch, Event*) {
  m_view.hideCursor();
  if (!m_board.drawing()) return;
  m_ptTouch = touch->getLocation();
  touch_end();
}

void BoardLayer::board_changeSink(void* layer, const BoardChange* list, int count) {
  static_cast<BoardLayer*>(layer)->board_apply(list, count);
}

void BoardLayer::touch_begin(short column, short row) {
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.touch_begin(column, row, changes);
  changes.flush();
}

void BoardLayer::touch_move(short column, short row) {
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.touch_move(column, row, changes);
  changes.flush();
}

void BoardLayer::touch_end() {
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.touch_end(changes);
  changes.flush();
  m_mode->strokeEnded();
}

bool BoardLayer::check_flowdone() {
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  const bool done = m_board.check_flowdone(changes);
  changes.flush();
  return done;
}

void BoardLayer::hint() {
  // The hint draws over a stroke of the keys: that stroke ends first, as the H key ends it.
  if (m_bKeyStroke) {
    board_keyStrokeEnd();
    if (clearPending()) return;
  }
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.hint(changes);
  changes.flush();
  m_view.hideCursor();
}

void BoardLayer::board_apply(const BoardChange* list, int count) {
  // The sprites first, then what the changes mean for the game, in the order they came.
  m_view.apply(list, count, m_ptTouch);
  for (int i = 0; i < count; ++i) {
    const BoardChange& c = list[i];
    switch (c.kind) {
      case BoardChange::Sound:
        playEffect(c.arg == BoardChange::ConnectEnd ? sfx::kConnectEnd : sfx::kConnectStart);
        break;
      case BoardChange::MovesCounted:
        m_mode->draw_moveNum(m_board.m_nMoveCount);
        break;
      case BoardChange::Solved:
        m_mode->boardSolved();
        break;
      default:
        break;
    }
  }
}
