// Building the play screen around the board: the panel above it, the menus, the overlays, the
// dialog window and the celebration. Everything is made here, hidden where it waits for its
// moment; play only shows, hides, moves and tints it.
#include "globals/Globals.h"
#include "bridge/Language.h"
#include "engine/platform/Director.h"
#include "game/BoardLayer.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"

using namespace engine;
using screen::addSprite;
using screen::button;
using screen::copySprite;

namespace {
// A turning picture: 45 degrees every 0.4 s, for ever.
void spin(Node* node) { node->runAction(RepeatForever::create(RotateBy::create(0.4f, 45))); }

template <size_t N>
void buildDigits(Node* parent, Sprite* (&digits)[N], int count, const tessalin::assets::Picture (&frames)[10],
                 float x, float y, bool shown) {
  for (int d = 0; d < count; ++d) digits[d] = addSprite(parent, frames[d].name, x, y, 2, shown);
}
}  // namespace

void BoardLayer::game_buildSinglePanel() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  auto topMenu = [this](Ref* s) { cb_gamemenu_touched(s); };

  // The size text and its x are placed by the level loader for each board.
  m_pGridSizeLabel = Label::createWithSystemFont("", "arial", 30);
  addChild(m_pGridSizeLabel, 1);
  m_pGridSizeX = Sprite::createWithSpriteFrameName(pic::kMapX.name);
  addChild(m_pGridSizeX, 1);
  addSprite(this, pic::kInfobox.name, v.cx, v.cy + 226, 1);

  MenuItemSprite* back = button(pic::kBack, kTopBack, topMenu);
  back->setPosition(v.left + 40, v.cy + 278);
  MenuItemSprite* pause = button(pic::kPause, kTopPause, topMenu);
  pause->setPosition(v.right - 40, v.cy + 278);
  m_pPauseButton = pause;
  MenuItemSprite* retry = button(pic::kGameRetry, kTopRetry, topMenu);
  retry->setPosition(v.left + 48, v.bottom + 52);
  MenuItemSprite* item = button(pic::kItem, kTopItem, topMenu);
  item->setPosition(v.right - 48, v.bottom + 52);
  m_pItemButton = item;
  m_pTopMenu = Menu::create(back, pause, retry, item);
  m_pTopMenu->setPosition(0, 0);
  addChild(m_pTopMenu, 1);

  static const char* const kGroupTexts[5] = {pic::kTextEasy.name, pic::kTextNormal.name, pic::kTextHard.name,
                                             pic::kTextMaster.name, pic::kTextAddmap.name};
  int group = ex_cFlowLvl >= 0 && ex_cFlowLvl < puzzle::kGroupExtra ? int(ex_cFlowLvl) : int(puzzle::kGroupExtra);
  m_pGroupText = Sprite::createWithSpriteFrameName(kGroupTexts[group]);
  addChild(m_pGroupText, 1);

  // The top panel.
  m_pItemLabel = Label::createWithSystemFont("", "arial", 18);
  m_pItemLabel->setPosition(v.right - 90, v.bottom + 22);
  addChild(m_pItemLabel, 2);
  item_setLabelAtCreation();
  addSprite(this, pic::kMove.name, v.cx - 85, v.cy + 224, 2);
  addSprite(this, pic::kBest.name, v.cx + 45, v.cy + 224, 2);
  // The perfect count stays below 300, so only three hundreds digits exist.
  buildDigits(this, m_pBestDigit100, 3, pic::kBestNum, v.cx + 85, v.cy + 224, false);
  buildDigits(this, m_pBestDigit10, 10, pic::kBestNum, v.cx + 100, v.cy + 224, false);
  buildDigits(this, m_pBestDigit1, 10, pic::kBestNum, v.cx + 115, v.cy + 224, false);
  buildDigits(this, m_pMoveDigit100, 10, pic::kMoveNum, v.cx - 38, v.cy + 224, false);
  buildDigits(this, m_pMoveDigit10, 10, pic::kMoveNum, v.cx - 23, v.cy + 224, false);
  buildDigits(this, m_pMoveDigit1, 10, pic::kMoveNum, v.cx - 8, v.cy + 224, false);
}

void BoardLayer::game_buildOverlays() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  const bool single = ex_cPlayType == kPlaySingle;

  m_pDimSprite = Sprite::createWithSpriteFrameName(pic::kPopBack.name);
  m_pDimSprite->setOpacity(204);
  m_pDimSprite->setVisible(false);
  placeDim(false);
  addChild(m_pDimSprite, 9);

  auto pauseMenu = [this](Ref* s) { cb_popupmenu_touched(s); };
  m_pSoundOnItem = button(pic::kSoundOn, kPauseSoundOn, pauseMenu);
  m_pSoundOnItem->setPosition(v.cx, v.cy + 100);
  m_pSoundOffItem = button(pic::kSoundOff, kPauseSoundOff, pauseMenu);
  m_pSoundOffItem->setPosition(v.cx, v.cy + 100);
  m_pSoundOnItem->setVisible(ex_cInfo.soundOn());
  m_pSoundOffItem->setVisible(!ex_cInfo.soundOn());
  MenuItemSprite* menu = button(pic::kMenu, kPauseMenu, pauseMenu);
  menu->setPosition(v.cx, v.cy);
  MenuItemSprite* retry = button(pic::kRetry, kPauseRetry, pauseMenu);
  retry->setPosition(v.cx, v.cy - 100);
  MenuItemSprite* resume = button(pic::kContinue, kPauseContinue, pauseMenu);
  resume->setPosition(v.cx, v.cy - 200);
  m_pPauseMenu = Menu::create(m_pSoundOnItem, m_pSoundOffItem, menu, retry, resume);
  m_pPauseMenu->setPosition(0, 0);
  m_pPauseMenu->setVisible(false);
  addChild(m_pPauseMenu, 10);

  auto resultMenu = [this](Ref* s) { cb_resultmenu_touched(s); };
  MenuItemSprite* toMenu = button(pic::kButtonMenu, kResultMenu, resultMenu);
  toMenu->setPosition(v.left + 66, v.bottom + 52);
  MenuItemSprite* again = button(pic::kButtonRetry, kResultRetry, resultMenu);
  again->setPosition(single ? v.cx : v.right - 66, v.bottom + 52);
  m_pResultMenu = Menu::create(toMenu, again);
  if (single) {
    MenuItemSprite* next = button(pic::kButtonNext, kResultNext, resultMenu);
    next->setPosition(v.right - 66, v.bottom + 52);
    m_pResultMenu->addChild(next);
  }
  m_pResultMenu->setPosition(0, 0);
  m_pResultMenu->setVisible(false);
  addChild(m_pResultMenu, 10);

  if (!single) return;
  m_pClearSprite = addSprite(this, pic::kClear.name, v.cx, v.cy + 60, 10, false);
  const float slotX[3] = {v.cx - 130, v.cx, v.cx + 130};
  m_pStarSlot[0] = Sprite::createWithSpriteFrameName(pic::kStar00.name);
  m_pStarSlot[1] = copySprite(m_pStarSlot[0], pic::kStar00);
  m_pStarSlot[2] = copySprite(m_pStarSlot[0], pic::kStar00);
  m_pStar[0] = Sprite::createWithSpriteFrameName(pic::kStar01.name);
  m_pStar[1] = copySprite(m_pStar[0], pic::kStar01);
  m_pStar[2] = copySprite(m_pStar[0], pic::kStar01);
  for (int i = 0; i < 3; ++i) {
    m_pStarSlot[i]->setPosition(slotX[i], v.cy - 60);
    m_pStarSlot[i]->setVisible(false);
    addChild(m_pStarSlot[i], 10);
  }
  for (int i = 0; i < 3; ++i) {
    m_pStar[i]->setTag(i);
    m_pStar[i]->setVisible(false);
    addChild(m_pStar[i], 10);
  }
  m_pOpenGroupSprite = nullptr;
  m_pLoadingSprite = nullptr;
}

void BoardLayer::game_buildDialog() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  m_pDlgWindow = Scale9Sprite::createWithSpriteFrameName(pic::kWindow.name, Rect(18, 18, 12, 12));
  m_pDlgWindow->setContentSize(Size(400, 340));
  m_pDlgWindow->setPosition(v.cx, v.cy - 40);
  m_pDlgWindow->setVisible(false);
  addChild(m_pDlgWindow, 11);
  const float w = 400, h = 340;

  // The offer can be taken once; after that its pictures are never made.
  if (!ex_cInfo.offerMade()) {
    m_pGetItemText = addSprite(m_pDlgWindow, pic::kGetitemText.name, w / 2, h - 50, 0, false);
    m_pGetItemImage = addSprite(m_pDlgWindow, pic::kGetitem.name, w / 2, h / 2, 0, false);
  }
  // Wrapped inside the window: a translation without its own line breaks still fits.
  m_pDlgLabel = Label::createWithSystemFont("", "arial", 24, Size(w - 40, 0), TextHAlign::Center);
  m_pDlgLabel->setColor(Color3B::black());
  m_pDlgLabel->setVisible(false);
  m_pDlgWindow->addChild(m_pDlgLabel);

  auto dialogMenu = [this](Ref* s) { cb_gamedlgmenu_touched(s); };
  m_pDlgOk = button(pic::kOk, kDlgOk, dialogMenu);
  m_pDlgOk->setPosition(w / 2, 50);
  m_pDlgYes = button(pic::kYes, kDlgYes, dialogMenu);
  m_pDlgYes->setPosition(w / 2 + 100, 50);
  m_pDlgNo = button(pic::kNoBtn, kDlgNoOrClose, dialogMenu);
  m_pDlgNo->setPosition(w / 2 - 100, 50);
  m_pDlgClose = button(pic::kClose, kDlgNoOrClose, dialogMenu);
  m_pDlgClose->setPosition(w + 5, h + 4);
  for (MenuItemSprite* b : {m_pDlgOk, m_pDlgYes, m_pDlgNo, m_pDlgClose}) b->setVisible(false);

  if (ex_cPlayType == kPlaySingle) {
    m_pGetFreeText = addSprite(m_pDlgWindow, pic::kGetfreeText.name, w / 2, h - 50, 0, false);
    for (int i = 0; i < 3; ++i)
      m_pGetFree[i] = addSprite(m_pDlgWindow, pic::kGetFree[i].name, w / 2, h / 2 + 110 - 110 * i, 0, false);
  }
  m_pDlgMenu = Menu::create(m_pDlgOk, m_pDlgYes, m_pDlgNo, m_pDlgClose);
  m_pDlgMenu->setPosition(0, 0);
  m_pDlgWindow->addChild(m_pDlgMenu);
}

void BoardLayer::game_buildCelebration() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  // The result's clear title, stars and buttons sit under the celebration: darkened, they read as
  // waiting rather than pressable.
  m_pAddmapDim = addSprite(this, pic::kPopBack.name, v.cx, v.cy, 11, false);
  m_pAddmapDim->setOpacity(204);
  m_pAddmapDim->setScale(15, 25);
  m_pShine = addSprite(this, pic::kShine.name, v.cx, v.cy, 11, false);
  spin(m_pShine);
  MenuItemSprite* get =
      button(pic::kButtonGet, 0, [this](Ref* s) { cb_addmapOpen_touched(s); });
  get->setPosition(v.cx, v.cy - 220);
  m_pAddmapGetMenu = Menu::create(get);
  m_pAddmapGetMenu->setPosition(0, 0);
  m_pAddmapGetMenu->setVisible(false);
  addChild(m_pAddmapGetMenu, 11);
  m_pAddmapSprite = addSprite(this, pic::kAddmap.name, v.cx, v.cy, 12, false);
  m_pOpenAddmapSprite = addSprite(this, pic::kOpenaddmap.name, v.cx, v.cy - 140, 12, false);
}

void BoardLayer::game_buildKeyListener() {
  m_pKeyListener = EventListenerKeyboard::create();
  m_pKeyListener->onKeyReleased = [this](KeyCode key, Event* e) { game_keyReleased(key, e); };
  m_pKeyListener->onKeyPressed = [this](KeyCode key, Event* e) { board_keyPressed(key, e); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      m_pKeyListener, this);
}

void BoardLayer::placeDim(bool resultScreen) {
  if (!m_pDimSprite) return;
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  // On the result screen the dim leaves the result buttons' strip uncovered. Its lower edge is
  // where a 21.7-high picture at cy + 52 ends; it reaches up to the screen's top edge, which that
  // picture would miss by a sliver.
  if (resultScreen) {
    const float lower = v.cy + 52 - 21.7f * pic::kPopBack.height / 2;
    const float top = v.bottom + m_visibleSize.height;
    m_pDimSprite->setPosition(v.cx, (lower + top) / 2);
    m_pDimSprite->setScale(15, (top - lower) / pic::kPopBack.height);
  } else {
    m_pDimSprite->setPosition(v.cx, v.cy);
    m_pDimSprite->setScale(15, 25);
  }
}
