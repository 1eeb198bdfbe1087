// Building the screen's own nodes around the board: the top menu (for a mode that has one), the
// dim, the pause and result menus and the dialog window. Everything is made here, hidden where it
// waits for its moment; play only shows, hides, moves and tints it.
#include "globals/Globals.h"
#include "engine/platform/Director.h"
#include "game/BoardLayer.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"

using namespace engine;
using screen::addSprite;
using screen::button;

void BoardLayer::buildTopMenu() {
  const screen::Visible v = visible();
  auto topMenu = [this](Ref* s) { cb_gamemenu_touched(s); };
  MenuItemSprite* back = button(pic::kBack, kTopBack, topMenu);
  back->setPosition(v.left + 40, v.cy + 278);
  MenuItemSprite* pause = button(pic::kPause, kTopPause, topMenu);
  pause->setPosition(v.right - 40, v.cy + 278);
  m_nodes.m_pPauseButton = pause;
  MenuItemSprite* retry = button(pic::kGameRetry, kTopRetry, topMenu);
  retry->setPosition(v.left + 48, v.bottom + 52);
  MenuItemSprite* item = button(pic::kItem, kTopItem, topMenu);
  item->setPosition(v.right - 48, v.bottom + 52);
  m_nodes.m_pItemButton = item;
  m_nodes.m_pTopMenu = Menu::create(back, pause, retry, item);
  m_nodes.m_pTopMenu->setPosition(0, 0);
  addChild(m_nodes.m_pTopMenu, 1);
}

void BoardLayer::game_buildOverlays() {
  const screen::Visible v = visible();
  Nodes& n = m_nodes;

  n.m_pDimSprite = Sprite::createWithSpriteFrameName(pic::kPopBack.name);
  n.m_pDimSprite->setOpacity(204);
  n.m_pDimSprite->setVisible(false);
  placeDim(false);
  addChild(n.m_pDimSprite, 9);

  auto pauseMenu = [this](Ref* s) { cb_popupmenu_touched(s); };
  n.m_pSoundOnItem = button(pic::kSoundOn, kPauseSoundOn, pauseMenu);
  n.m_pSoundOnItem->setPosition(v.cx, v.cy + 100);
  n.m_pSoundOffItem = button(pic::kSoundOff, kPauseSoundOff, pauseMenu);
  n.m_pSoundOffItem->setPosition(v.cx, v.cy + 100);
  n.m_pSoundOnItem->setVisible(ex_cInfo.soundOn());
  n.m_pSoundOffItem->setVisible(!ex_cInfo.soundOn());
  MenuItemSprite* menu = button(pic::kMenu, kPauseMenu, pauseMenu);
  menu->setPosition(v.cx, v.cy);
  MenuItemSprite* retry = button(pic::kRetry, kPauseRetry, pauseMenu);
  retry->setPosition(v.cx, v.cy - 100);
  MenuItemSprite* resume = button(pic::kContinue, kPauseContinue, pauseMenu);
  resume->setPosition(v.cx, v.cy - 200);
  n.m_pPauseMenu = Menu::create(n.m_pSoundOnItem, n.m_pSoundOffItem, menu, retry, resume);
  n.m_pPauseMenu->setPosition(0, 0);
  n.m_pPauseMenu->setVisible(false);
  addChild(n.m_pPauseMenu, 10);

  // With a next button the retry sits in the middle; without, on the right.
  const bool next = m_traits.nextLevel;
  auto resultMenu = [this](Ref* s) { cb_resultmenu_touched(s); };
  MenuItemSprite* toMenu = button(pic::kButtonMenu, kResultMenu, resultMenu);
  toMenu->setPosition(v.left + 66, v.bottom + 52);
  MenuItemSprite* again = button(pic::kButtonRetry, kResultRetry, resultMenu);
  again->setPosition(next ? v.cx : v.right - 66, v.bottom + 52);
  n.m_pResultMenu = Menu::create(toMenu, again);
  if (next) {
    MenuItemSprite* nextButton = button(pic::kButtonNext, kResultNext, resultMenu);
    nextButton->setPosition(v.right - 66, v.bottom + 52);
    n.m_pResultMenu->addChild(nextButton);
  }
  n.m_pResultMenu->setPosition(0, 0);
  n.m_pResultMenu->setVisible(false);
  addChild(n.m_pResultMenu, 10);
}

void BoardLayer::game_buildDialog() {
  const screen::Visible v = visible();
  Nodes& n = m_nodes;
  n.m_pDlgWindow = Scale9Sprite::createWithSpriteFrameName(pic::kWindow.name, Rect(18, 18, 12, 12));
  n.m_pDlgWindow->setContentSize(Size(400, 340));
  n.m_pDlgWindow->setPosition(v.cx, v.cy - 40);
  n.m_pDlgWindow->setVisible(false);
  addChild(n.m_pDlgWindow, 11);
  const float w = 400, h = 340;

  // The offer can be taken once; after that its pictures are never made.
  if (!ex_cInfo.offerMade()) {
    n.m_pGetItemText = addSprite(n.m_pDlgWindow, pic::kGetitemText.name, w / 2, h - 50, 0, false);
    n.m_pGetItemImage = addSprite(n.m_pDlgWindow, pic::kGetitem.name, w / 2, h / 2, 0, false);
  }
  // Wrapped inside the window: a translation without its own line breaks still fits.
  n.m_pDlgLabel = Label::createWithSystemFont("", "arial", 24, Size(w - 40, 0), TextHAlign::Center);
  n.m_pDlgLabel->setColor(Color3B::black());
  n.m_pDlgLabel->setVisible(false);
  n.m_pDlgWindow->addChild(n.m_pDlgLabel);

  auto dialogMenu = [this](Ref* s) { cb_gamedlgmenu_touched(s); };
  n.m_pDlgOk = button(pic::kOk, kDlgOk, dialogMenu);
  n.m_pDlgOk->setPosition(w / 2, 50);
  n.m_pDlgYes = button(pic::kYes, kDlgYes, dialogMenu);
  n.m_pDlgYes->setPosition(w / 2 + 100, 50);
  n.m_pDlgNo = button(pic::kNoBtn, kDlgNoOrClose, dialogMenu);
  n.m_pDlgNo->setPosition(w / 2 - 100, 50);
  n.m_pDlgClose = button(pic::kClose, kDlgNoOrClose, dialogMenu);
  n.m_pDlgClose->setPosition(w + 5, h + 4);
  for (MenuItemSprite* b : {n.m_pDlgOk, n.m_pDlgYes, n.m_pDlgNo, n.m_pDlgClose}) b->setVisible(false);

  // Where hint items come from, for a mode that has them.
  if (m_traits.items) {
    n.m_pGetFreeText = addSprite(n.m_pDlgWindow, pic::kGetfreeText.name, w / 2, h - 50, 0, false);
    for (int i = 0; i < 3; ++i)
      n.m_pGetFree[i] = addSprite(n.m_pDlgWindow, pic::kGetFree[i].name, w / 2, h / 2 + 110 - 110 * i, 0, false);
  }
  n.m_pDlgMenu = Menu::create(n.m_pDlgOk, n.m_pDlgYes, n.m_pDlgNo, n.m_pDlgClose);
  n.m_pDlgMenu->setPosition(0, 0);
  n.m_pDlgWindow->addChild(n.m_pDlgMenu);
}

void BoardLayer::game_buildKeyListener() {
  auto* listener = EventListenerKeyboard::create();
  m_nodes.m_pKeyListener = listener;
  listener->onKeyReleased = [this](KeyCode key, Event* e) { game_keyReleased(key, e); };
  listener->onKeyPressed = [this](KeyCode key, Event* e) { board_keyPressed(key, e); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void BoardLayer::placeDim(bool resultScreen) {
  Sprite* dim = m_nodes.m_pDimSprite;
  if (!dim) return;
  const screen::Visible v = visible();
  // On the result screen the dim leaves the result buttons' strip uncovered. Its lower edge is
  // where a 21.7-high picture at cy + 52 ends; it reaches up to the screen's top edge, which that
  // picture would miss by a sliver.
  if (resultScreen) {
    const float lower = v.cy + 52 - 21.7f * pic::kPopBack.height / 2;
    const float top = v.bottom + m_visibleSize.height;
    dim->setPosition(v.cx, (lower + top) / 2);
    dim->setScale(15, (top - lower) / pic::kPopBack.height);
  } else {
    dim->setPosition(v.cx, v.cy);
    dim->setScale(15, 25);
  }
}

void BoardLayer::showDim(bool shown) {
  if (m_nodes.m_pDimSprite) m_nodes.m_pDimSprite->setVisible(shown);
}

void BoardLayer::enableTouch(bool on) {
  if (m_nodes.m_pTouchListener) m_nodes.m_pTouchListener->setEnabled(on);
}

void BoardLayer::enableKeys(bool on) {
  if (m_nodes.m_pKeyListener) m_nodes.m_pKeyListener->setEnabled(on);
}

void BoardLayer::enableTopMenu(bool on) {
  if (m_nodes.m_pTopMenu) m_nodes.m_pTopMenu->setEnabled(on);
}

void BoardLayer::hidePauseMenu() {
  if (m_nodes.m_pPauseMenu) m_nodes.m_pPauseMenu->setVisible(false);
}

void BoardLayer::showResultMenu(bool shown) {
  if (m_nodes.m_pResultMenu) m_nodes.m_pResultMenu->setVisible(shown);
}

void BoardLayer::enableResultMenu(bool on) {
  if (m_nodes.m_pResultMenu) m_nodes.m_pResultMenu->setEnabled(on);
}

bool BoardLayer::topMenuEnabled() const {
  return m_nodes.m_pTopMenu && m_nodes.m_pTopMenu->isEnabled();
}

bool BoardLayer::pauseMenuShown() const {
  return m_nodes.m_pPauseMenu && m_nodes.m_pPauseMenu->isVisible();
}

bool BoardLayer::resultMenuActive() const {
  const Menu* m = m_nodes.m_pResultMenu;
  return m && m->isVisible() && m->isEnabled();
}
