// The ring pager on its own: five (or more) 426-wide pages in a 480-wide view at (0, 100).
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "map/UIPageViewRotate.h"
#include "tests/support/GameFixture.h"

using namespace engine;
using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::PageView;
using engine::ui::Widget;

namespace {

constexpr float kW = 480, kH = 634, kPage = 426, kRest = 27;
const Vec2 kEmpty(240, 700);    // pager space with nothing on any page
const Vec2 kButton(240, 417);   // the button in the middle of the page in view

class PageViewRotateTest : public GameFixture {
 protected:
  UIPageViewRotate* build(int count, int current, float pageWidth = kPage) {
    scene_ = Scene::create();
    run(scene_);
    UIPageViewRotate* pv = UIPageViewRotate::create();
    pv->setContentSize(Size(kW, kH));
    pv->setPosition(0, 100);
    for (int i = 0; i < count; ++i) {
      Layout* page = Layout::create();
      page->setContentSize(Size(pageWidth, kH));
      Button* b = Button::create("map.png", "", "", ui::TextureResType::Plist);
      b->setPosition(pageWidth / 2, 317);
      b->addTouchEventListener([this, i](Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::Ended) log.push_back("release " + std::to_string(i));
        if (t == Widget::TouchEventType::Canceled) log.push_back("cancel " + std::to_string(i));
      });
      page->addChild(b);
      pv->addPage(page);
    }
    pv->setPage(current);
    pv->addEventListener([this, pv](Ref*, PageView::EventType t) {
      EXPECT_EQ(t, PageView::EventType::Turning);
      turns.push_back(pv->getCurPageIndex());
    });
    pv->setMotionCallback([this](bool moving) { motion.push_back(moving ? "moving" : "rest"); });
    scene_->addChild(pv);
    frame();
    lines.clear();
    return pv;
  }
  static float x(UIPageViewRotate* pv, int page) { return pv->getPage(page)->getPositionX(); }
  static void expectRing(UIPageViewRotate* pv) {
    int n = pv->getPageCount(), c = pv->getCurPageIndex();
    for (int k = -2; k <= n - 3; ++k)
      EXPECT_NEAR(x(pv, (c + k + n) % n), kRest + kPage * k, 0.01f) << "page " << (c + k + n) % n;
  }
  void drag(Vec2 from, float dx) { driver.drag({from, from + Vec2(dx, 0)}); }
  int pageSounds() const { return tracedCount("sound effect snd/page.ogg"); }

  Scene* scene_ = nullptr;
  std::vector<std::string> log;
  std::vector<int> turns;
  std::vector<std::string> motion;
};

TEST_F(PageViewRotateTest, RingRestsTheCurrentPageThirdWithTheOthersAfterIt) {
  for (int n : {5, 7})
    for (int c = 0; c < n; ++c) {
      SCOPED_TRACE(std::to_string(n) + " pages at " + std::to_string(c));
      UIPageViewRotate* pv = build(n, c);
      EXPECT_EQ(pv->pageWidth(), kPage);
      EXPECT_EQ(pv->getCurPageIndex(), c);
      expectRing(pv);
      // The layout sized the pages to the view but the ring keeps the pages' own spacing.
      EXPECT_EQ(pv->getPage(0)->getContentSize().width, kW);
      EXPECT_EQ(pageSounds(), 0);
      EXPECT_TRUE(turns.empty());
    }
}

TEST_F(PageViewRotateTest, FewerThanFivePagesStaySideBySide) {
  for (int n : {1, 3, 4}) {
    SCOPED_TRACE(n);
    UIPageViewRotate* pv = build(n, n - 1, kW);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x(pv, i), (i - (n - 1)) * kW, 0.01f) << i;
    pv->rePosition();
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x(pv, i), (i - (n - 1)) * kW, 0.01f) << i;
  }
}

TEST_F(PageViewRotateTest, ReleaseThresholdsAreOnTheRawPageX) {
  struct Case {
    const char* what;
    int start;
    float dx;
    float threshold;  // 0: a third of the view
    int end;
  };
  const Case cases[] = {
      {"left short of 187", 0, -186, 0, 0},
      {"left beyond 187", 0, -188, 0, 1},
      {"left beyond 187 from the last page", 4, -188, 0, 0},
      {"right short of 133", 2, 132, 0, 2},
      {"right beyond 133", 2, 134, 0, 1},
      {"right beyond 133 from the first page", 0, 134, 0, 4},
      {"two pages' worth still turns one page", 1, -600, 0, 2},
      {"custom threshold", 3, -80, 50, 4},
      {"custom threshold not reached", 3, 20, 50, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    turns.clear();
    UIPageViewRotate* pv = build(5, c.start);
    if (c.threshold > 0) pv->setCustomScrollThreshold(c.threshold);
    drag(kEmpty, c.dx);
    // No end stop: the pages followed the finger all the way.
    EXPECT_NEAR(x(pv, c.start), kRest + c.dx, 0.01f);
    EXPECT_EQ(pv->scrollThreshold(), c.threshold > 0 ? c.threshold : kW / 3);
    EXPECT_EQ(pv->getCurPageIndex(), c.end);
    EXPECT_TRUE(pv->isAutoScrolling());
    // Every release glides, a glide back included, and each glide sounds once.
    EXPECT_EQ(pageSounds(), 1);
    wait(0.19f);
    EXPECT_TRUE(turns.empty());  // the glide lasts 0.2 s
    wait(0.05f);
    EXPECT_EQ(turns, std::vector<int>{c.end});
    EXPECT_NEAR(x(pv, c.end), kRest, 0.01f);
    pv->rePosition();
    expectRing(pv);
  }
}

TEST_F(PageViewRotateTest, CancelledTouchReleasesLikeAnEndedOne) {
  build(5, 2);
  EventDispatcher* input = Director::getInstance()->getEventDispatcher();
  input->dispatchTouchBegan(0, kEmpty);
  for (int i = 1; i <= 50; ++i) input->dispatchTouchMoved(0, kEmpty + Vec2(-4.0f * i, 0));
  input->dispatchTouchCancelled(0, kEmpty + Vec2(-200, 0));
  wait(0.3f);
  EXPECT_EQ(turns, std::vector<int>{3});
  EXPECT_EQ(pageSounds(), 1);
}

TEST_F(PageViewRotateTest, DragAcrossAButtonTurnsTheRingAndCancelsTheButton) {
  UIPageViewRotate* pv = build(5, 4);
  drag(kButton, -220);
  wait(0.3f);
  EXPECT_EQ(pv->getCurPageIndex(), 0);
  EXPECT_EQ(log, std::vector<std::string>{"cancel 4"});
  // A plain tap reaches the button and snaps the ring in place with the page sound.
  log.clear();
  turns.clear();
  lines.clear();
  pv->rePosition();
  driver.tap(kButton);
  wait(0.3f);
  EXPECT_EQ(log, std::vector<std::string>{"release 0"});
  EXPECT_EQ(turns, std::vector<int>{0});
  EXPECT_EQ(pageSounds(), 1);
}

// The map hides details on the pages beside the one in view while the ring rests, so "moving"
// must come with the first step of the pages and "rest" only once they are back in place.
TEST_F(PageViewRotateTest, MotionIsReportedFromTheFirstStepUntilTheGlideEnds) {
  using Log = std::vector<std::string>;
  struct Case {
    const char* what;
    void (*act)(engine::Driver&);
    Log whileActing;  // before the clock runs on
  };
  const Case cases[] = {
      {"a still tap", [](engine::Driver& d) { d.tap(kEmpty); }, {}},
      {"a tap on a button", [](engine::Driver& d) { d.tap(kButton); }, {}},
      {"a drag that turns", [](engine::Driver& d) { d.drag({kEmpty, kEmpty + Vec2(-200, 0)}); }, {"moving"}},
      {"a short drag that snaps back", [](engine::Driver& d) { d.drag({kEmpty, kEmpty + Vec2(40, 0)}); },
       {"moving"}},
      {"a drag that starts on a button", [](engine::Driver& d) { d.drag({kButton, kButton + Vec2(-200, 0)}); },
       {"moving"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIPageViewRotate* pv = build(5, 2);
    motion.clear();
    c.act(driver);
    EXPECT_EQ(motion, c.whileActing);
    wait(0.3f);
    EXPECT_EQ(motion, (c.whileActing.empty() ? Log{} : Log{"moving", "rest"}));
    EXPECT_FALSE(pv->isMoving());
  }

  // A finger that catches the glide and drags on holds the pages off their place: the glide's
  // end is no rest while it is down. Its release glides again, and that glide's end is.
  UIPageViewRotate* pv = build(5, 2);
  motion.clear();
  drag(kEmpty, -200);
  wait(0.05f);
  driver.down(kEmpty);
  driver.move(kEmpty + Vec2(-30, 0));
  wait(0.3f);
  EXPECT_EQ(motion, Log{"moving"});
  EXPECT_TRUE(pv->isMoving());
  driver.up();
  wait(0.3f);
  EXPECT_EQ(motion, (Log{"moving", "rest"}));
}

TEST_F(PageViewRotateTest, JumpsAndOutOfRangeRequestsAreSilent) {
  UIPageViewRotate* pv = build(5, 1);
  pv->setPage(3);
  EXPECT_EQ(pv->getCurPageIndex(), 3);
  expectRing(pv);
  for (int bad : {-1, 5}) {
    pv->setPage(bad);
    pv->scrollToPage(bad);
  }
  EXPECT_EQ(pv->getCurPageIndex(), 3);
  EXPECT_FALSE(pv->isAutoScrolling());
  wait(0.3f);
  EXPECT_EQ(pageSounds(), 0);
  EXPECT_TRUE(turns.empty());

  // A null page or one already in the ring changes nothing.
  pv->addPage(nullptr);
  pv->addPage(pv->getPage(0));
  EXPECT_EQ(pv->getPageCount(), 5);
}

}  // namespace
