// Small helpers shared by the rendering tests: pixel builders, a y-up frame and a scratch folder.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace rendertest {

// Premultiplied pixel from a straight-alpha colour.
uint32_t premul(engine::Color4B c);

// A texture of w x h pixels, row 0 first, given as straight-alpha colours.
engine::TexturePtr makeTexture(int w, int h, const std::vector<engine::Color4B>& colours);
engine::TexturePtr solidTexture(int w, int h, engine::Color4B c);

// Design units to pixels for a target of height h: y up, one unit a pixel.
engine::Affine yUp(int height);

// Node-style placement: position of the anchor point, rotation (degrees clockwise), scale,
// anchor in the middle of a w x h quad.
engine::Affine place(engine::Vec2 pos, float w, float h, float rotation = 0, float sx = 1, float sy = 1);

// A fresh folder in the temporary directory, removed at destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const;
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;

 private:
  std::string path_;
};

std::vector<uint8_t> readFile(const std::string& path);

}  // namespace rendertest
