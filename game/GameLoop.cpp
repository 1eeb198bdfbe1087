// The screen's heartbeat: the 0.1 s board timer, the end of a game and the pause overlay.
#include "globals/Globals.h"
#include "state/Sound.h"
#include "game/BoardLayer.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

namespace {
constexpr int32_t kTickWrap = 10000000;
}

void BoardLayer::cb_boardTimer(float) {
  // Back from the background: a player in the middle of a level finds it paused.
  if (m_bCall) {
    m_bCall = false;
    if (ex_cPlayType == kPlaySingle && m_pTopMenu && m_pTopMenu->isEnabled()) openPauseOverlay();
    if (ex_cPlayType == kPlayVersus) multi_foregroundLoss();
    return;
  }

  m_nTick = m_nTick + 1 > kTickWrap ? 0 : m_nTick + 1;

  // Uncovered cells blink once a second while nothing covers the board.
  if (m_board.m_bFillBlink && m_pDimSprite && !m_pDimSprite->isVisible()) {
    const int phase = m_nTick % 10;
    const bool on = phase < 5;
    if (phase == 0 && m_board.m_cFillSoundCount < 4) {
      playEffect(sfx::kFill);
      ++m_board.m_cFillSoundCount;
    }
    for (int i = 0; i < m_board.m_cFillMarkCount && i < kFillMarks; ++i)
      m_pFillMark[i]->setVisible(on);
  }

  if (ex_cPlayType == kPlayVersus) {
    multi_timerTick();
    return;
  }
  if (ex_cPlayType == kPlaySingle) {
    if (m_pTopMenu && m_pTopMenu->isEnabled()) {
      item_refillTick();
    } else if (m_pResultMenu && m_pResultMenu->isVisible() && m_pResultMenu->isEnabled() &&
               m_pOpenGroupSprite) {
      m_pOpenGroupSprite->setVisible(m_nTick % 6 < 3);
    }
  }
}

void BoardLayer::gamedone_proc(bool withResult) {
  m_nGameState = kGameOver;
  m_nTick = 0;
  if (m_pPauseMenu->isVisible()) m_pPauseMenu->setVisible(false);
  if (m_pDlgWindow->isVisible()) disappearDlg();
  if (m_pTopMenu) m_pTopMenu->setEnabled(false);
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);
  if (m_pKeyListener) m_pKeyListener->setEnabled(withResult);
  m_pResultMenu->setVisible(withResult);
  // The board is done with: its key cursor goes with the last stroke.
  m_bKeyStroke = false;
  board_showKeyCursor(false);
  placeDim(withResult);
  m_pDimSprite->setVisible(true);
}

void BoardLayer::openPauseOverlay() {
  // A finger still drawing (back key or a call mid-stroke) would never be heard lifting once the
  // touch listener is off: end its stroke now, so its moves count and the cursor goes.
  if (m_board.drawing()) {
    m_pCursor->setVisible(false);
    touch_end();
    if (isScheduled(&BoardLayer::cb_gameclearTimer)) return;  // that stroke solved the board
  }
  placeDim(false);
  m_pDimSprite->setVisible(true);
  if (m_pTopMenu) m_pTopMenu->setEnabled(false);
  m_pPauseMenu->setVisible(true);
  m_pPauseMenu->setEnabled(true);
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);
}

void BoardLayer::closePauseOverlay() {
  m_pDimSprite->setVisible(false);
  if (m_pTopMenu) m_pTopMenu->setEnabled(true);
  m_pPauseMenu->setVisible(false);
  if (m_pTouchListener) m_pTouchListener->setEnabled(true);
  beginInputQuiet();
}

namespace {
constexpr float kInputQuiet = 0.25f;
}

void BoardLayer::beginInputQuiet() {
  unschedule(&BoardLayer::cb_inputQuietTimer);
  scheduleOnce(&BoardLayer::cb_inputQuietTimer, kInputQuiet);
  // A touch that begins on a disabled item is not the menu's: it cannot fire when it lifts.
  if (m_pItemButton) m_pItemButton->setEnabled(false);
}

void BoardLayer::cb_inputQuietTimer(float) {
  unschedule(&BoardLayer::cb_inputQuietTimer);
  if (m_pItemButton) m_pItemButton->setEnabled(true);
}

bool BoardLayer::inputQuiet() const { return isScheduled(&BoardLayer::cb_inputQuietTimer); }

void BoardLayer::cb_nextTimer(float) {
  unschedule(&BoardLayer::cb_nextTimer);
  read_data();
  flow_init();
  beginInputQuiet();
}
