// What the player can press around the board: the top menu, the pause menu, the result menu and
// the back key; and the way the screen is left. What differs by mode, the mode does.
#include "state/ColourMarks.h"
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "engine/platform/Director.h"
#include "game/BoardLayer.h"
#include "screen/Destinations.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

namespace {
// The cast is unchecked: sender must be a Node, as the menu items built in Layout.cpp are.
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
      // No read_data() comes first, unlike on the way to the next level: ex_nProbIdx has not
      // changed, so the level already held by the board serves again.
      flow_init();
      beginInputQuiet();
      break;
    case kTopItem:
      m_mode->itemPressed();
      break;
  }
}

void BoardLayer::cb_popupmenu_touched(Ref* sender) {
  Nodes& n = m_nodes;
  switch (tagOf(sender)) {
    case kPauseSoundOn:  // sound is on: turn it off, silently
      ex_cInfo.setSoundOn(false);
      // Both sound buttons sit at the same spot, so one has to be hidden whenever the other shows.
      n.m_pSoundOnItem->setVisible(false);
      n.m_pSoundOffItem->setVisible(true);
      infoWrite();
      break;
    case kPauseSoundOff:
      ex_cInfo.setSoundOn(true);
      n.m_pSoundOnItem->setVisible(true);
      n.m_pSoundOffItem->setVisible(false);
      infoWrite();
      playEffect(sfx::kButton);
      break;
    case kPauseMenu:
      playEffect(sfx::kButton);
      viewDlg(kDlgForfeit);
      break;
    case kPauseRetry:
      m_mode->pauseRetry();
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
      m_mode->resultRetry();
      break;
    case kResultNext:
      m_mode->resultNext();
      break;
  }
}

void BoardLayer::game_switchColourMarks() {
  // The next line reads ex_bColourMarks afresh, so it counts on this call having stored the new
  // value there.
  colourMarksWrite(ex_bColourMarks == 0);
  m_view.showColourMarks(ex_bColourMarks != 0);
}

// The back key is offered in a fixed order: the mode, the result menu, an open dialog, the pause
// menu, the top menu. The first that applies takes it. The colour marks key is handled before all
// of these and does not ask the mode.
void BoardLayer::game_keyReleased(KeyCode key, Event*) {
  if (key == KeyCode::M) {
    game_switchColourMarks();
    return;
  }
  if (key != KeyCode::Back) return;
  if (m_mode->backKeyTaken()) return;
  const Nodes& n = m_nodes;
  if (n.m_pResultMenu->isVisible() && n.m_pResultMenu->isEnabled()) {
    replace_scene(false);
    return;
  }
  if (!m_mode->backKeyActs()) return;
  if (dialogOpen()) {
    // An open dialog uses up the key even when the mode refuses to close it, so the menus behind
    // it are not reached.
    if (m_mode->backKeyClosesDialog(m_nDlgNo)) disappearDlg();
  } else if (n.m_pPauseMenu->isVisible() && n.m_pPauseMenu->isEnabled()) {
    closePauseOverlay();
  } else if (n.m_pTopMenu ? n.m_pTopMenu->isVisible() && n.m_pTopMenu->isEnabled()
                          : !n.m_pPauseMenu->isVisible()) {
    // Without a top menu (versus) the pause overlay opens whenever it is not up.
    openPauseOverlay();
  }
}

// The pending timer is itself the flag, so there is no separate state to keep in step.
bool BoardLayer::leaving() const { return isScheduled(&BoardLayer::cb_replaceTimer); }

void BoardLayer::replace_scene(bool toMap) {
  // Leaving is one-way: a second request while the first is pending changes nothing.
  if (leaving()) return;
  // Kept in a member because the scene is chosen 0.4 s later, in cb_replaceTimer().
  m_bToMap = toMap;
  m_mode->leaving();
  if (dialogOpen()) disappearDlg();
  Nodes& n = m_nodes;
  if (n.m_pTopMenu) n.m_pTopMenu->setEnabled(false);
  n.m_pResultMenu->setEnabled(false);
  n.m_pPauseMenu->setEnabled(false);
  enableTouch(false);
  enableKeys(false);
  // Without this the board timer could go on calling the mode's tick() during the wait.
  unschedule(&BoardLayer::cb_boardTimer);
  doFullAdOn();
  scheduleOnce(&BoardLayer::cb_replaceTimer, 0.4f);
}

void BoardLayer::cb_replaceTimer(float) {
  // The mode goes first, while its nodes and the listeners are still in place.
  m_mode->replaced();
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  dispatcher->removeEventListener(m_nodes.m_pTouchListener);
  dispatcher->removeEventListener(m_nodes.m_pKeyListener);
  // enableTouch() and enableKeys() test these pointers, so a call after the removal does nothing.
  m_nodes.m_pTouchListener = nullptr;
  m_nodes.m_pKeyListener = nullptr;
  game_loadSheets(false);
  unschedule(&BoardLayer::cb_replaceTimer);
  Director::getInstance()->replaceScene(m_bToMap ? createLevelMapScene() : createTitleScene());
}
