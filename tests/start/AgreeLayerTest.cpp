// The Korean terms screen: the two texts, the two boxes, saving, leaving and the back key.
#include <fstream>

#include "engine/scene/Label.h"
#include "start/AgreeLayer.h"
#include "tests/start/StartFixture.h"

using namespace engine;

namespace {

// Drives the terms screen with simulated taps, drags and keys, then checks what it shows, traces
// and saves and which scene follows. The tests launch with country "kr" and find the live layer,
// reading its members directly while input goes through the driver. Leaving is delayed, so game
// time has to pass through wait before the next scene can be checked. Tests of a second launch
// shut down first and then reuse the same writable folder, so the saved file decides which screen
// opens.
class AgreeLayerTest : public StartFixture {
 protected:
  void SetUp() override {
    StartFixture::SetUp();
    serve(Reply::Hold);
  }
  AgreeLayer* openOnFirstLaunch() {
    launch("kr");
    AgreeLayer* a = layer<AgreeLayer>();
    EXPECT_NE(a, nullptr);
    frame();
    return a;
  }
  // Tag 0 goes with m_pCheckMark1 and tag 1 with m_pCheckMark2. An item's position is relative to
  // its parent, so the parent converts it to the world point that is tapped.
  void tick(AgreeLayer* a, int box) {
    Node* item = a->m_pCheckMenu->getChildByTag(box);
    driver.tap(item->getParent()->convertToWorldSpace(item->getPosition()));
  }
  // The byte stays 0 if the file is absent or empty, so 0 covers both "never saved" and "saved as
  // not agreed".
  unsigned char savedTermsByte() {
    std::ifstream file(FileUtils::instance().getWritablePath() + "tessalinInfo.dat", std::ios::binary);
    char byte = 0;
    file.get(byte);
    return static_cast<unsigned char>(byte);
  }
};

TEST_F(AgreeLayerTest, TheTermsFillTwoScrollingPanelsWithTheFirstEntryOnTop) {
  AgreeLayer* a = openOnFirstLaunch();
  struct Panel {
    size_t labels;
    const char* top;  // how the top entry begins
  } panels[] = {{11, "[테살린 이용약관]"}, {4, "[개인정보 수집 및 이용 안내]"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ui::ScrollView* view = a->m_pScrollView[i];
    const auto& labels = view->getInnerContainer()->getChildren();
    ASSERT_EQ(labels.size(), panels[i].labels);
    // Built from the highest number up: the last label added is the top one.
    auto* top = dynamic_cast<Label*>(labels.back());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getString().rfind(panels[i].top, 0), 0u) << top->getString();
    float height = 0;
    // Heights add up from the bottom: labels 30 and 20 high must sit at 0 and 30, and the
    // container must then be 50 high.
    for (Node* n : labels) {
      EXPECT_FLOAT_EQ(n->getPositionY(), height) << "each label sits on the one below";
      height += n->getContentSize().height;
    }
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, height);
    EXPECT_GT(height, view->getContentSize().height) << "long enough to scroll";
    EXPECT_TRUE(view->isBounceEnabled());
  }

  // A drag up in the first panel scrolls it; the second stays.
  ui::ScrollView* first = a->m_pScrollView[0];
  const float before = first->getInnerContainerPosition().y;
  driver.drag({Vec2(240, 520), Vec2(240, 740)});
  wait(1.0f);
  EXPECT_GT(first->getInnerContainerPosition().y, before);
  EXPECT_FLOAT_EQ(a->m_pScrollView[1]->getInnerContainerPosition().y,
                  a->m_pScrollView[1]->getMinContainerPosition().y);
}

TEST_F(AgreeLayerTest, OnlyBothBoxesTickedSaveAndLeave) {
  AgreeLayer* a = openOnFirstLaunch();
  // Drops the launch's trace lines, so the sound count below covers just the three taps.
  lines.clear();
  tick(a, 0);
  EXPECT_TRUE(a->m_pCheckMark1->isVisible());
  tick(a, 0);
  EXPECT_FALSE(a->m_pCheckMark1->isVisible());
  tick(a, 1);
  EXPECT_TRUE(a->m_pCheckMark2->isVisible());
  EXPECT_EQ(tracedCount("sound effect snd/button.ogg"), 3);
  // Longer than the 0.1 s leaving delay, so a wrongly started exit would show by now.
  wait(0.2f);
  EXPECT_FALSE(traced("save tessalinInfo.dat"));
  EXPECT_FALSE(ex_cInfo.agreed());
  EXPECT_EQ(layer<AgreeLayer>(), a);

  tick(a, 0);
  EXPECT_TRUE(ex_cInfo.agreed());
  EXPECT_EQ(savedTermsByte(), 1);
  EXPECT_TRUE(traced("save tessalinInfo.dat"));
  wait(0.05f);
  EXPECT_EQ(layer<AgreeLayer>(), a) << "leaves 0.1 s later";
  // Brings the total to 0.15 s, past the delay.
  wait(0.1f);
  EXPECT_EQ(runningScene(), "LogoLayer");
  EXPECT_FALSE(SpriteFrameCache::instance().hasSheet(AgreeLayer::kSheet));

  // The next launch skips the screen.
  shutDown();
  useDataDir(FileUtils::instance().getWritablePath());
  launch("kr");
  EXPECT_EQ(runningScene(), "LogoLayer");
}

TEST_F(AgreeLayerTest, AfterAgreeingTheConsentScreenFollowsWhenTheManagerAsksForIt) {
  struct Case {
    bool checking, show;
    const char* next;
  } cases[] = {{false, false, "LogoLayer"}, {true, false, "GdprLayer"}, {false, true, "GdprLayer"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    // Each case gets its own folder ("agree-", "agree-c", "agree-s"); an agreement saved by an
    // earlier case would skip the screen.
    freshDevice(std::string("agree-") + (c.checking ? "c" : "") + (c.show ? "s" : ""));
    AgreeLayer* a = openOnFirstLaunch();
    // Set while the screen is already open, before the second tick that triggers leaving.
    gdpr()->m_bCheckingIp = c.checking;
    gdpr()->m_bShowGdpr = c.show;
    tick(a, 1);
    tick(a, 0);
    wait(0.15f);
    EXPECT_EQ(runningScene(), c.next);
  }
}

TEST_F(AgreeLayerTest, TheBackKeyQuitsWithoutSavingAndTheScreenComesBack) {
  AgreeLayer* a = openOnFirstLaunch();
  tick(a, 0);
  driver.key(KeyCode::Back);
  EXPECT_TRUE(Director::getInstance()->isEnded());
  EXPECT_FALSE(ex_cInfo.agreed());
  EXPECT_EQ(savedTermsByte(), 0);
  EXPECT_FALSE(AudioEngine::instance().isEffectLoaded("snd/button.ogg")) << "effects unloaded";

  shutDown();
  useDataDir(FileUtils::instance().getWritablePath());
  launch("kr");
  EXPECT_EQ(runningScene(), "AgreeLayer");
}

}  // namespace
