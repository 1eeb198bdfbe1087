/*
 * Drives a ScrollView with scripted touches and a hand-stepped clock, then checks where its inner
 * container ends up and which events it reports. Typically a test gets a view from build(), puts
 * the container at a known y, sends touches and steps frames until a glide or spring back has run
 * out. The clock moves only through frame() and frames(), so speeds and durations can be worked
 * out in steps of 1/60 second. Tests that loop over cases call SetUp() and TearDown() themselves
 * for each case, while the fixture object and its event list live on between them.
 */
#include <string>
#include <vector>

#include "Pictures.h"
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A 470 x 280 vertical view at (5, 300) over a 470 x 1000 container: container y runs from
// -720 (top of the content shown) to 0 (bottom shown).
constexpr float kTop = -720, kBottom = 0;
// Centre of the view, which spans x 5 to 475 and y 300 to 580.
const Vec2 kInside(240, 440);

class ScrollViewTest : public UiFixture {
 protected:
  // The listener is attached after the container has been sized, so whatever the sizing reports
  // stays out of events. Scrolling is filtered out to leave the edge and end events that the tests
  // ask about.
  ScrollView* build(bool bounce, bool inertia = true) {
    ScrollView* sv = ScrollView::create();
    sv->setContentSize(Size(470, 280));
    sv->setPosition(5, 300);
    sv->setDirection(ScrollView::Direction::Vertical);
    sv->setBounceEnabled(bounce);
    sv->setInertiaScrollEnabled(inertia);
    sv->setInnerContainerSize(Size(470, 1000));
    sv->addEventListener([this](Ref*, ScrollView::EventType t) {
      if (t != ScrollView::EventType::Scrolling) events.push_back(t);
    });
    scene->addChild(sv);
    frame();
    return sv;
  }
  // A rising y moves the content up and brings the view nearer to its bottom edge, so an upward
  // finger move adds to y.
  static float y(ScrollView* sv) { return sv->getInnerContainerPosition().y; }
  bool saw(ScrollView::EventType t) const {
    for (auto e : events)
      if (e == t) return true;
    return false;
  }
  // build() does not clear this list: a second view or a further case adds to the same one.
  std::vector<ScrollView::EventType> events;
};

TEST_F(ScrollViewTest, NewContentShowsItsTopAndChildrenGoIntoTheContainer) {
  ScrollView* sv = build(false);
  EXPECT_FLOAT_EQ(y(sv), kTop);
  EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().x, 0);
  Node* child = Node::create();
  sv->addChild(child);
  EXPECT_EQ(child->getParent(), sv->getInnerContainer());
  sv->removeChild(child);
  EXPECT_EQ(sv->getInnerContainer()->getChildrenCount(), 0u);
  sv->addChild(Node::create());
  sv->addChild(Node::create(), 1, 7);
  sv->removeAllChildren();  // the content goes, the container stays
  EXPECT_EQ(sv->getInnerContainer()->getChildrenCount(), 0u);
  EXPECT_EQ(sv->getInnerContainer()->getParent(), sv);
  sv->setInnerContainerSize(Size(100, 100));  // never smaller than the view
  EXPECT_EQ(sv->getInnerContainerSize(), Size(470, 280));
  // With the container raised to the view's own height there is nothing to scroll: 280 - 280 = 0.
  EXPECT_FLOAT_EQ(y(sv), 0);
}

TEST_F(ScrollViewTest, DragsFollowTheFingerWithinTheBounds) {
  struct Case {
    const char* what;
    bool bounce;
    float start;  // container y before the drag
    float dy;     // finger
    float duringDrag;
    float afterSettling;
  };
  // In the bounce case from -100, the first 100 of the finger's 300 units reach the edge at full
  // speed and the other 200 count half, giving 100. A single move that crosses the edge must be
  // split the same way, since moves of 30 do not land on it.
  const std::vector<Case> cases = {
      {"up inside", false, kTop, 300, kTop + 300, kTop + 300},
      {"down inside", false, -300, -200, -500, -500},
      {"past the bottom stops there", false, -100, 300, kBottom, kBottom},
      {"past the top stops there", false, kTop, -300, kTop, kTop},
      {"bounce: past the bottom at half speed, springs back", true, -100, 300, 100, kBottom},
      {"bounce: past the top at half speed, springs back", true, kTop, -100, kTop - 50, kTop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ScrollView* sv = build(c.bounce, false);
    sv->setInnerContainerPosition(Vec2(0, c.start));
    down(kInside);
    // The finger also drifts 40 units sideways, which gives the check on x something to catch.
    for (int i = 1; i <= 10; ++i) moveTo(kInside + Vec2(40 * i / 10.f, c.dy * i / 10));
    EXPECT_NEAR(y(sv), c.duringDrag, 0.01f);
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().x, 0);  // vertical only
    up();
    frames(30);
    EXPECT_NEAR(y(sv), c.afterSettling, 0.01f);
    EXPECT_FALSE(sv->isAutoScrolling());
    TearDown();
  }
}

TEST_F(ScrollViewTest, BounceBackIsReportedAndAFingerBackReversesAtOnce) {
  ScrollView* sv = build(true, false);
  // The 100 units past the edge count half, so the finger lifts at -770 and the way back to -720
  // has to be animated.
  drag(kInside, Vec2(0, -100));  // already at the top: pulled past it
  EXPECT_TRUE(sv->isAutoScrolling());
  EXPECT_TRUE(saw(ScrollView::EventType::BounceTop));
  frames(30);
  EXPECT_FLOAT_EQ(y(sv), kTop);
  EXPECT_TRUE(saw(ScrollView::EventType::AutoscrollEnded));

  // Without bounce the way back starts at the edge, however far the finger went past it.
  ScrollView* stiff = build(false, false);
  // Moved below the first view, to y 0 to 280, so that the touches at x 240 reach only this one.
  stiff->setPosition(5, 0);
  down(Vec2(240, 140));
  moveTo(Vec2(240, 40));
  moveTo(Vec2(240, 90));
  // The 100 units down are lost at the edge and the 50 units back count in full. Measured from
  // where the finger first touched, the net move would be -50 and the container would still sit at
  // kTop.
  EXPECT_FLOAT_EQ(y(stiff), kTop + 50);
  up();
}

TEST_F(ScrollViewTest, AFlickCoastsSlowsAndStops) {
  ScrollView* sv = build(false);
  // Starts away from both edges, so the drag to -500 and the coasting after it are not cut short.
  sv->setInnerContainerPosition(Vec2(0, -600));
  drag(kInside, Vec2(0, 100), 10, true);  // 600 units per second, frame by frame
  float released = y(sv);
  EXPECT_NEAR(released, -500, 0.01f);
  EXPECT_TRUE(sv->isAutoScrolling());
  frame();
  float first = y(sv) - released;
  // About the finger's speed (10 a frame; the last frame before lifting had no move).
  EXPECT_GT(first, 6);
  EXPECT_LT(first, 10.5f);
  frames(10);
  float later = y(sv);
  frame();
  // Compares the travel of one later frame with that of the first frame after the release.
  EXPECT_LT(y(sv) - later, first);  // and slows down
  frames(120);
  EXPECT_FALSE(sv->isAutoScrolling());
  float rest = y(sv);
  EXPECT_GT(rest, released + 100);
  EXPECT_LT(rest, kBottom);
  frames(10);
  EXPECT_FLOAT_EQ(y(sv), rest);
  EXPECT_TRUE(saw(ScrollView::EventType::AutoscrollEnded));
}

TEST_F(ScrollViewTest, NoCoastingWhenTheFingerRestedOrInertiaIsOff) {
  struct Case {
    const char* what;
    bool inertia;
    int restFrames;
    bool timed;
  };
  // Each case takes away something coasting needs: the setting itself, recent movement at the
  // moment of lifting, or time between the moves from which a speed could be worked out. The drag
  // of 100 units still counts, so the container stays at -500.
  for (Case c : {Case{"inertia off", false, 0, true}, Case{"finger rested before lifting", true, 8, true},
                 Case{"all moves in one instant", true, 0, false}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    ScrollView* sv = build(false, c.inertia);
    sv->setInnerContainerPosition(Vec2(0, -600));
    down(kInside);
    for (int i = 1; i <= 10; ++i) {
      moveTo(kInside + Vec2(0, 10.f * i));
      if (c.timed) frame();
    }
    frames(c.restFrames);
    up();
    frames(5);
    EXPECT_NEAR(y(sv), -500, 0.01f);
    EXPECT_FALSE(sv->isAutoScrolling());
    TearDown();
  }
}

TEST_F(ScrollViewTest, CoastingStopsAtAnEdgeOrSpringsBackFromIt) {
  for (bool bounce : {false, true}) {
    SCOPED_TRACE(bounce);
    SetUp();
    ScrollView* sv = build(bounce);
    // The drag ends at -10, so at about 10 units a frame the coasting meets the edge within the
    // first few frames.
    sv->setInnerContainerPosition(Vec2(0, -60));
    drag(kInside, Vec2(0, 50), 5, true);  // 10 units a frame towards the bottom edge
    frames(4);
    if (bounce) EXPECT_GT(y(sv), kBottom);  // overshoots a little
    else EXPECT_FLOAT_EQ(y(sv), kBottom);
    frames(60);
    EXPECT_FLOAT_EQ(y(sv), kBottom);
    EXPECT_FALSE(sv->isAutoScrolling());
    EXPECT_TRUE(saw(ScrollView::EventType::ScrollToBottom));
    // Reaching the bottom is reported in both cases, the bounce only where bouncing is on.
    EXPECT_EQ(saw(ScrollView::EventType::BounceBottom), bounce);
    TearDown();
    // The fixture object outlives the case, and events left from this one would satisfy the next
    // one's checks.
    events.clear();
  }
}

TEST_F(ScrollViewTest, ScrollAndJumpToEdgesAndPercentages) {
  ScrollView* sv = build(false);
  sv->scrollToBottom(0.5f, true);
  frames(15);  // a quarter second: on its way
  EXPECT_GT(y(sv), kTop);
  EXPECT_LT(y(sv), kBottom);
  // Half a second is 30 frames; with the 15 above this makes 31, one to spare.
  frames(16);
  EXPECT_FLOAT_EQ(y(sv), kBottom);
  EXPECT_TRUE(saw(ScrollView::EventType::ScrollToBottom));
  EXPECT_TRUE(saw(ScrollView::EventType::AutoscrollEnded));
  sv->jumpToTop();
  EXPECT_FLOAT_EQ(y(sv), kTop);
  sv->jumpToPercentVertical(25);
  // 0 percent is the top and 100 the bottom, so 25 percent is -720 + 180 = -540.
  EXPECT_FLOAT_EQ(y(sv), kTop * 0.75f);
  sv->jumpToPercentVertical(250);  // clamped
  EXPECT_FLOAT_EQ(y(sv), kBottom);
  // A finger stops a glide where it is.
  sv->scrollToTop(1, false);
  frames(30);
  float caught = y(sv);
  down(kInside);
  frames(30);
  EXPECT_FLOAT_EQ(y(sv), caught);
  up();
}

TEST_F(ScrollViewTest, DraggingFromAButtonScrollsAndCancelsIt) {
  ScrollView* sv = build(false, false);
  std::vector<std::string> log;
  Button* b = Button::create(testPicture("list_button", 200, 60, 0xff808080));
  // The container's -720 and the view's origin at (5, 300) put the centre at (240, 440) on screen,
  // which is onButton.
  b->setPosition(235, 720 + 140);  // in view: container y -720, view centre 140
  b->addTouchEventListener([&](Ref*, Widget::TouchEventType t) {
    if (t == Widget::TouchEventType::Canceled) log.push_back("cancel");
  });
  b->addClickEventListener([&](Ref*) { log.push_back("click"); });
  sv->addChild(b);
  const Vec2 onButton(240, 440);
  tap(onButton);
  // A touch without movement stays a tap: the button gets its click and the container does not
  // move.
  EXPECT_EQ(log, std::vector<std::string>{"click"});
  EXPECT_FLOAT_EQ(y(sv), kTop);
  log.clear();
  drag(onButton, Vec2(0, 100));
  EXPECT_EQ(log, std::vector<std::string>{"cancel"});
  // The first few units only tell a tap from a drag.
  EXPECT_GT(y(sv), kTop + 90);
  EXPECT_LE(y(sv), kTop + 100);
  // A button partly scrolled out of view takes touches only on its visible part.
  log.clear();
  sv->setInnerContainerPosition(Vec2(0, -560));  // button 570 .. 630, view top 580
  tap(Vec2(240, 600));
  EXPECT_TRUE(log.empty());
  // Only the strip from 570 to 580 is still in view, and this point lies in it.
  tap(Vec2(240, 575));
  EXPECT_EQ(log, std::vector<std::string>{"click"});
}

TEST_F(ScrollViewTest, HorizontalViewIgnoresVerticalMoves) {
  ScrollView* sv = build(false, false);
  sv->setDirection(ScrollView::Direction::Horizontal);
  // The container is now as high as the view, which brings y to 0, while x can run from 470 - 1000
  // = -530 to 0.
  sv->setInnerContainerSize(Size(1000, 280));
  EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().x, 0);
  drag(kInside, Vec2(-200, 150));
  EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().x, -200);
  EXPECT_FLOAT_EQ(y(sv), 0);
  sv->jumpToPercentHorizontal(100);
  EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().x, 470 - 1000);
}

}  // namespace
