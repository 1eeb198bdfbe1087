// The screen's heartbeat: the 0.1 s board timer, the end of a game, the one-shot timers the modes
// ask for and the pause overlay.
#include "state/Sound.h"
#include "game/BoardLayer.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

namespace {
constexpr int32_t kTickWrap = 10000000;
constexpr float kInputQuiet = 0.25f;
}  // namespace

void BoardLayer::cb_boardTimer(float) {
  // Back from the background: the mode decides (a level pauses, a match counts a loss).
  if (m_bCall) {
    m_bCall = false;
    m_mode->foreground();
    return;
  }

  m_nTick = m_nTick + 1 > kTickWrap ? 0 : m_nTick + 1;

  // Uncovered cells blink once a second while nothing covers the board.
  if (m_board.m_bFillBlink && m_nodes.m_pDimSprite && !m_nodes.m_pDimSprite->isVisible()) {
    const int phase = m_nTick % 10;
    if (phase == 0 && m_board.m_cFillSoundCount < 4) {
      playEffect(sfx::kFill);
      ++m_board.m_cFillSoundCount;
    }
    m_view.showFillMarks(m_board.m_cFillMarkCount, phase < 5);
  }

  m_mode->tick();
}

void BoardLayer::gamedone_proc(bool withResult) {
  Nodes& n = m_nodes;
  m_nGameState = kGameOver;
  m_nTick = 0;
  if (n.m_pPauseMenu->isVisible()) n.m_pPauseMenu->setVisible(false);
  if (n.m_pDlgWindow->isVisible()) disappearDlg();
  if (n.m_pTopMenu) n.m_pTopMenu->setEnabled(false);
  enableTouch(false);
  enableKeys(withResult);
  n.m_pResultMenu->setVisible(withResult);
  // The board is done with: its key cursor goes with the last stroke.
  m_bKeyStroke = false;
  board_showKeyCursor(false);
  placeDim(withResult);
  n.m_pDimSprite->setVisible(true);
}

void BoardLayer::cb_gameclearTimer(float) {
  unschedule(&BoardLayer::cb_gameclearTimer);
  m_mode->cb_gameclearTimer();
}

void BoardLayer::scheduleClear() { scheduleOnce(&BoardLayer::cb_gameclearTimer, 0.4f); }

bool BoardLayer::clearPending() const { return isScheduled(&BoardLayer::cb_gameclearTimer); }

void BoardLayer::cb_nextTimer(float) {
  unschedule(&BoardLayer::cb_nextTimer);
  read_data();
  flow_init();
  beginInputQuiet();
}

void BoardLayer::scheduleNextLevel() { scheduleOnce(&BoardLayer::cb_nextTimer, 0.4f); }

void BoardLayer::openPauseOverlay() {
  // A finger still drawing (back key or a call mid-stroke) would never be heard lifting once the
  // touch listener is off: end its stroke now, so its moves count and the cursor goes. A stroke
  // of the keys ends with it, so that the next Enter picks a flow up again.
  m_bKeyStroke = false;
  if (m_board.drawing()) {
    m_view.hideCursor();
    touch_end();
    if (clearPending()) return;  // that stroke solved the board
  }
  placeDim(false);
  m_nodes.m_pDimSprite->setVisible(true);
  if (m_nodes.m_pTopMenu) m_nodes.m_pTopMenu->setEnabled(false);
  m_nodes.m_pPauseMenu->setVisible(true);
  m_nodes.m_pPauseMenu->setEnabled(true);
  enableTouch(false);
}

void BoardLayer::closePauseOverlay() {
  m_nodes.m_pDimSprite->setVisible(false);
  if (m_nodes.m_pTopMenu) m_nodes.m_pTopMenu->setEnabled(true);
  m_nodes.m_pPauseMenu->setVisible(false);
  enableTouch(true);
  beginInputQuiet();
}

void BoardLayer::beginInputQuiet() {
  unschedule(&BoardLayer::cb_inputQuietTimer);
  scheduleOnce(&BoardLayer::cb_inputQuietTimer, kInputQuiet);
  // A touch that begins on a disabled item is not the menu's: it cannot fire when it lifts.
  if (m_nodes.m_pItemButton) m_nodes.m_pItemButton->setEnabled(false);
}

void BoardLayer::cb_inputQuietTimer(float) {
  unschedule(&BoardLayer::cb_inputQuietTimer);
  if (m_nodes.m_pItemButton) m_nodes.m_pItemButton->setEnabled(true);
}

bool BoardLayer::inputQuiet() const { return isScheduled(&BoardLayer::cb_inputQuietTimer); }
