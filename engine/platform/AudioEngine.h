// The simple audio player: one music track (looping or not) and preloaded one-shot effects,
// SDL2_mixer underneath. Without an audio device (headless runs) it keeps the same state
// (what is playing, volumes) and stays silent. Missing files play nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioEngine {
 public:
  static AudioEngine& instance();

  // Opens the device; `silent` keeps state only (used by the offscreen backend). False when a
  // device was asked for and none could be opened: the player then keeps the same state,
  // silently, as in silent mode.
  bool init(bool silent);
  void shutdown();
  // True when no device is open (asked for, or the device could not be opened).
  bool isSilent() const;

  void playBackgroundMusic(const std::string& file, bool loop);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // Playing means started, not stopped, not paused and (with a device) not yet at its end.
  bool isBackgroundMusicPlaying() const;
  bool isBackgroundMusicPaused() const;
  bool isBackgroundMusicLooping() const;
  const std::string& currentMusic() const;
  void setBackgroundMusicVolume(float v);   // 0..1
  float backgroundMusicVolume() const;

  // Effect names are looked up without a copy, so playing a preloaded effect never allocates.
  void preloadEffect(std::string_view file);
  void unloadEffect(std::string_view file);
  bool isEffectLoaded(std::string_view file) const;
  // The loaded effects in the order they were loaded (preloads and loads on first play).
  std::vector<std::string> loadedEffects() const;
  // Loads the effect if needed. Returns a channel id, or -1 when nothing plays (missing file,
  // no free channel). Silent mode hands out ids too, so callers behave the same. SDL_mixer
  // cannot change pitch; it is accepted and ignored.
  int playEffect(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                 float gain = 1.0f);
  void setEffectsVolume(float v);           // 0..1
  float effectsVolume() const;

 private:
  AudioEngine() = default;
  struct Impl;
  Impl* impl_ = nullptr;
};

}  // namespace engine
