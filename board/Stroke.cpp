// Drawing flows with the finger: the touch handlers, the start of a stroke, each step and the
// pipe piece a step lays.
#include "app/Sound.h"
#include "game/BoardLayer.h"

using namespace engine;

namespace {
// Direction codes of a step: where the new cell lies from the head.
constexpr int kLeft = 1, kRight = 2, kUp = 3, kDown = 4;
}  // namespace

bool BoardLayer::board_touchBegan(Touch* touch, Event*) {
  m_ptTouch = touch->getLocation();
  m_nHeadCell = -1;
  m_nStrokeStart = -1;
  int column, row;
  if (touchToCell(m_ptTouch, column, row)) touch_begin(short(column), short(row));
  // Always claimed, so that this finger's moves and release come here.
  return true;
}

void BoardLayer::board_touchMoved(Touch* touch, Event*) {
  if (m_nHeadCell == -1) return;
  m_ptTouch = touch->getLocation();
  int tc, tr;
  if (!touchToCell(m_ptTouch, tc, tr)) return;
  if (m_pCursor->isVisible()) m_pCursor->setPosition(m_ptTouch);
  if (tc == m_nCurCol && tr == m_nCurRow) return;
  if (tc == m_nCurCol) {
    // One cell at a time, so that a fast finger still lays every cell in order.
    int dir = tr > m_nCurRow ? 1 : -1;
    for (int r = m_nCurRow + dir;; r += dir) {
      touch_move(short(tc), short(r));
      if (r == tr) break;
    }
  } else if (tr == m_nCurRow) {
    int dir = tc > m_nCurCol ? 1 : -1;
    for (int c = m_nCurCol + dir;; c += dir) {
      touch_move(short(c), short(tr));
      if (c == tc) break;
    }
  } else if (m_pCursor->isVisible()) {
    // A diagonal jump lays nothing; the faded cursor says so.
    m_pCursor->setOpacity(kCursorBlocked);
  }
}

void BoardLayer::board_touchEnded(Touch* touch, Event*) {
  m_pCursor->setVisible(false);
  if (m_nHeadCell == -1) return;
  m_ptTouch = touch->getLocation();
  touch_end();
}

void BoardLayer::touch_begin(short column, short row) {
  const int n = gridSize();
  const int cell = column + row * n;
  m_nTouchCol = column;
  m_nTouchRow = row;
  m_nTouchCell = int16_t(cell);

  for (int i = 0; i < m_cFillMarkCount; ++i) m_pFillMark[i]->setVisible(false);
  m_bFillBlink = 0;
  m_cFillMarkCount = 0;
  m_cFillSoundCount = 0;

  const int c = m_nCell[cell].content;
  if (c < 0) return;

  playEffect("snd/connect_start.ogg");
  m_pPipe[cell]->setVisible(false);

  int k;
  if (c < 100) {
    // A pipe cell: keep the flow up to here and go on from it.
    k = c;
    m_pCorner[cell]->setVisible(false);
    next_erase(m_nCell[cell].next, k);
    m_nCell[cell].next = -1;
  } else {
    // A dot: the whole flow of this colour goes and the stroke starts afresh here.
    k = c - 100;
    m_pCorner[cell]->setVisible(false);
    prev_erase(m_nCell[cell].prev, k);
    next_erase(m_nCell[cell].next, k);
    m_nCell[cell].prev = m_nCell[cell].next = -1;
    int f = m_nEndpoint[k][0] == cell ? m_nEndpoint[k][1] : m_nEndpoint[k][0];
    if (f >= 0 && f < n * n) {
      m_pPipe[f]->setVisible(false);
      m_pCellFill[f]->setVisible(false);
      m_pCorner[f]->setVisible(false);
      prev_erase(m_nCell[f].prev, k);
      next_erase(m_nCell[f].next, k);
      m_nCell[f].prev = m_nCell[f].next = -1;
    }
  }

  m_nCurCol = column;
  m_nCurRow = row;
  m_nHeadCell = int16_t(cell);

  m_pCursor->setColor(flowColor3B(k));
  m_pCursor->setPosition(m_ptTouch);
  m_pCursor->setVisible(true);
  m_pCursor->setOpacity(kCursorDrawing);

  m_pFlowHead[k]->setPosition(cellCentre(cell));
  m_pFlowHead[k]->setVisible(true);

  m_nStrokeStart = m_nHeadCell;
}

void BoardLayer::touch_move(short column, short row) {
  m_nTouchCol = column;
  m_nTouchRow = row;
  if (column == m_nCurCol && row == m_nCurRow) return;

  const int n = gridSize();
  const int h = m_nHeadCell;
  if (h < 0 || h >= n * n || column < 0 || column >= n || row < 0 || row >= n) return;
  const int t = column + row * n;
  m_nTouchCell = int16_t(t);
  const int e = m_nCell[t].content;
  const int hc = h % n, hr = h / n;
  const int k = m_nCell[h].content % 100;

  int direction = 0;
  if (column == hc + 1 && row == hr) direction = kRight;
  else if (column == hc - 1 && row == hr) direction = kLeft;
  else if (column == hc && row == hr + 1) direction = kDown;
  else if (column == hc && row == hr - 1) direction = kUp;
  const bool adjacent = direction != 0;
  const bool complete = isFlowComplete(k);

  if (e == -1) {
    if (!complete && adjacent) {
      link_line(direction);
      m_pCursor->setOpacity(kCursorDrawing);
    }
  } else if (e % 100 == k) {
    const bool linked = m_nCell[t].prev != -1 || m_nCell[t].next != -1;
    if (e < 100 || linked) {
      // Back onto the own flow: it ends here again.
      next_erase(m_nCell[t].next, k);
      m_nCell[t].next = -1;
      m_pPipe[t]->setVisible(false);
      m_pCorner[t]->setVisible(false);
      m_nHeadCell = int16_t(t);
      if (m_pCursor->isVisible()) m_pCursor->setOpacity(kCursorDrawing);
    } else if (adjacent) {
      link_line(direction);  // the partner dot: joined
    }
  } else if (e >= 100) {
    if (m_pCursor->isVisible()) m_pCursor->setOpacity(kCursorBlocked);
  } else if (!complete && adjacent) {
    // Across another flow: it loses this cell and everything after it.
    next_erase(m_nCell[t].next, e);
    prev_curpos_erase(t);
    link_line(direction);
  }

  m_nCurCol = column;
  m_nCurRow = row;
}

void BoardLayer::link_line(int direction) {
  const int n = gridSize();
  const float s = cellSize();
  const int h = m_nHeadCell;
  const int t = m_nTouchCell;
  const int hc = h % n, hr = h / n;
  const Vec2 o = m_visibleOrigin;

  if (m_nCell[t].content < 0) m_nCell[t].content = int16_t(m_nCell[h].content % 100);
  m_nCell[t].prev = int16_t(h);
  m_nCell[h].next = int16_t(t);
  const int k = m_nCell[h].content % 100;
  const Color3B colour = flowColor3B(k);

  m_pFlowHead[k]->setPosition(cellCentre(m_nTouchRow * n + m_nTouchCol));

  Sprite* pipe = m_pPipe[h];
  pipe->setVisible(true);
  pipe->setColor(colour);
  if (!m_pCellFill[h]->isVisible()) {
    m_pCellFill[h]->setVisible(true);
    m_pCellFill[h]->setColor(colour);
  }

  // The pipe is a bar from h's centre to the shared edge, laid across the edge's middle.
  const Vec2 hCentre = cellCentre(h);
  switch (direction) {
    case kLeft:
      pipe->setPosition(o.x + hc * s, hCentre.y);
      pipe->setScale(s / 8, s / 32);
      break;
    case kRight:
      pipe->setPosition(o.x + (hc + 1) * s, hCentre.y);
      pipe->setScale(s / 8, s / 32);
      break;
    case kUp:
      pipe->setPosition(hCentre.x, o.y + m_fBoardTop - hr * s);
      pipe->setScale(s / 32, s / 8);
      break;
    default:
      pipe->setPosition(hCentre.x, o.y + m_fBoardTop - (hr + 1) * s);
      pipe->setScale(s / 32, s / 8);
      break;
  }

  m_pCellFill[t]->setVisible(true);
  m_pCellFill[t]->setColor(colour);

  const int p = m_nCell[h].prev;
  if (p != -1) {
    // Which sides of h its two neighbours lie on; the bend depends only on the links.
    auto side = [&](int cell) {
      if (cell == h - 1) return kLeft;
      if (cell == h + 1) return kRight;
      if (cell == h - n) return kUp;
      return kDown;
    };
    const int a = side(p), b = side(t);
    auto has = [&](int d) { return a == d || b == d; };
    const float x = g_fCornerOffX[n - 5], y = g_fCornerOffY[n - 5];
    float rotation = -1, dx = 0, dy = 0;
    if (has(kLeft) && has(kDown)) rotation = 0, dx = x, dy = y;
    else if (has(kLeft) && has(kUp)) rotation = 90, dx = x, dy = -y;
    else if (has(kUp) && has(kRight)) rotation = 180, dx = -x, dy = -y;
    else if (has(kRight) && has(kDown)) rotation = 270, dx = -x, dy = y;
    Sprite* corner = m_pCorner[h];
    if (rotation < 0) {
      corner->setVisible(false);
    } else {
      corner->setVisible(true);
      corner->setColor(pipe->getColor());
      corner->setPosition(hCentre.x + dx, hCentre.y + dy);
      corner->setRotation(rotation);
    }
  }

  m_nHeadCell = int16_t(t);
}
