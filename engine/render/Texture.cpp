#include "engine/render/Texture.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include <cairo.h>
#include <png.h>
#include <webp/decode.h>
#include <zlib.h>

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

// Our pixel word 0xAARRGGBB lies in memory as B, G, R, A on little-endian machines.
constexpr bool kBgraInWords = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t littleEndian24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

// Reads the picture size from a PNG or WebP header without decoding. Pictures may come from the
// network, and a few kilobytes can claim a size that would take gigabytes to decode.
enum class Format { None, Png, Webp };

Format readHeader(const std::vector<uint8_t>& b, uint64_t& width, uint64_t& height) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 24 && std::equal(png, png + 8, b.begin()) && std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) {
    width = bigEndian32(&b[16]);
    height = bigEndian32(&b[20]);
    return Format::Png;
  }
  if (b.size() >= 30 && std::equal(b.begin(), b.begin() + 4, "RIFF") && std::equal(b.begin() + 8, b.begin() + 12, "WEBP")) {
    const uint8_t* chunk = &b[12];
    if (std::equal(chunk, chunk + 4, "VP8X")) {
      width = littleEndian24(&b[24]) + 1ull;
      height = littleEndian24(&b[27]) + 1ull;
      return Format::Webp;
    }
    if (std::equal(chunk, chunk + 4, "VP8L") && b[20] == 0x2F) {
      uint32_t bits = uint32_t(b[21]) | uint32_t(b[22]) << 8 | uint32_t(b[23]) << 16 | uint32_t(b[24]) << 24;
      width = (bits & 0x3FFF) + 1ull;
      height = ((bits >> 14) & 0x3FFF) + 1ull;
      return Format::Webp;
    }
    if (std::equal(chunk, chunk + 4, "VP8 ")) {
      width = (uint32_t(b[26]) | uint32_t(b[27]) << 8) & 0x3FFF;
      height = (uint32_t(b[28]) | uint32_t(b[29]) << 8) & 0x3FFF;
      return Format::Webp;
    }
  }
  return Format::None;
}

// Straight alpha to premultiplied, in place.
void premultiply(Image& image) {
  for (uint32_t& p : image.pixels) {
    uint32_t a = p >> 24;
    if (a == 255) continue;
    if (a == 0) { p = 0; continue; }
    auto pre = [a](uint32_t c) {
      uint32_t t = c * a + 128;
      return (t + (t >> 8)) >> 8;  // c * a / 255, rounded
    };
    p = (a << 24) | (pre((p >> 16) & 255) << 16) | (pre((p >> 8) & 255) << 8) | pre(p & 255);
  }
}

bool withinLimits(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= Texture::kMaxSide && height <= Texture::kMaxSide &&
         width * height <= Texture::kMaxPixels;
}

// Every chunk lies inside the file with a good checksum, and IEND is reached: a cut-off
// download or a lying length is refused before the decoder runs.
bool pngChunksIntact(const std::vector<uint8_t>& b) {
  size_t at = 8;
  while (b.size() - at >= 12) {
    const uint64_t length = bigEndian32(&b[at]);
    if (length > 0x7FFFFFFFu || length > b.size() - at - 12) return false;
    const uint8_t* type = &b[at + 4];
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, uInt(length + 4));
    if (crc != bigEndian32(type + 4 + length)) return false;
    if (std::equal(type, type + 4, "IEND")) return true;
    at += 12 + size_t(length);
  }
  return false;
}

// libpng's memory reader fails a read past the end, where a stream reader can spin on a
// truncated file; its warnings are kept in the image record, never printed.
bool decodePng(const std::vector<uint8_t>& bytes, Image& out) {
  if (!pngChunksIntact(bytes)) return false;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
  if (!withinLimits(png.width, png.height)) {
    png_image_free(&png);
    return false;
  }
  png.format = kBgraInWords ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  Image image(int(png.width), int(png.height));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), int(png.width * 4), nullptr)) {
    png_image_free(&png);
    return false;
  }
  png_image_free(&png);
  out = std::move(image);
  return true;
}

bool decodeWebp(const std::vector<uint8_t>& bytes, Image& out) {
  int width = 0, height = 0;
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) return false;
  if (!withinLimits(uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0)))) return false;
  Image image(width, height);
  uint8_t* pixels = reinterpret_cast<uint8_t*>(image.pixels.data());
  const size_t size = image.pixels.size() * 4;
  uint8_t* done = kBgraInWords
                      ? WebPDecodeBGRAInto(bytes.data(), bytes.size(), pixels, size, width * 4)
                      : WebPDecodeARGBInto(bytes.data(), bytes.size(), pixels, size, width * 4);
  if (!done) return false;
  out = std::move(image);
  return true;
}

}  // namespace

bool Texture::headerSize(const std::vector<uint8_t>& head, uint64_t& width, uint64_t& height) {
  return readHeader(head, width, height) != Format::None;
}

std::shared_ptr<Texture> Texture::decode(const std::vector<uint8_t>& bytes) {
  // Only the two formats the game ships, each by its own decoder: a file that passes one
  // header check never reaches a decoder that guesses the format from the rest.
  uint64_t width = 0, height = 0;
  const Format format = readHeader(bytes, width, height);
  if (format == Format::None || !withinLimits(width, height)) return nullptr;
  Image image;
  if (!(format == Format::Png ? decodePng(bytes, image) : decodeWebp(bytes, image))) return nullptr;
  premultiply(image);
  return std::make_shared<Texture>(std::move(image));
}

TextureCache& TextureCache::instance() {
  static TextureCache* cache = new TextureCache;  // never destroyed: teardown code may run at exit
  return *cache;
}

namespace {

size_t pixelBytes(const Texture& t) { return size_t(t.width()) * size_t(t.height()) * 4; }

size_t bytesHash(const std::vector<uint8_t>& bytes) {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

TexturePtr TextureCache::addImage(const std::string& path) {
  if (TexturePtr found = find(path)) return found;
  bool ok = false;
  std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(path, &ok);
  if (!ok) return nullptr;
  const size_t hash = bytesHash(bytes);
  auto kept = std::find_if(released_.begin(), released_.end(), [&](const Entry& e) { return e.path == path; });
  if (kept != released_.end()) {
    Entry entry = std::move(*kept);
    releasedBytes_ -= pixelBytes(*entry.texture);
    released_.erase(kept);
    // The same path may now name other bytes (a replaced file, other asset folders).
    if (entry.fileSize == bytes.size() && entry.fileHash == hash) {
      TexturePtr texture = entry.texture;
      entries_.push_back(std::move(entry));
      return texture;
    }
  }
  // A broken file is not remembered: it may be replaced (a finished download) and asked for again.
  TexturePtr texture = Texture::decode(bytes);
  if (texture) entries_.push_back(Entry{path, texture, true, bytes.size(), hash});
  return texture;
}

void TextureCache::addTexture(const std::string& path, TexturePtr texture) {
  if (!texture) return;
  removeTexture(path);
  entries_.push_back(Entry{path, std::move(texture)});
}

TexturePtr TextureCache::find(const std::string& path) const {
  for (const Entry& entry : entries_)
    if (entry.path == path) return entry.texture;
  return nullptr;
}

void TextureCache::removeTexture(const std::string& path) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; }),
                 entries_.end());
  auto kept = std::find_if(released_.begin(), released_.end(), [&](const Entry& e) { return e.path == path; });
  if (kept != released_.end()) {
    releasedBytes_ -= pixelBytes(*kept->texture);
    released_.erase(kept);
  }
}

void TextureCache::releaseTexture(const std::string& path) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
  if (it == entries_.end()) return;
  Entry entry = std::move(*it);
  entries_.erase(it);
  const size_t bytes = pixelBytes(*entry.texture);
  if (!entry.fromFile || bytes > releasedBudget_) return;
  trimReleased(releasedBudget_ - bytes);
  releasedBytes_ += bytes;
  released_.push_back(std::move(entry));
}

void TextureCache::setReleasedBudget(size_t bytes) {
  releasedBudget_ = bytes;
  trimReleased(bytes);
}

void TextureCache::trimReleased(size_t budget) {
  size_t drop = 0;
  while (releasedBytes_ > budget && drop < released_.size()) releasedBytes_ -= pixelBytes(*released_[drop++].texture);
  released_.erase(released_.begin(), released_.begin() + std::ptrdiff_t(drop));
}

void TextureCache::removeAll() {
  entries_.clear();
  released_.clear();
  releasedBytes_ = 0;
}

}  // namespace engine
