// The consent screen: the wait indicator, the notice and its three buttons, the back key.
#include "start/GdprLayer.h"
#include "tests/start/StartFixture.h"

using namespace engine;

namespace {

// Drives the consent screen through the real launch with the service silent or absent, then taps
// or presses a key and checks the layer's nodes, the trace lines, the stored answers and whether
// the director has ended. Tests that need the notice with a service configured start from
// openNotice, which returns the layer so that a later check can tell it is still the same one.
class GdprLayerTest : public StartFixture {
 protected:
  // A region country: the notice appears on the first tick.
  GdprLayer* openNotice() {
    serve(Reply::Hold);
    launch("fr");
    GdprLayer* g = layer<GdprLayer>();
    EXPECT_NE(g, nullptr);
    // A known country needs no check, so there is no indicator, and the notice is missing until
    // the first tick, 0.05 s on, builds it.
    EXPECT_EQ(g->m_pLoadingSprite, nullptr);
    EXPECT_EQ(g->m_pGdprMenu, nullptr);
    wait(0.05f);
    EXPECT_NE(g->m_pGdprMenu, nullptr);
    EXPECT_NE(g->m_pKeyListener, nullptr);
    return g;
  }
};

TEST_F(GdprLayerTest, TheIndicatorTurnsWhileTheCheckIsInFlightAndIgnoresTheBackKey) {
  serve(Reply::Hold);
  launch("null");
  GdprLayer* g = layer<GdprLayer>();
  ASSERT_NE(g->m_pLoadingSprite, nullptr);
  wait(0.5f);  // ten ticks of 3 degrees
  EXPECT_EQ(g->m_nLoadingAngle, 30);
  EXPECT_FLOAT_EQ(g->m_pLoadingSprite->getRotation(), 30);
  driver.key(KeyCode::Back);
  wait(0.2f);
  EXPECT_FALSE(Director::getInstance()->isEnded());
  EXPECT_EQ(g->m_pGdprMenu, nullptr);
  // That makes 0.5 + 0.2 + 3.0 = 3.7 s of frames since launch, past the 3 s limit.
  wait(3.0f);  // the watchdog ends the check: the notice replaces the indicator
  EXPECT_EQ(g->m_pLoadingSprite, nullptr);
  EXPECT_NE(g->m_pGdprMenu, nullptr);
}

TEST_F(GdprLayerTest, LearnMoreOpensTheDetailPageAndTheNoticeStays) {
  GdprLayer* g = openNotice();
  // runningScene() reads these lines too, so once they are cleared it names no scene until the
  // next change; the check after the return compares the layer pointer instead.
  lines.clear();
  driver.tap(noticeButton(GdprLayer::kTagLearnMore));
  EXPECT_TRUE(traced("sound effect snd/button.ogg"));
  EXPECT_TRUE(traced("host gdpr_openUrl " + server_.url("/GdprServer/aosdesc.html")));
  // Back from the browser: the notice and its buttons still work.
  AppDelegate* app = static_cast<AppDelegate*>(Application::getInstance());
  app->applicationDidEnterBackground();
  app->applicationWillEnterForeground();
  wait(0.2f);
  EXPECT_EQ(layer<GdprLayer>(), g);
  EXPECT_EQ(stored("GDPR_AGREE"), -1);
  driver.tap(noticeButton(GdprLayer::kTagAgree));
  frame();
  EXPECT_EQ(runningScene(), "LogoLayer");
  EXPECT_EQ(stored("GDPR_AGREE"), 1);
  EXPECT_EQ(stored("GDPR_CHECK_ON"), 0);
}

TEST_F(GdprLayerTest, LearnMoreWithoutAConsentServerSaysThePageIsNotAvailable) {
  serve(Reply::None);
  launch("fr");
  wait(0.05f);
  GdprLayer* g = layer<GdprLayer>();
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->m_pGdprMenu, nullptr);
  lines.clear();
  driver.tap(noticeButton(GdprLayer::kTagLearnMore));
  EXPECT_TRUE(traced("toast " + std::string(hostdesktop::kPageNotAvailable)));
  // Without a base address the joined address would be the bare path, which must not reach the
  // player.
  EXPECT_FALSE(traced("toast /GdprServer/aosdesc.html"));
  EXPECT_EQ(layer<GdprLayer>(), g);
}

TEST_F(GdprLayerTest, CloseAndTheBackKeyQuitAfterATenthStoringNothing) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "back key" : "close button");
    // Each way out needs its own launch, because the first pass ends the director.
    freshDevice(key ? "key" : "close");
    GdprLayer* g = openNotice();
    if (key)
      driver.key(KeyCode::Back);
    else
      driver.tap(noticeButton(GdprLayer::kTagClose));
    // Input is shut off at once, so no second choice can be made during the tenth before the end.
    EXPECT_FALSE(g->m_pGdprMenu->isEnabled());
    EXPECT_EQ(g->m_pKeyListener, nullptr);
    EXPECT_FALSE(Director::getInstance()->isEnded());
    wait(0.1f);
    EXPECT_TRUE(Director::getInstance()->isEnded());
    EXPECT_EQ(stored("GDPR_AGREE"), -1);
    EXPECT_EQ(stored("GDPR_CHECK_ON"), -1);
  }
}

}  // namespace
