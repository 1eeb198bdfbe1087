// Drawing flows with the finger: the start of a stroke, each step and the link a step lays.
#include "board/BoardModel.h"

namespace {
// Direction codes of a step: where the new cell lies from the head.
constexpr int kLeft = 1, kRight = 2, kUp = 3, kDown = 4;
}  // namespace

void BoardModel::touch_begin(short column, short row, BoardChanges& out) {
  const int n = m_nGrid;
  const int cell = column + row * n;
  m_nTouchCol = column;
  m_nTouchRow = row;
  m_nTouchCell = int16_t(cell);

  if (m_cFillMarkCount > 0) out.add(BoardChange::FillMarksHidden, -1, m_cFillMarkCount);
  clearFillMarks();

  if (column < 0 || column >= n || row < 0 || row >= n) return;
  const int c = m_nCell[cell].content;
  if (c < 0) return;

  out.add(BoardChange::Sound, -1, -1, BoardChange::ConnectStart);
  out.add(BoardChange::LinkRemoved, -1, cell);

  int k;
  if (c < 100) {
    // A pipe cell: keep the flow up to here and go on from it.
    k = c;
    next_erase(m_nCell[cell].next, k, out);
    m_nCell[cell].next = -1;
  } else {
    // A dot: the whole flow of this colour goes and the stroke starts afresh here. The touched
    // dot keeps its cover; the other one loses it.
    k = c - 100;
    prev_erase(m_nCell[cell].prev, k, out);
    next_erase(m_nCell[cell].next, k, out);
    m_nCell[cell].prev = m_nCell[cell].next = -1;
    const int f = m_nEndpoint[k][0] == cell ? m_nEndpoint[k][1] : m_nEndpoint[k][0];
    if (f >= 0 && f < n * n) {
      uncover(f, out);
      prev_erase(m_nCell[f].prev, k, out);
      next_erase(m_nCell[f].next, k, out);
      m_nCell[f].prev = m_nCell[f].next = -1;
    }
  }

  m_nCurCol = column;
  m_nCurRow = row;
  m_nHeadCell = int16_t(cell);
  out.add(BoardChange::StrokeBegun, k, cell);
  out.add(BoardChange::HeadShown, k, cell);
  m_nStrokeStart = m_nHeadCell;
}

void BoardModel::touch_step(short column, short row, BoardChanges& out) {
  if (m_nHeadCell == -1 || (column == m_nCurCol && row == m_nCurRow)) return;
  if (column == m_nCurCol) {
    // One cell at a time, so that a fast finger still lays every cell in order.
    const int dir = row > m_nCurRow ? 1 : -1;
    for (int r = m_nCurRow + dir;; r += dir) {
      touch_move(column, short(r), out);
      if (r == row) break;
    }
  } else if (row == m_nCurRow) {
    const int dir = column > m_nCurCol ? 1 : -1;
    for (int c = m_nCurCol + dir;; c += dir) {
      touch_move(short(c), row, out);
      if (c == column) break;
    }
  } else {
    out.add(BoardChange::Blocked);  // a diagonal jump lays nothing
  }
}

void BoardModel::touch_move(short column, short row, BoardChanges& out) {
  m_nTouchCol = column;
  m_nTouchRow = row;
  if (column == m_nCurCol && row == m_nCurRow) return;

  const int n = m_nGrid;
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
      link_line(direction, out);
      out.add(BoardChange::Drawing);
    }
  } else if (e % 100 == k) {
    const bool linked = m_nCell[t].prev != -1 || m_nCell[t].next != -1;
    if (e < 100 || linked) {
      // Back onto the own flow: it ends here again.
      next_erase(m_nCell[t].next, k, out);
      m_nCell[t].next = -1;
      out.add(BoardChange::LinkRemoved, -1, t);
      m_nHeadCell = int16_t(t);
      out.add(BoardChange::Drawing);
    } else if (adjacent) {
      link_line(direction, out);  // the partner dot: joined
    }
  } else if (e >= 100) {
    out.add(BoardChange::Blocked);
  } else if (!complete && adjacent) {
    // Across another flow: it loses this cell and everything after it.
    out.add(BoardChange::Cut, e, t);
    next_erase(m_nCell[t].next, e, out);
    prev_curpos_erase(t, out);
    link_line(direction, out);
  }

  m_nCurCol = column;
  m_nCurRow = row;
}

void BoardModel::link_line(int direction, BoardChanges& out) {
  const int n = m_nGrid;
  const int h = m_nHeadCell;
  const int t = m_nTouchCell;
  if (h < 0 || h >= n * n || t < 0 || t >= n * n) return;

  if (m_nCell[t].content < 0) m_nCell[t].content = int16_t(m_nCell[h].content % 100);
  m_nCell[t].prev = int16_t(h);
  m_nCell[h].next = int16_t(t);
  const int k = m_nCell[h].content % 100;

  out.add(BoardChange::HeadMoved, k, m_nTouchRow * n + m_nTouchCol);
  out.add(BoardChange::LinkDrawn, k, h, direction);
  if (!m_bCovered[h]) {
    m_bCovered[h] = 1;
    out.add(BoardChange::CellCovered, k, h);
  }
  m_bCovered[t] = 1;
  out.add(BoardChange::CellCovered, k, t);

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
    int bend = -1;
    if (has(kLeft) && has(kDown)) bend = 0;
    else if (has(kLeft) && has(kUp)) bend = 1;
    else if (has(kUp) && has(kRight)) bend = 2;
    else if (has(kRight) && has(kDown)) bend = 3;
    if (bend < 0) out.add(BoardChange::BendHidden, -1, h);
    else out.add(BoardChange::BendShown, k, h, bend);
  }

  m_nHeadCell = int16_t(t);
}
