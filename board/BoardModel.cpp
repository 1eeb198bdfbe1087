// The board's set-up from the level bytes and the questions the rules and the screen ask of it.
#include "board/BoardModel.h"

#include <cstring>

void BoardModel::setExtents(int maxGrid, int maxColor) {
  m_nMaxGrid = int16_t(maxGrid < 1 ? 1 : maxGrid > kMaxGrid ? kMaxGrid : maxGrid);
  m_nMaxColor = int16_t(maxColor < 0 ? 0 : maxColor > kMaxColor ? kMaxColor : maxColor);
}

void BoardModel::setLevel(const uint8_t* bytes, size_t length) {
  std::memset(m_cLevelData, 0, sizeof m_cLevelData);
  std::memcpy(m_cLevelData, bytes, length < sizeof m_cLevelData ? length : sizeof m_cLevelData);
  m_bLevelRefused = false;
}

int BoardModel::flow_init(int grid) {
  m_nGrid = int16_t(grid < 1 ? 1 : grid > m_nMaxGrid ? m_nMaxGrid : grid);
  const int cells = m_nGrid * m_nGrid;
  clearFillMarks();
  m_nColors = 0;
  m_nMoveCount = 0;
  for (auto& ends : m_nEndpoint) ends[0] = ends[1] = -1;
  for (int i = 0; i < kMaxCells; ++i) {
    m_nCell[i] = FlowCell{-1, -1, -1};
    m_bCovered[i] = 0;
  }
  if (m_bLevelRefused) return 0;

  // Step 0 is the start dot; the highest step of a colour is its end dot (the first cell
  // holding it, when a file repeats it).
  int highestStep[kMaxColor] = {};
  int highestCell[kMaxColor];
  for (int& c : highestCell) c = -1;
  for (int i = 0; i < cells; ++i) {
    const int colour = m_cLevelData[2 * i];
    const int step = m_cLevelData[2 * i + 1];
    // The loader has checked the bytes; the tables below are still never indexed outside.
    if (colour < 0 || colour >= m_nMaxColor) continue;
    if (step != 0) {
      if (step > highestStep[colour]) {
        highestStep[colour] = step;
        highestCell[colour] = i;
      }
    } else {
      m_nCell[i].content = int16_t(colour + 100);
      ++m_nColors;
      m_nEndpoint[colour][0] = int16_t(i);
    }
  }
  for (int k = 0; k < m_nColors && k < m_nMaxColor; ++k) {
    const int t = highestCell[k];
    if (t < 0) continue;
    m_nCell[t].content = int16_t(k + 100);
    m_nEndpoint[k][1] = int16_t(t);
  }
  return m_nColors;
}

void BoardModel::clearFillMarks() {
  m_bFillBlink = 0;
  m_cFillMarkCount = 0;
  m_cFillSoundCount = 0;
}

bool BoardModel::isJoined(int colour) const {
  return colour >= 0 && colour < m_nMaxColor && isCovered(m_nEndpoint[colour][0]) &&
         isCovered(m_nEndpoint[colour][1]);
}

bool BoardModel::isFlowComplete(int colour) const {
  if (colour < 0 || colour >= m_nMaxColor) return false;
  for (int e = 0; e < 2; ++e) {
    const int d = m_nEndpoint[colour][e];
    if (d < 0 || d >= kMaxCells) return false;
    if (m_nCell[d].prev < 0 && m_nCell[d].next < 0) return false;
  }
  return true;
}

int BoardModel::fillCoverage(uint8_t* out, int capacity) const {
  const int cells = m_nGrid * m_nGrid;
  int i = 0;
  for (; i < cells && i < capacity; ++i) out[i] = m_bCovered[i] ? 1 : 0;
  return i;
}
