// Taking flows off the board: forwards from a cell, backwards from a cell, or one cell alone so
// that another flow can pass through it.
#include "game/BoardLayer.h"

void BoardLayer::next_erase(int cell, int colour) {
  const int cells = gridSize() * gridSize();
  if (cell < 0 || cell >= cells || colour < 0 || colour >= m_nMaxColor) return;
  const int before = m_nCell[cell].prev;
  m_pDot[colour][0]->setVisible(true);
  m_pDot[colour][1]->setVisible(true);
  // The links are trusted, but a walk never takes more steps than the board has cells.
  int cur = cell;
  for (int steps = 0; steps < cells; ++steps) {
    FlowCell& rec = m_nCell[cur];
    if (rec.content % 100 != colour) return;  // another colour: stop short of the head marker
    const int next = rec.next;
    m_pPipe[cur]->setVisible(false);
    m_pCellFill[cur]->setVisible(false);
    m_pCorner[cur]->setVisible(false);
    rec.prev = rec.next = -1;
    if (rec.content < 100) rec.content = -1;
    if (next < 0 || next >= cells) break;
    cur = next;
  }
  if (before >= 0 && before < cells) m_pFlowHead[colour]->setPosition(cellCentre(before));
}

void BoardLayer::prev_erase(int cell, int colour) {
  const int cells = gridSize() * gridSize();
  if (cell < 0 || cell >= cells || colour < 0 || colour >= m_nMaxColor) return;
  m_pDot[colour][0]->setVisible(true);
  m_pDot[colour][1]->setVisible(true);
  int cur = cell;
  for (int steps = 0; steps < cells; ++steps) {
    FlowCell& rec = m_nCell[cur];
    if (rec.content % 100 != colour) return;
    const int prev = rec.prev;
    m_pPipe[cur]->setVisible(false);
    m_pCellFill[cur]->setVisible(false);
    m_pCorner[cur]->setVisible(false);
    rec.prev = rec.next = -1;
    if (rec.content < 100) rec.content = -1;
    if (prev < 0 || prev >= cells) break;
    cur = prev;
  }
}

void BoardLayer::prev_curpos_erase(int cell) {
  const int cells = gridSize() * gridSize();
  if (cell < 0 || cell >= cells) return;
  const int b = m_nCell[cell].prev;
  if (b >= 0 && b < cells) {
    m_nCell[b].next = -1;
    m_pPipe[b]->setVisible(false);
    m_pCorner[b]->setVisible(false);
    if (m_pCellFill[b]->isVisible()) {
      const int v = m_nCell[b].content;
      if (v >= 0 && v < m_nMaxColor) {
        m_pFlowHead[v]->setPosition(cellCentre(b));
      } else if (v >= 0 && v % 100 < m_nMaxColor) {
        m_pFlowHead[v % 100]->setVisible(false);
      }
    }
  }
  m_pPipe[cell]->setVisible(false);
  m_pCellFill[cell]->setVisible(false);
  m_pCorner[cell]->setVisible(false);
  m_nCell[cell] = FlowCell{-1, -1, -1};
}
