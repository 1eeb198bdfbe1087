// Building the title screen, its three menus, the slide-out panel and its swipe, and leaving.
#include "title/TitleLayer.h"

#include <cstring>

#include "globals/Globals.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "bridge/Language.h"
#include "engine/action/Action.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"
#include "screen/Destinations.h"
#include "promo/MoreManager.h"
#include "title/TitleNodes.h"

namespace sheet = tessalin::assets::sheet;
namespace sfx = tessalin::assets::sfx;
using namespace engine;
using screen::addSprite;
using title::langPicture;

namespace {
// Holds the frames used in every language; init adds the sheet and release_proc removes it.
constexpr const char* kTitleSheet = sheet::kTitle1.plist;

// The sheet of the language's own pictures, or null.
const char* langSheet() {
  // Languages other than Korean and Japanese get null, which callers must test. init keeps the
  // answer in m_szLangSheet, so release_proc removes the very sheet that was added.
  return ex_cLanguage == kLangKorean ? sheet::kTitlek.plist : ex_cLanguage == kLangJapanese ? sheet::kTitlej.plist : nullptr;
}
}  // namespace

Scene* TitleLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(TitleLayer::create());
  return scene;
}

TitleLayer* TitleLayer::create() { return createAutoreleased<TitleLayer>(); }

// Covers leaving while the exit question is still open, for instance through its More button, when
// No has not switched the advertisement off. If the play type is no longer single by then, the
// advertisement is left alone.
TitleLayer::~TitleLayer() {
  if (ex_cPlayType == kPlaySingle) doMiddleAdOff();
}

// Builds the screen from back to front and leaves both menus disabled while the start-up pop-ups
// have their turn. The order matters: sheets before pictures, and the menus, dim sprite and
// dialogs before disappearDlg.
bool TitleLayer::init() {
  if (!Layer::init()) return false;
  ex_cPlayType = kPlaySingle;
  // Counts the visits across screens and is raised before buildBottomMenu, which picks its third
  // button by whether the count is odd.
  ++s_nYoutube;
  m_visibleSize = Director::getInstance()->getVisibleSize();
  m_visibleOrigin = Director::getInstance()->getVisibleOrigin();
  const screen::Visible v(m_visibleSize, m_visibleOrigin);

  // Pictures are looked up by frame name in this cache, so the sheets have to be in it before the
  // first one is created.
  SpriteFrameCache::instance().addSpriteFramesWithFile(kTitleSheet);
  m_szLangSheet = langSheet();
  if (m_szLangSheet) SpriteFrameCache::instance().addSpriteFramesWithFile(m_szLangSheet);

  addSprite(this, pic::kBackbg.name, v.cx, v.cy, 0);
  addSprite(this, langPicture(pic::kTitle, pic::kTitleK, pic::kTitleJ).name, v.cx, v.cy + 180, 1);
  addSprite(this, pic::kBar.name, v.cx, v.bottom + 41.5f, 1);
  buildMainMenu();
  buildBottomMenu();

  // One dim sprite serves the slide panel, the dialogs and the attendance pop-up; each moves,
  // scales and reorders it as needed. Opacity 204 of 255 is 80 per cent.
  m_pDimSprite = addSprite(this, pic::kPopBack.name, v.cx, v.cy + 29, 3, false);
  m_pDimSprite->setOpacity(204);

  buildSlidePanel();
  buildDialogWindow();
  makeGdprPopup();
  // Touches both menus, the window and the dim sprite, so it can run only after all of them exist.
  disappearDlg();

  // The login status is static and outlives the screen, so a rebuilt title shows the right one of
  // the two buttons at once.
  const bool signedIn = s_cLoginStatus == 1;
  m_pSignOutItem->setVisible(signedIn);
  m_pSignInItem->setVisible(!signedIn);

  // attend_openPopup builds its pictures from these flags, so they are settled before any pop-up
  // can open.
  attend_setFlags();
  buildWaitPanel();
  buildListeners();

  // disappearDlg has just enabled both menus; they are closed again until the pop-ups are through.
  m_pMainMenu->setEnabled(false);
  m_pBottomMenu->setEnabled(false);
  m_pCdnCloseMenu = nullptr;
  checkPopupProcess();

  // The wait count in cb_TitleTimer is in units of this interval, so changing it changes the 20 s
  // timeout as well.
  schedule(&TitleLayer::cb_TitleTimer, 0.1f);
  playBackgroundMusic(sfx::kMain);
  return true;
}

// The side columns are measured from the visible edges and the rows from the centre, so the layout
// follows the screen size. The buttons share one callback and are told apart by tag.
void TitleLayer::buildMainMenu() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  struct Item {
    const tessalin::assets::Picture& picture;
    int tag;
    float x, y;
  };
  // In the order they join the menu.
  const Item items[] = {
      {pic::kMenuEasy, kMainEasy, v.left + 120, v.cy + 55},
      {pic::kMenuNormal, kMainNormal, v.right - 120, v.cy + 55},
      {pic::kMenuHard, kMainHard, v.left + 120, v.cy - 30},
      {pic::kMenuMaster, kMainMaster, v.right - 120, v.cy - 30},
      {pic::kMenuAdd, kMainAddmap, v.left + 120, v.cy - 130},
      {pic::kMenuMulti, kMainMulti, v.right - 120, v.cy - 130},
      {pic::kMenuAchieve, kMainAchieve, v.left + 81, v.cy - 250},
      {pic::kMenuMore, kMainMore, v.cx, v.cy - 250},
      {pic::kMenuLeader, kMainLeader, v.right - 81, v.cy - 250},
      {pic::kBack, kMainBack, v.left + 40, v.cy + 278},
      {pic::kOption, kMainOption, v.right - 40, v.cy + 278},
  };
  std::vector<MenuItem*> list;
  for (const Item& it : items) {
    MenuItemSprite* b = screen::button(it.picture, it.tag, [this](Ref* s) { cb_mainmenu_touched(s); });
    b->setPosition(it.x, it.y);
    list.push_back(b);
  }
  m_pMainMenu = Menu::createWithArray(list);
  m_pMainMenu->setPosition(0, 0);
  addChild(m_pMainMenu, 1);

  // The marks show the state of this visit; clearing enough stars elsewhere rebuilds the screen.
  if (ex_cProb.locked(puzzle::groupFirst(puzzle::kGroupHard))) m_pHardLock = addSprite(this, pic::kMenuLock.name, v.left + 200, v.cy - 30, 2);
  // Both lock marks sit 80 to the right of their button's centre: 200 - 120 on the left side, 120
  // - 40 on the right. They are only pictures; cb_mainmenu_touched asks for the lock itself.
  if (ex_cProb.locked(puzzle::groupFirst(puzzle::kGroupMaster))) m_pMasterLock = addSprite(this, pic::kMenuLock.name, v.right - 40, v.cy - 30, 2);
}

void TitleLayer::buildBottomMenu() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  auto cb = [this](Ref* s) { cb_bottommenu_touched(s); };
  // The third button takes turns: the video channel on odd visits, the social page on even ones.
  const bool youtube = s_nYoutube % 2 != 0;
  MenuItemSprite* more = title::frameButton(pic::kBottommore, kBottomMore, cb);
  more->setPosition(v.left + 46, v.bottom + 29);
  MenuItemSprite* share = title::frameButton(pic::kBottomShare, kBottomShare, cb);
  share->setPosition(v.left + 171, v.bottom + 28);
  // The two variants share a place but keep their own tags, so the callback need not know which
  // visit this is.
  MenuItemSprite* third = youtube ? title::frameButton(pic::kBottomyoutube, kBottomYoutube, cb)
                                  : title::frameButton(pic::kBottomFace, kBottomFacebook, cb);
  third->setPosition(v.left + 311, v.bottom + 28);
  MenuItemSprite* control = title::frameButton(pic::kBottomControl, kBottomControl, cb);
  control->setPosition(v.right - 40, v.bottom + 28);
  m_pBottomMenu = Menu::create(more, share, third, control);
  m_pBottomMenu->setPosition(0, 0);
  addChild(m_pBottomMenu, 2);
}

// Builds the panel outside the right edge with its menu inside it, so that moving the panel sprite
// moves the buttons too.
void TitleLayer::buildSlidePanel() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  m_pSlidePanel = Sprite::createWithSpriteFrameName(pic::kSlide.name);
  const Size s = m_pSlidePanel->getContentSize();
  // The centre lies half a width past the edge: a panel 300 wide beside an edge at 480 has its
  // centre at 630 and its left side at 480, just out of sight. cb_slidemove_done restores this
  // same position.
  m_pSlidePanel->setPosition(v.right + s.width / 2, v.cy + 29.5f);
  addChild(m_pSlidePanel, 4);

  auto cb = [this](Ref* sender) { cb_slidemenu_touched(sender); };
  struct Item {
    const tessalin::assets::Picture& picture;
    int tag;
    float dy;
  };
  // Offsets are from the panel's centre. Sign-in and sign-out share -300, since one of them is
  // visible at a time.
  const Item items[] = {
      {langPicture(pic::kSlideMulti, pic::kSlideMultiK, pic::kSlideMultiJ), kSlideMulti, 200},
      {langPicture(pic::kSlideAchieve, pic::kSlideAchieveK, pic::kSlideAchieveJ), kSlideAchieve, 105},
      {langPicture(pic::kSlideLeader, pic::kSlideLeaderK, pic::kSlideLeaderJ), kSlideLeader, 10},
      {langPicture(pic::kSlideFriend, pic::kSlideFriendK, pic::kSlideFriendJ), kSlideFriend, -85},
      {langPicture(pic::kSlideInvite, pic::kSlideInviteK, pic::kSlideInviteJ), kSlideInvite, -180},
      {pic::kSlideSignin, kSlideSignIn, -300},
      {pic::kSlideSignout, kSlideSignOut, -300},
  };
  std::vector<MenuItem*> list;
  for (const Item& it : items) {
    MenuItemSprite* b = screen::button(it.picture, it.tag, cb);
    b->setPosition(s.width / 2, s.height / 2 + it.dy);
    list.push_back(b);
    // Both are kept as members so that their visibility can follow the login status.
    if (it.tag == kSlideSignIn) m_pSignInItem = b;
    if (it.tag == kSlideSignOut) m_pSignOutItem = b;
  }
  m_pSlideMenu = Menu::createWithArray(list);
  m_pSlideMenu->setPosition(0, 0);
  m_pSlidePanel->addChild(m_pSlideMenu);
}

// The label and the spinner are built hidden, so showing the wait later is only a matter of
// visibility.
void TitleLayer::buildWaitPanel() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  m_pWaitLabel = Label::createWithSystemFont(langText(kMsgPleaseWait), "arial", 24);
  m_pWaitLabel->setPosition(v.cx - 60, v.cy);
  m_pWaitLabel->setVisible(false);
  addChild(m_pWaitLabel, 9);
  m_pLoadingSprite = addSprite(this, pic::kLoading.name, v.cx + 140, v.cy, 10, false);
  m_pLoadingSprite->setScale(0.7f);
  // The spinner turns from the start even while hidden: 45 degrees in 0.4 s, a full turn in 3.2 s.
  // release_proc stops it.
  m_pLoadingSprite->runAction(RepeatForever::create(RotateBy::create(0.4f, 45)));
}

// The touch listener serves the swipe that closes the panel, the keyboard one the back key. Both
// capture this layer, so release_proc removes them when the screen is left.
void TitleLayer::buildListeners() {
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  m_pTouchListener = EventListenerTouchOneByOne::create();
  // onTouchBegan returns true in every case, so together with this a touch that reaches the layer
  // goes no further.
  m_pTouchListener->setSwallowTouches(true);
  m_pTouchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  m_pTouchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
  m_pKeyListener = EventListenerKeyboard::create();
  m_pKeyListener->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(m_pKeyListener, this);
}

// The dim for the slide panel: unlike placeDim it has a fixed size, sits 29 above the centre and
// stays at order 3, over the menus but under the panel at 4.
void TitleLayer::placePanelDim() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  m_pDimSprite->setPosition(v.cx, v.cy + 29);
  m_pDimSprite->setScale(15, 23);
  m_pDimSprite->setVisible(true);
  if (m_pDimSprite->getLocalZOrder() != 3) reorderChild(m_pDimSprite, 3);
}

// The caller picks the order: 3 for the attendance pop-up, whose pictures are at 8 and 9, and 5
// for dialogs, which must cover the slide panel too.
void TitleLayer::placeDim(float scaleY, int z) {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  m_pDimSprite->setPosition(v.cx, v.cy);
  m_pDimSprite->setScale(15, scaleY);
  m_pDimSprite->setVisible(true);
  if (m_pDimSprite->getLocalZOrder() != z) reorderChild(m_pDimSprite, z);
}

// ---- menus ----

void TitleLayer::beginInputQuiet() { m_dQuietUntil = Director::getInstance()->elapsedTime() + 0.25; }

// True for a quarter of a second after beginInputQuiet. If that was called at 10.0, a press at
// 10.2 is dropped and one at 10.25 counts.
bool TitleLayer::inputQuiet() const { return Director::getInstance()->elapsedTime() < m_dQuietUntil; }

void TitleLayer::cb_mainmenu_touched(Ref* sender) {
  if (inputQuiet()) return;
  const int tag = static_cast<Node*>(sender)->getTag();
  switch (tag) {
    case kMainEasy:
    case kMainNormal:
    case kMainAddmap:
      // For these three the button's tag is passed on as the group number, so the tag values must
      // stay equal to the groups.
      openGroup(tag);
      return;
    case kMainHard:
      // The lock of the group's first level stands for the whole group, and it is read at the
      // press, not taken from the mark drawn at build time.
      if (ex_cProb.locked(puzzle::groupFirst(puzzle::kGroupHard))) viewDlg(3);
      else openGroup(2);
      return;
    case kMainMaster:
      if (ex_cProb.locked(puzzle::groupFirst(puzzle::kGroupMaster))) viewDlg(4);
      else openGroup(3);
      return;
    case kMainMulti:
      playEffect(sfx::kButton);
      multiplay_start();
      return;
    case kMainAchieve:
      playEffect(sfx::kButton);
      doAchievement();
      return;
    case kMainMore:
      playEffect(sfx::kButton);
      openMoreGames();
      return;
    case kMainLeader:
      playEffect(sfx::kButton);
      doLeaderboards();
      return;
    case kMainBack:
      playEffect(sfx::kButton);
      viewDlg(1);
      return;
    case kMainOption:
      playEffect(sfx::kButton);
      viewDlg(2);
      return;
    default:
      return;
  }
}

void TitleLayer::cb_bottommenu_touched(Ref* sender) {
  if (inputQuiet()) return;
  const int tag = static_cast<Node*>(sender)->getTag();
  // Any bottom button sends an open panel back first. slidePanel sets m_bSlideMoving at once,
  // which is why the control case below then returns instead of sending it out again.
  if (!m_bSlideMoving && panelOut()) slidePanel(false);
  playEffect(sfx::kButton);
  switch (tag) {
    case kBottomMore:
      openMoreGames();
      return;
    case kBottomShare:
      doEtcLink();
      return;
    case kBottomYoutube:
      doYoutubeQuenral();
      return;
    case kBottomFacebook:
      doFacebookQuenral();
      return;
    case kBottomControl:
      // Pressed while the panel is out, step one has already sent it back.
      if (m_bSlideMoving || !panelAtRest()) return;
      // cb_slidemove_done undoes these steps: the bottom menu comes back once the panel has
      // stopped, the main menu and the clear screen only after it has gone in again.
      placePanelDim();
      m_pMainMenu->setEnabled(false);
      m_pBottomMenu->setEnabled(false);
      slidePanel(true);
      return;
    default:
      return;
  }
}

void TitleLayer::cb_slidemenu_touched(Ref* sender) {
  const int tag = static_cast<Node*>(sender)->getTag();
  playEffect(sfx::kButton);
  switch (tag) {
    case kSlideMulti:
      multiplay_start();
      return;
    case kSlideAchieve:
      doAchievement();
      return;
    case kSlideLeader:
      doLeaderboards();
      return;
    case kSlideFriend:
      // Clears the last opponent's flag and name before a new one is chosen, so that nothing old
      // can be shown for the next match. The invitation case does the same.
      std::memset(ex_szPlayer2Flag, 0, sizeof ex_szPlayer2Flag);
      std::memset(ex_szPlayer2Name, 0, sizeof ex_szPlayer2Name);
      doSelectPlayers();
      return;
    case kSlideInvite:
      std::memset(ex_szPlayer2Flag, 0, sizeof ex_szPlayer2Flag);
      std::memset(ex_szPlayer2Name, 0, sizeof ex_szPlayer2Name);
      doInvitationInbox();
      return;
    case kSlideSignIn:
      doMultiPlayLogin();
      return;
    case kSlideSignOut:
      multiplay_logout();
      return;
    default:
      return;
  }
}

// Leaves for the level map of one group. The scene function takes no argument, so the group
// travels in ex_cFlowLvl and must be stored before the scene is created.
void TitleLayer::openGroup(int group) {
  ex_cPlayType = kPlaySingle;
  if (m_pKeyListener) m_pKeyListener->setEnabled(false);
  stopBackgroundMusic();
  ex_cFlowLvl = static_cast<signed char>(group);
  // Comes before the next scene is created: that scene may add the same sheets, and removing them
  // afterwards would take its frames away.
  release_proc();
  Director::getInstance()->replaceScene(createLevelMapScene());
}

// If the game's own page is not ready the host is asked instead and the title stays as it is, with
// its timer and listeners running.
void TitleLayer::openMoreGames() {
  if (!MoreManager::getInstance()->isMoreViewOk()) {
    doRecommand();
    return;
  }
  stopBackgroundMusic();
  release_proc();
  Director::getInstance()->replaceScene(createMoreGamesScene());
}

// ---- the slide panel ----

bool TitleLayer::panelOut() const { return m_pSlidePanel->getPositionX() < m_visibleSize.width; }
// Both tests go by the panel's centre, so either can hold in the middle of a slide. That is why
// callers look at m_bSlideMoving as well.
bool TitleLayer::panelAtRest() const { return m_pSlidePanel->getPositionX() > m_visibleSize.width; }

// Moves the panel by a fixed distance from where it stands now, so it must not be called during a
// slide: the target would be off. The flag stays set for the 0.4 s move and the 0.1 s pause, until
// cb_slidemove_done.
void TitleLayer::slidePanel(bool out) {
  m_bSlideMoving = 1;
  m_pSlideMenu->setEnabled(false);
  const Vec2 p = m_pSlidePanel->getPosition();
  const Vec2 to(p.x + (out ? -kSlideDistance : kSlideDistance), p.y);
  m_pSlidePanel->runAction(
      Sequence::create(MoveTo::create(0.4f, to), DelayTime::create(0.1f), CallFunc::create([this] { cb_slidemove_done(); })));
}

void TitleLayer::cb_slidemove_done() {
  m_bSlideMoving = 0;
  // -1 means that no swipe has begun.
  m_fTouchStartX = -1;
  // The direction is read from where the panel stopped, so one callback serves both ways.
  if (m_pSlidePanel->getPositionX() > m_visibleOrigin.x + m_visibleSize.width) {
    const screen::Visible v(m_visibleSize, m_visibleOrigin);
    m_pDimSprite->setVisible(false);
    // Set to the exact resting place, so that nothing adds up over repeated slides, whatever the
    // slide distance is.
    m_pSlidePanel->setPosition(v.right + m_pSlidePanel->getContentSize().width / 2, v.cy + 29.5f);
    m_pMainMenu->setEnabled(true);
  } else {
    // The swipe is needed now that the panel is out, and a dialog or an earlier swipe may have
    // left the listener switched off.
    if (m_pTouchListener) m_pTouchListener->setEnabled(true);
    m_pSlideMenu->setEnabled(true);
  }
  m_pBottomMenu->setEnabled(true);
}

// ---- the swipe that closes the panel ----

bool TitleLayer::onTouchBegan(Touch* touch, Event*) {
  if (m_bSlideMoving) return true;
  if (panelOut()) {
    const Vec2 p = touch->getLocation();
    // Only a touch right of 130 and above 70 can begin a swipe; any other start stores -1, which
    // onTouchMoved rejects.
    m_fTouchStartX = (p.x > 130 && p.y > 70) ? p.x : -1;
  }
  return true;
}

// Closes the panel after a drag of more than 120 to the right. Started at 200, the finger at 320
// is not enough and at 321 it is. A start at 150 is stored but never closes it, as the start must
// lie beyond 170.
void TitleLayer::onTouchMoved(Touch* touch, Event*) {
  if (m_bSlideMoving || m_fTouchStartX <= 170 || !panelOut()) return;
  const Vec2 p = touch->getLocation();
  if (p.x <= 130 || p.y <= 70 || p.x - m_fTouchStartX <= 120) return;
  // The rest of the same drag would otherwise keep arriving here; the listener is enabled again
  // when the panel is next out.
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);
  slidePanel(false);
}

// ---- leaving ----

void TitleLayer::release_proc() {
  // From here on no queued message is handled by the screen being left.
  unschedule(&TitleLayer::cb_TitleTimer);
  if (m_pLoadingSprite) m_pLoadingSprite->stopAllActions();
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  if (m_pTouchListener) dispatcher->removeEventListener(m_pTouchListener);
  if (m_pKeyListener) dispatcher->removeEventListener(m_pKeyListener);
  // Cleared so that a second call does not remove them again; other methods test these pointers
  // too.
  m_pTouchListener = nullptr;
  m_pKeyListener = nullptr;
  // Once only: the next screen may already have added the same sheets.
  if (m_bReleased) return;
  m_bReleased = true;
  SpriteFrameCache::instance().removeSpriteFramesFromFile(kTitleSheet);
  if (m_szLangSheet) SpriteFrameCache::instance().removeSpriteFramesFromFile(m_szLangSheet);
}
