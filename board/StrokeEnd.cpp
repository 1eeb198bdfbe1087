// The end of a stroke: the pop of a joined pair, the move count and the completion check.
#include <cstdint>

#include "board/BoardModel.h"

namespace {
constexpr int kMaxMoves = INT16_MAX;  // the count stops here instead of wrapping
}  // namespace

void BoardModel::touch_end(BoardChanges& out) {
  const int cells = m_nGrid * m_nGrid;
  const int head = m_nHeadCell;
  const int k = head >= 0 && head < cells ? m_nCell[head].content % 100 : -1;

  if (k >= 0 && isJoined(k)) {
    out.add(BoardChange::PairJoined, k);
    out.add(BoardChange::Sound, -1, -1, BoardChange::ConnectEnd);
  }

  m_nHeadCell = -1;

  if (m_bCountMoves && m_nStrokeStart >= 0 && m_nStrokeStart < cells) {
    // A move is a cell the stroke added: the chain after the cell it started from.
    int added = 0;
    for (int c = m_nCell[m_nStrokeStart].next; c >= 0 && c < cells && added < cells;
         c = m_nCell[c].next)
      ++added;
    const int total = m_nMoveCount + added;
    m_nMoveCount = int16_t(total > kMaxMoves ? kMaxMoves : total);
    out.add(BoardChange::MovesCounted, -1, m_nMoveCount);
  }
  m_nStrokeStart = -1;

  for (int i = 0; i < m_nColors; ++i)
    if (!isJoined(i)) return;
  if (!check_flowdone(out)) return;
  out.add(BoardChange::Solved);
}

bool BoardModel::check_flowdone(BoardChanges& out) {
  clearFillMarks();
  const int cells = m_nGrid * m_nGrid;
  for (int i = 0; i < cells; ++i) {
    if (m_bCovered[i]) continue;
    if (m_cFillMarkCount < kFillMarks) {
      m_nFillMarkCell[int(m_cFillMarkCount)] = int16_t(i);
      out.add(BoardChange::FillMarked, -1, i, m_cFillMarkCount);
      ++m_cFillMarkCount;
    }
  }
  if (m_cFillMarkCount == 0) return true;
  m_bFillBlink = 1;
  return false;
}
