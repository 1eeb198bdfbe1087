#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <webp/encode.h>

#include "engine/platform/FileUtils.h"
#include "tests/render/RenderFixtures.h"

using engine::Color4B;
using engine::Image;
using engine::Texture;
using engine::TextureCache;
using rendertest::premul;

namespace {

// Straight-alpha pixels covering the awkward cases: clear, opaque, faint, half, odd channels.
const std::vector<Color4B> kSample = {
    {0, 0, 0, 0},     {255, 255, 255, 255}, {255, 0, 0, 1},  {12, 200, 99, 128},
    {255, 128, 0, 64}, {1, 2, 3, 255},      {90, 60, 30, 250}, {255, 255, 255, 3},
};

Image sampleImage() {
  Image image(4, 2);
  for (size_t i = 0; i < kSample.size(); ++i) image.pixels[i] = premul(kSample[i]);
  return image;
}

void expectSamePixels(const Image& actual, const Image& expected, int tolerance) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      uint32_t a = actual.at(x, y), e = expected.at(x, y);
      for (int k = 0; k < 32; k += 8)
        EXPECT_LE(std::abs(int((a >> k) & 255) - int((e >> k) & 255)), tolerance)
            << x << "," << y << std::hex << " got " << a << " want " << e;
    }
  }
}

}  // namespace

TEST(Image, ColourAtUndoesPremultiplication) {
  Image image = sampleImage();
  for (size_t i = 0; i < kSample.size(); ++i) {
    Color4B c = image.colorAt(int(i % 4), int(i / 4));
    EXPECT_EQ(c.a, kSample[i].a) << i;
    if (kSample[i].a >= 128) {  // faint pixels keep too few bits to give their colour back
      EXPECT_NEAR(c.r, kSample[i].r, 1) << i;
      EXPECT_NEAR(c.g, kSample[i].g, 1) << i;
      EXPECT_NEAR(c.b, kSample[i].b, 1) << i;
    }
  }
  EXPECT_EQ(image.colorAt(-1, 0), Color4B(0, 0, 0, 0));
  EXPECT_EQ(image.colorAt(4, 0), Color4B(0, 0, 0, 0));
}

TEST(Image, PngRoundTripKeepsPixels) {
  rendertest::ScratchDir dir;
  Image image = sampleImage();
  ASSERT_TRUE(image.savePng(dir.file("sample.png")));
  auto texture = Texture::decode(rendertest::readFile(dir.file("sample.png")));
  ASSERT_NE(texture, nullptr);
  // PNG stores straight alpha: premultiplying again may move a channel by one.
  expectSamePixels(texture->image(), image, 1);
}

TEST(Image, SavePngRefusesWhatItCannotWrite) {
  rendertest::ScratchDir dir;
  EXPECT_FALSE(Image().savePng(dir.file("empty.png")));
  EXPECT_FALSE(Image(2, 2).savePng(dir.file("no/such/folder/x.png")));
}

TEST(TextureDecode, WebpIsDecodedAndPremultiplied) {
  // Lossless WebP keeps exact straight-alpha values.
  std::vector<uint8_t> rgba;
  for (const Color4B& c : kSample) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  uint8_t* out = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba.data(), 4, 2, 16, &out);
  ASSERT_GT(size, 0u);
  std::vector<uint8_t> bytes(out, out + size);
  WebPFree(out);
  auto texture = Texture::decode(bytes);
  ASSERT_NE(texture, nullptr);
  Image expected = sampleImage();
  // Lossless WebP may drop the colour of fully transparent pixels: compare premultiplied.
  expectSamePixels(texture->image(), expected, 1);
}

TEST(TextureDecode, BrokenBytesGiveNull) {
  rendertest::ScratchDir dir;
  ASSERT_TRUE(sampleImage().savePng(dir.file("good.png")));
  std::vector<uint8_t> good = rendertest::readFile(dir.file("good.png"));
  std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<uint8_t> flipped = good;
  for (size_t i = 40; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
  const std::vector<std::vector<uint8_t>> broken = {
      {}, {0x89, 'P', 'N', 'G'}, std::vector<uint8_t>(64, 0), truncated, flipped,
      std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'},
  };
  for (size_t i = 0; i < broken.size(); ++i) EXPECT_EQ(Texture::decode(broken[i]), nullptr) << i;
}

TEST(TextureDecode, OversizedAndForeignPicturesAreRefused) {
  rendertest::ScratchDir dir;
  // A valid PNG wider than any texture the game uses: refused from its header.
  ASSERT_TRUE(Image(int(Texture::kMaxSide) + 8, 2, 0xFF00FF00u).savePng(dir.file("wide.png")));
  EXPECT_EQ(Texture::decode(rendertest::readFile(dir.file("wide.png"))), nullptr);
  ASSERT_TRUE(Image(int(Texture::kMaxSide), 2, 0xFF00FF00u).savePng(dir.file("widest.png")));
  EXPECT_NE(Texture::decode(rendertest::readFile(dir.file("widest.png"))), nullptr);

  // A real BMP: SDL could read it, but pictures are PNG or WebP only.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  std::vector<uint8_t> bmp(4096);
  SDL_RWops* rw = SDL_RWFromMem(bmp.data(), int(bmp.size()));
  ASSERT_EQ(SDL_SaveBMP_RW(surface, rw, 0), 0);
  bmp.resize(size_t(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  EXPECT_EQ(Texture::decode(bmp), nullptr);
}

namespace {

uint32_t crc32Of(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

void putBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// One PNG chunk; `claimed` overrides the length field, `crcFlip` spoils the checksum.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data,
              int64_t claimed = -1, uint32_t crcFlip = 0) {
  putBig32(out, claimed < 0 ? uint32_t(data.size()) : uint32_t(claimed));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  putBig32(out, crc32Of(typed.data(), typed.size()) ^ crcFlip);
}

std::vector<uint8_t> pngStart() {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  putChunk(out, "IHDR", {0, 0, 0, 4, 0, 0, 0, 2, 8, 6, 0, 0, 0});  // 4 x 2 RGBA
  return out;
}

}  // namespace

TEST(TextureDecode, TruncatedAndLyingPngsEndRefused) {
  rendertest::ScratchDir dir;
  ASSERT_TRUE(sampleImage().savePng(dir.file("good.png")));
  const std::vector<uint8_t> good = rendertest::readFile(dir.file("good.png"));
  ASSERT_NE(Texture::decode(good), nullptr);

  // A header, then a text chunk that claims far more bytes than follow: a decoder that reads
  // a stream past its end gets stale bytes back and never finishes this one.
  std::vector<uint8_t> shortText = pngStart();
  putBig32(shortText, 100);
  for (char c : std::string("tEXtabc\0def", 11)) shortText.push_back(uint8_t(c));
  std::vector<uint8_t> shortIdat = pngStart();
  putBig32(shortIdat, 1000);
  shortIdat.insert(shortIdat.end(), {'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0x60});
  std::vector<uint8_t> hugeLength = pngStart();
  putChunk(hugeLength, "IDAT", {0x78, 0x9C, 0x63, 0x60}, 0x7FFFFFF0);
  std::vector<uint8_t> badCrc = pngStart();
  putChunk(badCrc, "IDAT", {0x78, 0x9C, 0x63, 0x60, 0, 0, 0, 5, 0, 1}, -1, 0x1234);
  putChunk(badCrc, "IEND", {});
  std::vector<uint8_t> noIdat = pngStart();
  putChunk(noIdat, "IEND", {});

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"short text", shortText}, {"short IDAT", shortIdat}, {"huge length", hugeLength}, {"bad CRC", badCrc},
               {"no IDAT", noIdat}};
  for (const auto& c : cases) EXPECT_EQ(Texture::decode(c.bytes), nullptr) << c.name;
  // Every cut of a good file past its header is refused too.
  for (size_t n = 33; n < good.size(); ++n)
    EXPECT_EQ(Texture::decode(std::vector<uint8_t>(good.begin(), good.begin() + long(n))), nullptr) << n;
}

TEST(TextureDecode, AnApprovedHeaderIsDecodedOnlyAsItsOwnFormat) {
  // A small WebP header passes the size check; what follows it is an SVG, which a decoder
  // that guesses the format would render at its own size. No NUL byte anywhere, so a guess
  // that searches the text for "<svg" finds it.
  const std::string header("RIFF\x01\x01\x01\x01WEBPVP8L\x01\x01\x01\x01\x2f\x01\x01\x01\x01");
  const std::string svg = " <svg width=\"64\" height=\"64\" xmlns=\"http://www.w3.org/2000/svg\">"
                          "<rect width=\"64\" height=\"64\" fill=\"red\"/></svg>";
  const std::string text = header + svg;
  ASSERT_EQ(text.find('\0'), std::string::npos);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  EXPECT_EQ(Texture::decode(bytes), nullptr);
}

TEST(TextureCacheTest, LoadsOnceMissingGivesNullAndRemovalReloads) {
  rendertest::ScratchDir dir;
  ASSERT_TRUE(sampleImage().savePng(dir.file("pic.png")));
  dir.write("broken.png", std::string("not a picture"));
  TextureCache& cache = TextureCache::instance();
  const std::string path = dir.file("pic.png");

  auto first = cache.addImage(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 4);
  EXPECT_EQ(cache.addImage(path), first);
  EXPECT_EQ(cache.find(path), first);

  EXPECT_EQ(cache.addImage(dir.file("missing.png")), nullptr);
  EXPECT_EQ(cache.addImage(dir.file("broken.png")), nullptr);
  EXPECT_EQ(cache.addImage(""), nullptr);

  // A broken file that is later replaced loads: failures are not remembered.
  ASSERT_TRUE(sampleImage().savePng(dir.file("broken.png")));
  EXPECT_NE(cache.addImage(dir.file("broken.png")), nullptr);

  cache.removeTexture(path);
  EXPECT_EQ(cache.find(path), nullptr);
  auto again = cache.addImage(path);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first);
  EXPECT_EQ(first->width(), 4);  // holders keep their texture
  cache.removeAll();
  EXPECT_EQ(cache.find(path), nullptr);
}

TEST(TextureCacheTest, RelativePathsGoThroughTheAssetFolders) {
  rendertest::ScratchDir dir;
  std::filesystem::create_directories(dir.file("gfx"));
  ASSERT_TRUE(sampleImage().savePng(dir.file("gfx/pic.png")));
  engine::FileUtils& files = engine::FileUtils::instance();
  const std::vector<std::string> saved = files.searchPaths();
  files.setSearchPaths({dir.path()});
  auto texture = TextureCache::instance().addImage("gfx/pic.png");
  files.setSearchPaths(saved);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->height(), 2);
  TextureCache::instance().removeAll();
}

namespace {

// Released textures: a scratch folder of solid pictures, each w x h pixels (4 bytes a pixel).
class ReleasedTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override { cache().removeAll(); }
  void TearDown() override {
    cache().setReleasedBudget(TextureCache::kDefaultReleasedBudget);
    cache().removeAll();
  }
  static TextureCache& cache() { return TextureCache::instance(); }
  std::string picture(const std::string& name, int w, int h, uint32_t fill = 0xFF204080u) {
    EXPECT_TRUE(Image(w, h, fill).savePng(dir.file(name)));
    return dir.file(name);
  }

  rendertest::ScratchDir dir;
};

}  // namespace

TEST_F(ReleasedTexturesTest, AReleasedTextureComesBackWithoutDecodingWhileItsFileIsUnchanged) {
  const std::string path = picture("a.png", 8, 4);
  auto first = cache().addImage(path);
  ASSERT_NE(first, nullptr);
  cache().releaseTexture(path);
  // Out of the cache, kept aside.
  EXPECT_EQ(cache().find(path), nullptr);
  EXPECT_EQ(cache().size(), 0u);
  EXPECT_EQ(cache().releasedCount(), 1u);
  EXPECT_EQ(cache().releasedBytes(), 8u * 4 * 4);
  EXPECT_EQ(cache().addImage(path), first);
  EXPECT_EQ(cache().find(path), first);
  EXPECT_EQ(cache().releasedCount(), 0u);
  EXPECT_EQ(cache().releasedBytes(), 0u);

  // A file replaced while its texture was kept is read again.
  cache().releaseTexture(path);
  picture("a.png", 8, 4, 0xFFFF0000u);
  auto replaced = cache().addImage(path);
  ASSERT_NE(replaced, nullptr);
  EXPECT_NE(replaced, first);
  EXPECT_EQ(replaced->image().at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(cache().releasedBytes(), 0u);

  // Gone for good: removed, removed after release, or everything dropped.
  cache().removeTexture(path);
  EXPECT_NE(cache().addImage(path), replaced);
  auto held = cache().find(path);
  cache().releaseTexture(path);
  cache().removeTexture(path);
  EXPECT_EQ(cache().releasedCount(), 0u);
  EXPECT_NE(cache().addImage(path), held);
  cache().releaseTexture(path);
  cache().removeAll();
  EXPECT_EQ(cache().releasedCount(), 0u);
  EXPECT_EQ(cache().releasedBytes(), 0u);
}

TEST_F(ReleasedTexturesTest, TheBudgetKeepsTheNewestAndDropsTheOldestFirst) {
  // Budgets in bytes: each 16 x 16 picture is 1024.
  struct Case {
    const char* what;
    size_t budget;
    std::vector<const char*> kept;  // after releasing a, b, c in that order
  };
  const Case cases[] = {
      {"room for all", 3072, {"a", "b", "c"}},
      {"room for two", 2048, {"b", "c"}},
      {"room for one and a half", 1536, {"c"}},
      {"smaller than one picture", 1023, {}},
      {"none", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cache().removeAll();
    cache().setReleasedBudget(c.budget);
    std::map<std::string, engine::TexturePtr> textures;
    for (const char* name : {"a", "b", "c"}) {
      const std::string path = picture(std::string(name) + ".png", 16, 16);
      textures[name] = cache().addImage(path);
      ASSERT_NE(textures[name], nullptr);
    }
    for (const char* name : {"a", "b", "c"}) cache().releaseTexture(dir.file(std::string(name) + ".png"));
    EXPECT_EQ(cache().releasedCount(), c.kept.size());
    EXPECT_EQ(cache().releasedBytes(), c.kept.size() * 1024);
    EXPECT_LE(cache().releasedBytes(), c.budget);
    for (const char* name : {"a", "b", "c"}) {
      const bool kept = std::find_if(c.kept.begin(), c.kept.end(), [&](const char* k) { return std::string(k) == name; }) !=
                        c.kept.end();
      EXPECT_EQ(cache().addImage(dir.file(std::string(name) + ".png")) == textures[name], kept) << name;
    }
  }
}

TEST_F(ReleasedTexturesTest, LoweringTheBudgetDropsAtOnceAndForeignTexturesAreNeverKept) {
  const std::string a = picture("a.png", 16, 16), b = picture("b.png", 16, 16);
  cache().addImage(a);
  cache().addImage(b);
  cache().releaseTexture(a);
  cache().releaseTexture(b);
  cache().setReleasedBudget(1024);
  EXPECT_EQ(cache().releasedCount(), 1u);
  EXPECT_EQ(cache().releasedBytes(), 1024u);
  cache().setReleasedBudget(0);
  EXPECT_EQ(cache().releasedCount(), 0u);
  EXPECT_EQ(cache().releasedBytes(), 0u);

  // A texture decoded elsewhere has no file to check against.
  cache().setReleasedBudget(TextureCache::kDefaultReleasedBudget);
  cache().addTexture("elsewhere.png", rendertest::solidTexture(4, 4, {1, 2, 3, 255}));
  cache().releaseTexture("elsewhere.png");
  EXPECT_EQ(cache().find("elsewhere.png"), nullptr);
  EXPECT_EQ(cache().releasedCount(), 0u);
  cache().releaseTexture("never-loaded.png");
  EXPECT_EQ(cache().releasedCount(), 0u);
}
