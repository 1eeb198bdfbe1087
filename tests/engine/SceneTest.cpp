/*
 * Checks the scene tree: when a scene swap takes effect, how transforms combine, the order
 * children are drawn in, how opacity passes down and how a nine-slice picture is cut. The drawing
 * tests read one pixel of the frame buffer, with layers stacked so that its colour tells which one
 * ended on top. The transform and slicing tests compare computed geometry and draw nothing. The
 * swap test counts through static members, which outlive a test and so are set to zero before use.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Trace.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class SceneTest : public EngineFixture {};

class MarkLayer : public Layer {
 public:
  static MarkLayer* create() { return createAutoreleased<MarkLayer>(); }
  void onEnter() override {
    Layer::onEnter();
    ++entered;
  }
  void onExit() override {
    ++exited;
    Layer::onExit();
  }
  void tick(float) { ++ticks; }
  // Shared by all instances, so layers of the old and the new scene add to the same counts.
  static int entered, exited, ticks;
};
int MarkLayer::entered, MarkLayer::exited, MarkLayer::ticks;

TEST_F(SceneTest, ReplaceSceneTakesEffectAtTheNextFrameBoundary) {
  MarkLayer::entered = MarkLayer::exited = MarkLayer::ticks = 0;
  std::vector<std::string> lines;
  // The sink writes into a local vector, so it is cleared at the end of the test before that
  // vector goes away.
  setTraceSink([&](const std::string& l) { lines.push_back(l); });

  Scene* first = Scene::create();
  auto* a = MarkLayer::create();
  first->addChild(a);
  // An interval of 0 fires once a frame, so ticks shows how many frames this layer was running
  // for.
  a->schedule(&MarkLayer::tick, 0.f);
  director()->replaceScene(first);
  EXPECT_EQ(director()->getRunningScene(), scene);
  // The swap comes before the timers within a frame: the new layer has been entered and has ticked
  // once after this single call.
  frame();
  EXPECT_EQ(director()->getRunningScene(), first);
  EXPECT_EQ(MarkLayer::entered, 1);
  EXPECT_EQ(MarkLayer::ticks, 1);

  Scene* second = Scene::create();
  second->addChild(MarkLayer::create());
  director()->replaceScene(second);
  EXPECT_EQ(MarkLayer::exited, 0);
  // For the same reason the old layer's timer does not fire here. The layer leaves first, so ticks
  // stays at 1.
  frame();
  EXPECT_EQ(MarkLayer::exited, 1);
  EXPECT_EQ(MarkLayer::ticks, 1) << "the old screen's timer is gone with it";
  EXPECT_EQ(lines, (std::vector<std::string>{"scene MarkLayer", "scene MarkLayer"}));
  setTraceSink(nullptr);
}

TEST_F(SceneTest, TransformsFollowPositionAnchorScaleAndClockwiseRotation) {
  Node* parent = Node::create();
  parent->setContentSize(Size(100, 100));
  parent->setPosition(240, 400);  // anchor centre: its origin sits at (190, 350)
  scene->addChild(parent);
  Node* child = Node::create();
  child->setContentSize(Size(20, 10));
  child->setPosition(50, 50);
  parent->addChild(child);
  // The child's anchor is its centre and sits at (50, 50) in the parent, whose origin is (190,
  // 350), which gives (240, 400).
  Vec2 w = child->convertToWorldSpace(Vec2(10, 5));  // child's centre
  EXPECT_NEAR(w.x, 240, 1e-4);
  EXPECT_NEAR(w.y, 400, 1e-4);

  parent->setRotation(90);  // clockwise: local +x points down the screen
  // This point is 50 to the right of the parent's anchor. A clockwise quarter turn puts it 50
  // below, at (240, 350), and the way back must return (100, 50).
  Vec2 right = parent->convertToWorldSpace(Vec2(100, 50));
  EXPECT_NEAR(right.x, 240, 1e-3);
  EXPECT_NEAR(right.y, 350, 1e-3);
  Vec2 back = parent->convertToNodeSpace(right);
  EXPECT_NEAR(back.x, 100, 1e-3);
  EXPECT_NEAR(back.y, 50, 1e-3);

  // The turn is undone first, or width and height would trade places in the box. Scaling works
  // around the anchor: 100 x 2 = 200 wide around x = 240 starts at 140.
  parent->setRotation(0);
  parent->setScale(2, 0.5f);
  Rect box = parent->getBoundingBox();
  EXPECT_NEAR(box.minX(), 140, 1e-3);
  EXPECT_NEAR(box.size.width, 200, 1e-3);
  EXPECT_NEAR(box.size.height, 50, 1e-3);
}

TEST_F(SceneTest, ChildrenDrawInZOrderThenInsertionOrder) {
  // Three full-screen colour layers; the last drawn decides the pixel.
  auto* red = LayerColor::create(Color4B(255, 0, 0, 255));
  auto* green = LayerColor::create(Color4B(0, 255, 0, 255));
  auto* blue = LayerColor::create(Color4B(0, 0, 255, 255));
  scene->addChild(red, 2);
  scene->addChild(green, 1);
  // Blue shares z 2 with red but was added later, so it is drawn last and wins. Once blue drops to
  // 0 red is on top, and with red hidden green at 1 still covers blue.
  scene->addChild(blue, 2);
  director()->drawScene();
  EXPECT_EQ(director()->frameBuffer().colorAt(10, 10), Color4B(0, 0, 255, 255));
  blue->setLocalZOrder(0);
  director()->drawScene();
  EXPECT_EQ(director()->frameBuffer().colorAt(10, 10), Color4B(255, 0, 0, 255));
  red->setVisible(false);
  director()->drawScene();
  EXPECT_EQ(director()->frameBuffer().colorAt(10, 10), Color4B(0, 255, 0, 255));
}

TEST_F(SceneTest, OpacityCascadesOnlyWhereEnabled) {
  // An opaque black ground, so a red channel of 0 means that the white layer above it did not
  // show.
  auto* dim = LayerColor::create(Color4B(0, 0, 0, 255), 480, 800);
  scene->addChild(dim);
  Node* holder = Node::create();
  holder->setOpacity(0);
  scene->addChild(holder, 1);
  auto* white = LayerColor::create(Color4B(255, 255, 255, 255), 480, 800);
  holder->addChild(white);
  director()->drawScene();
  EXPECT_EQ(director()->frameBuffer().colorAt(5, 5).r, 255) << "no cascade: the child keeps its own opacity";
  holder->setCascadeOpacityEnabled(true);
  director()->drawScene();
  EXPECT_EQ(director()->frameBuffer().colorAt(5, 5).r, 0);
}

TEST_F(SceneTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  Scale9Sprite* missing = Scale9Sprite::create("no-such-file.png");
  // Nine is the most a picture can be cut into: four corners, four edges and the middle.
  Scale9Sprite::Slice none[9];
  EXPECT_EQ(missing->slices(none), 0) << "a missing picture draws nothing";

  auto tex = std::make_shared<Texture>(Image(30, 30, 0xffffffff));
  // The local name hides the fixture's frame() for the rest of this test.
  SpriteFrame frame{tex, Rect(0, 0, 30, 30), Vec2(), Size(30, 30)};
  struct Case { Size target; Rect insets; float left, top, middleW, middleH; };
  // The insets give the middle part inside the 30 x 30 picture. Rect(5, 8, 20, 14) leaves 5 at
  // each side and 8 above and below, so a 90 x 30 node has a middle of 80 x 14. At a width of 10
  // the two 10-wide corners shrink to 5 each and no middle remains.
  const Case cases[] = {
      {Size(400, 340), Rect(10, 10, 10, 10), 10, 10, 380, 320},
      {Size(90, 30), Rect(5, 8, 20, 14), 5, 8, 80, 14},
      {Size(10, 30), Rect(10, 10, 10, 10), 5, 10, 0, 10},  // narrower than the corners: they shrink
  };
  for (const Case& c : cases) {
    Scale9Sprite* nine = Scale9Sprite::createWithSpriteFrame(frame, c.insets);
    nine->setContentSize(c.target);
    Scale9Sprite::Slice s[9];
    int n = nine->slices(s);
    ASSERT_GE(n, 4);
    // The first slice is the top-left corner: picture (0,0), placed at the node's top-left.
    EXPECT_EQ(s[0].src.origin, Vec2(0, 0));
    EXPECT_NEAR(s[0].dst.size.width, c.left, 1e-4);
    EXPECT_NEAR(s[0].dst.size.height, c.top, 1e-4);
    // The picture's y counts down from its top, the node's y counts up, so the top slice ends at
    // the node's full height.
    EXPECT_NEAR(s[0].dst.maxY(), c.target.height, 1e-4);
    float covered = 0;
    for (int i = 0; i < n; ++i) covered += s[i].dst.size.width * s[i].dst.size.height;
    EXPECT_NEAR(covered, c.target.width * c.target.height, 1e-2) << "slices tile the node exactly";
    bool middle = false;
    for (int i = 0; i < n; ++i)
      if (s[i].src.origin == Vec2(c.insets.minX(), c.insets.minY())) {
        middle = true;
        EXPECT_NEAR(s[i].dst.size.width, c.middleW, 1e-3);
        EXPECT_NEAR(s[i].dst.size.height, c.middleH, 1e-3);
      }
    EXPECT_EQ(middle, c.middleW > 0);
  }
}

}  // namespace
