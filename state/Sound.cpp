/*
 * Starts and stops the music, and plays, preloads and releases the effects through the shared
 * AudioEngine. The sound switch in ex_cInfo is read again at each request to start something, so a
 * change takes effect at the next call; stopping, preloading and releasing do not look at it.
 */
#include "state/Sound.h"

#include "globals/Globals.h"
#include "engine/core/Trace.h"
#include "engine/platform/AudioEngine.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;

const char* const kSoundEffects[13] = {
    sfx::kAttendance, sfx::kButton,   sfx::kClearStar, sfx::kConnectEnd, sfx::kConnectStart,
    sfx::kError,      sfx::kFill,     sfx::kMultiLose, sfx::kMultiWin,   sfx::kNetIntro,
    sfx::kPage,       sfx::kRefresh,  sfx::kUsehint,
};

namespace {
bool soundOn() { return ex_cInfo.soundOn(); }
constexpr float kVolume = 0.5f;
}  // namespace

void playBackgroundMusic(const char* file) {
  if (!soundOn()) return;
  auto& audio = engine::AudioEngine::instance();
  audio.setBackgroundMusicVolume(kVolume);
  // A running track is left alone, even when `file` names another one, so changing tracks takes a
  // stopBackgroundMusic call first.
  if (audio.isBackgroundMusicPlaying()) return;
  audio.playBackgroundMusic(file, true);
  engine::trace("music play %s", file);
}

void stopBackgroundMusic() {
  auto& audio = engine::AudioEngine::instance();
  if (!audio.isBackgroundMusicPlaying()) return;
  audio.stopBackgroundMusic(false);
  engine::trace("music stop");
}

void playEffect(const char* file) {
  if (!soundOn()) return;
  auto& audio = engine::AudioEngine::instance();
  audio.setEffectsVolume(kVolume);
  audio.playEffect(file, false, 1.0f, 0.0f, 1.0f);
  engine::trace("sound effect %s", file);
}

void preloadAllEffects() {
  for (const char* f : kSoundEffects) engine::AudioEngine::instance().preloadEffect(f);
}

void releaseAllEffect() {
  for (const char* f : kSoundEffects) engine::AudioEngine::instance().unloadEffect(f);
}
