#include "engine/render/Texture.h"

#include <algorithm>
#include <mutex>

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>

#include "engine/platform/FileUtils.h"

namespace engine {

Color4B Image::colorAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  uint32_t p = at(x, y);
  uint32_t a = p >> 24;
  if (a == 0) return {0, 0, 0, 0};
  auto un = [a](uint32_t c) { return uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
  return {un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255), uint8_t(a)};
}

bool Image::savePng(const std::string& path) const {
  if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * height) return false;
  int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  // Cairo's ARGB32 is exactly our layout, and its stride for 32-bit pixels is width * 4.
  if (stride != width * 4) return false;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.data())), CAIRO_FORMAT_ARGB32,
      width, height, stride);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

namespace {

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t littleEndian24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

// Reads the picture size from a PNG or WebP header without decoding. Pictures may come from the
// network, and a few kilobytes can claim a size that would take gigabytes to decode.
bool headerSize(const std::vector<uint8_t>& b, uint64_t& width, uint64_t& height) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 24 && std::equal(png, png + 8, b.begin()) && std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) {
    width = bigEndian32(&b[16]);
    height = bigEndian32(&b[20]);
    return true;
  }
  if (b.size() >= 30 && std::equal(b.begin(), b.begin() + 4, "RIFF") && std::equal(b.begin() + 8, b.begin() + 12, "WEBP")) {
    const uint8_t* chunk = &b[12];
    if (std::equal(chunk, chunk + 4, "VP8X")) {
      width = littleEndian24(&b[24]) + 1ull;
      height = littleEndian24(&b[27]) + 1ull;
      return true;
    }
    if (std::equal(chunk, chunk + 4, "VP8L") && b[20] == 0x2F) {
      uint32_t bits = uint32_t(b[21]) | uint32_t(b[22]) << 8 | uint32_t(b[23]) << 16 | uint32_t(b[24]) << 24;
      width = (bits & 0x3FFF) + 1ull;
      height = ((bits >> 14) & 0x3FFF) + 1ull;
      return true;
    }
    if (std::equal(chunk, chunk + 4, "VP8 ")) {
      width = (uint32_t(b[26]) | uint32_t(b[27]) << 8) & 0x3FFF;
      height = (uint32_t(b[28]) | uint32_t(b[29]) << 8) & 0x3FFF;
      return true;
    }
  }
  return false;
}

}  // namespace

std::shared_ptr<Texture> Texture::decode(const std::vector<uint8_t>& bytes) {
  // Only the two formats the game ships; anything else is refused before a decoder sees it.
  uint64_t width = 0, height = 0;
  if (!headerSize(bytes, width, height)) return nullptr;
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    return nullptr;
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP); });

  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return nullptr;
  if (argb->w <= 0 || argb->h <= 0 || uint64_t(argb->w) * uint64_t(argb->h) > kMaxPixels) {
    SDL_FreeSurface(argb);
    return nullptr;
  }

  Image image(argb->w, argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const uint32_t* src =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
    uint32_t* dst = image.pixels.data() + size_t(y) * image.width;
    for (int x = 0; x < argb->w; ++x) {
      uint32_t p = src[x];
      uint32_t a = p >> 24;
      if (a == 255) { dst[x] = p; continue; }
      if (a == 0) { dst[x] = 0; continue; }
      auto pre = [a](uint32_t c) {
        uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;  // c * a / 255, rounded
      };
      dst[x] = (a << 24) | (pre((p >> 16) & 255) << 16) | (pre((p >> 8) & 255) << 8) | pre(p & 255);
    }
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return std::make_shared<Texture>(std::move(image));
}

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache;  // never destroyed: teardown code may run at exit
  return *cache;
}

TexturePtr TextureCache::addImage(const std::string& path) {
  if (TexturePtr found = find(path)) return found;
  bool ok = false;
  std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(path, &ok);
  if (!ok) return nullptr;
  // A broken file is not remembered: it may be replaced (a finished download) and asked for again.
  TexturePtr texture = Texture::decode(bytes);
  if (texture) entries_.emplace_back(path, texture);
  return texture;
}

void TextureCache::addTexture(const std::string& path, TexturePtr texture) {
  if (!texture) return;
  removeTexture(path);
  entries_.emplace_back(path, std::move(texture));
}

TexturePtr TextureCache::find(const std::string& path) const {
  for (const auto& entry : entries_)
    if (entry.first == path) return entry.second;
  return nullptr;
}

void TextureCache::removeTexture(const std::string& path) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const auto& e) { return e.first == path; }),
                 entries_.end());
}

void TextureCache::removeAll() { entries_.clear(); }

}  // namespace engine
