// Gliding pages and a coasting scroll view allocate nothing per frame: the frames after a drag
// run under a counting operator new.
#include <gtest/gtest.h>

#include "Pictures.h"
#include "UiFixture.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/CountingAllocator.h"


using namespace engine;
using namespace engine::ui;

class UiFrameAllocation : public UiFixture {};

TEST_F(UiFrameAllocation, GlidingAndCoastingFramesAllocateNothing) {
  std::string pic = testPicture("alloc_button", 60, 60, 0xff808080);
  PageView* pv = PageView::create();
  pv->setContentSize(Size(480, 634));
  pv->setPosition(0, 100);
  for (int p = 0; p < 5; ++p) {
    Layout* page = Layout::create();
    page->setContentSize(Size(480, 634));
    for (int i = 0; i < 30; ++i) {
      Button* b = Button::create(pic);
      b->setPressedActionEnabled(true);
      b->setPosition(80 + 80 * (i % 5), 584 - 94 * (i / 5));
      b->addChild(Label::createWithSystemFont(std::to_string(30 * p + i + 1), "Arial", 30));
      page->addChild(b);
    }
    pv->addPage(page);
  }
  int turns = 0;
  pv->addEventListener([&](Ref*, PageView::EventType) { ++turns; });
  scene->addChild(pv);
  ScrollView* sv = ScrollView::create();
  sv->setContentSize(Size(470, 80));
  sv->setPosition(5, 10);
  sv->setBounceEnabled(true);
  sv->setInnerContainerSize(Size(470, 2000));
  scene->addChild(sv);
  frames(2);

  // Drag a page from one of its buttons and flick the list, then count the frames that follow.
  down(Vec2(80, 684));
  for (int i = 1; i <= 10; ++i) moveTo(Vec2(80 - 30.f * i, 684));
  up();
  down(Vec2(240, 50));
  for (int i = 1; i <= 6; ++i) {
    moveTo(Vec2(240, 50 + 12.f * i));
    frame();
  }
  up();
  counting::start();
  frames(60);
  EXPECT_EQ(counting::stop(), 0);
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(pv->getCurPageIndex(), 1);
  EXPECT_GT(sv->getInnerContainerPosition().y, 80 - 2000 + 72);  // it coasted on
}

// The keyboard's focus follows its button every frame, over a screen with a dialog in front of
// some of its buttons: that costs no allocation either.
TEST_F(UiFrameAllocation, FramesWithTheKeyboardFocusShownAllocateNothing) {
  std::string pic = testPicture("alloc_focus", 60, 60, 0xff808080);
  for (int i = 0; i < 12; ++i) {
    Button* b = Button::create(pic);
    b->setPosition(80 + 80 * (i % 4), 600 - 100 * (i / 4));
    scene->addChild(b);
  }
  LayerColor* dialog = LayerColor::create(Color4B(0, 0, 0, 128), 480, 200);
  auto* swallow = EventListenerTouchOneByOne::create();
  swallow->setSwallowTouches(true);
  swallow->onTouchBegan = [](Touch*, Event*) { return true; };
  input()->addEventListenerWithSceneGraphPriority(swallow, dialog);
  scene->addChild(dialog, 5);
  frames(2);
  input()->dispatchKey(KeyCode::Tab, true);
  input()->dispatchKey(KeyCode::Tab, false);
  frames(2);
  ASSERT_TRUE(director()->getKeyboardFocus()->isShown());
  counting::start();
  frames(60);
  EXPECT_EQ(counting::stop(), 0);
}
