// Taking flows off the board: forwards from a cell, backwards from a cell, or one cell alone so
// that another flow can pass through it.
#include "board/BoardModel.h"

void BoardModel::uncover(int cell, BoardChanges& out) {
  m_bCovered[cell] = 0;
  out.add(BoardChange::CellCleared, -1, cell);
}

void BoardModel::next_erase(int cell, int colour, BoardChanges& out) {
  const int cells = m_nGrid * m_nGrid;
  if (cell < 0 || cell >= cells || colour < 0 || colour >= m_nMaxColor) return;
  const int before = m_nCell[cell].prev;
  out.add(BoardChange::DotsShown, colour);
  // The links are trusted, but a walk never takes more steps than the board has cells.
  int cur = cell;
  for (int steps = 0; steps < cells; ++steps) {
    FlowCell& rec = m_nCell[cur];
    if (rec.content % 100 != colour) return;  // another colour: stop short of the head marker
    const int next = rec.next;
    uncover(cur, out);
    rec.prev = rec.next = -1;
    if (rec.content < 100) rec.content = -1;
    if (next < 0 || next >= cells) break;
    cur = next;
  }
  if (before >= 0 && before < cells) out.add(BoardChange::HeadMoved, colour, before);
}

void BoardModel::prev_erase(int cell, int colour, BoardChanges& out) {
  const int cells = m_nGrid * m_nGrid;
  if (cell < 0 || cell >= cells || colour < 0 || colour >= m_nMaxColor) return;
  out.add(BoardChange::DotsShown, colour);
  int cur = cell;
  for (int steps = 0; steps < cells; ++steps) {
    FlowCell& rec = m_nCell[cur];
    if (rec.content % 100 != colour) return;
    const int prev = rec.prev;
    uncover(cur, out);
    rec.prev = rec.next = -1;
    if (rec.content < 100) rec.content = -1;
    if (prev < 0 || prev >= cells) break;
    cur = prev;
  }
}

void BoardModel::prev_curpos_erase(int cell, BoardChanges& out) {
  const int cells = m_nGrid * m_nGrid;
  if (cell < 0 || cell >= cells) return;
  const int b = m_nCell[cell].prev;
  if (b >= 0 && b < cells) {
    // The cell before becomes the flow's end: its head marker moves there, or goes when only
    // the dot is left.
    m_nCell[b].next = -1;
    out.add(BoardChange::LinkRemoved, -1, b);
    if (m_bCovered[b]) {
      const int v = m_nCell[b].content;
      if (v >= 0 && v < m_nMaxColor) {
        out.add(BoardChange::HeadMoved, v, b);
      } else if (v >= 0 && v % 100 < m_nMaxColor) {
        out.add(BoardChange::HeadHidden, v % 100);
      }
    }
  }
  uncover(cell, out);
  m_nCell[cell] = FlowCell{-1, -1, -1};
}
