/*
 * Drives a pager with simulated touches and counted frames, and checks where the pages stand,
 * which index is current and what was reported. The build helper makes the pager and wires its
 * listeners to two fixture members: log collects button clicks and cancels, turns collects the
 * current index at each page event. A release only starts a glide, so tests step enough frames
 * before they look at the final page or at turns. The last part subclasses the pager as a ring, to
 * check that the overridable hooks alone can carry another arrangement, release rule and glide
 * target.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Pictures.h"
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr float kW = 480, kH = 634;
// The pager spans y 100..734 and the page buttons y 392..442, so a touch here reaches the pager
// without pressing a button.
const Vec2 kEmpty(240, 650);   // a point of the pager with no button on any page
// The button's y of 317 within its page plus the pager's offset of 100.
const Vec2 kButton(240, 417);  // the centre of the button on every page

class PageViewTest : public UiFixture {
 protected:
  // A pager of `count` pages at (0, 100), each page holding a 100 x 50 button at its centre.
  template <typename Pager = PageView>
  Pager* build(int count, int current, float pageWidth = kW) {
    // Pages are added and the start page is set before the page listener is attached, so turns
    // holds nothing from the setup. The closing frame lets the layout run before a test reads
    // positions. Button tags equal the page index, which lets tests find a button by tag.
    std::string pic = testPicture("page_button", 100, 50, 0xff808080);
    Pager* pv = Pager::create();
    pv->setContentSize(Size(kW, kH));
    pv->setPosition(0, 100);
    for (int i = 0; i < count; ++i) {
      Layout* page = Layout::create();
      page->setContentSize(Size(pageWidth, kH));
      Button* b = Button::create(pic);
      b->setPosition(240, 317);
      b->setTag(i);
      b->addTouchEventListener([this, i](Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::Canceled) log.push_back("cancel " + std::to_string(i));
      });
      b->addClickEventListener([this, i](Ref*) { log.push_back("click " + std::to_string(i)); });
      page->addChild(b);
      pv->addPage(page);
    }
    pv->setCurPageIndex(current);
    pv->addEventListener([this, pv](Ref* sender, PageView::EventType t) {
      EXPECT_EQ(sender, pv);
      EXPECT_EQ(t, PageView::EventType::Turning);
      turns.push_back(pv->getCurPageIndex());
    });
    scene->addChild(pv);
    frame();
    return pv;
  }
  static float x(PageView* pv, int page) { return pv->getPage(page)->getPositionX(); }
  // Pages one view width apart with `current` at rest.
  static void expectAtRest(PageView* pv) {
    // Positions are relative to the pager: with page 1 current, pages 0, 1 and 2 stand at -480, 0
    // and 480.
    for (int i = 0; i < pv->getPageCount(); ++i)
      EXPECT_NEAR(x(pv, i), (i - pv->getCurPageIndex()) * kW, 0.01f) << "page " << i;
  }

  // Both lists belong to the fixture object and outlive the SetUp and TearDown calls made inside a
  // test's loop, so such loops clear them by hand.
  std::vector<std::string> log;
  std::vector<int> turns;
};

TEST_F(PageViewTest, ReleaseTurnsBeyondTheThresholdAndGlidesBackBelowIt) {
  struct Case {
    const char* what;
    int start;
    float dx;
    float threshold;  // 0: the default, half the view
    bool cancelled;
    float pageXAtRelease;
    int end;
  };
  const std::vector<Case> cases = {
      {"left beyond half", 1, -250, 0, false, -250, 2},
      {"left short of half", 1, -230, 0, false, -230, 1},
      {"right beyond half", 1, 250, 0, false, 250, 0},
      {"right short of half", 1, 230, 0, false, 230, 1},
      {"right from the first page stops at its edge", 0, 300, 0, false, 0, 0},
      {"left from the last page stops at its edge", 2, -300, 0, false, 0, 2},
      {"custom threshold passed", 1, -110, 100, false, -110, 2},
      {"custom threshold not reached", 1, -90, 100, false, -90, 1},
      {"cancelled drags settle like releases", 1, -250, 0, true, -250, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    PageView* pv = build(3, c.start);
    if (c.threshold > 0) pv->setCustomScrollThreshold(c.threshold);
    down(kEmpty);
    for (int i = 1; i <= 10; ++i) moveTo(kEmpty + Vec2(c.dx * i / 10, 0));
    EXPECT_NEAR(x(pv, c.start), c.pageXAtRelease, 0.01f);
    if (c.cancelled) cancel();
    else up();
    // A release starts a glide even when the page already stands at its edge with no distance to
    // cover, and its end is reported even if the index did not change. That is why turns holds one
    // entry in every case.
    EXPECT_TRUE(pv->isAutoScrolling());
    // Fifteen frames are 0.25 s, a little more than the 0.2 s glide.
    frames(15);
    EXPECT_FALSE(pv->isAutoScrolling());
    EXPECT_EQ(pv->getCurPageIndex(), c.end);
    EXPECT_EQ(turns, std::vector<int>{c.end});
    expectAtRest(pv);
    TearDown();
    turns.clear();
  }
}

TEST_F(PageViewTest, GlideLastsAFifthOfASecondAndReportsOnceAtTheEnd) {
  PageView* pv = build(3, 1);
  drag(kEmpty, Vec2(-250, 0));
  // Page 2 rests at 480 and the drag took it to 480 - 250 = 230. The glide covers that evenly, so
  // half the time leaves half the distance, 115.
  EXPECT_NEAR(x(pv, 2), 230, 0.01f);
  frames(6);  // 0.1 s: half way
  EXPECT_NEAR(x(pv, 2), 115, 0.5f);
  EXPECT_TRUE(turns.empty());
  frames(7);
  EXPECT_EQ(turns, std::vector<int>{2});
  expectAtRest(pv);
  // Further idle frames would expose an event that is repeated after the glide has ended.
  frames(10);
  EXPECT_EQ(turns.size(), 1u);
}

TEST_F(PageViewTest, DraggingAcrossAButtonTurnsThePageAndCancelsTheButton) {
  for (bool systemCancel : {false, true}) {
    SCOPED_TRACE(systemCancel ? "cancelled by the system" : "released");
    SetUp();
    PageView* pv = build(3, 1);
    down(kButton);
    for (int i = 1; i <= 10; ++i) moveTo(kButton + Vec2(-25.f * i, 0));
    if (systemCancel) cancel();
    else up();
    frames(15);
    EXPECT_EQ(pv->getCurPageIndex(), 2);
    EXPECT_EQ(turns, std::vector<int>{2});
    // The button hears exactly one cancel and no click, whether the finger lifts or the system
    // ends the touch.
    EXPECT_EQ(log, std::vector<std::string>{"cancel 1"});
    // The pager's own drags work again afterwards.
    log.clear();
    drag(kEmpty, Vec2(250, 0));
    frames(15);
    EXPECT_EQ(pv->getCurPageIndex(), 1);
    EXPECT_TRUE(log.empty());
    TearDown();
    log.clear();
    turns.clear();
  }
}

TEST_F(PageViewTest, AButtonInAPlainGroupNodeStillHandsItsDragToThePager) {
  PageView* pv = build(3, 1);
  std::string pic = testPicture("page_button", 100, 50, 0xff808080);
  // The group is a plain Node between button and page, so the button's direct parent is no widget
  // and the drag has to find the pager further up. The button's centre is at 100 + 200 + 317 =
  // 617, clear of the page's own button at 417.
  Node* group = Node::create();
  group->setPosition(0, 200);
  pv->getPage(1)->addChild(group);
  Button* b = Button::create(pic);
  b->setPosition(240, 317);
  b->addClickEventListener([this](Ref*) { log.push_back("group click"); });
  group->addChild(b);
  drag(kButton + Vec2(0, 200), Vec2(-250, 0));
  frames(15);
  EXPECT_EQ(pv->getCurPageIndex(), 2);
  EXPECT_TRUE(log.empty());
}

TEST_F(PageViewTest, AButtonSwitchedOffUnderTheFingerEndsItsTouchForThePagerToo) {
  PageView* pv = build(3, 1);
  Widget* b = static_cast<Widget*>(pv->getPage(1)->getChildByTag(1));
  down(kButton);
  // The drag stands at -80 when the button is switched off, short of the 240 threshold, so the
  // pager glides back to page 1. The later move to -300 would turn the page if the pager still
  // followed this touch.
  for (int i = 1; i <= 4; ++i) moveTo(kButton + Vec2(-20.f * i, 0));
  b->setTouchEnabled(false);  // as the map does to the buttons of a page turned away
  EXPECT_EQ(log, std::vector<std::string>{"cancel 1"});
  moveTo(kButton + Vec2(-300, 0));  // no longer anyone's touch
  up();
  frames(15);
  EXPECT_EQ(pv->getCurPageIndex(), 1);
  expectAtRest(pv);
  EXPECT_EQ(turns, std::vector<int>{1});
  // The pager is not left waiting for that touch: its next drag works at once.
  drag(kEmpty, Vec2(-250, 0));
  frames(15);
  EXPECT_EQ(pv->getCurPageIndex(), 2);

  // Switched off in the middle of its own drag, the pager still settles on a page.
  down(kEmpty);
  moveTo(kEmpty + Vec2(250, 0));
  // Page 2 has been pulled 250 to the right, past half the view, so settling means going on to
  // page 1 even though the finger lifts only after the switch.
  pv->setTouchEnabled(false);
  up();
  frames(15);
  EXPECT_EQ(pv->getCurPageIndex(), 1);
  expectAtRest(pv);
}

TEST_F(PageViewTest, ButtonTapsAndWobblesStayClicksButADragBackIsNot) {
  struct Case {
    const char* what;
    std::vector<float> xs;  // finger x offsets after the press
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"tap", {}, {"click 1"}},
      {"small wobble", {3, -3, 4}, {"click 1"}},
      {"away and back", {20, 40, 0}, {"cancel 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    PageView* pv = build(3, 1);
    down(kButton);
    for (float dx : c.xs) moveTo(kButton + Vec2(dx, 0));
    up();
    frames(15);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(pv->getCurPageIndex(), 1);
    expectAtRest(pv);
    TearDown();
    log.clear();
  }
}

TEST_F(PageViewTest, ADisabledPagerIgnoresDragsAndItsButtons) {
  PageView* pv = build(3, 1);
  pv->setEnabled(false);
  drag(kEmpty, Vec2(-300, 0));
  // Disabling the pager also silences the buttons inside it, though they are themselves still
  // enabled.
  tap(kButton);
  frames(15);
  EXPECT_EQ(pv->getCurPageIndex(), 1);
  EXPECT_NEAR(x(pv, 1), 0, 0.01f);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(turns.empty());
  pv->setEnabled(true);
  tap(kButton);
  EXPECT_EQ(log, std::vector<std::string>{"click 1"});
}

TEST_F(PageViewTest, ButtonsOutsideThePagerClipDoNotTakeTouches) {
  PageView* pv = build(3, 1);
  pv->setContentSize(Size(200, kH));  // clip 140 .. 340 on screen, pages 200 apart
  pv->setPositionX(140);
  frame();
  tap(Vec2(580, 417));  // page 2's button
  // The button covers page x 190..290, which is 330..430 on screen with the pager at 140. So 345
  // hits the button but lies outside the clip ending at 340, while 335 below is inside both.
  tap(Vec2(345, 417));  // page 1's button, just right of the clip
  EXPECT_TRUE(log.empty());
  tap(Vec2(335, 417));
  EXPECT_EQ(log, std::vector<std::string>{"click 1"});
}

TEST_F(PageViewTest, PagesCanBeAddedInsertedAndRemovedWithTheCurrentPageKept) {
  PageView* pv = build(3, 1);
  Layout* shown = pv->getPage(1);
  pv->addPage(shown);    // already there
  pv->addPage(nullptr);
  EXPECT_EQ(pv->getPageCount(), 3);
  // Inserting before the current page shifts its index, so the test compares the page object
  // rather than a number.
  pv->insertPage(Layout::create(), 0);
  EXPECT_EQ(pv->getPage(pv->getCurPageIndex()), shown);
  pv->removePageAtIndex(0);
  EXPECT_EQ(pv->getPage(pv->getCurPageIndex()), shown);
  frame();
  expectAtRest(pv);
  for (Layout* p : pv->getPages()) EXPECT_EQ(p->getContentSize(), Size(kW, kH));

  pv->scrollToPage(7);  // out of range
  pv->scrollToPage(-1);
  EXPECT_FALSE(pv->isAutoScrolling());
  pv->setCurPageIndex(2);  // a jump: no glide, no event
  expectAtRest(pv);
  pv->removePage(pv->getPage(2));  // the current, last page: the new last one is shown
  frame();
  EXPECT_EQ(pv->getCurPageIndex(), 1);
  expectAtRest(pv);
  EXPECT_TRUE(turns.empty());
  pv->removeAllPages();
  EXPECT_EQ(pv->getPageCount(), 0);
  drag(kEmpty, Vec2(-300, 0));  // nothing to move, nothing breaks
  frames(15);
  EXPECT_TRUE(turns.empty());
}

// A ring of pages built only on the pager's hooks: the arrangement, the move and release logic,
// scrolling without end stops and its own glide target. Pages narrower than the view rest
// centred at (W - width) / 2.
class RingPager : public PageView {
 public:
  static RingPager* create() {
    auto* p = new RingPager();
    if (!p->init()) {
      delete p;
      return nullptr;
    }
    p->autorelease();
    return p;
  }
  void addPage(Layout* page) override {
    if (!page) return;
    // The width is read before the base class gets the page, because rest() and the spacing depend
    // on it. All pages are taken to be equally wide: the last one added decides.
    pageWidth = page->getContentSize().width;
    PageView::addPage(page);
  }
  void scrollToPage(int index) override {
    if (index < 0 || index >= getPageCount()) return;
    ++glides;
    // The index changes as the glide starts, not when it ends. Distance is signed and speed is
    // distance over 0.2 s, so every glide takes the same time: a page at 265 with rest 27 gets
    // distance -238, speed 1190 and direction Left.
    curPageIndex_ = index;
    float d = pages_[index]->getPositionX() - rest();
    autoScrollDistance_ = -d;
    autoScrollSpeed_ = std::fabs(d) / 0.2f;
    autoScrollDirection_ = -d > 0 ? AutoScrollDirection::Right : AutoScrollDirection::Left;
    isAutoScrolling_ = true;
  }
  void onTouchMoved(Touch* t, Event* e) override {
    // The qualified call goes to Layout's handler, past any override in PageView, so the move
    // logic runs at most once here. It is skipped while isInterceptTouch_ is set; onTouchEnded
    // clears that flag last, after its own check of it.
    Layout::onTouchMoved(t, e);
    if (!isInterceptTouch_) handleMoveLogic(t);
  }
  void onTouchEnded(Touch* t, Event* e) override {
    Layout::onTouchEnded(t, e);
    if (!isInterceptTouch_) handleReleaseLogic(t);
    isInterceptTouch_ = false;
  }
  float pageWidth = 0;
  int glides = 0;

 protected:
  float rest() const { return (getContentSize().width - pageWidth) / 2; }
  void doLayout() override {
    // Runs only when marked dirty. The boundary pages have to be set here because scrollPages
    // refuses to move without them.
    if (!doLayoutDirty_) return;
    updateAllPagesPosition();
    updateAllPagesSize();
    updateBoundaryPages();
    doLayoutDirty_ = false;
  }
  void updateAllPagesPosition() override {
    int n = getPageCount();
    // Starts two pages before the current one, wrapping below zero, so the current page lands in
    // slot 2 at the rest position. With five pages and page 4 current, start is 2 and pages 2, 3,
    // 4, 0, 1 stand at -825, -399, 27, 453, 879.
    int start = curPageIndex_ <= 1 ? n + curPageIndex_ - 2 : curPageIndex_ - 2;
    for (int k = 0; k < n; ++k) pages_[(start + k) % n]->setPosition(Vec2((k - 2) * pageWidth + rest(), 0));
  }
  void handleReleaseLogic(Touch*) override {
    int n = getPageCount();
    // Needs at least one page, for the index and the modulo. The threshold is compared with the
    // raw x, which includes the rest offset, so turning left takes a longer drag than turning
    // right. A page that stays is also sent through scrollToPage, to glide back.
    float px = pages_[curPageIndex_]->getPositionX();
    float threshold = usingCustomScrollThreshold_ ? customScrollThreshold_ : getContentSize().width / 3;
    int target = curPageIndex_;
    if (px <= -threshold) target = (curPageIndex_ + 1) % n;
    else if (px >= threshold) target = (curPageIndex_ + n - 1) % n;
    scrollToPage(target);
  }
  bool scrollPages(float dx) override {
    if (pages_.empty() || !leftBoundaryChild_ || !rightBoundaryChild_) return false;
    movePages(dx);
    return true;
  }
};

TEST_F(PageViewTest, HooksCarryARingArrangement) {
  // Five pages of 426 in a 480 view; the thresholds are on the page's raw x (rest 27).
  struct Case {
    int start;
    float dx;
    int end;
  };
  // The threshold is 480 / 3 = 160. A drag of -188 leaves x at 27 - 188 = -161 and turns from 4 to
  // 0, while -186 leaves -159 and stays. To the right, 134 gives 161 and turns from 0 to 4, and
  // 132 gives 159 and stays.
  for (Case c : {Case{4, -188, 0}, Case{4, -186, 4}, Case{0, 134, 4}, Case{0, 132, 0}}) {
    SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.dx));
    SetUp();
    RingPager* ring = build<RingPager>(5, c.start, 426);
    EXPECT_EQ(ring->pageWidth, 426);
    auto expectRing = [&](int cur) {
      for (int k = -2; k <= 2; ++k) EXPECT_NEAR(x(ring, (cur + k + 5) % 5), 27 + 426 * k, 0.01f) << k;
    };
    expectRing(c.start);
    drag(kEmpty, Vec2(c.dx, 0));
    EXPECT_NEAR(x(ring, c.start), 27 + c.dx, 0.01f);  // no end stop
    frames(15);
    EXPECT_EQ(ring->getCurPageIndex(), c.end);
    EXPECT_EQ(turns, std::vector<int>{c.end});
    EXPECT_EQ(ring->glides, 1);
    EXPECT_NEAR(x(ring, c.end), 27, 0.01f);
    // The glide brings only the target to rest in its place; the ring order is restored by a new
    // layout. With page 0 current, page 2 then belongs at 27 + 852 = 879.
    ring->forceDoLayout();  // the owner re-arranges around the new page
    expectRing(c.end);
    TearDown();
    turns.clear();
  }
}

}  // namespace
