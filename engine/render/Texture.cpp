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

std::shared_ptr<Texture> Texture::decode(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP); });

  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  if (!loaded) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return nullptr;
  if (argb->w <= 0 || argb->h <= 0) {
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
  static TextureCache cache;
  return cache;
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
