/*
 * Checks how the switch byte in the info record and a track already playing decide what the game's
 * sound functions do. Calls go through those functions, and the outcome is read from the
 * AudioEngine singleton or from the traced lines. Both outlive a single call, so SetUp stops
 * leftover music and clears the trace before a test begins.
 */
#include <filesystem>
#include <fstream>

#include "engine/platform/AudioEngine.h"
#include "tests/support/GameFixture.h"

namespace {

// Sound files of a few bytes in a private asset folder: the silent audio player only needs them
// to exist to keep its state.
class SoundTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    savedPaths_ = engine::FileUtils::instance().searchPaths();
    std::string dir = dataDir_ + "/assets";
    std::filesystem::create_directories(dir + "/snd");
    for (const char* f : {"snd/main.ogg", "snd/stage_select.ogg", "snd/button.ogg"})
      std::ofstream(dir + "/" + f) << "OggS";
    // The private folder goes in front of the existing entries instead of replacing them, so names
    // not written here, such as snd/fill.ogg, can still be found.
    auto paths = savedPaths_;
    paths.insert(paths.begin(), dir);
    engine::FileUtils::instance().setSearchPaths(paths);
    // Must come before the trace is cleared, or a traced stop could spoil the exact comparisons
    // below.
    engine::AudioEngine::instance().stopBackgroundMusic(true);
    lines.clear();
  }
  void TearDown() override {
    // The search paths belong to a singleton, so the old list has to be put back.
    engine::FileUtils::instance().setSearchPaths(savedPaths_);
    GameFixture::TearDown();
  }
  std::vector<std::string> savedPaths_;
};

TEST_F(SoundTest, SwitchOnPlaysAtHalfVolume) {
  ex_cInfo.setSoundOn(true);
  playEffect("snd/button.ogg");
  playBackgroundMusic("snd/main.ogg");
  auto& audio = engine::AudioEngine::instance();
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
  EXPECT_EQ(lines, (std::vector<std::string>{"sound effect snd/button.ogg", "music play snd/main.ogg"}));
}

TEST_F(SoundTest, AnythingButOneIsOffAndStopStillWorks) {
  for (unsigned char sw : {0, 2, 255}) {
    // Turns the switch on again after the previous round's raw byte, so that there is music to
    // stop.
    ex_cInfo.setSoundOn(true);
    playBackgroundMusic("snd/stage_select.ogg");
    lines.clear();
    // Written straight into the record because setSoundOn() takes on or off and could not store 2
    // or 255.
    ex_cInfo.bytes()[1] = static_cast<unsigned char>(sw);  // any byte but 1 is off
    playEffect("snd/button.ogg");
    playBackgroundMusic("snd/main.ogg");
    EXPECT_TRUE(lines.empty()) << int(sw);
    stopBackgroundMusic();
    EXPECT_FALSE(engine::AudioEngine::instance().isBackgroundMusicPlaying()) << int(sw);
    EXPECT_EQ(lines, std::vector<std::string>{"music stop"});
  }
}

TEST_F(SoundTest, PlayingAnotherTrackWhileOnePlaysKeepsTheFirst) {
  ex_cInfo.setSoundOn(true);
  playBackgroundMusic("snd/stage_select.ogg");
  playBackgroundMusic("snd/main.ogg");
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "snd/stage_select.ogg");
  // The second request is dropped, not queued: main.ogg plays only when asked for again after a
  // stop.
  EXPECT_EQ(tracedCount("music play snd/main.ogg"), 0);
  stopBackgroundMusic();
  playBackgroundMusic("snd/main.ogg");
  EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "snd/main.ogg");
}

TEST_F(SoundTest, ReleaseUnloadsEveryEffect) {
  preloadAllEffects();
  // Without this the checks below would pass even if nothing had ever been loaded.
  ASSERT_FALSE(engine::AudioEngine::instance().loadedEffects().empty());
  releaseAllEffect();
  for (const char* fx : {"snd/attendance.ogg", "snd/button.ogg", "snd/clear_star.ogg",
                         "snd/connect_end.ogg", "snd/connect_start.ogg", "snd/error.ogg",
                         "snd/fill.ogg", "snd/multi_lose.ogg", "snd/multi_win.ogg",
                         "snd/net_intro.ogg", "snd/page.ogg", "snd/refresh.ogg", "snd/usehint.ogg"})
    EXPECT_FALSE(engine::AudioEngine::instance().isEffectLoaded(fx)) << fx;
  EXPECT_TRUE(engine::AudioEngine::instance().loadedEffects().empty()) << "nothing else stays loaded";
}

}  // namespace
