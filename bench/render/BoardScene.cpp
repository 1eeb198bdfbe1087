/*
 * Builds one fixed picture of a full board and draws it as often as asked, so every frame is the
 * same work. The constructor paints a sprite sheet and a background in memory, renders a label,
 * and fills a list of sprites from back to front; draw only walks that list. Sprites point at
 * textures without owning them, and the scene's shared pointers keep those alive. Positions are in
 * design units with y upwards, turned into pixel rows in draw.
 */
#include "bench/render/BoardScene.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextRenderer.h"

namespace renderbench {

namespace {

using engine::Affine;
using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::Vec2;

uint32_t premul(Color4B c) {
  // Adding 127 rounds to the nearest value: 240 at alpha 120 gives 113. The result is packed as
  // alpha, red, green, blue from the top byte.
  auto m = [&](int v) { return uint32_t((v * c.a + 127) / 255); };
  return (uint32_t(c.a) << 24) | (m(c.r) << 16) | (m(c.g) << 8) | m(c.b);
}

// Antialiased disc or ring, straight alpha from coverage of a 4 x 4 subsample grid.
void paintRound(Image& img, Rect box, float inner, float outer, Color4B c, Vec2 centre) {
  for (int y = int(box.minY()); y < int(box.maxY()); ++y) {
    for (int x = int(box.minX()); x < int(box.maxX()); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          float dx = x + (sx + 0.5f) / 4 - centre.x, dy = y + (sy + 0.5f) / 4 - centre.y;
          float d = std::sqrt(dx * dx + dy * dy);
          hits += d <= outer && d >= inner;
        }
      // hits runs from 0 to 16, so a half-covered pixel of an opaque colour gets alpha 127. Every
      // pixel of the box is overwritten, transparent ones too: boxes must not overlap and must lie
      // inside the image.
      img.pixels[size_t(y) * img.width + x] = premul({c.r, c.g, c.b, uint8_t(c.a * hits / 16)});
    }
  }
}

void paintRoundedSquare(Image& img, Rect box, float radius, Color4B c) {
  for (int y = int(box.minY()); y < int(box.maxY()); ++y)
    for (int x = int(box.minX()); x < int(box.maxX()); ++x) {
      float lx = x + 0.5f - box.minX(), ly = y + 0.5f - box.minY();
      // qx and qy say how far the pixel centre lies beyond the inner rectangle where the rounding
      // starts; d is negative inside the outline. In a 32 px square with radius 6 the corner pixel
      // has 5.5 both ways, so d = 1.78 and no coverage; halfway down the left edge d is -0.5 and
      // coverage is full.
      float qx = std::max(0.f, std::fabs(lx - box.size.width / 2) - (box.size.width / 2 - radius));
      float qy = std::max(0.f, std::fabs(ly - box.size.height / 2) - (box.size.height / 2 - radius));
      float d = std::sqrt(qx * qx + qy * qy) - radius;
      float a = std::clamp(0.5f - d, 0.f, 1.f);
      img.pixels[size_t(y) * img.width + x] = premul({c.r, c.g, c.b, uint8_t(c.a * a)});
    }
}

// Sheet layout (pixels): 16 dots of 96 in two rows, then small pieces.
const Rect kGrid(0, 192, 32, 32), kLine(32, 192, 8, 8), kCorner(48, 192, 30, 30), kHead(80, 192, 24, 24),
    kButton(112, 192, 64, 64), kDigit(176, 192, 20, 28), kLineV(200, 192, 1, 480), kLineH(208, 192, 480, 1);
// Eight to a row: dot 9 sits at (96, 96).
Rect dotFrame(int k) { return Rect(float(k % 8) * 96, float(k / 8) * 96, 96, 96); }

const Color4B kFlow[16] = {{240, 18, 18, 255},   {69, 155, 237, 255},  {237, 223, 68, 255},  {34, 141, 39, 255},
                           {243, 115, 30, 255},  {238, 88, 190, 255},  {45, 66, 175, 255},   {169, 26, 210, 255},
                           {88, 229, 242, 255},  {105, 71, 52, 255},   {184, 192, 199, 255}, {191, 237, 69, 255},
                           {255, 211, 138, 255}, {160, 135, 36, 255},  {245, 184, 240, 255}, {39, 179, 167, 255}};

}  // namespace

BoardScene::BoardScene() {
  Image sheet(768, 704, 0);
  for (int k = 0; k < 16; ++k) {
    Rect f = dotFrame(k);
    paintRound(sheet, f, 0, 44, kFlow[k], {f.midX(), f.midY()});
  }
  paintRoundedSquare(sheet, kGrid, 6, {255, 255, 255, 255});
  paintRoundedSquare(sheet, kLine, 0.5f, {255, 255, 255, 255});
  // The ring is centred on the frame's corner, so just a quarter of it falls inside: a bend.
  paintRound(sheet, kCorner, 10, 20, {255, 255, 255, 255}, {kCorner.minX(), kCorner.minY()});
  paintRound(sheet, kHead, 0, 11, {255, 255, 255, 255}, {kHead.midX(), kHead.midY()});
  paintRoundedSquare(sheet, kButton, 14, {90, 180, 250, 255});
  paintRoundedSquare(sheet, kDigit, 3, {250, 250, 250, 255});
  paintRoundedSquare(sheet, kLineV, 0, {255, 255, 255, 90});
  paintRoundedSquare(sheet, kLineH, 0, {255, 255, 255, 90});
  sheet_ = std::make_shared<engine::Texture>(std::move(sheet));

  Image back(480, 800);
  for (int y = 0; y < 800; ++y)
    for (int x = 0; x < 480; ++x)
      back.pixels[size_t(y) * 480 + x] = premul({uint8_t(20 + y / 40), uint8_t(24 + x / 30), 40, 255});
  background_ = std::make_shared<engine::Texture>(std::move(back));

  engine::TextStyle style;
  style.text = "Moves 0   Best 182";
  style.size = 24;
  label_ = engine::renderText(style);

  const int n = 14;
  // Fourteen cells take 479.92 of the 480 units across. Rows count downwards from top, so cell (0,
  // 0) is centred at (17.14, 622.86).
  const float cell = 34.28f, top = 640.f, left = 0.f;
  auto centre = [&](int r, int c) { return Vec2(left + cell / 2 + c * cell, top - cell / 2 - r * cell); };

  add(background_, Rect(0, 0, 480, 800), {240, 400}, 0, 1, 1, {255, 255, 255, 255});
  sprites_.push_back({nullptr, Rect(0, 0, 480, 490), Affine::translation(0, top - 485), {10, 12, 20, 210}});
  for (int i = 1; i < n; ++i) {
    add(sheet_, kLineV, {left + i * cell, top - 240}, 0, 1, 1, {255, 255, 255, 255});
    add(sheet_, kLineH, {240, top - i * cell}, 0, 1, 1, {255, 255, 255, 255});
  }
  // A solved board: snake-shaped flows through every cell, every cell washed in its colour.
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      // Two rows share a pair of colours, one for each half: row 5, column 9 gives 4 + 1 = 5.
      int colour = (r / 2 * 2 + c / 7) % 16;
      Color4B tint = kFlow[colour];
      add(sheet_, kGrid, centre(r, c), 0, cell / 32, cell / 32, {tint.r, tint.g, tint.b, 120});
      bool endOfRow = (c == n - 1 && r % 2 == 0) || (c == 0 && r % 2 == 1);
      float rotation = endOfRow ? 90.f : (r % 2 == 0 ? 0.f : 180.f);
      // The pipe leaves the cell centre towards its successor: one cell long, anchored at its start.
      add(sheet_, kLine, centre(r, c), rotation, cell / 8, 1.4f, tint, {0, 0.5f});
      // Columns 1, 4, 7, 10 and 13 hold a bend, and so does column 0 of odd rows: 77 in all.
      if (endOfRow || (c % 3 == 1))
        add(sheet_, kCorner, centre(r, c), float((r + c) % 4) * 90, 0.25f, 0.25f, tint);
    }
  }
  for (int k = 0; k < 16; ++k) {
    // Each colour has a dot at one side and another at the point opposite across the board: colour
    // 5 at (2, 13) and (11, 0).
    int r = (k / 2) % n, c = (k % 2) * 13;
    add(sheet_, dotFrame(k), centre(r, c), 0, cell / 96, cell / 96, {255, 255, 255, 255});
    add(sheet_, dotFrame(k), centre(n - 1 - r, 13 - c), 0, cell / 96, cell / 96, {255, 255, 255, 255});
    add(sheet_, kHead, centre(r, 6), 0, 0.35f, 0.35f, kFlow[k]);
  }
  // The top bar: buttons at whole units, score digits, a label.
  for (int i = 0; i < 6; ++i) add(sheet_, kButton, {48.f + i * 77, 740}, 0, 1, 1, {255, 255, 255, 255});
  for (int i = 0; i < 6; ++i) add(sheet_, kDigit, {300.f + i * 22, 680}, 0, 1, 1, {255, 255, 255, 255});
  add(label_, Rect(0, 0, float(label_->width()), float(label_->height())), {140, 680}, 0, 1, 1, {255, 230, 120, 255});
  // The hint tray below the board.
  for (int i = 0; i < 42; ++i)
    add(sheet_, kHead, {20.f + (i % 21) * 21.9f, 120.f - (i / 21) * 30}, 0, 1, 1, kFlow[i % 16]);
}

void BoardScene::add(const engine::TexturePtr& texture, Rect frame, Vec2 pos, float rotation, float sx,
                     float sy, Color4B color, Vec2 anchor) {
  // Read from the right: the anchor moves to the origin, then come scaling, rotation and the move
  // to pos. A 32 px frame at anchor 0.5 shifts by 16, which the scale cell / 32 turns into half a
  // cell.
  Affine t = Affine::translation(pos.x, pos.y) * Affine::rotation(rotation) * Affine::scaling(sx, sy) *
             Affine::translation(-frame.size.width * anchor.x, -frame.size.height * anchor.y);
  sprites_.push_back({texture.get(), frame, t, color});
}

void BoardScene::draw(engine::Renderer& renderer, Image& target) const {
  // Flips y: with a target 800 high, the board's top at 640 lands on row 160. Nothing is scaled to
  // the target's size.
  engine::Affine designToPixel;
  designToPixel.d = -1;
  designToPixel.ty = float(target.height);
  renderer.beginFrame(target, designToPixel, {0, 0, 0, 255});
  for (const Sprite& s : sprites_) {
    if (s.texture) renderer.drawTexture(*s.texture, s.rect, s.transform, s.color);
    else renderer.fillRect(s.rect, s.transform, s.color);
  }
  renderer.endFrame();
}

}  // namespace renderbench
