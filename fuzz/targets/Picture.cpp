// Pictures as they arrive from the network: PNG or WebP bytes, or anything else.
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  engine::TexturePtr texture = engine::Texture::decode(bytes);
  if (texture) {
    const engine::Image& image = texture->image();
    if (image.width <= 0 || image.height <= 0 || uint64_t(image.width) > engine::Texture::kMaxSide ||
        uint64_t(image.height) > engine::Texture::kMaxSide ||
        uint64_t(image.width) * uint64_t(image.height) > engine::Texture::kMaxPixels ||
        image.pixels.size() != size_t(image.width) * size_t(image.height))
      __builtin_trap();
  }
  return 0;
}
