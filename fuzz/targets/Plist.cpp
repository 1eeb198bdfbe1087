// Property lists and sprite sheets: the parser, every conversion and brace notation, then the
// frame cache on the same text as a sheet beside a small real texture.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/Plist.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "fuzz/targets/Scratch.h"

namespace {

void convertAll(const engine::PlistValue& v, int depth) {
  v.asString();
  v.asInt(-1);
  v.asReal(-1);
  v.asBool(false);
  engine::Vec2 p;
  engine::Size s;
  engine::Rect r;
  if (v.isString()) {
    const std::string text = v.asString();
    engine::parsePlistVec2(text, p);
    engine::parsePlistSize(text, s);
    engine::parsePlistRect(text, r);
  }
  if (depth > 80) __builtin_trap();  // the parser caps nesting below this
  for (const auto& entry : v.entries()) convertAll(entry.second, depth + 1);
  for (const auto& item : v.items()) convertAll(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    std::string dir = scratchFolder("sheet");
    if (!engine::Image(64, 32, 0xFF336699u).savePng(dir + "sheet.png")) __builtin_trap();
    return dir;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::PlistValue root;
  if (!engine::parsePlist(text, root)) return 0;
  convertAll(root, 0);

  const std::string path = folder + "fuzz.plist";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  auto& cache = engine::SpriteFrameCache::instance();
  cache.addSpriteFramesWithFile(path);
  cache.removeAll();
  engine::TextureCache::instance().removeAll();
  return 0;
}
