#include "engine/platform/AudioEngine.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr int kChannels = 16;

int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

// ALSA prints a screenful of configuration errors to stderr when there is no sound card, every
// time SDL probes it. While the device is being opened its error handler says nothing; the
// default handler comes back afterwards. libasound is looked up at run time, as SDL does, so a
// system without it needs nothing here.
extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
 public:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  QuietAlsa() {
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library_) set_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_) set_(quietAlsaError);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);
    if (library_) dlclose(library_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  void* library_ = nullptr;
  SetHandler set_ = nullptr;
};

}  // namespace

struct AudioEngine::Impl {
  bool silent = true;
  bool sdlAudioStarted = false;

  std::string musicFile;
  std::vector<uint8_t> musicBytes;  // Mix_Music streams from these bytes, so they live as long
  Mix_Music* music = nullptr;
  bool musicLoaded = false;         // silent mode has no Mix_Music but still knows the track
  bool musicStarted = false;
  bool musicPaused = false;
  bool musicLoop = false;
  float musicVolume = 1.0f;

  struct Effect {
    Mix_Chunk* chunk = nullptr;  // null in silent mode
  };
  std::map<std::string, Effect, std::less<>> effects;
  std::vector<std::string> loadOrder;  // the loaded effects' names, oldest first
  float effectsVolume = 1.0f;
  int nextSilentChannel = 0;

  void freeMusic() {
    if (music) {
      Mix_HaltMusic();
      Mix_FreeMusic(music);
      music = nullptr;
    }
    musicBytes.clear();
    musicBytes.shrink_to_fit();
    musicLoaded = false;
    musicFile.clear();
  }

  void freeEffect(Effect& effect) {
    if (!effect.chunk) return;
    // A chunk must not be freed while a channel still mixes it.
    for (int ch = 0; ch < kChannels; ++ch)
      if (Mix_GetChunk(ch) == effect.chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(effect.chunk);
    effect.chunk = nullptr;
  }

  // Reads and (with a device) decodes; false when the file is missing or undecodable.
  Effect* findEffect(std::string_view file) {
    auto it = effects.find(file);
    return it == effects.end() ? nullptr : &it->second;
  }

  bool loadEffect(std::string_view file) {
    if (findEffect(file)) return true;
    bool ok = false;
    std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(std::string(file), &ok);
    if (!ok || bytes.empty()) return false;
    Effect effect;
    if (!silent) {
      // Effects are decoded whole, so the bytes can go once loaded.
      SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
      effect.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
      if (!effect.chunk) return false;
    }
    effects.emplace(std::string(file), effect);
    loadOrder.emplace_back(file);
    return true;
  }
};

AudioEngine& AudioEngine::instance() {
  static AudioEngine engine;
  return engine;
}

bool AudioEngine::init(bool silent) {
  shutdown();
  impl_ = new Impl;
  if (silent) return true;
  QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  impl_->sdlAudioStarted = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // No usable device: keep going without sound rather than failing the launch.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->sdlAudioStarted = false;
    return false;
  }
  Mix_AllocateChannels(kChannels);
  impl_->silent = false;
  return true;
}

void AudioEngine::shutdown() {
  if (!impl_) return;
  Impl* impl = impl_;
  if (!impl->silent) {
    Mix_HaltChannel(-1);
    for (auto& [name, effect] : impl->effects) impl->freeEffect(effect);
  }
  impl->freeMusic();
  if (!impl->silent) {
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (impl->sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  delete impl;
  impl_ = nullptr;
}

bool AudioEngine::isSilent() const { return !impl_ || impl_->silent; }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  if (!impl_) init(true);
  Impl& s = *impl_;
  if (file != s.musicFile || !s.musicLoaded) {
    s.freeMusic();
    bool ok = false;
    std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(file, &ok);
    if (!ok || bytes.empty()) {
      // Missing track: whatever played before has stopped and nothing plays now.
      s.musicStarted = s.musicPaused = false;
      return;
    }
    s.musicBytes = std::move(bytes);
    if (!s.silent) {
      SDL_RWops* rw = SDL_RWFromConstMem(s.musicBytes.data(), static_cast<int>(s.musicBytes.size()));
      s.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
      if (!s.music) {
        s.musicBytes.clear();
        s.musicStarted = s.musicPaused = false;
        return;
      }
    }
    s.musicFile = file;
    s.musicLoaded = true;
  }
  s.musicLoop = loop;
  s.musicPaused = false;
  s.musicStarted = true;
  if (!s.silent) {
    Mix_VolumeMusic(toMixVolume(s.musicVolume));
    if (Mix_PlayMusic(s.music, loop ? -1 : 1) != 0) s.musicStarted = false;
  }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  if (!impl_) return;
  Impl& s = *impl_;
  if (!s.silent) Mix_HaltMusic();
  s.musicStarted = s.musicPaused = false;
  if (releaseData) s.freeMusic();
}

void AudioEngine::pauseBackgroundMusic() {
  if (!impl_ || !isBackgroundMusicPlaying()) return;
  if (!impl_->silent) Mix_PauseMusic();
  impl_->musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic() {
  if (!impl_ || !impl_->musicStarted || !impl_->musicPaused) return;
  if (!impl_->silent) Mix_ResumeMusic();
  impl_->musicPaused = false;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  if (!impl_ || !impl_->musicStarted || impl_->musicPaused) return false;
  // A track that was not looping ends by itself.
  return impl_->silent || Mix_PlayingMusic() != 0;
}

bool AudioEngine::isBackgroundMusicPaused() const { return impl_ && impl_->musicStarted && impl_->musicPaused; }

bool AudioEngine::isBackgroundMusicLooping() const { return impl_ && impl_->musicStarted && impl_->musicLoop; }

const std::string& AudioEngine::currentMusic() const {
  static const std::string none;
  return impl_ ? impl_->musicFile : none;
}

void AudioEngine::setBackgroundMusicVolume(float v) {
  if (!impl_) init(true);
  impl_->musicVolume = std::clamp(v, 0.0f, 1.0f);
  if (!impl_->silent) Mix_VolumeMusic(toMixVolume(impl_->musicVolume));
}

float AudioEngine::backgroundMusicVolume() const { return impl_ ? impl_->musicVolume : 1.0f; }

void AudioEngine::preloadEffect(std::string_view file) {
  if (!impl_) init(true);
  impl_->loadEffect(file);
}

void AudioEngine::unloadEffect(std::string_view file) {
  if (!impl_) return;
  auto it = impl_->effects.find(file);
  if (it == impl_->effects.end()) return;
  impl_->freeEffect(it->second);
  impl_->effects.erase(it);
  auto& order = impl_->loadOrder;
  order.erase(std::find(order.begin(), order.end(), file));
}

bool AudioEngine::isEffectLoaded(std::string_view file) const {
  return impl_ && impl_->effects.find(file) != impl_->effects.end();
}

std::vector<std::string> AudioEngine::loadedEffects() const {
  return impl_ ? impl_->loadOrder : std::vector<std::string>();
}

int AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
  if (!impl_) init(true);
  Impl& s = *impl_;
  if (!s.loadEffect(file)) return -1;
  if (s.silent) {
    int channel = s.nextSilentChannel;
    s.nextSilentChannel = (s.nextSilentChannel + 1) % kChannels;
    return channel;
  }
  Mix_Chunk* chunk = s.findEffect(file)->chunk;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return -1;
  Mix_Volume(channel, toMixVolume(s.effectsVolume * std::clamp(gain, 0.0f, 1.0f)));
  // pan -1 (left) .. 1 (right); centre leaves both sides at full level.
  float p = std::clamp(pan, -1.0f, 1.0f);
  Uint8 left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - p) + 0.5f);
  Uint8 right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + p) + 0.5f);
  Mix_SetPanning(channel, left, right);
  return channel;
}

void AudioEngine::setEffectsVolume(float v) {
  if (!impl_) init(true);
  impl_->effectsVolume = std::clamp(v, 0.0f, 1.0f);
}

float AudioEngine::effectsVolume() const { return impl_ ? impl_->effectsVolume : 1.0f; }

}  // namespace engine
