// The end of a stroke: the pop of a joined pair, the move count and the completion check.
#include <cstdint>

#include "app/Globals.h"
#include "app/Sound.h"
#include "bridge/HostCalls.h"
#include "game/BoardLayer.h"

using namespace engine;

namespace {
constexpr int kMaxMoves = INT16_MAX;  // the count stops here instead of wrapping
constexpr int kShownMovesCap = 999;
}  // namespace

void BoardLayer::touch_end() {
  const int cells = gridSize() * gridSize();
  const int head = m_nHeadCell;
  const int k = head >= 0 && head < cells ? m_nCell[head].content % 100 : -1;

  if (k >= 0 && isJoined(k)) {
    const float base = cellSize() / 96;
    for (int e = 0; e < 2; ++e) {
      Sprite* dot = m_pDot[k][e];
      // Restart the pop from the dot's own size, even if the last one is still running.
      dot->stopAction(m_pDotPop[k][e]);
      dot->setScale(base);
      dot->runAction(m_pDotPop[k][e]);
    }
    playEffect("snd/connect_end.ogg");
  }

  m_nHeadCell = -1;

  if (ex_cPlayType == 1 && m_nStrokeStart >= 0 && m_nStrokeStart < cells) {
    int added = 0;
    for (int c = m_nCell[m_nStrokeStart].next; c >= 0 && c < cells && added < cells;
         c = m_nCell[c].next)
      ++added;
    int total = m_nMoveCount + added;
    m_nMoveCount = int16_t(total > kMaxMoves ? kMaxMoves : total);
    draw_moveNum();
  }
  m_nStrokeStart = -1;

  // In versus every stroke ends with exactly one message to the other side: the board as it
  // stands, or, once solved, after the next board is built.
  const bool versus = ex_cPlayType == kPlayVersus;
  if (versus) draw_multi_griding(0);
  bool solved = true;
  for (int i = 0; i < ex_cColor && solved; ++i)
    if (!isJoined(i)) solved = false;
  if (solved) solved = check_flowdone();
  if (!solved) {
    if (versus) doGridMove(reinterpret_cast<const signed char*>(m_cGridMoveMsg));
    return;
  }

  if (versus) {
    multi_stageSolved();
  } else if (ex_cPlayType == 1) {
    if (m_pTouchListener) m_pTouchListener->setEnabled(false);
    if (m_pKeyListener) m_pKeyListener->setEnabled(false);
    if (m_pTopMenu) m_pTopMenu->setEnabled(false);
    scheduleOnce(&BoardLayer::cb_gameclearTimer, 0.4f);
  }
}

bool BoardLayer::check_flowdone() {
  m_bFillBlink = 0;
  m_cFillMarkCount = 0;
  m_cFillSoundCount = 0;
  const int cells = gridSize() * gridSize();
  for (int i = 0; i < cells; ++i) {
    if (m_pCellFill[i]->isVisible()) continue;
    if (m_cFillMarkCount < kFillMarks) {
      m_pFillMark[int(m_cFillMarkCount)]->setPosition(m_pCellFill[i]->getPosition());
      ++m_cFillMarkCount;
    }
  }
  if (m_cFillMarkCount == 0) return true;
  m_bFillBlink = 1;
  return false;
}

void BoardLayer::draw_moveNum() {
  auto show = [this](int value, bool on) {
    if (value < 0) value = 0;
    if (value > kShownMovesCap) value = kShownMovesCap;
    Sprite* digits[3] = {m_pMoveDigit100[value / 100], m_pMoveDigit10[value % 100 / 10],
                         m_pMoveDigit1[value % 10]};
    for (Sprite* d : digits)
      if (d) d->setVisible(on);
  };
  show(m_nShownMoves, false);
  show(m_nMoveCount, true);
  m_nShownMoves = m_nMoveCount;
}
