/*
 * Launches the app through an AppDelegate in each test and reads the results from the engine's
 * process-wide singletons: the director, the audio engine and the sprite frame cache. SetUp first
 * strips the shared sheets and effects, so whatever a test then finds loaded was put there by the
 * launch. The later tests drive the background and foreground callbacks and the delegate's
 * destruction, which must leave music, main loop and sheets in a matching state.
 */
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "tests/support/GameFixture.h"

namespace {

// What start-up must load, written out here rather than taken from the game's own tables, so
// that a wrong order or a misspelt name whose file happens to exist fails.
const std::vector<std::string> kExpectedSheets = {"gfx/common.plist", "gfx/title2.plist",
                                                  "gfx/title3.plist", "gfx/map.plist",
                                                  "gfx/mapboard.plist"};
const std::vector<std::string> kExpectedEffects = {
    "snd/attendance.ogg",  "snd/button.ogg",    "snd/clear_star.ogg", "snd/connect_end.ogg",
    "snd/connect_start.ogg", "snd/error.ogg",   "snd/fill.ogg",       "snd/multi_lose.ogg",
    "snd/multi_win.ogg",   "snd/net_intro.ogg", "snd/page.ogg",       "snd/refresh.ogg",
    "snd/usehint.ogg"};

class LaunchTest : public GameFixture {
 protected:
  bool launchState() const override { return false; }
  void SetUp() override {
    GameFixture::SetUp();
    // The fixture loads the shared resources for screen tests; here launch must do it.
    for (const char* sheet : kSharedSheets) engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(sheet);
    // Without this the check below that no effect is loaded before launch would fail.
    releaseAllEffect();
  }
};

TEST_F(LaunchTest, SharedSheetsAndEffectsAreTheListedOnesInTheirOrder) {
  // The only check of the sheets' order, since hasSheet() further down tells presence alone.
  EXPECT_EQ(std::vector<std::string>(std::begin(kSharedSheets), std::end(kSharedSheets)), kExpectedSheets);
  EXPECT_EQ(std::vector<std::string>(std::begin(kSoundEffects), std::end(kSoundEffects)), kExpectedEffects);
  ASSERT_TRUE(engine::AudioEngine::instance().loadedEffects().empty());
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  EXPECT_EQ(engine::AudioEngine::instance().loadedEffects(), kExpectedEffects);
  for (const std::string& sheet : kExpectedSheets)
    EXPECT_TRUE(engine::SpriteFrameCache::instance().hasSheet(sheet)) << sheet;
}

TEST_F(LaunchTest, LaunchSetsUpTheDirectorStateSheetsEffectsAndAFirstScene) {
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  engine::Director* d = engine::Director::getInstance();
  EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
  EXPECT_FALSE(d->isDisplayStats());
  EXPECT_EQ(d->getView()->getDesignResolutionSize(), engine::Size(480, 800));
  EXPECT_EQ(d->getView()->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
  // A fresh info record holds 5 hints, and level 450 is one of the few that start at 0; its
  // neighbours 449 and 451 start at 100.
  EXPECT_EQ(ex_cInfo.hints(), 5);
  EXPECT_EQ(ex_cProb.level(450), 0);
  // The generated assets are built before the tests: every shared sheet and effect is there.
  for (const std::string& fx : kExpectedEffects)
    EXPECT_TRUE(engine::AudioEngine::instance().isEffectLoaded(fx)) << fx;
  for (const std::string& sheet : kExpectedSheets)
    EXPECT_TRUE(engine::SpriteFrameCache::instance().hasSheet(sheet)) << sheet;
  frame();
  EXPECT_NE(d->getRunningScene(), nullptr);
  EXPECT_TRUE(tracedPrefix("scene "));
}

TEST_F(LaunchTest, SurfaceAttributesAreRequestedBeforeTheSurface) {
  AppDelegate app;
  // Every field differs from the value expected below, so a call that left one alone would be
  // caught.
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

TEST_F(LaunchTest, BackgroundStopsTheLoopAndMusicAndForegroundIsAnEventForTheScreen) {
  AppDelegate app;
  app.applicationDidFinishLaunching();
  engine::Director* d = engine::Director::getInstance();
  // The listener captures this local by reference, so it has to be removed before the test
  // returns.
  int heard = 0;
  auto* listener = engine::EventListenerForeground::create();
  listener->onForeground = [&heard] { ++heard; };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, d->getRunningScene());
  engine::AudioEngine& audio = engine::AudioEngine::instance();
  playBackgroundMusic("snd/main.ogg");
  ASSERT_TRUE(audio.isBackgroundMusicPlaying());
  app.applicationDidEnterBackground();
  EXPECT_FALSE(d->isAnimating());
  EXPECT_TRUE(audio.isBackgroundMusicPaused());
  // Paused music does not count as playing, so the two queries must give opposite answers here and
  // again after the return.
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_EQ(heard, 0);
  app.applicationWillEnterForeground();
  EXPECT_TRUE(d->isAnimating());
  EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "the same track goes on";
  EXPECT_FALSE(audio.isBackgroundMusicPaused());
  EXPECT_EQ(audio.currentMusic(), "snd/main.ogg");
  EXPECT_EQ(heard, 1) << "whichever screen is running";
  // A second return with no background in between still raises the event, so a screen's handler
  // must cope with repeated calls.
  app.applicationWillEnterForeground();
  EXPECT_EQ(heard, 2);
  d->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(LaunchTest, TeardownRemovesTheSharedSheets) {
  {
    // The inner scope destroys the delegate before the loop below looks at the cache, because its
    // destruction is what removes the sheets.
    AppDelegate app;
    app.applicationDidFinishLaunching();
  }
  for (const std::string& sheet : kExpectedSheets)
    EXPECT_FALSE(engine::SpriteFrameCache::instance().hasSheet(sheet)) << sheet;
}

// Returning may resume only music that going to the background paused; a track the game itself had
// stopped must not start again.
TEST_F(LaunchTest, MusicStoppedBeforeTheBackgroundStaysStoppedOnReturn) {
  AppDelegate app;
  app.applicationDidFinishLaunching();
  playBackgroundMusic("snd/main.ogg");
  stopBackgroundMusic();
  app.applicationDidEnterBackground();
  app.applicationWillEnterForeground();
  EXPECT_FALSE(engine::AudioEngine::instance().isBackgroundMusicPlaying());
}

}  // namespace
