/*
 * Checks how buttons and image views answer touches and which pictures they show, using small
 * generated pictures on the offscreen director. button() builds a button that writes its touch and
 * click events to a shared log, and catchAll() adds a listener at the back that logs the touches
 * reaching it, so one comparison of the log shows both who was called and in what order. Visual
 * tests read the visibility, scale and colour of the button's renderers, or pixels of the drawn
 * frame. Tests that loop over cases call SetUp() and TearDown() for each one and must clear the
 * log themselves if they compare it.
 */
#include <string>
#include <vector>

#include "Pictures.h"
#include "UiFixture.h"
#include "engine/scene/Label.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

using namespace engine;
using namespace engine::ui;

namespace {

const char* name(Widget::TouchEventType t) {
  switch (t) {
    case Widget::TouchEventType::Began: return "began";
    case Widget::TouchEventType::Moved: return "moved";
    case Widget::TouchEventType::Ended: return "ended";
    case Widget::TouchEventType::Canceled: return "canceled";
  }
  // Reached only by a value outside the four above; without a default label, a compiler can warn
  // when an enumerator is missing from the switch.
  return "?";
}

class WidgetTest : public UiFixture {
 protected:
  // Runs again for each case of a looping test and then writes the same three files anew. The base
  // class comes first because it creates the scene that the buttons are added to.
  void SetUp() override {
    UiFixture::SetUp();
    normalPic = testPicture("normal", 100, 50, 0xff00ff00);
    pressedPic = testPicture("pressed", 100, 50, 0xffff0000);
    disabledPic = testPicture("disabled", 100, 50, 0xff0000ff);
  }

  // A 100 x 50 button centred at (240, 400) that logs its events under `tag`.
  Button* button(Node* parent, const std::string& tag = "b", int z = 0) {
    // All three pictures are 100 x 50, so the button covers x 190 to 290 and y 375 to 425, which
    // the touch points in the tests rely on.
    Button* b = Button::create(normalPic, pressedPic, disabledPic);
    b->setPosition(240, 400);
    // The tag is captured by value because the listeners are called long after this function has
    // returned.
    b->addTouchEventListener([this, tag](Ref*, Widget::TouchEventType t) { log.push_back(tag + "." + name(t)); });
    b->addClickEventListener([this, tag](Ref*) { log.push_back(tag + ".click"); });
    parent->addChild(b, z);
    return b;
  }

  // A listener behind everything that claims any touch: shows where a touch fell through.
  void catchAll() {
    // The node is only there to give the listener its place in the drawing order: z -100 puts it
    // behind the widgets. The callback does not look at the position, so it takes a touch
    // anywhere.
    Node* n = Node::create();
    scene->addChild(n, -100);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](Touch*, Event*) {
      log.push_back("behind");
      return true;
    };
    input()->addEventListenerWithSceneGraphPriority(l, n);
  }

  std::string normalPic, pressedPic, disabledPic;
  std::vector<std::string> log;
};

TEST_F(WidgetTest, ButtonTouchSequences) {
  struct Case {
    const char* what;
    std::vector<Vec2> path;  // down at the first point, moves through the rest, then up
    bool cancelled;          // the system cancels instead of a release
    std::vector<std::string> expected;
  };
  // The first two points lie inside the button's area and the third is well above its top edge at
  // 425.
  const Vec2 on(240, 400), alsoOn(280, 410), off(240, 600);
  const std::vector<Case> cases = {
      {"tap", {on}, false, {"b.began", "b.ended", "b.click"}},
      {"wobble on the button", {on, alsoOn}, false, {"b.began", "b.moved", "b.ended", "b.click"}},
      {"drag off and release", {on, off}, false, {"b.began", "b.moved", "b.canceled"}},
      {"drag off and back", {on, off, alsoOn}, false, {"b.began", "b.moved", "b.moved", "b.ended", "b.click"}},
      {"start outside", {off, on}, false, {}},
      {"start on the edge", {Vec2(190, 375)}, false, {"b.began", "b.ended", "b.click"}},
      {"just outside the edge", {Vec2(189.5f, 400)}, false, {}},
      {"cancelled by the system", {on}, true, {"b.began", "b.canceled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Button* b = button(scene);
    // The button is looked at only through its log and its highlight, and the highlight has to be
    // gone however the sequence ended.
    down(c.path[0]);
    for (size_t i = 1; i < c.path.size(); ++i) moveTo(c.path[i]);
    if (c.cancelled) cancel();
    else up();
    EXPECT_EQ(log, c.expected);
    EXPECT_FALSE(b->isHighlighted());
    TearDown();
    log.clear();
  }
}

TEST_F(WidgetTest, IgnoredTouchesFallThroughToWhatIsBehind) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since none of the lambdas below captures anything.
    void (*setUp)(Button* b, Layout* parent);
  };
  const std::vector<Case> cases = {
      {"disabled", [](Button* b, Layout*) { b->setEnabled(false); }},
      {"touch off", [](Button* b, Layout*) { b->setTouchEnabled(false); }},
      {"disabled container", [](Button*, Layout* p) { p->setEnabled(false); }},
      {"hidden container", [](Button*, Layout* p) { p->setVisible(false); }},
      {"hidden", [](Button* b, Layout*) { b->setVisible(false); }},
      {"outside its container's clip",
       [](Button*, Layout* p) {
         // The button moves down with its container and covers y 374 to 424, so the tap at 400
         // still lies on it. Only the clip, which now ends at 399, keeps the touch away.
         p->setClippingEnabled(true);
         p->setContentSize(Size(480, 400));  // ends at y = 400, the button's centre is on it
         p->setPositionY(-1);                 // the clip ends just below the centre
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    catchAll();
    Layout* parent = Layout::create();
    parent->setContentSize(Size(480, 800));
    scene->addChild(parent);
    Button* b = button(parent);
    c.setUp(b, parent);
    tap(Vec2(240, 400));
    // The exact comparison also rules out that the button logged something before the touch went
    // on.
    EXPECT_EQ(log, std::vector<std::string>{"behind"});
    TearDown();
    log.clear();
  }
}

TEST_F(WidgetTest, TouchSwitchedOffOrRemovedMidPressEndsAsACancel) {
  Button* b = button(scene);
  down(Vec2(240, 400));
  // The highlight must go here, while the finger is still down; the up() that follows must add
  // neither an end nor a click.
  b->setTouchEnabled(false);
  EXPECT_FALSE(b->isHighlighted());
  up();
  b->setTouchEnabled(true);
  down(Vec2(240, 400));
  // Removal drops the parent's reference, so the test holds its own until the finger is up and the
  // button has been looked at. The release() below pairs with it.
  b->retain();
  b->removeFromParent();
  EXPECT_FALSE(b->isHighlighted());
  up();
  b->release();
  EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.canceled", "b.began", "b.canceled"}));
}

TEST_F(WidgetTest, FrontButtonSwallowsUnlessToldNotTo) {
  catchAll();
  button(scene, "back", 0);
  Button* front = button(scene, "front", 1);
  tap(Vec2(240, 400));
  EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.ended", "front.click"}));
  log.clear();
  // The touch now goes on to the next button as well. Both follow it to the end, and for each
  // phase the front one is called first, with its click before the back one's end.
  front->setSwallowTouches(false);
  tap(Vec2(240, 400));
  // The back button still swallows: the listener behind it hears nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "front.ended", "front.click",
                                           "back.ended", "back.click"}));
}

TEST_F(WidgetTest, AButtonRemovedByItsOwnClickGoesQuietly) {
  Button* b = button(scene);
  // This listener takes the place of the logging one from button(), so the expected log has no
  // click. It removes the button while the button is still handling the touch.
  b->addClickEventListener([](Ref* sender) { static_cast<Node*>(sender)->removeFromParent(); });
  tap(Vec2(240, 400));
  frame();
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // Nothing is left to hit, so the log must still hold only the first tap.
  tap(Vec2(240, 400));
  EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.ended"}));
}

TEST_F(WidgetTest, ButtonShowsThePictureOfItsState) {
  Button* b = button(scene);
  Node* normal = b->getRendererNormal();
  Node* pressed = b->getRendererClicked();
  Node* disabled = b->getRendererDisabled();
  // The rest of the test makes sense only if all three pictures were loaded, so it stops here
  // otherwise.
  ASSERT_TRUE(b->hasNormalPicture() && b->hasPressedPicture() && b->hasDisabledPicture());
  EXPECT_EQ(b->getContentSize(), Size(100, 50));
  // Reads the three renderers anew on each call, in the order normal, pressed, disabled; exactly
  // one should be visible at a time.
  auto shown = [&] {
    return std::vector<bool>{normal->isVisible(), pressed->isVisible(), disabled->isVisible()};
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  down(Vec2(240, 400));
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  // The pressed picture goes as soon as the finger leaves the button, not only when it lifts.
  moveTo(Vec2(240, 600));
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  up();
  b->setEnabled(false);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  b->setEnabled(true);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(WidgetTest, MissingPicturesFallBackToTheNormalOne) {
  Button* b = Button::create(normalPic, "", "/nonexistent/disabled.png");
  scene->addChild(b);
  b->setPosition(240, 400);
  EXPECT_FALSE(b->hasPressedPicture());
  EXPECT_FALSE(b->hasDisabledPicture());
  down(Vec2(240, 400));
  EXPECT_TRUE(b->getRendererNormal()->isVisible());
  up();
  b->setEnabled(false);
  EXPECT_TRUE(b->getRendererNormal()->isVisible());
  EXPECT_FALSE(b->getRendererDisabled()->isVisible());
  // With no disabled picture to show, the normal one is tinted grey instead, and enabling the
  // button must take the tint off again.
  EXPECT_EQ(b->getRendererNormal()->getColor(), Color3B::gray());
  b->setEnabled(true);
  EXPECT_EQ(b->getRendererNormal()->getColor(), Color3B::white());
}

TEST_F(WidgetTest, ButtonOfItsOwnSizeStretchesItsPicturesAndTakesTouchesOverAll) {
  Button* b = button(scene);
  b->setContentSize(Size(200, 25));
  // The 100 x 50 picture fills 200 x 25 by scaling each axis on its own, 200 / 100 = 2 and 25 / 50
  // = 0.5, and sits at the middle of the new size.
  EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 2.f);
  EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleY(), 0.5f);
  EXPECT_EQ(b->getRendererNormal()->getPosition(), Vec2(100, 12.5f));
  // The button now reaches from x 140 to 340, where the unstretched picture would end at 290.
  tap(Vec2(335, 400));  // beyond the picture's own width
  EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.ended", "b.click"}));
  // Gives up the size set above and goes back to that of the picture.
  b->ignoreContentAdaptWithSize(true);
  EXPECT_EQ(b->getContentSize(), Size(100, 50));
  EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.f);
}

TEST_F(WidgetTest, PressedZoomGrowsOverAFewFramesAndReturns) {
  struct Case {
    bool enabled;
    float whilePressed;
  };
  for (Case c : {Case{true, 1.1f}, Case{false, 1.f}}) {
    SCOPED_TRACE(c.enabled);
    SetUp();
    Button* b = button(scene);
    b->setTitleText("Go");
    b->setPressedActionEnabled(c.enabled);
    down(Vec2(240, 400));
    frame();
    // After one frame the zoom must be strictly between its two ends, which shows that it grows
    // instead of jumping. With the action off there is no growth to check.
    if (c.enabled) {
      EXPECT_GT(b->getCurrentZoom(), 1.f);
      EXPECT_LT(b->getCurrentZoom(), 1.1f);
    }
    // Together with the frame above this makes four, by which time the full 1.1 must be reached;
    // the way back gets four as well.
    frames(3);
    EXPECT_FLOAT_EQ(b->getCurrentZoom(), c.whilePressed);
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleX(), c.whilePressed);
    EXPECT_FLOAT_EQ(b->getTitleLabel()->getScaleX(), c.whilePressed);
    // The title grows with the picture but stays at the middle of the 100 x 50 button.
    EXPECT_EQ(b->getTitleLabel()->getPosition(), Vec2(50, 25));
    up();
    frames(4);
    EXPECT_FLOAT_EQ(b->getCurrentZoom(), 1.f);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1.f);
    TearDown();
  }
}

TEST_F(WidgetTest, PicturesFromSheetFramesShowTheirOwnPartOfTheSheet) {
  const std::string sheet = testSheet();
  // Both frames have to be in the cache before the widgets can look them up by name.
  ASSERT_EQ(SpriteFrameCache::instance().addSpriteFramesWithFile(sheet), 2);
  Button* b = Button::create("ui_green.png", "ui_red.png", "", TextureResType::Plist);
  b->setPosition(240, 400);
  scene->addChild(b);
  ImageView* v = ImageView::create("ui_red.png", Widget::TextureResType::Plist);
  v->setPosition(100, 100);
  scene->addChild(v);
  EXPECT_EQ(b->getContentSize(), Size(32, 16));
  EXPECT_EQ(v->getContentSize(), Size(32, 16));
  // Turns a point of the 480 x 800 scene, with y upwards, into a pixel of the frame buffer, with
  // rows counted from the top. In a 480 x 800 buffer, (100, 100) is column 100, row 700.
  auto at = [](Vec2 p) {
    const Image& img = director()->frameBuffer();
    return img.colorAt(int(p.x * img.width / 480), int((800 - p.y) * img.height / 800));
  };
  director()->drawScene();
  EXPECT_EQ(at(Vec2(240, 400)).g, 255);
  EXPECT_EQ(at(Vec2(100, 100)).r, 255);
  down(Vec2(240, 400));
  // The buffer holds the last frame drawn, so the pressed picture appears in it only after drawing
  // again.
  director()->drawScene();
  EXPECT_EQ(at(Vec2(240, 400)).r, 255);
  up();
  // The cache is a shared instance that outlives this test, so the frames are taken out again.
  SpriteFrameCache::instance().removeSpriteFramesFromFile(sheet);
}

}  // namespace
