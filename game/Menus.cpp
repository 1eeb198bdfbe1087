// What the player can press around the board: the top menu, the pause menu, the result menu,
// the celebration's button and the back key; and the way the screen is left.
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "engine/platform/Director.h"
#include "game/BoardLayer.h"
#include "game/ClearRules.h"
#include "screen/Destinations.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

namespace {
constexpr int kReviewStars = 90;
constexpr int kAdThreshold = 12;
constexpr int kAdCountCap = 11;  // the counter grows only while at most this

int tagOf(Ref* sender) { return static_cast<Node*>(sender)->getTag(); }
}  // namespace

void BoardLayer::cb_gamemenu_touched(Ref* sender) {
  switch (tagOf(sender)) {
    case kTopBack:
      replace_scene(true);
      break;
    case kTopPause:
      playEffect(sfx::kButton);
      openPauseOverlay();
      break;
    case kTopRetry:
      playEffect(sfx::kRefresh);
      flow_init();
      beginInputQuiet();
      break;
    case kTopItem:
      item_use();
      break;
  }
}

void BoardLayer::cb_popupmenu_touched(Ref* sender) {
  switch (tagOf(sender)) {
    case kPauseSoundOn:  // sound is on: turn it off, silently
      ex_cInfo.setSoundOn(false);
      m_pSoundOnItem->setVisible(false);
      m_pSoundOffItem->setVisible(true);
      infoWrite();
      break;
    case kPauseSoundOff:
      ex_cInfo.setSoundOn(true);
      m_pSoundOnItem->setVisible(true);
      m_pSoundOffItem->setVisible(false);
      infoWrite();
      playEffect(sfx::kButton);
      break;
    case kPauseMenu:
      playEffect(sfx::kButton);
      viewDlg(kDlgForfeit);
      break;
    case kPauseRetry:
      if (ex_cPlayType == kPlaySingle) {
        playEffect(sfx::kRefresh);
        flow_init();
        beginInputQuiet();
      } else {
        playEffect(sfx::kButton);
        viewDlg(kDlgForfeitRestart);
      }
      break;
    case kPauseContinue:
      playEffect(sfx::kButton);
      closePauseOverlay();
      break;
  }
}

void BoardLayer::cb_resultmenu_touched(Ref* sender) {
  switch (tagOf(sender)) {
    case kResultMenu:
      replace_scene(false);
      break;
    case kResultRetry:
      if (ex_cPlayType == kPlayVersus) {
        multi_rematch();
        break;
      }
      m_bStopStarAnim = 1;
      playEffect(sfx::kRefresh);
      flow_init();
      beginInputQuiet();
      break;
    case kResultNext:
      if (ex_cPlayType == kPlaySingle) startNextLevel();
      break;
  }
}

void BoardLayer::startNextLevel() {
  m_bStopStarAnim = 1;
  // The review request comes once, before the next level; next is pressed again after it.
  if (!dialogOpen() && m_nPrevTotalStars < kReviewStars && kReviewStars <= m_nTotalStars) {
    // The result stays behind the dialog: it shows every star earned, not where the flight was.
    landStars();
    m_nPrevTotalStars = m_nTotalStars;
    if (m_pKeyListener) m_pKeyListener->setEnabled(true);
    viewDlg(kDlgReview);
    return;
  }

  ex_nProbIdx = int16_t(ex_nProbIdx + 1);
  const int weight = adWeight(ex_cFlowLvl);
  auto countAd = [weight] {
    if (ex_cInfo.adCounter() > kAdCountCap) return;
    ex_cInfo.setAdCounter(ex_cInfo.adCounter() + weight);
    infoWrite();
  };

  if (pastGroup(ex_cFlowLvl, ex_nProbIdx, ex_cAddmapLockIdx)) {
    countAd();
    replace_scene(false);
    return;
  }
  countAd();
  playEffect(sfx::kButton);
  if (ex_cInfo.adCounter() >= kAdThreshold) {
    ex_cInfo.setAdCounter(0);
    infoWrite();
    // The board waits behind the advertisement; nothing can be pressed until the level loads.
    m_pClearSprite->setVisible(false);
    if (m_pTouchListener) m_pTouchListener->setEnabled(false);
    if (m_pKeyListener) m_pKeyListener->setEnabled(false);
    if (m_pTopMenu) m_pTopMenu->setEnabled(false);
    m_pDimSprite->setVisible(false);
    m_pPauseMenu->setVisible(false);
    m_pResultMenu->setVisible(false);
    for (int i = 0; i < 3; ++i) {
      m_pStar[i]->setVisible(false);
      m_pStarSlot[i]->setVisible(false);
    }
    if (m_pOpenGroupSprite) m_pOpenGroupSprite->setVisible(false);
    doFullAdOn();
    scheduleOnce(&BoardLayer::cb_nextTimer, 0.4f);
    return;
  }
  read_data();
  flow_init();
  beginInputQuiet();
}

void BoardLayer::closeCelebration() {
  m_pAddmapDim->setVisible(false);
  m_pShine->setVisible(false);
  m_pAddmapSprite->setVisible(false);
  m_pOpenAddmapSprite->setVisible(false);
  m_pAddmapGetMenu->setVisible(false);
  m_pResultMenu->setEnabled(true);
  askReviewIfDue();
}

void BoardLayer::cb_addmapOpen_touched(Ref*) { closeCelebration(); }

void BoardLayer::game_keyReleased(KeyCode key, Event*) {
  if (key == KeyCode::M) {
    game_switchColourMarks();
    return;
  }
  if (key != KeyCode::Back) return;
  if (celebrationShowing()) {
    closeCelebration();
    return;
  }
  if (m_pResultMenu->isVisible() && m_pResultMenu->isEnabled()) {
    replace_scene(false);
    return;
  }
  if (ex_cPlayType == kPlaySingle) {
    if (dialogOpen())
      disappearDlg();
    else if (m_pPauseMenu->isVisible() && m_pPauseMenu->isEnabled())
      closePauseOverlay();
    else if (m_pTopMenu && m_pTopMenu->isVisible() && m_pTopMenu->isEnabled())
      openPauseOverlay();
    return;
  }
  // Versus: only while the match is being played.
  if (m_nGameState != kGamePlaying) return;
  if (dialogOpen()) {
    if (m_nDlgNo == kDlgForfeit || m_nDlgNo == kDlgForfeitRestart) disappearDlg();
  } else if (!m_pPauseMenu->isVisible()) {
    openPauseOverlay();
  } else if (m_pPauseMenu->isEnabled()) {
    closePauseOverlay();
  }
}

void BoardLayer::replace_scene(bool toMap) {
  // Leaving is one-way: a second request while the first is pending changes nothing.
  if (isScheduled(&BoardLayer::cb_replaceTimer)) return;
  m_bStopStarAnim = 1;
  m_bToMap = toMap;
  if (ex_cPlayType == kPlayVersus) doMultiPlayEnd();
  if (dialogOpen()) disappearDlg();
  if (m_pTopMenu) m_pTopMenu->setEnabled(false);
  m_pResultMenu->setEnabled(false);
  m_pPauseMenu->setEnabled(false);
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);
  if (m_pKeyListener) m_pKeyListener->setEnabled(false);
  unschedule(&BoardLayer::cb_boardTimer);
  if (m_pMultiShine) m_pMultiShine->stopAllActions();
  if (m_pLoadingSprite) m_pLoadingSprite->stopAllActions();
  doFullAdOn();
  scheduleOnce(&BoardLayer::cb_replaceTimer, 0.4f);
}

void BoardLayer::cb_replaceTimer(float) {
  if (m_pShine) m_pShine->stopAllActions();
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  dispatcher->removeEventListener(m_pTouchListener);
  dispatcher->removeEventListener(m_pKeyListener);
  m_pTouchListener = nullptr;
  m_pKeyListener = nullptr;
  game_loadSheets(false);
  unschedule(&BoardLayer::cb_replaceTimer);
  Director::getInstance()->replaceScene(m_bToMap ? createLevelMapScene() : createTitleScene());
}
