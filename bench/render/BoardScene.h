// A frame shaped like the play screen on a full 14 x 14 board, drawn straight through the
// Renderer: background, panel, grid lines, a wash on every cell, a pipe through every cell,
// bends, dots, head markers and the top bar. About 600 visible sprites, sizes as the game uses.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace renderbench {

class BoardScene {
 public:
  BoardScene();
  // Draws one frame into `target` (480 x 800).
  void draw(engine::Renderer& renderer, engine::Image& target) const;
  int spriteCount() const { return int(sprites_.size()); }

 private:
  struct Sprite {
    const engine::Texture* texture;  // null: a filled rectangle
    engine::Rect rect;               // frame inside the texture, or the local rectangle
    engine::Affine transform;
    engine::Color4B color;
  };
  void add(const engine::TexturePtr& texture, engine::Rect frame, engine::Vec2 pos, float rotation,
           float sx, float sy, engine::Color4B color, engine::Vec2 anchor = {0.5f, 0.5f});

  engine::TexturePtr sheet_, background_, label_;
  std::vector<Sprite> sprites_;
};

}  // namespace renderbench
