// Sound effects and music, synthesised and written as Ogg Vorbis.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

struct Audio {
  int channels = 1;
  std::vector<float> samples;  // interleaved
};

// Renders the sound for an asset path such as "snd/button.ogg"; false when the name is unknown.
bool renderSound(const std::string& path, Audio* out);

// Encodes as Ogg Vorbis with a serial number derived from the name, so output is reproducible.
bool writeOgg(const Audio& audio, const std::string& path, const std::string& name);

}  // namespace assetgen
