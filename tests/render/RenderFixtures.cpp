/*
 * Builds what the rendering tests draw and where they draw it: premultiplied pixels and textures,
 * transforms for a y-up frame, and files in a temporary folder. Straight-alpha colours pass
 * through premul on their way into a texture, so tests can compare frame pixels with premul of the
 * same colour.
 */
#include "tests/render/RenderFixtures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rendertest {

// Packs alpha in the top byte, then red, green and blue: {255, 0, 0, 128} becomes 0x80800000.
uint32_t premul(engine::Color4B c) {
  auto m = [&](int v) { return uint32_t(std::lround(v * c.a / 255.0)); };
  return (uint32_t(c.a) << 24) | (m(c.r) << 16) | (m(c.g) << 8) | m(c.b);
}

engine::TexturePtr makeTexture(int w, int h, const std::vector<engine::Color4B>& colours) {
  engine::Image image(w, h);
  // Stops at the shorter of the two, so a short list leaves the remaining pixels as Image made
  // them.
  for (size_t i = 0; i < image.pixels.size() && i < colours.size(); ++i) image.pixels[i] = premul(colours[i]);
  return std::make_shared<engine::Texture>(std::move(image));
}

engine::TexturePtr solidTexture(int w, int h, engine::Color4B c) {
  return std::make_shared<engine::Texture>(engine::Image(w, h, premul(c)));
}

engine::Affine yUp(int height) {
  engine::Affine t;
  t.d = -1;
  t.ty = float(height);
  return t;
}

engine::Affine place(engine::Vec2 pos, float w, float h, float rotation, float sx, float sy) {
  using engine::Affine;
  // The rightmost factor applies first: centre the quad on the origin, scale, turn, then move.
  return Affine::translation(pos.x, pos.y) * Affine::rotation(rotation) * Affine::scaling(sx, sy) *
         Affine::translation(-w / 2, -h / 2);
}

ScratchDir::ScratchDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "tessalin-render-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a mutable buffer.
  if (!mkdtemp(templ.data())) throw std::runtime_error("no scratch folder: " + templ);
  path_ = templ;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& text) const {
  std::ofstream(file(name), std::ios::binary) << text;
}

void ScratchDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(file(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace rendertest
