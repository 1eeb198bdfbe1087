// Named rectangles of sprite sheets. A sheet is a property list ("frames" + "metadata", the common
// TexturePacker layout) beside its PNG; frames are added and removed per sheet.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

struct SpriteFrame {
  TexturePtr texture;
  Rect rect;            // pixels inside the texture, origin at its top-left
  Vec2 offset;          // trim offset of the frame centre from the original centre (y up)
  Size originalSize;    // untrimmed size
  bool valid() const { return texture != nullptr; }
};

class SpriteFrameCache {
 public:
  static SpriteFrameCache& instance();

  // Adds every frame of the sheet; a missing or corrupt sheet adds nothing. Returns frames added.
  int addSpriteFramesWithFile(const std::string& plistPath);
  void removeSpriteFramesFromFile(const std::string& plistPath);
  void removeAll();

  // nullptr when the name is unknown.
  const SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  bool hasSheet(const std::string& plistPath) const;
  size_t frameCount() const { return frames_.size(); }

 private:
  std::unordered_map<std::string, SpriteFrame> frames_;
  std::unordered_map<std::string, std::vector<std::string>> sheets_;  // sheet -> its frame names
};

}  // namespace engine
