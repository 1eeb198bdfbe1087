/*
 * Draws small scenes through Renderer and checks the resulting pixels against floating-point
 * models, hand-placed colours or pixel counts. A test makes an Image, calls beginFrame with the
 * design-to-pixel transform and a clear colour, draws textures or fills, and reads the Image back.
 * Many read it without calling endFrame, so they rely on pixels being written as the draw calls
 * return. The wide-vector switch is static and outlives a Renderer, so tests that change it set it
 * back to true after their loops.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "tests/render/RenderFixtures.h"

using engine::Affine;
using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::Renderer;
using engine::Vec2;
using rendertest::place;
using rendertest::premul;
using rendertest::yUp;

namespace {

// Premultiplied channels of a pixel, b g r a order.
struct Px {
  double c[4];
};

// Index 0 is the lowest byte, blue, and index 3 is alpha; model relies on that order when it pairs
// channels with tint factors.
Px unpack(uint32_t p) { return {{double(p & 255), double((p >> 8) & 255), double((p >> 16) & 255), double(p >> 24)}}; }

// Floating-point model of one draw: texel (premultiplied) tinted, then "over" dst.
uint32_t model(uint32_t dst, uint32_t texel, Color4B tint) {
  Px d = unpack(dst), s = unpack(texel);
  double op = tint.a / 255.0;
  // Colour factors include the tint's opacity because the result is premultiplied. A white texel
  // tinted {69, 155, 237, 120} over opaque black gets blue 237 * 120 / 255, about 111.5, stored as
  // 112, and alpha 120 + 255 * (1 - 120 / 255) = 255.
  double mul[4] = {tint.b / 255.0 * op, tint.g / 255.0 * op, tint.r / 255.0 * op, op};
  uint32_t out = 0;
  // The alpha of the tinted source as a fraction; the background keeps the remaining 1 - sa in its
  // four channels.
  double sa = s.c[3] * mul[3] / 255.0;
  for (int k = 0; k < 4; ++k) {
    double v = s.c[k] * mul[k] + d.c[k] * (1 - sa);
    // The limit keeps a channel inside its byte, since a larger value would spill into the next
    // one.
    out |= uint32_t(std::lround(std::min(255.0, v))) << (8 * k);
  }
  return out;
}

::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance) {
  // Channels are compared one by one: a difference of 1 in alpha is a difference of 2^24 between
  // the packed values.
  for (int k = 0; k < 32; k += 8) {
    int a = int((actual >> k) & 255), e = int((expected >> k) & 255);
    if (std::abs(a - e) > tolerance) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "pixel %08x, expected %08x (+-%d)", actual, expected, tolerance);
      return ::testing::AssertionFailure() << buf;
    }
  }
  return ::testing::AssertionSuccess();
}

// After a kClear frame, passing 0 counts the pixels drawn with opaque colours, black included,
// because their alpha byte is not zero. Passing a colour and expecting 0 checks that it fills the
// whole frame.
int countNot(const Image& img, uint32_t value) {
  int n = 0;
  for (uint32_t p : img.pixels) n += p != value;
  return n;
}

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Color4B kClear{0, 0, 0, 0};

}  // namespace

// ---- compositing -------------------------------------------------------------------------

struct BlendCase {
  const char* name;
  Color4B dst, texel, tint;
};

class BlendTest : public ::testing::TestWithParam<BlendCase> {};

// Each case is drawn through the 1:1 copy, a quarter turn (gathered texels), the bilinear path
// (scaled and turned) and, for untinted cases, a fill; every interior pixel must match the model.
TEST_P(BlendTest, EveryPathMatchesTheModel) {
  const BlendCase& c = GetParam();
  const uint32_t dst = premul(c.dst), texel = premul(c.texel);
  const uint32_t expected = model(dst, texel, c.tint);
  auto tex = rendertest::solidTexture(7, 5, c.texel);  // 7 wide: four-pixel groups plus a tail

  struct Way { const char* name; Affine transform; Rect interior; };  // interior in pixels
  // The half-unit centres put the odd-sized quad on whole pixels: 20.5 - 7 / 2 = 17 for the left
  // column, and 40 - (20.5 + 5 / 2) = 17 for the top row. The quarter turn swaps the sides, giving
  // 18 and 16. The bilinear square lies well inside its turned 17.5 x 12.5 quad, so no edge pixel
  // is compared.
  const Way ways[] = {
      {"copy", place({20.5f, 20.5f}, 7, 5), Rect(17, 17, 7, 5)},
      {"quarter turn", place({20.5f, 20.5f}, 7, 5, 90), Rect(18, 16, 5, 7)},
      {"bilinear", place({20, 20}, 7, 5, 17, 2.5f, 2.5f), Rect(17, 17, 6, 6)},
  };
  for (bool wide : {true, false}) {
    Renderer::setWideVectorsEnabled(wide);
    for (const Way& way : ways) {
      Image frame(40, 40);
      Renderer r;
      r.beginFrame(frame, yUp(40), c.dst);
      r.drawTexture(*tex, Rect(0, 0, 7, 5), way.transform, c.tint);
      r.endFrame();
      for (int y = int(way.interior.minY()); y < int(way.interior.maxY()); ++y)
        for (int x = int(way.interior.minX()); x < int(way.interior.maxX()); ++x)
          ASSERT_TRUE(near(frame.at(x, y), expected, 1))
              << c.name << " via " << way.name << (wide ? " (wide)" : "") << " at " << x << "," << y;
      // Pixels outside the sprite must keep the clear colour exactly, with no tolerance.
      EXPECT_EQ(frame.at(0, 0), dst) << c.name << " via " << way.name << ": outside the sprite";
    }
  }
  Renderer::setWideVectorsEnabled(true);

  // A white tint multiplies by one, so the expected value also holds for a fill with the texel's
  // colour. fillRect takes no tint, which leaves the other cases without a counterpart.
  if (c.tint == kWhite) {
    Image frame(16, 16);
    Renderer r;
    r.beginFrame(frame, yUp(16), c.dst);
    r.fillRect(Rect(0, 0, 9, 5), Affine::translation(3, 4), c.texel);
    // The two fills must not overlap, or a translucent colour would blend twice. The first spans
    // design y 4 to 9 and this one reaches down to 12 - 4 * sin(30) = 10. Its centre is near
    // (10.7, 12.7), which falls in pixel (10, 3).
    r.fillRect(Rect(0, 0, 4, 4), Affine::translation(8, 12) * Affine::rotation(30), c.texel);
    EXPECT_TRUE(near(frame.at(5, 9), expected, 1)) << c.name << " fill";
    EXPECT_TRUE(near(frame.at(10, 3), expected, 1)) << c.name << " turned fill";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Compositing, BlendTest,
    ::testing::Values(
        BlendCase{"opaque copy", kBlue, kWhite, kWhite},
        BlendCase{"half alpha over opaque", kBlue, {255, 0, 0, 128}, kWhite},
        BlendCase{"tint of a white texel", kGreen, kWhite, {240, 18, 18, 255}},
        BlendCase{"tint with opacity", {0, 0, 0, 255}, kWhite, {69, 155, 237, 120}},
        BlendCase{"everything partial", {10, 20, 30, 255}, {200, 100, 50, 200}, {128, 255, 64, 77}},
        BlendCase{"over transparent", kClear, {255, 128, 0, 128}, kWhite},
        BlendCase{"over translucent", {255, 255, 255, 128}, {0, 0, 0, 64}, {255, 255, 255, 200}},
        BlendCase{"transparent texel", {30, 60, 90, 255}, kClear, kWhite},
        BlendCase{"zero opacity", {30, 60, 90, 255}, kRed, {255, 255, 255, 0}}),
    [](const auto& info) {
      // GoogleTest accepts letters, digits and underscores in parameter names, so "opaque copy"
      // becomes "opaque_copy".
      std::string s = info.param.name;
      for (char& ch : s) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

// Varied texels over a varied background: the SIMD groups and the scalar tail must agree with
// the model pixel by pixel, turned or not.
TEST(RendererBlend, NoisyTextureOverNoisyBackground) {
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // A width of 13 leaves one texel over after three groups of four, which exercises the scalar
  // tail.
  std::vector<Color4B> texels(13 * 9);
  for (auto& t : texels) {
    // About a quarter of the texels get alpha 0 and three sixteenths get 255, so transparent,
    // opaque and partial texels meet within one group.
    uint8_t a = uint8_t(rng() % 4 == 0 ? 0 : rng() % 4 == 0 ? 255 : rng() % 256);
    t = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), a};
  }
  auto tex = rendertest::makeTexture(13, 9, texels);
  const Color4B tints[] = {kWhite, {200, 150, 100, 180}};
  const float turns[] = {0, 90, 180, 270};
  for (Color4B tint : tints) {
    for (float turn : turns) {
      Image frame(32, 32);
      for (auto& p : frame.pixels) p = premul({uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() | 1)});
      // The model needs the background as it was before the draw, so a copy is kept.
      const Image before = frame;
      Renderer r;
      r.beginFrame(frame, yUp(32), kClear);
      frame.pixels = before.pixels;  // keep the noise instead of the clear colour
      // Bottom-left corner of the unturned quad at (5, 7); turning about the centre (11.5, 11.5).
      r.drawTexture(*tex, Rect(0, 0, 13, 9), place({11.5f, 11.5f}, 13, 9, turn), tint);
      r.endFrame();
      int changed = 0;
      for (int ty = 0; ty < 9; ++ty) {
        for (int tx = 0; tx < 13; ++tx) {
          // Texel (tx, ty) relative to the quad centre, y up, then turned clockwise.
          float lx = tx + 0.5f - 6.5f, ly = 4.5f - (ty + 0.5f);
          Vec2 p = Affine::rotation(turn).apply({lx, ly});
          // Unturned, texel (0, 0) has its centre at (-6, 4) from the middle: x is floor(5.5) = 5
          // and y is floor(32 - 15.5) = 16. At 90 degrees clockwise the offset becomes (4, 6),
          // which gives pixel (15, 14).
          int x = int(std::floor(11.5f + p.x)), y = int(std::floor(32 - (11.5f + p.y)));
          uint32_t expected = model(before.at(x, y), tex->image().at(tx, ty), tint);
          ASSERT_TRUE(near(frame.at(x, y), expected, 1)) << "turn " << turn << " texel " << tx << "," << ty;
          ++changed;
        }
      }
      EXPECT_EQ(changed, 13 * 9);
    }
  }
}

TEST(RendererBlend, ClearColourIsPremultiplied) {
  Image frame(3, 3);
  Renderer r;
  r.beginFrame(frame, yUp(3), {255, 0, 0, 128});
  EXPECT_EQ(frame.at(1, 1), premul({255, 0, 0, 128}));
  // colorAt divides the alpha out again: the pixel stores red as 128, and it reads back as 255.
  Color4B c = frame.colorAt(1, 1);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.a, 128);
}

// ---- texel placement -------------------------------------------------------------------------

struct TurnCase {
  const char* name;
  float rotation, sx;
  Color4B topLeft, topRight, bottomLeft, bottomRight;  // what lands at each screen corner
};

class TurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnTest, CornersLandWhereTheyShould) {
  const TurnCase& c = GetParam();
  // Texture rows are top first: red green / blue white.
  auto tex = rendertest::makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
  Image frame(8, 8);
  Renderer r;
  r.beginFrame(frame, yUp(8), kClear);
  // Centred on (4, 4), the 2 x 2 quad covers pixels 3 and 4 in both directions, one texel each.
  // The count of four at the end shows that nothing spilled over.
  r.drawTexture(*tex, Rect(0, 0, 2, 2), place({4, 4}, 2, 2, c.rotation, c.sx, 1), kWhite);
  EXPECT_EQ(frame.at(3, 3), premul(c.topLeft)) << c.name;
  EXPECT_EQ(frame.at(4, 3), premul(c.topRight)) << c.name;
  EXPECT_EQ(frame.at(3, 4), premul(c.bottomLeft)) << c.name;
  EXPECT_EQ(frame.at(4, 4), premul(c.bottomRight)) << c.name;
  EXPECT_EQ(countNot(frame, 0), 4) << c.name;
}

// Turns are clockwise on screen: at 90 the blue texel moves from the bottom left to the top left
// and red goes to the top right. 270 and -90 are the same turn and expect the same corners.
INSTANTIATE_TEST_SUITE_P(
    Placement, TurnTest,
    ::testing::Values(TurnCase{"upright", 0, 1, kRed, kGreen, kBlue, kWhite},
                      TurnCase{"quarter", 90, 1, kBlue, kRed, kWhite, kGreen},
                      TurnCase{"half", 180, 1, kWhite, kBlue, kGreen, kRed},
                      TurnCase{"three_quarters", 270, 1, kGreen, kWhite, kRed, kBlue},
                      TurnCase{"minus_quarter", -90, 1, kGreen, kWhite, kRed, kBlue},
                      TurnCase{"mirrored", 0, -1, kGreen, kRed, kWhite, kBlue}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RendererPlacement, OblongQuarterTurnStandsUp) {
  auto tex = rendertest::makeTexture(3, 1, {kRed, kGreen, kBlue});
  Image frame(8, 8);
  Renderer r;
  r.beginFrame(frame, yUp(8), kClear);
  // Turned, the quad spans x 4 to 5 and design y 3 to 6, so its pixels are column 4, rows 8 - 6 =
  // 2 through 4.
  r.drawTexture(*tex, Rect(0, 0, 3, 1), place({4.5f, 4.5f}, 3, 1, 90), kWhite);
  // The left end turns clockwise to the top.
  EXPECT_EQ(frame.at(4, 2), premul(kRed));
  EXPECT_EQ(frame.at(4, 3), premul(kGreen));
  EXPECT_EQ(frame.at(4, 4), premul(kBlue));
  EXPECT_EQ(countNot(frame, 0), 3);
}

TEST(RendererPlacement, WholeUnitsCopyTexelsOneToOne) {
  std::mt19937 rng(3);
  std::vector<Color4B> texels(6 * 4);
  // Opaque texels replace the background, so the copy can be compared exactly, and even a black
  // texel counts as drawn.
  for (auto& t : texels) t = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
  auto tex = rendertest::makeTexture(6, 4, texels);
  Image frame(20, 20);
  Renderer r;
  r.beginFrame(frame, yUp(20), kClear);
  // Frame (1, 1, 3, 2) of the "sheet", its bottom-left corner at (5, 7): pixel rows 11 and 12.
  r.drawTexture(*tex, Rect(1, 1, 3, 2), Affine::translation(5, 7), kWhite);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(frame.at(5 + x, 11 + y), tex->image().at(1 + x, 1 + y)) << x << "," << y;
  EXPECT_EQ(countNot(frame, 0), 6);
}

// ---- bilinear ---------------------------------------------------------------------------------

TEST(RendererBilinear, StretchedRampIsSmoothAndClampedAtTheEnds) {
  auto tex = rendertest::makeTexture(2, 1, {{0, 0, 0, 255}, kWhite});
  Image frame(16, 4);
  Renderer r;
  r.beginFrame(frame, yUp(4), kClear);
  r.drawTexture(*tex, Rect(0, 0, 2, 1), Affine::translation(0, 1) * Affine::scaling(8, 1), kWhite);
  const int row = 2;
  // Texel centres land at x = 4 and x = 12 after scaling by 8. Pixel 3 has its centre at 3.5,
  // before the first of them, so it repeats the black texel; pixel 12, at 12.5, repeats the white
  // one.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(frame.colorAt(x, row).r, 0) << x;
  for (int x = 12; x < 16; ++x) EXPECT_EQ(frame.colorAt(x, row).r, 255) << x;
  for (int x = 1; x < 16; ++x) EXPECT_GE(frame.colorAt(x, row).r, frame.colorAt(x - 1, row).r) << x;
  // Pixels at equal distance from the middle use swapped weights, so they add up to 255: pixel 4
  // takes 1/16 of white and pixel 11 takes 15/16.
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(frame.colorAt(x, row).r + frame.colorAt(15 - x, row).r, 255, 1) << x;
  EXPECT_EQ(countNot(frame, 0), 16);
}

TEST(RendererBilinear, HalfUnitOffsetAveragesNeighbours) {
  auto tex = rendertest::makeTexture(2, 1, {{0, 0, 0, 255}, kWhite});
  Image frame(16, 4);
  Renderer r;
  r.beginFrame(frame, yUp(4), kClear);
  r.drawTexture(*tex, Rect(0, 0, 2, 1), Affine::translation(10.5f, 1), kWhite);
  // The quad spans x 10.5 to 12.5. Pixel 10 has its centre on the near edge, which counts as
  // covered, and repeats the black texel. Pixel 11 has its centre midway between the two texel
  // centres, so it gets half of 255.
  EXPECT_EQ(frame.colorAt(10, 2).r, 0);
  EXPECT_NEAR(frame.colorAt(11, 2).r, 128, 1);
  EXPECT_EQ(frame.at(12, 2), 0u);  // centre on the far edge: not covered
}

TEST(RendererBilinear, FrameNeverSamplesItsSheetNeighbours) {
  // A white 3 x 3 frame inside a red border, stretched and turned: only white may appear.
  std::vector<Color4B> texels(25, kRed);
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 4; ++x) texels[y * 5 + x] = kWhite;
  auto tex = rendertest::makeTexture(5, 5, texels);
  Image frame(40, 40);
  Renderer r;
  r.beginFrame(frame, yUp(40), kClear);
  r.drawTexture(*tex, Rect(1, 1, 3, 3), place({20, 20}, 3, 3, 20, 3.3f, 3.3f), kWhite);
  int covered = 0;
  for (uint32_t p : frame.pixels) {
    if (p == 0) continue;
    ++covered;
    // Compared exactly: filtering equal texels must return that same value, and a trace of the red
    // border would change it.
    ASSERT_EQ(p, premul(kWhite));
  }
  // The area is 9 * 3.3 * 3.3, about 98 pixels; the slack of 20 is for pixels along the turned
  // edges.
  EXPECT_NEAR(covered, 3 * 3 * 3.3 * 3.3, 20);
}

TEST(RendererBilinear, CoverageFollowsTheTransformedArea) {
  auto tex = rendertest::solidTexture(10, 10, kWhite);
  const struct { float rotation, sx, sy; } cases[] = {{30, 2.5f, 2.5f}, {0, 0.357f, 0.357f}, {45, 1, 3}, {-73, 1.9f, 0.6f}};
  for (const auto& c : cases) {
    Image frame(64, 64);
    Renderer r;
    r.beginFrame(frame, yUp(64), kClear);
    r.drawTexture(*tex, Rect(0, 0, 10, 10), place({32, 32}, 10, 10, c.rotation, c.sx, c.sy), kWhite);
    // A pixel counts when its centre is covered, so the error grows with the outline and not with
    // the area. For the first case the area is 625 and the perimeter 100, which allows a
    // difference of 52.
    double area = 100.0 * c.sx * c.sy, perimeter = 20.0 * (c.sx + c.sy);
    EXPECT_NEAR(countNot(frame, 0), area, perimeter / 2 + 2) << c.rotation;
    // Edges are not softened: a pixel is either untouched or fully white.
    for (uint32_t p : frame.pixels) ASSERT_TRUE(p == 0 || p == premul(kWhite));
  }
}

// Scaled and turned noise against a floating-point bilinear model: right taps, right weights,
// edges repeated, coverage by pixel centres. Covers the line-filtered and the general paths.
TEST(RendererBilinear, MatchesAFloatModel) {
  std::mt19937 rng(5);
  const int tw = 6, th = 4;
  std::vector<Color4B> texels(tw * th);
  // Opaque texels make a covered pixel non-zero, so 0 can stand for "not drawn" in the check
  // outside the quad.
  for (auto& t : texels) t = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
  auto tex = rendertest::makeTexture(tw, th, texels);
  const Image& img = tex->image();
  // Quarter turns and the mirrored case keep texture rows parallel to pixel rows or columns, while
  // 33 and -120 degrees cross both texture axes along a pixel row.
  const struct { float turn, sx, sy; } cases[] = {{0, 2.5f, 3.2f}, {90, 1.7f, 2.2f}, {180, 0.8f, 1.3f}, {270, 3.1f, 1.05f},
                                                 {0, -2.1f, 1.6f}, {33, 2.4f, 2.4f}, {-120, 1.3f, 0.9f}};
  for (bool wide : {true, false}) {
    Renderer::setWideVectorsEnabled(wide);
    for (const auto& c : cases) {
      Image frame(48, 48);
      Renderer r;
      r.beginFrame(frame, yUp(48), kClear);
      const Affine toDesign = place({23.7f, 24.2f}, tw, th, c.turn, c.sx, c.sy);
      r.drawTexture(*tex, Rect(0, 0, tw, th), toDesign, kWhite);
      // Pixel centre -> texel space: undo the frame, the placement and the y flip of the quad.
      const Affine toTexel = (yUp(48) * toDesign).inverse();
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
          Vec2 local = toTexel.apply({x + 0.5f, y + 0.5f});
          // The quad's y runs up and texture rows run down: a local y of 3.5 in this texture of
          // height 4 is v = 0.5, the middle of the top row.
          float u = local.x, v = th - local.y;
          // Pixel centres within 0.01 texel of the border are left unchecked, because float
          // rounding may put them on either side.
          const float edge = 0.01f;
          bool inside = u >= edge && u < tw - edge && v >= edge && v < th - edge;
          bool outside = u < -edge || u >= tw + edge || v < -edge || v >= th + edge;
          uint32_t got = frame.at(x, y);
          if (outside) {
            ASSERT_EQ(got, 0u) << "turn " << c.turn << " at " << x << "," << y;
            continue;
          }
          if (!inside) continue;
          // Texel centres sit at half units, so the shift by 0.5 gives the first tap and its
          // weight: u = 2.75 becomes 2.25, which is texel 2 with a quarter of texel 3.
          float su = u - 0.5f, sv = v - 0.5f;
          int u0 = int(std::floor(su)), v0 = int(std::floor(sv));
          float fu = su - u0, fv = sv - v0;
          auto tap = [&](int tx, int ty, int k) {
            // Taps beyond the border repeat the edge texel: u = 0.2 gives taps -1 and 0, and both
            // read column 0.
            tx = std::clamp(tx, 0, tw - 1);
            ty = std::clamp(ty, 0, th - 1);
            return double((img.at(tx, ty) >> k) & 255);
          };
          uint32_t expected = 0;
          for (int k = 0; k < 32; k += 8) {
            double top = tap(u0, v0, k) * (1 - fu) + tap(u0 + 1, v0, k) * fu;
            double bottom = tap(u0, v0 + 1, k) * (1 - fu) + tap(u0 + 1, v0 + 1, k) * fu;
            expected |= uint32_t(std::lround(top * (1 - fv) + bottom * fv)) << k;
          }
          ASSERT_TRUE(near(got, expected, 2)) << "turn " << c.turn << " scale " << c.sx << " at " << x << "," << y
                                              << (wide ? " (wide)" : "");
        }
      }
    }
  }
  Renderer::setWideVectorsEnabled(true);
}

// One-texel frames in the corners of a texture, stretched and turned: every path must repeat the
// texel and nothing else (and, under the address sanitizer, never read past the pixels).
TEST(RendererBilinear, CornerTexelsStretchAlone) {
  // The other texels are blue, so a tap that strays from the red or green corner changes the
  // colour.
  std::vector<Color4B> texels(4 * 3, {0, 0, 255, 255});
  texels[0] = kRed;
  texels[4 * 3 - 1] = kGreen;
  auto tex = rendertest::makeTexture(4, 3, texels);
  const struct { Rect src; Color4B colour; } corners[] = {{Rect(0, 0, 1, 1), kRed}, {Rect(3, 2, 1, 1), kGreen}};
  const float turns[] = {0, 90, 180, 270, 33};
  const float scales[] = {0.6f, 1, 1.5f, 5};
  for (bool wide : {true, false}) {
    Renderer::setWideVectorsEnabled(wide);
    for (const auto& corner : corners) {
      for (float turn : turns) {
        for (float scale : scales) {
          Image frame(24, 24);
          Renderer r;
          r.beginFrame(frame, yUp(24), kClear);
          r.drawTexture(*tex, corner.src, place({12.3f, 11.6f}, 1, 1, turn, scale, scale * 1.3f), kWhite);
          int covered = 0;
          for (uint32_t p : frame.pixels) {
            if (p == 0) continue;
            ++covered;
            ASSERT_EQ(p, premul(corner.colour)) << "turn " << turn << " scale " << scale;
          }
          // A quad of 0.6 x 0.78 pixels can fall between pixel centres and draw nothing. From 1.5
          // up its short side exceeds a pixel's diagonal, about 1.41, so it must contain a centre.
          if (scale >= 1.5f) {
            EXPECT_GT(covered, 0);
          }
        }
      }
    }
  }
  Renderer::setWideVectorsEnabled(true);
}

// The 256-bit code and the baseline code are two spellings of the same arithmetic.
TEST(RendererBilinear, WideAndBaselineVectorsDrawTheSameFrame) {
  std::mt19937 rng(11);
  std::vector<Color4B> texels(37 * 23);
  for (auto& t : texels) {
    uint8_t a = uint8_t(rng() % 3 == 0 ? 0 : rng() % 256);
    t = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), a};
  }
  auto tex = rendertest::makeTexture(37, 23, texels);
  // Both runs issue the same calls on a fresh frame and differ just in the switch.
  auto draw = [&](bool wide) {
    Renderer::setWideVectorsEnabled(wide);
    Image frame(96, 96);
    Renderer r;
    r.beginFrame(frame, yUp(96), {30, 40, 50, 200});
    const float turns[] = {0, 90, 180, 270};
    int k = 0;
    for (float turn : turns) {
      for (float scale : {0.41f, 1.07f, 2.3f}) {
        // k runs from 0 to 11 and lays the sprites out four across and three up. The tint ends at
        // red 211 and alpha 232, so neither wraps around its byte.
        Vec2 at(20.f + 19 * (k % 4), 15.f + 22 * (k / 4));
        Color4B tint(uint8_t(200 + k), 180, 90, uint8_t(100 + 12 * k));
        // At full scale a row of 29 texels is three groups of eight 32-bit pixels plus five, so
        // the 256-bit code also meets a remainder.
        r.drawTexture(*tex, Rect(3, 2, 29, 17), place(at, 29, 17, turn, scale, scale * 0.9f), tint);
        ++k;
      }
    }
    r.endFrame();
    Renderer::setWideVectorsEnabled(true);
    return frame.pixels;
  };
  // Equality is exact here: a tolerance would hide a difference in rounding between the two code
  // paths.
  EXPECT_EQ(draw(true), draw(false));
}

// ---- clipping and bounds --------------------------------------------------------------------

TEST(RendererClip, NestedClipsIntersectAndPopRestores) {
  Image frame(10, 10);
  Renderer r;
  r.beginFrame(frame, yUp(10), kClear);
  auto tex = rendertest::solidTexture(10, 10, kWhite);
  const Affine full = Affine::translation(0, 0);

  r.pushClip(Rect(2, 2, 4, 3));  // pixel columns 2..5, rows 5..7
  r.fillRect(Rect(0, 0, 10, 10), full, kRed);
  EXPECT_EQ(countNot(frame, 0), 12);
  EXPECT_EQ(frame.at(2, 5), premul(kRed));
  EXPECT_EQ(frame.at(5, 7), premul(kRed));
  EXPECT_EQ(frame.at(6, 7), 0u);

  r.pushClip(Rect(4, 0, 6, 10));  // intersection: columns 4..5
  r.drawTexture(*tex, Rect(0, 0, 10, 10), full, kWhite);                         // 1:1 copy
  r.drawTexture(*tex, Rect(0, 0, 10, 10), place({5, 5}, 10, 10, 10, 1.5f, 1.5f), {0, 0, 255, 255});  // bilinear
  // Two columns by three rows leave 6 pixels. The blue quad measures 15 x 15 and would cover the
  // whole frame without the clips, so a larger count means that one of them was ignored.
  int blue = 0;
  for (uint32_t p : frame.pixels) blue += p == premul(kBlue);
  EXPECT_EQ(blue, 6);
  r.popClip();
  r.popClip();
  r.popClip();  // one too many: harmless
  // With the clips gone the fill must reach every pixel, including those the two clips had kept
  // out.
  r.fillRect(Rect(0, 0, 10, 10), full, kGreen);
  EXPECT_EQ(countNot(frame, premul(kGreen)), 0);
}

TEST(RendererClip, EmptyAndDeepClips) {
  Image frame(10, 10);
  Renderer r;
  r.beginFrame(frame, yUp(10), kClear);
  // A clip of zero width lets nothing through; it must not be taken for "no clip".
  r.pushClip(Rect(3, 3, 0, 5));
  r.fillRect(Rect(0, 0, 10, 10), Affine(), kRed);
  EXPECT_EQ(countNot(frame, 0), 0);
  r.popClip();

  // Far deeper than the stack: every push is balanced by its pop and the clip comes back.
  for (int i = 0; i < 100; ++i) r.pushClip(Rect(1, 1, 8, 8));
  for (int i = 0; i < 100; ++i) r.popClip();
  r.fillRect(Rect(0, 0, 10, 10), Affine(), kRed);
  EXPECT_EQ(countNot(frame, premul(kRed)), 0);

  // A new frame starts unclipped even if the last one left clips pushed.
  r.pushClip(Rect(0, 0, 1, 1));
  r.beginFrame(frame, yUp(10), kClear);
  r.fillRect(Rect(0, 0, 10, 10), Affine(), kRed);
  EXPECT_EQ(countNot(frame, premul(kRed)), 0);
}

TEST(RendererBounds, SpritesOffTheFrameOrDegenerateAreSafe) {
  Image frame(16, 16);
  Renderer r;
  r.beginFrame(frame, yUp(16), kClear);
  auto tex = rendertest::solidTexture(8, 8, kWhite);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Affine broken;
  broken.tx = nan;
  Affine huge = Affine::scaling(inf, 1);
  const Affine transforms[] = {Affine::translation(-4, -4),      Affine::translation(12, 12),
                               Affine::translation(-100, 5),     Affine::translation(5, 1e9f),
                               Affine::scaling(0, 1),            Affine::scaling(1e7f, 1e7f),
                               place({8, 8}, 8, 8, 33, 200, 200), broken, huge};
  // This loop compares no pixels: it passes by getting through transforms that are off the frame,
  // flat, enormous, NaN or infinite.
  for (const Affine& t : transforms) {
    r.drawTexture(*tex, Rect(0, 0, 8, 8), t, kWhite);
    r.drawTexture(*tex, Rect(-5, -5, 30, 30), t, kWhite);  // source larger than the texture
    r.fillRect(Rect(0, 0, 8, 8), t, kRed);
  }
  // The corner sprites reach exactly 4 x 4 pixels into the frame.
  Image corner(16, 16);
  // The same renderer moves on to a second image, so what the loop drew cannot affect the count.
  r.beginFrame(corner, yUp(16), kClear);
  r.drawTexture(*tex, Rect(0, 0, 8, 8), Affine::translation(-4, -4), kWhite);
  r.drawTexture(*tex, Rect(0, 0, 8, 8), Affine::translation(12, 12), kWhite);
  // Each sprite is 8 x 8 with 4 units inside the frame in both directions, so 16 pixels each. With
  // y up, the one at (-4, -4) shows at the bottom left, pixel (0, 15), and the other at the top
  // right.
  EXPECT_EQ(countNot(corner, 0), 32);
  EXPECT_NE(corner.at(0, 15), 0u);
  EXPECT_NE(corner.at(15, 0), 0u);
}

TEST(RendererBounds, DesignToPixelScalesTheWholeFrame) {
  // A 960 x 1600 window shows the 480 x 800 design area at twice the size.
  Image frame(20, 20);
  Affine designToPixel = Affine::scaling(2, -2);
  designToPixel.ty = 20;
  Renderer r;
  r.beginFrame(frame, designToPixel, kClear);
  // Design x 1 to 4 becomes columns 2 to 7, and design y 1 to 3 becomes rows 20 - 6 = 14 to 17.
  // The checks below take the bottom-left and top-right pixels and the first column past the right
  // edge.
  r.fillRect(Rect(0, 0, 3, 2), Affine::translation(1, 1), kRed);
  EXPECT_EQ(countNot(frame, 0), 6 * 4);
  EXPECT_EQ(frame.at(2, 17), premul(kRed));
  EXPECT_EQ(frame.at(7, 14), premul(kRed));
  EXPECT_EQ(frame.at(8, 14), 0u);
}
