// Board set-up: the model back to the level's starting position and every board sprite with it.
#include "globals/Globals.h"
#include "engine/core/Trace.h"
#include "game/BoardLayer.h"

using namespace engine;

namespace {
void showDigits(Sprite* const* hundreds, int hundredsCount, Sprite* const* tens,
                Sprite* const* ones, int value) {
  if (value < 0) value = 0;
  if (value > 999) value = 999;
  int h = value / 100, t = value % 100 / 10, o = value % 10;
  if (h < hundredsCount && hundreds[h]) hundreds[h]->setVisible(true);
  if (tens[t]) tens[t]->setVisible(true);
  if (ones[o]) ones[o]->setVisible(true);
}

template <size_t N>
void hideAll(Sprite* (&sprites)[N]) {
  for (Sprite* s : sprites)
    if (s) s->setVisible(false);
}
}  // namespace

void BoardLayer::flow_init() {
  const int maxGrid = m_board.m_nMaxGrid, maxColor = m_board.m_nMaxColor;
  const int n = ex_cGrid < 5 ? 5 : ex_cGrid > maxGrid ? maxGrid : ex_cGrid;
  const int cells = n * n;
  const int sizeIdx = n - 5;
  const float s = g_fCellSize[sizeIdx];
  const Vec2 o = m_visibleOrigin;

  // The model: only dots, no chains, nothing covered, no markers. A refused level leaves the
  // board empty: no dots, nothing to draw.
  ex_cColor = static_cast<signed char>(m_board.flow_init(n));
  m_nTick = 0;

  // Grid lines.
  for (int i = 0; i < maxGrid - 1; ++i) {
    bool shown = i < n - 1;
    m_pLineH[i]->setVisible(shown);
    m_pLineV[i]->setVisible(shown);
    if (!shown) continue;
    m_pLineH[i]->setPosition(o.x + m_visibleSize.width / 2, o.y + m_fBoardTop - (i + 1) * s);
    m_pLineV[i]->setPosition(o.x + (i + 1) * s, o.y + m_fBoardMidY);
  }

  // Dots and head markers.
  for (int k = 0; k < maxColor; ++k) {
    for (int e = 0; e < 2; ++e) {
      m_pDot[k][e]->stopAction(m_pDotPop[k][e]);
      m_pDot[k][e]->setVisible(false);
    }
    m_pFlowHead[k]->setVisible(false);
    m_pFlowHead[k]->setScale(g_fHeadScale[sizeIdx]);
  }
  for (int k = 0; k < ex_cColor && k < maxColor; ++k)
    for (int e = 0; e < 2; ++e) {
      const int cell = m_board.m_nEndpoint[k][e];
      if (cell < 0) continue;
      m_pDot[k][e]->setVisible(true);
      m_pDot[k][e]->setScale(s / 96);
      m_pDot[k][e]->setPosition(cellCentre(cell));
    }

  // Cells: washes placed and hidden, no pipes, no bends; none beyond this board.
  for (int i = 0; i < cells; ++i) {
    Vec2 c = cellCentre(i);
    m_pCellFill[i]->setPosition(c);
    m_pCellFill[i]->setScale(s / 32);
    m_pCellFill[i]->setOpacity(120);
    m_pCellFill[i]->setVisible(false);
    m_pPipe[i]->setVisible(false);
    m_pPipe[i]->setPosition(c);
    m_pCorner[i]->setVisible(false);
    m_pCorner[i]->setScale(g_fCornerScale[sizeIdx]);
  }
  for (int i = cells; i < maxGrid * maxGrid; ++i) {
    m_pCellFill[i]->setVisible(false);
    m_pPipe[i]->setVisible(false);
    m_pCorner[i]->setVisible(false);
  }

  // Uncovered-cell markers.
  for (Sprite* mark : m_pFillMark) {
    mark->setVisible(false);
    mark->setScale(g_fMarkScale[sizeIdx]);
  }

  // The single-play panel.
  if (ex_cPlayType == kPlaySingle) {
    hideAll(m_pBestDigit100);
    hideAll(m_pBestDigit10);
    hideAll(m_pBestDigit1);
    hideAll(m_pMoveDigit100);
    hideAll(m_pMoveDigit10);
    hideAll(m_pMoveDigit1);
    showDigits(m_pBestDigit100, 3, m_pBestDigit10, m_pBestDigit1, cells - ex_cColor);
    m_nShownMoves = 0;
    showDigits(m_pMoveDigit100, 10, m_pMoveDigit10, m_pMoveDigit1, 0);
    hideAll(m_pStar);
    hideAll(m_pStarSlot);
    if (m_pOpenGroupSprite) {
      m_pOpenGroupSprite->setVisible(false);
      m_pOpenGroupSprite->removeFromParent();
      m_pOpenGroupSprite = nullptr;
    }
    if (m_pClearSprite) m_pClearSprite->setVisible(false);
    if (m_pTopMenu) m_pTopMenu->setEnabled(true);
    if (m_pTouchListener) m_pTouchListener->setEnabled(true);
    if (m_pKeyListener) m_pKeyListener->setEnabled(true);
    if (m_pDimSprite) m_pDimSprite->setVisible(false);
  }

  // Overlays and the cursor.
  if (m_pPauseMenu) m_pPauseMenu->setVisible(false);
  if (m_pResultMenu) m_pResultMenu->setVisible(false);
  m_pCursor->setVisible(false);
  board_resetKeyCursor();

  engine::trace("board %d %d top=%g cell=%g", n, int(ex_cColor), double(o.y + m_fBoardTop),
                double(s));

  // A refused level cannot be played: the empty board shows until the screen is left, for the
  // level map in single play and the title in versus.
  if (m_board.m_bLevelRefused) replace_scene(ex_cPlayType == kPlaySingle);
}
