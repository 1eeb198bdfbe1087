// The frame: how the design area meets frames of any shape, and drawing only what changed,
// which must give the same pixels as drawing everything, and nothing at all when nothing moved.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

class FrameTest : public EngineFixture {
 protected:
  // A 16 x 16 picture: opaque on the left half, half transparent on the right, a different
  // colour in every row, so that a misplaced or missed pixel shows.
  static TexturePtr picture() {
    Image img(16, 16);
    // The row factor cannot carry into the alpha byte: the last row, y = 15, gives 0xE1964B, with
    // each colour byte still below 0x100.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) img.pixels[size_t(y) * 16 + x] = x < 8 ? 0xFF000000u | (y * 0x0F0A05u) : 0x80402010u;
    return std::make_shared<Texture>(std::move(img));
  }
  // Adds to whichever scene the member points at, so a test that swaps scenes has to reassign
  // scene before calling this.
  Sprite* sprite(Vec2 at, int z = 0) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(at);
    scene->addChild(s, z);
    return s;
  }
  // The frame buffer as drawn box by box equals a redraw from scratch.
  void expectSameAsWholeFrame(const std::string& what) {
    // Call this after frame(). A change not yet drawn would show in the fresh image but not in the
    // frame buffer, and the two would differ.
    Image whole;
    director()->drawWholeFrame(whole);
    EXPECT_TRUE(whole.pixels == director()->frameBuffer().pixels) << what;
  }
  TexturePtr texture = picture();
};

TEST_F(FrameTest, TheDesignAreaKeepsItsShapeUnderShowAllAndFillsTheFrameUnderExactFit) {
  struct Case {
    int w, h;
    ResolutionPolicy policy;
    PixelBox area;
  };
  // ShowAll takes the smaller of the two scales and centres the result. For 1000 x 700 that is
  // min(1000/480, 700/800) = 0.875, so the area is 420 wide and starts at (1000 - 420) / 2 = 290.
  // For 400 x 1200 the scale is 0.8333 and the exact edges are 266.67 and 933.33, which are cut to
  // whole pixels, 266 and 933.
  const Case cases[] = {
      {480, 800, ResolutionPolicy::ShowAll, {0, 0, 480, 800}},
      {1000, 700, ResolutionPolicy::ShowAll, {290, 0, 710, 700}},   // bars left and right
      {400, 1200, ResolutionPolicy::ShowAll, {0, 266, 400, 933}},   // bars above and below
      {1080, 1920, ResolutionPolicy::ShowAll, {0, 60, 1080, 1860}},
      {1000, 700, ResolutionPolicy::ExactFit, {0, 0, 1000, 700}},   // the phone: stretched
  };
  LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255), 480, 800);
  scene->addChild(white);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    View* v = director()->getView();
    v->setPixelSize(c.w, c.h);
    v->setDesignResolutionSize(480, 800, c.policy);
    EXPECT_EQ(v->designArea(), c.area);
    // Input lands where the picture is: the area's corners are the design's corners.
    EXPECT_NEAR(v->pixelToDesign(float(c.area.x0), float(c.area.y1)).x, 0, 1e-3);
    // Pixel rows count down and design y counts up, so the bottom edge y1 is design 0. The mapping
    // has to use the area in whole pixels: with the exact edge of 266.67, row 266 of the 400 x
    // 1200 case would land at about 800.8 instead of 800.
    EXPECT_NEAR(v->pixelToDesign(float(c.area.x0), float(c.area.y1)).y, 0, 1e-3);
    EXPECT_NEAR(v->pixelToDesign(float(c.area.x1), float(c.area.y0)).x, 480, 1e-3);
    EXPECT_NEAR(v->pixelToDesign(float(c.area.x1), float(c.area.y0)).y, 800, 1e-3);
    EXPECT_EQ(director()->getVisibleSize(), Size(480, 800));
    frame();
    const Image& f = director()->frameBuffer();
    ASSERT_EQ(f.width, c.w);
    // Mismatches are counted and checked once after the loops, because the 1080 x 1920 case alone
    // has over two million pixels and a check on each could flood the output.
    int outside = 0, inside = 0;  // pixels of the wrong colour
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        // The area is half open: x0 and y0 belong to it, x1 and y1 are the first pixels past it.
        bool in = x >= c.area.x0 && x < c.area.x1 && y >= c.area.y0 && y < c.area.y1;
        uint32_t want = in ? 0xFFFFFFFFu : 0xFF000000u;  // dark bars around the game
        if (f.at(x, y) != want) ++(in ? inside : outside);
      }
    EXPECT_EQ(inside, 0) << "the design area is covered";
    EXPECT_EQ(outside, 0) << "nothing is drawn in the bars";
  }
}

// A first frame has nothing to compare with and is drawn whole. From the second on, a scene left
// alone must give zero boxes and must not ask for another frame.
TEST_F(FrameTest, AStillFrameDrawsAndShowsNothing) {
  Sprite* s = sprite(Vec2(100, 100));
  frame();
  EXPECT_TRUE(director()->lastFrameWasWhole()) << "the first frame draws everything";
  frame();
  EXPECT_EQ(director()->lastFrameBoxCount(), 0);
  EXPECT_FALSE(director()->needsFrame());
  // Setting what is already there is no change either.
  s->setPosition(Vec2(100, 100));
  // These are the values the new sprite already has, so the zero box count below also pins down
  // those starting values.
  s->setVisible(true);
  s->setOpacity(255);
  frame();
  EXPECT_EQ(director()->lastFrameBoxCount(), 0);
  EXPECT_FALSE(director()->needsFrame());
}

// Each case goes through the same steps: build a scene, draw it once, make one change, draw again.
// The second frame must touch some boxes but not the whole frame, and still end with the pixels of
// a full redraw.
TEST_F(FrameTest, EachKindOfChangeRedrawsOnlyAPartAndGivesTheWholeFramesPixels) {
  struct Case {
    const char* what;
    std::function<void(Sprite* a, Sprite* b, Label* l)> change;
  };
  const Case cases[] = {
      {"position", [](Sprite* a, Sprite*, Label*) { a->setPosition(Vec2(130.5f, 95.25f)); }},
      {"rotation", [](Sprite* a, Sprite*, Label*) { a->setRotation(33); }},
      {"scale", [](Sprite* a, Sprite*, Label*) { a->setScale(2.5f); }},
      {"anchor", [](Sprite* a, Sprite*, Label*) { a->setAnchorPoint(Vec2(0, 1)); }},
      {"opacity", [](Sprite* a, Sprite*, Label*) { a->setOpacity(90); }},
      {"colour", [](Sprite* a, Sprite*, Label*) { a->setColor(Color3B(255, 0, 0)); }},
      {"hidden", [](Sprite* a, Sprite*, Label*) { a->setVisible(false); }},
      {"removed", [](Sprite* a, Sprite*, Label*) { a->removeFromParent(); }},
      {"z order", [](Sprite*, Sprite* b, Label*) { b->setLocalZOrder(-5); }},
      {"flipped", [](Sprite* a, Sprite*, Label*) { a->setFlippedX(true); }},
      {"texture rectangle", [](Sprite* a, Sprite*, Label*) { a->setTextureRect(Rect(4, 4, 8, 8)); }},
      {"parent moves its child", [](Sprite* a, Sprite*, Label*) { a->getChildren().front()->setPosition(Vec2(-20, 3)); }},
      {"label text", [](Sprite*, Sprite*, Label* l) { l->setString("changed"); }},
      {"child added", [this](Sprite*, Sprite* b, Label*) {
         // The centre lies 4 units in from b's lower left corner, so the 16 x 16 picture sticks
         // out 4 units past b's left and bottom edges. Redrawing b's own box alone would miss that
         // strip.
         Sprite* c = Sprite::createWithTexture(texture);
         c->setPosition(Vec2(4, 4));
         b->addChild(c);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting over for each case keeps one change from leaking into the next, and makes the first
    // frame below a whole one again.
    director()->reset();
    scene = Scene::create();
    director()->runWithScene(scene);
    Sprite* a = sprite(Vec2(100, 100));
    // Pictures are centred on their position, so a covers x 92..108, y 92..108 and b covers x
    // 100..116, y 96..112. They share 8 x 12 units, which is where the z order case can change
    // pixels.
    Sprite* b = sprite(Vec2(108, 104), 1);  // overlaps a
    // Hanging from a, this child moves, turns, scales and vanishes with it, so changes to a must
    // also redraw the places where the child was and now is.
    Sprite* child = Sprite::createWithTexture(texture);
    child->setPosition(Vec2(0, 16));
    a->addChild(child);
    Label* l = Label::createWithSystemFont("text", "Sans", 20);
    l->setPosition(Vec2(300, 600));
    scene->addChild(l);
    sprite(Vec2(400, 700));  // far away: never redrawn
    frame();
    c.change(a, b, l);
    frame();
    EXPECT_GT(director()->lastFrameBoxCount(), 0) << "the change is drawn";
    EXPECT_FALSE(director()->lastFrameWasWhole()) << "only a part of the frame";
    for (int i = 0; i < director()->lastFrameBoxCount(); ++i) {
      const PixelBox& box = director()->lastFrameBoxes()[i];
      // Design (400, 700) is pixel (400, 100) in a frame 800 high, and 8 pixels each way give
      // 392..408 by 92..108. The comparisons are strict, so a box that merely touches this square
      // passes.
      EXPECT_FALSE(box.x0 < 408 && box.x1 > 392 && box.y0 < 108 && box.y1 > 92) << "the far sprite stays";
    }
    expectSameAsWholeFrame(c.what);
  }
}

TEST_F(FrameTest, TheHostIsToldWhenTheNextFrameIsWantedAndWhenATimerIsDue) {
  Sprite* s = sprite(Vec2(100, 100));
  frame();
  frame();
  EXPECT_FALSE(director()->needsFrame());
  EXPECT_GT(director()->secondsUntilDue(), 1000) << "no timer: nothing is due";
  s->runAction(MoveBy::create(0.2f, Vec2(50, 0)));
  EXPECT_TRUE(director()->needsFrame()) << "an action is under way";
  // The move lasts 0.2 s, or 12 frames. Eight frames are 0.133 s, still under way; six more make
  // 0.233 s, which leaves two frames to spare for rounding and for the picture to settle.
  frames(8);
  EXPECT_TRUE(director()->needsFrame());
  frames(6);
  EXPECT_FALSE(director()->needsFrame()) << "the action has arrived";
  s->scheduleOnce([](float) {}, 0.5f, "later");
  EXPECT_NEAR(director()->secondsUntilDue(), 0.5, 1e-3);
  // Six frames are 0.1 s, so the wait drops from 0.5 to 0.4: it is counted from now, not from when
  // the timer was set.
  frames(6);
  EXPECT_NEAR(director()->secondsUntilDue(), 0.4, 1e-3);
  expectSameAsWholeFrame("after the move");
}

}  // namespace
