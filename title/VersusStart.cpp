// Starting an online match from the title: the quick-match request, the waiting panel and the
// host's answers, which the title's timer takes from the message queue one per tick.
#include <cstring>

#include "globals/Globals.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "bridge/Language.h"
#include "bridge/MessageQueue.h"
#include "engine/platform/Director.h"
#include "screen/Destinations.h"
#include "title/TitleLayer.h"
#include "wire/Versus.h"

using namespace engine;

namespace {
void clearOpponent() {
  std::memset(ex_szPlayer2Flag, 0, sizeof ex_szPlayer2Flag);
  std::memset(ex_szPlayer2Name, 0, sizeof ex_szPlayer2Name);
}
}  // namespace

void TitleLayer::showWaitPanel() {
  placeDim(25, 5);
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);
  m_pMainMenu->setEnabled(false);
  m_pBottomMenu->setEnabled(false);
  m_pSlideMenu->setEnabled(false);
  m_nWaitTick = 0;
  m_pWaitLabel->setVisible(true);
  m_pLoadingSprite->setVisible(true);
}

void TitleLayer::closeWaitPanel(bool banner) {
  if (!waiting()) return;
  m_pWaitLabel->setVisible(false);
  m_pLoadingSprite->setVisible(false);
  if (panelOut()) {
    // Started from the slide panel, which is still out: the title beside it stays dark.
    placePanelDim();
    m_pSlideMenu->setEnabled(true);
    if (m_pTouchListener) m_pTouchListener->setEnabled(true);
  } else {
    m_pDimSprite->setVisible(false);
    m_pMainMenu->setEnabled(true);
  }
  m_pBottomMenu->setEnabled(true);
  if (banner) doBannerAdOn();
}

void TitleLayer::multiplay_start() {
  doBannerAdOff();
  // Whatever an earlier match left queued must not be taken for this one.
  messageClear();
  clearOpponent();
  showWaitPanel();
  doMultiQuickStart();
}

void TitleLayer::multiplay_logout() {
  doMultiPlayLogout();
  s_cLoginStatus = 0;
  m_pSignInItem->setVisible(true);
  m_pSignOutItem->setVisible(false);
  closeWaitPanel(false);
}

void TitleLayer::handleMessage() {
  switch (ex_cMultiPlayMsg[0]) {
    case wire::kBack:
      closeWaitPanel(true);
      return;
    case wire::kConnected:
      m_nWaitTick = 0;
      ex_cPlayType = kPlayVersus;
      stopBackgroundMusic();
      release_proc();
      Director::getInstance()->replaceScene(createVersusPlayScene());
      return;
    case wire::kDisconnected:
    case wire::kError:
      if (waiting()) doToastMessage(langText(ex_cMultiPlayMsg[0] == wire::kDisconnected ? kMsgCannotConnect : kMsgError));
      closeWaitPanel(true);
      return;
    case wire::kLogin:
      s_cLoginStatus = static_cast<signed char>(ex_cMultiPlayMsg[1]);
      if (s_cLoginStatus == 1) {
        m_pSignInItem->setVisible(false);
        m_pSignOutItem->setVisible(true);
      } else {
        m_pSignInItem->setVisible(true);
        m_pSignOutItem->setVisible(false);
        closeWaitPanel(false);
      }
      return;
    case wire::kOpponentLeft:
      doToastMessage(langText(kMsgOpponentLeft));
      return;
    case wire::kWaiting:
      if (!waiting()) showWaitPanel();
      return;
    default:
      return;
  }
}
