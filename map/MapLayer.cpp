// Building the level map and answering its taps, turns and keys.
#include "map/MapLayer.h"

#include <cstdio>

#include "globals/Globals.h"
#include "state/Sound.h"
#include "engine/action/Action.h"
#include "engine/platform/Director.h"
#include "map/UIPageViewRotate.h"
#include "puzzle/Catalog.h"
#include "screen/Destinations.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;
using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::PageView;
using engine::ui::TextureResType;
using engine::ui::Widget;
using screen::addSprite;

namespace {
// The page is 54 units narrower than the pager, which leaves room for slivers of the neighbouring
// pages at the sides.
constexpr float kViewWidth = 480, kViewHeight = 634;
constexpr float kPageWidth = 426;
// The button is taken to be exactly as large as its picture; both the centring of its children and
// the hit test in shakeLockAt() rely on this.
constexpr float kButtonWidth = pic::kMap.width, kButtonHeight = pic::kMap.height;
constexpr float kTapSlop = 12;  // a touch that moved less than this was a tap, not a drag

// Indexed by m_nGroup, so the order must follow the group numbers.
const char* const kGroupTexts[maprules::kGroupCount] = {
    pic::kTextEasy.name, pic::kTextNormal.name, pic::kTextHard.name, pic::kTextMaster.name, pic::kTextAddmap.name};
}  // namespace

Scene* MapLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(MapLayer::create());
  return scene;
}

MapLayer* MapLayer::create() { return createAutoreleased<MapLayer>(); }

bool MapLayer::init() {
  if (!Layer::init()) return false;
  m_visibleSize = Director::getInstance()->getVisibleSize();
  m_visibleOrigin = Director::getInstance()->getVisibleOrigin();

  // A flow level below 0 falls back to group 0, and one past the last group becomes the extra
  // group, so the table lookups by group stay in range.
  m_nGroup = ex_cFlowLvl < 0 ? 0 : ex_cFlowLvl >= maprules::kGroupCount ? maprules::kExtraGroup : ex_cFlowLvl;
  m_nGroupBase = maprules::groupBase(m_nGroup);

  maprules::Progress progress = maprules::groupProgress(m_nGroup, ex_cProb);
  ex_nSolvedIdx = progress.solvedIdx;
  // In the other groups the global keeps whatever value it had.
  if (m_nGroup == maprules::kExtraGroup) ex_cAddmapLockIdx = progress.addmapLockIdx;
  // Integer division gives the page that holds the level at this offset. The page must be known
  // before the build steps, which place the size label, the pages and the marker from it.
  m_nCurPage = progress.offset / kButtons;

  buildTopBar();
  buildPages();
  buildPageDots();
  // Only the extra group has the pop-up, so showPopup() and closePopup() must not be reached in
  // any other group.
  if (m_nGroup == maprules::kExtraGroup) buildPopup();

  m_pKeyListener = EventListenerKeyboard::create();
  m_pKeyListener->onKeyReleased = [this](KeyCode key, Event* e) { keyReleased(key, e); };
  m_pKeyListener->onKeyPressed = [this](KeyCode key, Event* e) { keyPressed(key, e); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener,
                                                                                        this);
  playBackgroundMusic(sfx::kStageSelect);
  return true;
}

void MapLayer::buildTopBar() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  addSprite(this, pic::kBackbg.name, v.cx, v.cy, 0);
  addSprite(this, pic::kTop.name, v.cx, v.bottom + m_visibleSize.height - 81.5f, 1);

  MenuItemSprite* back = screen::button(pic::kBack, 0, [this](Ref* s) { cb_backmenu_touched(s); });
  back->setPosition(v.left + 40, v.cy + 278);
  m_pBackMenu = Menu::create(back);
  // With the menu at the origin, the button's position is in the layer's own coordinates.
  m_pBackMenu->setPosition(0, 0);
  addChild(m_pBackMenu, 2);

  float titleX = (m_nGroup == 0 || m_nGroup == 2) ? 130 : 150;
  m_pGroupText = addSprite(this, kGroupTexts[m_nGroup], v.left + titleX, v.cy + 278, 2);

  m_pSizeLabel = Label::createWithSystemFont("", "arial", 30);
  addChild(m_pSizeLabel, 2);
  m_pSizeX = Sprite::createWithSpriteFrameName(pic::kMapX.name);
  addChild(m_pSizeX, 2);
  // The label was created empty and the sign has no position yet; this call sets both for the
  // starting page.
  placeSizeLabel();

  addSprite(this, pic::kTopStar.name, v.cx + 120, v.cy + 278, 2);
  char stars[16];
  maprules::starText(ex_cInfo.totalStars(), stars, sizeof stars);
  m_pStarLabel = Label::createWithSystemFont(stars, "arial", 28);
  m_pStarLabel->setPosition(v.cx + 180, v.cy + 270);
  addChild(m_pStarLabel, 2);
}

// Builds a fixed ring of kPhysPages pages that are refilled as the player turns, instead of one
// page per logical page. m_pLevelButton and its sister arrays are indexed by physical page and
// slot, so each refill only changes existing nodes.
void MapLayer::buildPages() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  const bool extra = m_nGroup == maprules::kExtraGroup;
  m_pPageView = UIPageViewRotate::create();
  m_pPageView->setContentSize(Size(kViewWidth, kViewHeight));
  // The pager's anchor is its lower-left corner; it is centred at (cx, cy - 83).
  m_pPageView->setPosition(v.cx - kViewWidth / 2, v.cy - 83 - kViewHeight / 2);
  addChild(m_pPageView, 1);

  const float midX = kButtonWidth / 2, midY = kButtonHeight / 2;
  for (int j = 0; j < kPhysPages; ++j) {
    Layout* page = Layout::create();
    page->setContentSize(Size(kPageWidth, kViewHeight));
    m_pPage[j] = page;
    for (int i = 0; i < kButtons; ++i) {
      Button* b = Button::create(pic::kMap.name, "", "", TextureResType::Plist);
      // Five columns 80 apart around x = 213, the middle of the 426 wide page, with rows 94 apart
      // going down. Slot 7 is column 2 of row 1, so it sits at 213, 490.
      b->setPosition(213 - (2 - i % 5) * 80.0f, kViewHeight - 50 - (i / 5) * 94.0f);
      // The tag is only the slot within a page and repeats on every page; buttonTouchEvent() finds
      // the page by comparing pointers.
      b->setTag(i);
      b->addTouchEventListener([this](Ref* s, Widget::TouchEventType t) { buttonTouchEvent(s, t); });
      page->addChild(b);
      m_pLevelButton[j][i] = b;

      Label* number = Label::createWithSystemFont("", "arial", 30);
      number->setPosition(midX, midY + 4);
      b->addChild(number, 1);
      m_pNumberLabel[j][i] = number;
      for (int k = 0; k < 3; ++k) {
        float x = midX + (k - 1) * 22.0f;
        // The dark and the lit star share one spot; setButtonLook() decides which of the two is
        // visible.
        m_pStarOff[j][i][k] = addSprite(b, pic::kMapStar0.name, x, 22, 1);
        m_pStarOn[j][i][k] = addSprite(b, pic::kMapStar1.name, x, 22, 2);
      }
      m_pLock[j][i] = addSprite(b, pic::kLock.name, midX, midY, 3);
      // Created for the extra group alone, which is why the code that uses this array tests for
      // null.
      if (extra) m_pAddmapLock[j][i] = addSprite(b, pic::kLockAddmap.name, midX, midY, 4);
    }
    fillPage(j, logicalPageOf(j));
    m_pPageView->addPage(page);
  }
  // fillPage() has set every button as if its page were out of view, so the buttons of the
  // starting page get their touch switch set again here.
  const int inView = m_nCurPage % kPhysPages;
  for (int i = 0; i < kButtons; ++i) {
    signed char v = ex_cProb.level(m_nGroupBase + m_nCurPage * kButtons + i);
    m_pLevelButton[inView][i]->setTouchEnabled(maprules::buttonTouchable(v, extra, true));
  }
  m_pPageView->setPage(inView);
  m_pPageView->rePosition();
  m_nPhysPage = inView;
  // Attached only after the pager stands on its starting page and m_nPhysPage is set, because
  // pageViewEvent() works out the turn from m_nPhysPage.
  m_pPageView->addEventListener([this](Ref* s, PageView::EventType t) { pageViewEvent(s, t); });
  m_pPageView->setMotionCallback([this](bool moving) { showPageDetails(moving); });
  showPageDetails(false);
}

void MapLayer::buildPageDots() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  // Dots are 24 units apart with dot 7 on the centre line. placeMarker() repeats this layout, as 7
  // * 24 = 168, so change both together.
  for (int k = 0; k < m_nPageCount; ++k)
    m_pPageDot[k] = addSprite(this, pic::kSpot0.name, v.cx + (k - 7) * 24.0f, v.bottom + 30, 2);
  m_pPageMarker = addSprite(this, pic::kSpot1.name, 0, v.bottom + 30, 3);
  placeMarker();
}

void MapLayer::buildPopup() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  m_pDimSprite = addSprite(this, pic::kPopBack.name, v.cx, v.cy, 10, false);
  // 204 of 255 is 80 percent opaque, so the map stays faintly visible behind the window.
  m_pDimSprite->setOpacity(204);
  m_pDimSprite->setScale(15, 25);

  m_pDlgWindow = Scale9Sprite::createWithSpriteFrameName(pic::kWindow.name, Rect(18, 18, 12, 12));
  m_pDlgWindow->setContentSize(Size(400, 420));
  m_pDlgWindow->setPosition(v.cx, v.cy);
  m_pDlgWindow->setVisible(false);
  addChild(m_pDlgWindow, 11);
  // Children of the window use its own coordinates: x = 200 is the middle of its 400 units.
  addSprite(m_pDlgWindow, pic::kOpenaddmapText.name, 200, 360, 1);
  addSprite(m_pDlgWindow, pic::kOpenaddmap00.name, 200, 270, 1);
  addSprite(m_pDlgWindow, pic::kOpenaddmap01.name, 200, 160, 1);
  MenuItemSprite* ok = screen::button(pic::kOk, 0, [this](Ref* s) { cb_dlgmenu_touched(s); });
  ok->setPosition(200, 50);
  m_pDlgMenu = Menu::create(ok);
  m_pDlgMenu->setPosition(0, 0);
  m_pDlgWindow->addChild(m_pDlgMenu, 2);
}

// Shows or hides the parts of one button for level value v. With look.stars at 2, stars 0 and 1
// are lit and star 2 is dark; a negative count hides all six sprites.
void MapLayer::setButtonLook(int physical, int button, signed char v) {
  const maprules::ButtonLook look = maprules::buttonLook(v, m_nGroup == maprules::kExtraGroup);
  m_pLock[physical][button]->setVisible(look.lock);
  if (m_pAddmapLock[physical][button]) m_pAddmapLock[physical][button]->setVisible(look.addmapLock);
  m_pNumberLabel[physical][button]->setVisible(look.number);
  for (int k = 0; k < 3; ++k) {
    m_pStarOn[physical][button][k]->setVisible(k < look.stars);
    m_pStarOff[physical][button][k]->setVisible(look.stars >= 0 && k >= look.stars);
  }
}

// At rest only the page in view keeps its numbers, stars and extra-group locks, while during a
// move all pages show them. It works through opacity, so the visibility chosen by setButtonLook()
// is left untouched. The plain locks are not faded.
void MapLayer::showPageDetails(bool moving) {
  for (int j = 0; j < kPhysPages; ++j) {
    const uint8_t opacity = moving || j == m_nPhysPage ? 255 : 0;
    for (int i = 0; i < kButtons; ++i) {
      m_pNumberLabel[j][i]->setOpacity(opacity);
      for (int k = 0; k < 3; ++k) {
        m_pStarOn[j][i][k]->setOpacity(opacity);
        m_pStarOff[j][i][k]->setOpacity(opacity);
      }
      if (m_pAddmapLock[j][i]) m_pAddmapLock[j][i]->setOpacity(opacity);
    }
  }
}

// Makes a physical page show a logical one. Numbers start at 1 within the group, while level
// indices start at m_nGroupBase: slot 0 of logical page 0 shows 1 and reads the level at
// m_nGroupBase.
void MapLayer::fillPage(int physical, int logical) {
  const bool extra = m_nGroup == maprules::kExtraGroup;
  char text[16];
  for (int i = 0; i < kButtons; ++i) {
    const int number = logical * kButtons + i + 1;
    const signed char v = ex_cProb.level(m_nGroupBase + number - 1);
    std::snprintf(text, sizeof text, "%d", number);
    m_pNumberLabel[physical][i]->setString(text);
    setButtonLook(physical, i, v);
    // The page is filled as one out of view; whoever brings it into view must set the touch
    // switches again, as buildPages() and pageViewEvent() do.
    m_pLevelButton[physical][i]->setTouchEnabled(maprules::buttonTouchable(v, extra, false));
  }
}

// Text and offsets depend on both group and page, so this must run again whenever m_nCurPage
// changes.
void MapLayer::placeSizeLabel() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  maprules::SizeLabel s = maprules::sizeLabel(m_nGroup, m_nCurPage);
  m_pSizeLabel->setString(s.text);
  m_pSizeLabel->setPosition(v.cx + s.labelDx, v.cy + 272);
  m_pSizeX->setPosition(v.cx + s.signDx, v.cy + 272);
}

void MapLayer::placeMarker() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  m_pPageMarker->setPositionX(v.cx - 168 + 24.0f * m_nCurPage);
}

// Brings the map into line with the pager after a turn. The old physical page is kept in a local,
// because the step is measured from it and its buttons are switched off further down.
void MapLayer::pageViewEvent(Ref*, PageView::EventType type) {
  if (type != PageView::EventType::Turning) return;
  const int p = m_pPageView->getCurPageIndex();
  const int previous = m_nPhysPage;
  m_pPageView->rePosition();
  const int step = maprules::turnStep(previous, p);
  m_nCurPage = maprules::stepPage(m_nCurPage, step);
  if (p == previous) {  // snapped back
    const Vec2 began = m_pPageView->getTouchBeganPosition();
    // Locked buttons have their touch switch off and do not handle the tap themselves, so a tap on
    // a lock is recognised here, as a touch that turned no page and moved less than kTapSlop.
    if (began.distance(m_pPageView->getTouchEndPosition()) < kTapSlop) shakeLockAt(began);
    return;
  }

  const bool extra = m_nGroup == maprules::kExtraGroup;
  for (int i = 0; i < kButtons; ++i) {
    signed char v = ex_cProb.level(m_nGroupBase + m_nCurPage * kButtons + i);
    m_pLevelButton[p][i]->setTouchEnabled(maprules::buttonTouchable(v, extra, true));
    // The old page goes quiet whatever its levels' state, so that only the page in view takes
    // taps.
    m_pLevelButton[previous][i]->setTouchEnabled(false);
  }
  m_nPhysPage = p;
  placeMarker();
  placeSizeLabel();
  // Refills the pages two steps away on either side. After a turn from page 3 to 4, page 5 was
  // already filled as the one two ahead of 3, and page 6 is filled now.
  fillPage((p + 2) % kPhysPages, maprules::stepPage(m_nCurPage, 2));
  // kPhysPages is added before subtracting so that the remainder cannot be negative: p = 0 gives
  // kPhysPages - 2.
  fillPage((p + kPhysPages - 2) % kPhysPages, maprules::stepPage(m_nCurPage, -2));
  // Two pages in one turn: the page on the far side of the new one is stale as well.
  if (step == 2) fillPage((p + 1) % kPhysPages, maprules::stepPage(m_nCurPage, 1));
  if (step == -2) fillPage((p + kPhysPages - 1) % kPhysPages, maprules::stepPage(m_nCurPage, -1));
}

// Takes a point in world coordinates and shakes the lock of the button under it on the page in
// view. The first button that contains the point settles the matter; if its lock is hidden or it
// accepts touches, nothing moves.
void MapLayer::shakeLockAt(Vec2 world) {
  if (m_bLeaving || popupShown()) return;
  const int p = m_nPhysPage;
  for (int i = 0; i < kButtons; ++i) {
    Button* b = m_pLevelButton[p][i];
    const Vec2 local = b->convertToNodeSpace(world);
    if (local.x < 0 || local.y < 0 || local.x > kButtonWidth || local.y > kButtonHeight) continue;
    Sprite* lock = m_pLock[p][i];
    if (!lock->isVisible() || b->isTouchEnabled()) return;
    // The moves are relative and add up to zero (5 - 10 + 10 - 5). A second tap in mid-shake would
    // start from a shifted place and leave the lock off centre, so the old run is stopped and the
    // lock centred first.
    lock->stopAllActions();
    lock->setPosition(kButtonWidth / 2, kButtonHeight / 2);
    lock->runAction(Sequence::create(MoveBy::create(0.05f, Vec2(5, 0)), MoveBy::create(0.1f, Vec2(-10, 0)),
                                     MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.05f, Vec2(-5, 0))));
    return;
  }
}

void MapLayer::buttonTouchEvent(Ref* sender, Widget::TouchEventType type) {
  if (type != Widget::TouchEventType::Ended || m_bLeaving || popupShown()) return;
  auto* button = static_cast<Button*>(sender);
  const int tag = button->getTag();
  // The tag is used as an array index below, so anything outside the slots is turned away.
  if (tag < 0 || tag >= kButtons) return;
  // The button acts for the level it shows: a tap on a neighbouring page's sliver at the screen
  // edge belongs to that page, not to the one in view.
  int physical = -1;
  for (int j = 0; j < kPhysPages; ++j)
    if (m_pLevelButton[j][tag] == button) physical = j;
  if (physical < 0) return;
  const int index = m_nGroupBase + logicalPageOf(physical) * kButtons + tag;
  const signed char v = ex_cProb.level(index);
  // The buttons' touch switch already keeps locked levels shut; this is the last word.
  if (!maprules::buttonTouchable(v, m_nGroup == maprules::kExtraGroup, physical == m_nPhysPage)) return;

  // Stored before the pop-up check, so the chosen level changes even when the tap only opens the
  // pop-up.
  ex_nProbIdx = int16_t(index);

  // A hidden level in the extra group passes the touch test but leads to the pop-up instead of to
  // play.
  if (m_nGroup == maprules::kExtraGroup && v == kProbAddmapHidden) {
    showPopup();
    playEffect(sfx::kError);
    return;
  }
  // Must be set before leaveTo(), which builds the next scene at once.
  ex_cPlayType = kPlaySingle;
  leaveTo(&createPlayScene);
}

// Turns off the pager and the back button while the window is up. The handlers for level taps and
// keys check popupShown() themselves.
void MapLayer::showPopup() {
  m_pDimSprite->setVisible(true);
  m_pDlgWindow->setVisible(true);
  m_pPageView->setEnabled(false);
  // The dimming covers the back button too; the pop-up is closed first.
  m_pBackMenu->setEnabled(false);
}

// Undoes each step of showPopup(); anything added there needs its counterpart here, or the map
// stays blocked.
void MapLayer::closePopup() {
  m_pDimSprite->setVisible(false);
  m_pDlgWindow->setVisible(false);
  m_pPageView->setEnabled(true);
  m_pBackMenu->setEnabled(true);
}

void MapLayer::cb_backmenu_touched(Ref*) {
  if (m_bLeaving) return;
  leaveTo(&createTitleScene);
}

void MapLayer::cb_dlgmenu_touched(Ref*) {
  if (!popupShown()) return;
  playEffect(sfx::kButton);
  closePopup();
}

// Page Up and Page Down turn the ring as a swipe would, past the last page to the first.
void MapLayer::keyPressed(KeyCode key, Event* event) {
  if (key != KeyCode::PageUp && key != KeyCode::PageDown) return;
  // The event is consumed even when the turn is refused below, so listeners after this one do not
  // see these keys.
  event->stopPropagation();
  if (m_bLeaving || popupShown() || m_pPageView->isMoving()) return;
  int n = m_pPageView->getPageCount();
  if (n < 2) return;
  // Going back one page is written as n - 1 steps forward, which keeps the sum positive: with 5
  // pages, 0 + 4 gives page 4.
  int step = key == KeyCode::PageDown ? 1 : n - 1;
  m_pPageView->scrollToPage((m_pPageView->getCurPageIndex() + step) % n);
}

// Back closes an open pop-up first; it takes another press to leave the map.
void MapLayer::keyReleased(KeyCode key, Event*) {
  if (key != KeyCode::Back || m_bLeaving) return;
  if (popupShown()) {
    closePopup();
    return;
  }
  leaveTo(&createTitleScene);
}

// The pointer is cleared after removal, so a second call does nothing.
void MapLayer::release_proc() {
  if (m_pKeyListener) {
    Director::getInstance()->getEventDispatcher()->removeEventListener(m_pKeyListener);
    m_pKeyListener = nullptr;
  }
}

// The one way out of the map. Nothing here resets m_bLeaving, so the layer ignores taps and keys
// from then on.
void MapLayer::leaveTo(Scene* (*next)()) {
  // The new scene takes over at the next frame; until then nothing else may start a second one.
  m_bLeaving = true;
  m_pPageView->setEnabled(false);
  m_pBackMenu->setEnabled(false);
  stopBackgroundMusic();
  // On the Back key this runs inside the listener's own callback, so keyReleased() does nothing
  // more after leaveTo().
  release_proc();
  // next() creates the new scene right here, while this layer still exists, so any globals it
  // reads must already be set.
  Director::getInstance()->replaceScene(next());
}
