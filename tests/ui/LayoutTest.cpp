/*
 * Renders layouts and image views through the director and checks the result mainly by reading
 * single pixels back from the frame buffer. Each test hangs nodes under the fixture's scene, calls
 * drawScene and then samples design points. The draw has to come after the last change and before
 * the sample, since the pixels show only what was drawn last. Clip rectangles, sizes and renderer
 * scales are read straight from the nodes instead.
 */
#include <vector>

#include "Pictures.h"
#include "UiFixture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

using namespace engine;
using namespace engine::ui;

namespace {

class LayoutTest : public UiFixture {
 protected:
  // Straight-alpha colour of the frame at a design point (y up).
  Color4B at(Vec2 p) {
    const Image& img = director()->frameBuffer();
    // The design space is 480 x 800 with y up, while image rows count down from the top, so y is
    // flipped before scaling. In a 480 x 800 buffer, design point (150, 50) reads column 150, row
    // 750.
    int x = int(p.x * img.width / 480), y = int((800 - p.y) * img.height / 800);
    return img.colorAt(x, y);
  }
  static bool isRed(Color4B c) { return c.r > 200 && c.g < 50 && c.b < 50 && c.a > 200; }
};

TEST_F(LayoutTest, ClippingKeepsChildrenInsideTheLayout) {
  struct Case {
    const char* what;
    bool clipping;
    Vec2 point;
    bool red;
  };
  // A 100 x 100 layout at (100, 100) holding a red square that spills 100 units on every side.
  const std::vector<Case> cases = {
      {"inside, clipped", true, Vec2(150, 150), true},
      {"near the corner, clipped", true, Vec2(101, 199), true},
      {"right of it, clipped", true, Vec2(250, 150), false},
      {"below it, clipped", true, Vec2(150, 50), false},
      {"right of it, not clipped", false, Vec2(250, 150), true},
      {"below it, not clipped", false, Vec2(150, 50), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest already runs SetUp before the body and TearDown after it; the extra pair gives each
    // case its own scene, so both must bear repeated calls.
    SetUp();
    Layout* box = Layout::create();
    box->setContentSize(Size(100, 100));
    box->setPosition(100, 100);
    box->setClippingEnabled(c.clipping);
    scene->addChild(box);
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 300, 300);
    // Covers 0..300 on screen on both axes, so every sampled point lies on the square and only the
    // clip can hide it.
    red->setPosition(-100, -100);
    box->addChild(red);
    director()->drawScene();
    EXPECT_EQ(isRed(at(c.point)), c.red);
    TearDown();
  }
}

TEST_F(LayoutTest, NestedClipsFollowTheirLayoutsAndIntersect) {
  Layout* outer = Layout::create();
  outer->setContentSize(Size(200, 200));
  outer->setPosition(100, 100);
  outer->setScale(0.5f);  // covers 100..200 on screen
  outer->setClippingEnabled(true);
  scene->addChild(outer);
  Layout* inner = Layout::create();
  inner->setContentSize(Size(200, 200));
  inner->setPosition(100, 100);  // starts at the outer layout's centre: 150..250 on screen
  inner->setClippingEnabled(true);
  inner->setBackGroundColorType(Layout::BackGroundColorType::Solid);
  inner->setBackGroundColor(Color3B(255, 0, 0));
  outer->addChild(inner);
  // The rectangle is the inner layout's own, not yet cut by the outer one: 100 + 100 * 0.5 = 150,
  // and 200 * 0.5 = 100 wide. The pixels below show the intersection, 150..200.
  Rect clip = inner->getClippingRect();
  EXPECT_FLOAT_EQ(clip.minX(), 150);
  EXPECT_FLOAT_EQ(clip.maxX(), 250);
  director()->drawScene();
  EXPECT_TRUE(isRed(at(Vec2(175, 175))));
  EXPECT_FALSE(isRed(at(Vec2(225, 175))));  // inside the inner clip, outside the outer one
  EXPECT_FALSE(isRed(at(Vec2(125, 175))));
}

TEST_F(LayoutTest, BackgroundColourAndOpacity) {
  Layout* box = Layout::create();
  box->setContentSize(Size(100, 100));
  box->setPosition(100, 100);
  box->setBackGroundColorType(Layout::BackGroundColorType::Solid);
  box->setBackGroundColor(Color3B(0, 0, 255));
  box->setBackGroundColorOpacity(255);
  scene->addChild(box);
  director()->drawScene();
  Color4B c = at(Vec2(150, 150));
  EXPECT_EQ(c.b, 255);
  EXPECT_EQ(c.r, 0);
  box->setOpacity(0);
  director()->drawScene();
  EXPECT_NE(at(Vec2(150, 150)).b, 255);
  box->setBackGroundColorType(Layout::BackGroundColorType::None);
  // Opacity goes back to full so that only the None type can keep the blue away.
  box->setOpacity(255);
  director()->drawScene();
  EXPECT_NE(at(Vec2(150, 150)).b, 255);
}

TEST_F(LayoutTest, ImageViewTakesItsPictureSizeUnlessGivenOne) {
  std::string pic = testPicture("image", 40, 20, 0xffff0000);
  ImageView* v = ImageView::create(pic);
  ASSERT_TRUE(v->hasPicture());
  EXPECT_EQ(v->getContentSize(), Size(40, 20));
  EXPECT_FALSE(v->isTouchEnabled());
  v->setContentSize(Size(80, 10));
  // Without scale-9 the renderer is stretched from 40 x 20 to 80 x 10, hence 2 and 0.5. With
  // scale-9 it takes the size itself and its scale returns to 1.
  EXPECT_FLOAT_EQ(v->getRenderer()->getScaleX(), 2.f);
  EXPECT_FLOAT_EQ(v->getRenderer()->getScaleY(), 0.5f);
  v->setScale9Enabled(true);
  EXPECT_EQ(v->getRenderer()->getContentSize(), Size(80, 10));
  EXPECT_FLOAT_EQ(v->getRenderer()->getScaleX(), 1.f);

  ImageView* missing = ImageView::create("/nonexistent/picture.png");
  EXPECT_FALSE(missing->hasPicture());
  scene->addChild(missing);
  scene->addChild(v);
  v->setPosition(240, 400);
  director()->drawScene();  // a missing picture draws nothing and does not crash
  EXPECT_TRUE(isRed(at(Vec2(240, 400))));
}

}  // namespace
