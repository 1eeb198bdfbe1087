/*
 * Drives the AudioEngine singleton through music, effects, volumes and shutdown, first in silent
 * mode and then through SDL's dummy driver. The base fixture writes small sound files to a
 * directory and makes it the only search path; the device fixture adds an engine opened with real
 * decoding. Silent tests can therefore use text in place of sound data, while device tests need
 * the generated WAVs. Since the engine and the search paths outlive a test, TearDown resets both.
 */
#include "engine/platform/AudioEngine.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "tests/platform/TestDir.h"

using engine::AudioEngine;
using engine::FileUtils;
using platform_test::TestDir;

namespace {

// A mono 16-bit PCM WAV of `samples` samples of a square wave: SDL_mixer decodes it both as an
// effect and as a music stream, which is all the device path needs.
std::string squareWav(uint32_t samples) {
  // 16-bit mono takes two bytes per sample, so 1100 samples make 2200 data bytes.
  const uint32_t rate = 22050, dataBytes = samples * 2;
  std::string w;
  // Both helpers write the low byte first, as WAV requires, whatever the byte order of the host.
  auto u32 = [&w](uint32_t v) { for (int i = 0; i < 4; ++i) w += static_cast<char>(v >> (8 * i)); };
  auto u16 = [&w](uint16_t v) { w += static_cast<char>(v & 0xff); w += static_cast<char>(v >> 8); };
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make the 36.
  w += "RIFF"; u32(36 + dataBytes); w += "WAVE";
  // In order: chunk size 16, format 1 for PCM, one channel, sample rate, bytes per second, bytes
  // per sample frame, bits per sample.
  w += "fmt "; u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  w += "data"; u32(dataBytes);
  // The level flips every 50 samples, a period of 100 or about 220 Hz at this rate. 0xe000 is
  // -8192 as a signed sample, the mirror of 0x2000.
  for (uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x2000 : 0xe000);
  return w;
}

class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be read before the paths are replaced below, or TearDown would have nothing to restore.
    savedSearch_ = FileUtils::instance().searchPaths();
    dir_.put("snd/main.ogg", "not decoded in silent mode");
    dir_.put("snd/stage_select.ogg", "not decoded in silent mode");
    dir_.put("snd/button.ogg", "not decoded in silent mode");
    dir_.put("snd/empty.ogg", "");
    // 44100 samples last two seconds and the 1100 of the next file about 50 ms: one to pause and
    // resume, one to run out quickly.
    dir_.put("snd/tone.wav", squareWav(44100));
    dir_.put("snd/blip.wav", squareWav(1100));
    // Found and not empty, and it starts with the Ogg marker, so only real decoding can reject it.
    dir_.put("snd/corrupt.ogg", "OggS but nothing after it");
    FileUtils::instance().setSearchPaths({dir_.path()});
  }
  void TearDown() override {
    // Shutting down drops the music and loaded effects that would otherwise carry over into the
    // next test. The driver variable is cleared as well, since it belongs to the whole process.
    audio().shutdown();
    FileUtils::instance().setSearchPaths(savedSearch_);
    ::unsetenv("SDL_AUDIODRIVER");
  }
  static AudioEngine& audio() { return AudioEngine::instance(); }

  TestDir dir_;

 private:
  std::vector<std::string> savedSearch_;
};

struct MusicState {
  bool playing, paused;
  std::string current;
};

// The step name goes into every failure message, because the same three checks run for many steps.
void expectMusic(const MusicState& want, const char* step) {
  EXPECT_EQ(AudioEngine::instance().isBackgroundMusicPlaying(), want.playing) << step;
  EXPECT_EQ(AudioEngine::instance().isBackgroundMusicPaused(), want.paused) << step;
  EXPECT_EQ(AudioEngine::instance().currentMusic(), want.current) << step;
}

TEST_F(AudioEngineTest, SilentMusicFollowsPlayPauseResumeStop) {
  audio().init(true);
  EXPECT_TRUE(audio().isSilent());
  // The rows form one sequence: each starts from the state the row before left, so their order
  // matters. A plain stop keeps the track name but cannot be resumed, while a stop with release
  // clears the name. The second "play" is there to give the missing track something to stop.
  struct Step {
    const char* name;
    std::function<void()> act;
    MusicState after;
  } steps[] = {
      {"nothing yet", [] {}, {false, false, ""}},
      {"pause with nothing playing", [] { AudioEngine::instance().pauseBackgroundMusic(); }, {false, false, ""}},
      {"play", [] { AudioEngine::instance().playBackgroundMusic("snd/main.ogg", true); }, {true, false, "snd/main.ogg"}},
      {"pause", [] { AudioEngine::instance().pauseBackgroundMusic(); }, {false, true, "snd/main.ogg"}},
      {"pause again", [] { AudioEngine::instance().pauseBackgroundMusic(); }, {false, true, "snd/main.ogg"}},
      {"resume", [] { AudioEngine::instance().resumeBackgroundMusic(); }, {true, false, "snd/main.ogg"}},
      {"stop keeps the track", [] { AudioEngine::instance().stopBackgroundMusic(); }, {false, false, "snd/main.ogg"}},
      {"resume after stop", [] { AudioEngine::instance().resumeBackgroundMusic(); }, {false, false, "snd/main.ogg"}},
      {"play again", [] { AudioEngine::instance().playBackgroundMusic("snd/main.ogg", true); }, {true, false, "snd/main.ogg"}},
      {"switch track", [] { AudioEngine::instance().playBackgroundMusic("snd/stage_select.ogg", false); }, {true, false, "snd/stage_select.ogg"}},
      {"stop and release", [] { AudioEngine::instance().stopBackgroundMusic(true); }, {false, false, ""}},
      {"play", [] { AudioEngine::instance().playBackgroundMusic("snd/main.ogg", true); }, {true, false, "snd/main.ogg"}},
      {"missing track stops the old one", [] { AudioEngine::instance().playBackgroundMusic("snd/none.ogg", true); }, {false, false, ""}},
      {"empty file plays nothing", [] { AudioEngine::instance().playBackgroundMusic("snd/empty.ogg", true); }, {false, false, ""}},
      {"stop with nothing playing", [] { AudioEngine::instance().stopBackgroundMusic(); }, {false, false, ""}},
  };
  for (const Step& s : steps) {
    s.act();
    expectMusic(s.after, s.name);
  }
}

TEST_F(AudioEngineTest, LoopFlagIsKeptPerPlay) {
  audio().init(true);
  audio().playBackgroundMusic("snd/main.ogg", true);
  EXPECT_TRUE(audio().isBackgroundMusicLooping());
  // The same track is started again while it plays, so the new flag must be taken over even
  // without a change of track.
  audio().playBackgroundMusic("snd/main.ogg", false);
  EXPECT_FALSE(audio().isBackgroundMusicLooping());
}

TEST_F(AudioEngineTest, VolumesAreClampedToTheUnitRange) {
  audio().init(true);
  struct Case {
    // Values outside 0..1 move to the nearer end: -0.2 becomes 0 and 3 becomes 1.
    float set, expected;
  } cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.2f, 0.0f}, {3.0f, 1.0f}};
  for (const Case& c : cases) {
    audio().setBackgroundMusicVolume(c.set);
    audio().setEffectsVolume(c.set);
    EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), c.expected) << c.set;
    EXPECT_FLOAT_EQ(audio().effectsVolume(), c.expected) << c.set;
  }
}

TEST_F(AudioEngineTest, SilentEffectsLoadPlayAndUnload) {
  audio().init(true);
  audio().preloadEffect("snd/button.ogg");
  audio().preloadEffect("snd/none.ogg");
  EXPECT_TRUE(audio().isEffectLoaded("snd/button.ogg"));
  EXPECT_FALSE(audio().isEffectLoaded("snd/none.ogg"));

  // Any id from 0 up means the effect started; -1 reports a failure, for a missing file and an
  // empty one alike.
  EXPECT_GE(audio().playEffect("snd/button.ogg"), 0);
  EXPECT_EQ(audio().playEffect("snd/none.ogg"), -1);
  EXPECT_EQ(audio().playEffect("snd/empty.ogg"), -1);
  // Playing an effect that was never preloaded loads it.
  EXPECT_GE(audio().playEffect("snd/main.ogg", false, 1.0f, 0.0f, 1.0f), 0);
  EXPECT_TRUE(audio().isEffectLoaded("snd/main.ogg"));

  audio().unloadEffect("snd/button.ogg");
  // Unloading a name that was never loaded must leave the other effects alone, which the last
  // check confirms for main.ogg.
  audio().unloadEffect("snd/never-loaded.ogg");
  EXPECT_FALSE(audio().isEffectLoaded("snd/button.ogg"));
  EXPECT_TRUE(audio().isEffectLoaded("snd/main.ogg"));
}

TEST_F(AudioEngineTest, ShutdownForgetsEverythingAndCallsBeforeInitAreSafe) {
  // No init comes before this in the test, so the queries, the stop and the unload below all run
  // on an engine that is shut down.
  audio().shutdown();
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  EXPECT_EQ(audio().currentMusic(), "");
  audio().stopBackgroundMusic(true);
  audio().unloadEffect("snd/button.ogg");

  // The engine must start again after a shutdown; it then gets both an effect and music, so that
  // the second shutdown has something to forget.
  audio().init(true);
  audio().preloadEffect("snd/button.ogg");
  audio().playBackgroundMusic("snd/main.ogg", true);
  audio().shutdown();
  EXPECT_FALSE(audio().isEffectLoaded("snd/button.ogg"));
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  EXPECT_EQ(audio().currentMusic(), "");
}

TEST_F(AudioEngineTest, DeviceThatCannotOpenFallsBackToSilent) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // A device is asked for, but SDL finds no driver of that name. The engine must then go on
  // tracking music and effects as if it had been started silent, so callers need no special case.
  audio().init(false);
  EXPECT_TRUE(audio().isSilent());
  audio().playBackgroundMusic("snd/main.ogg", true);
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_GE(audio().playEffect("snd/button.ogg"), 0);
}

// SDL's dummy driver mixes in real time without hardware, so the decoding path runs in CI.
class DeviceAudioTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    // The base part comes first because it creates the files. The driver has to be chosen before
    // init, which opens the device.
    AudioEngineTest::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio().init(false);
    // Skipping here keeps the test body from running, but TearDown still does its cleanup.
    if (audio().isSilent()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  }
};

TEST_F(DeviceAudioTest, MixerDecodesOgg) {
  // Every sound of the game is Ogg Vorbis; without the decoder the game would be mute.
  EXPECT_TRUE(Mix_HasMusicDecoder("OGG"));
  // SDL_mixer lists its decoders for music and for effects separately, so one check does not cover
  // the other.
  EXPECT_TRUE(Mix_HasChunkDecoder("OGG"));
}

TEST_F(DeviceAudioTest, DecodesFromMemoryAndRejectsUndecodableFiles) {
  // The looping track cannot run out between two steps, however slow the machine is.
  audio().playBackgroundMusic("snd/tone.wav", true);
  expectMusic({true, false, "snd/tone.wav"}, "play");
  audio().pauseBackgroundMusic();
  expectMusic({false, true, "snd/tone.wav"}, "pause");
  audio().resumeBackgroundMusic();
  expectMusic({true, false, "snd/tone.wav"}, "resume");
  audio().stopBackgroundMusic();
  expectMusic({false, false, "snd/tone.wav"}, "stop");
  audio().playBackgroundMusic("snd/tone.wav", true);  // from the kept data
  expectMusic({true, false, "snd/tone.wav"}, "play again");

  // The tone is still playing here, so a track that fails to decode must also end the old one and
  // clear its name.
  audio().playBackgroundMusic("snd/corrupt.ogg", true);
  expectMusic({false, false, ""}, "undecodable track");

  EXPECT_GE(audio().playEffect("snd/blip.wav", false, 1.0f, -1.0f, 0.5f), 0);
  EXPECT_EQ(audio().playEffect("snd/corrupt.ogg"), -1);
  // A failed load must not leave an entry behind that would later pass for a loaded effect.
  EXPECT_FALSE(audio().isEffectLoaded("snd/corrupt.ogg"));
  // Unloading while the effect may still be mixing must be safe.
  EXPECT_GE(audio().playEffect("snd/blip.wav", true), 0);
  audio().unloadEffect("snd/blip.wav");
  EXPECT_FALSE(audio().isEffectLoaded("snd/blip.wav"));
}

TEST_F(DeviceAudioTest, TrackThatDoesNotLoopEndsByItself) {
  audio().playBackgroundMusic("snd/blip.wav", false);  // 50 ms
  // The limit only keeps a track that never ends from hanging the run; normally the loop leaves
  // soon after the 50 ms. A steady clock is not disturbed by changes to the system time.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (audio().isBackgroundMusicPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  // A track that ran out counts as stopped, not as paused.
  EXPECT_FALSE(audio().isBackgroundMusicPaused());
}

}  // namespace
