#include "engine/platform/AudioEngine.h"
#include "tests/support/GameFixture.h"

namespace {

class LaunchTest : public GameFixture {
 protected:
  bool launchState() const override { return false; }
};

TEST_F(LaunchTest, LaunchSetsUpTheDirectorStateSheetsEffectsAndAFirstScene) {
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  engine::Director* d = engine::Director::getInstance();
  EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
  EXPECT_FALSE(d->isDisplayStats());
  EXPECT_EQ(d->getView()->getDesignResolutionSize(), engine::Size(480, 800));
  EXPECT_EQ(d->getView()->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
  EXPECT_EQ(ex_cInfo[kInfoHints], 5);
  EXPECT_EQ(ex_cProb[450], 0);
  // The generated assets are built before the tests: every shared sheet and effect is there.
  for (const char* fx : kSoundEffects) EXPECT_TRUE(engine::AudioEngine::instance().isEffectLoaded(fx)) << fx;
  for (const char* sheet : kSharedSheets)
    EXPECT_TRUE(engine::SpriteFrameCache::instance().hasSheet(sheet)) << sheet;
  frame();
  EXPECT_NE(d->getRunningScene(), nullptr);
  EXPECT_TRUE(tracedPrefix("scene "));
}

TEST_F(LaunchTest, SurfaceAttributesAreRequestedBeforeTheSurface) {
  AppDelegate app;
  engine::View::setSurfaceAttributes(engine::SurfaceAttributes{5, 6, 5, 0, 16, 0});
  app.initGLContextAttrs();
  const engine::SurfaceAttributes& a = engine::View::surfaceAttributes();
  EXPECT_EQ(a.red, 8);
  EXPECT_EQ(a.green, 8);
  EXPECT_EQ(a.blue, 8);
  EXPECT_EQ(a.alpha, 8);
  EXPECT_EQ(a.depth, 24);
  EXPECT_EQ(a.stencil, 8);
}

TEST_F(LaunchTest, BackgroundStopsTheLoopAndMusicAndForegroundRaisesTheCallFlag) {
  AppDelegate app;
  app.applicationDidFinishLaunching();
  engine::Director* d = engine::Director::getInstance();
  ex_bCall = 0;
  app.applicationDidEnterBackground();
  EXPECT_FALSE(d->isAnimating());
  EXPECT_EQ(ex_bCall, 0);
  app.applicationWillEnterForeground();
  EXPECT_TRUE(d->isAnimating());
  EXPECT_EQ(ex_bCall, 1) << "set even with no game being played";
  app.applicationWillEnterForeground();
  EXPECT_EQ(ex_bCall, 1);
}

TEST_F(LaunchTest, TeardownRemovesTheSharedSheets) {
  {
    AppDelegate app;
    app.applicationDidFinishLaunching();
  }
  for (const char* sheet : kSharedSheets) EXPECT_FALSE(engine::SpriteFrameCache::instance().hasSheet(sheet));
}

}  // namespace
