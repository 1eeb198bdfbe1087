// Pixels in memory: 32-bit premultiplied ARGB, one uint32 per pixel (0xAARRGGBB in a native
// integer, the layout Cairo calls ARGB32). Textures and the frame buffer share it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // row 0 is the top row

  Image() = default;
  Image(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  // Straight-alpha RGBA of one pixel, for tests.
  Color4B colorAt(int x, int y) const;
  bool savePng(const std::string& path) const;
};

class Texture {
 public:
  explicit Texture(Image image) : image_(std::move(image)) {}
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  Size size() const { return Size(float(image_.width), float(image_.height)); }
  const Image& image() const { return image_; }
  Image& image() { return image_; }

  // Decodes PNG or WebP bytes (straight alpha) into a premultiplied texture; nullptr when broken,
  // of another format, or larger than kMaxSide / kMaxPixels (checked from the header, before
  // decoding: pictures also arrive from the network).
  static std::shared_ptr<Texture> decode(const std::vector<uint8_t>& bytes);
  static constexpr uint64_t kMaxSide = 8192;
  static constexpr uint64_t kMaxPixels = 16u << 20;
  // The size a PNG or WebP header declares, from the file's first kHeaderBytes bytes (or all of
  // it), without decoding; false when they are not the start of either format.
  static constexpr size_t kHeaderBytes = 32;
  static bool headerSize(const std::vector<uint8_t>& head, uint64_t& width, uint64_t& height);

 private:
  Image image_;
};

using TexturePtr = std::shared_ptr<Texture>;

// Loaded pictures by asset path; a missing or broken file yields nullptr (nothing is drawn).
//
// Sheets come and go with their screens, and decoding a large sheet costs a screen its first
// frames. A texture let go with releaseTexture (what removing a sheet does) is therefore kept
// aside among the recently released ones, up to a byte budget, oldest dropped first; a later
// addImage of the same path takes it back without decoding, provided the file still holds the
// same bytes. The kept textures are not in the cache: find and size do not see them.
class TextureCache {
 public:
  static TextureCache& instance();
  TexturePtr addImage(const std::string& path);
  // Remembers a texture decoded elsewhere (off the main thread) under `path`; addImage(path)
  // then returns it without reading the file.
  void addTexture(const std::string& path, TexturePtr texture);
  TexturePtr find(const std::string& path) const;
  // Drops the texture for good: the next addImage reads and decodes the file again.
  void removeTexture(const std::string& path);
  // Drops the texture from the cache and keeps it among the recently released ones.
  void releaseTexture(const std::string& path);
  // Drops everything, the released textures too.
  void removeAll();
  size_t size() const { return entries_.size(); }

  // Pixel bytes the released textures may hold together (4 per pixel); a smaller budget drops
  // the oldest at once, 0 keeps none.
  static constexpr size_t kDefaultReleasedBudget = size_t(12) << 20;
  void setReleasedBudget(size_t bytes);
  size_t releasedBudget() const { return releasedBudget_; }
  size_t releasedBytes() const { return releasedBytes_; }
  size_t releasedCount() const { return released_.size(); }

 private:
  struct Entry {
    std::string path;
    TexturePtr texture;
    // The file the texture was decoded from, to tell whether it still holds the same bytes;
    // a texture added from elsewhere has none and is not kept when released.
    bool fromFile = false;
    size_t fileSize = 0;
    size_t fileHash = 0;
  };
  void trimReleased(size_t budget);

  std::vector<Entry> entries_;
  std::vector<Entry> released_;  // oldest first
  size_t releasedBudget_ = kDefaultReleasedBudget;
  size_t releasedBytes_ = 0;
};

}  // namespace engine
