// The hint: one flow of the solution drawn with the finger's own stroke operations.
#include "board/BoardModel.h"
#include "puzzle/Level.h"

namespace {
// Step numbers are signed bytes, so no path is longer than this.
constexpr int kMaxPath = 128;
}

bool BoardModel::hasFullLength(int colour) const {
  const int cells = m_nGrid * m_nGrid;
  if (colour < 0 || colour >= m_nMaxColor) return false;
  const int start = m_nEndpoint[colour][0], end = m_nEndpoint[colour][1];
  if (start < 0 || start >= cells || end < 0 || end >= cells) return false;
  const int a = m_cLevelData[2 * start + 1], b = m_cLevelData[2 * end + 1];
  const int length = 1 + (a > b ? a : b);
  auto mine = [&](int c) {
    return c >= 0 && c < cells && m_nCell[c].content % 100 == colour && isCovered(c);
  };
  int count = 1;  // the start dot
  for (int c = m_nCell[start].next, guard = 0; mine(c) && guard < cells; c = m_nCell[c].next, ++guard)
    ++count;
  for (int c = m_nCell[start].prev, guard = 0; mine(c) && guard < cells; c = m_nCell[c].prev, ++guard)
    ++count;
  return count == length;
}

void BoardModel::hint(BoardChanges& out) {
  m_nStrokeStart = -1;
  if (m_bLevelRefused) return;
  const int n = m_nGrid;
  const int cells = n * n;

  int d = -1;
  for (int i = 0; i < m_nColors && d < 0; ++i)
    if (!isJoined(i)) d = i;
  for (int i = 0; i < m_nColors && d < 0; ++i)
    if (!hasFullLength(i)) d = i;
  if (d < 0 || d >= m_nMaxColor) return;
  const int start = m_nEndpoint[d][0], end = m_nEndpoint[d][1];
  if (start < 0 || start >= cells || end < 0 || end >= cells) return;

  const int a = m_cLevelData[2 * start + 1];
  const int b = m_cLevelData[2 * end + 1];
  const int last = a > b ? a : b;
  int16_t path[kMaxPath];
  puzzle::solutionPath(m_cLevelData, n, d, path, kMaxPath);
  // A loaded level has every step of its path; stop short if a cell is somehow missing.
  if (last < 0 || last >= kMaxPath || path[0] < 0) return;

  touch_begin(short(path[0] % n), short(path[0] / n), out);
  for (int s = 1; s <= last && path[s] >= 0; ++s)
    touch_move(short(path[s] % n), short(path[s] / n), out);
  if (last > 0) touch_end(out);
}
