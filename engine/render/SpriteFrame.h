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
  // The sheet stores the frame turned a quarter clockwise: it occupies rect.size.height x
  // rect.size.width texture pixels at rect.origin, and rect.size is the upright size.
  bool rotated = false;
  bool valid() const { return texture != nullptr; }
};

class SpriteFrameCache {
 public:
  static SpriteFrameCache& instance();

  // Adds every frame of the sheet, and the frames of its copy in the picture folder (FileUtils),
  // which hold the same names translated: those are found first, the sheet's own where the copy
  // has none. Adds every frame of the sheet; a missing or corrupt sheet (bad property list, a frame outside
  // its texture, a missing texture) adds nothing. Returns frames added; a sheet already loaded is
  // not read again and returns its frame count. The texture path is relative to the sheet's folder.
  int addSpriteFramesWithFile(const std::string& plistPath);
  // Removes the frames this sheet added (a frame a later sheet redefined stays) and releases its
  // texture from the texture cache (kept aside for a while: see TextureCache); sprites holding
  // the frames keep their texture alive.
  void removeSpriteFramesFromFile(const std::string& plistPath);
  void removeAll();
  // After the picture folder changed: the loaded sheets take their copies from the new one.
  void reloadLocalised();

  // nullptr when the name is unknown, which is traced as "frame missing NAME". The pointer lasts
  // until the sheet is removed: copy the frame.
  const SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  // Whether a frame of that name is loaded; asks without tracing.
  bool hasSpriteFrame(const std::string& name) const;
  bool hasSheet(const std::string& plistPath) const;
  size_t frameCount() const { return frames_.size(); }

 private:
  std::unordered_map<std::string, SpriteFrame> frames_;
  std::unordered_map<std::string, std::vector<std::string>> sheets_;  // sheet -> its frame names
  std::unordered_map<std::string, std::string> textures_;             // sheet -> its texture path
  // The picture folder's copies, by the sheet they translate.
  struct Localised {
    std::vector<std::string> names;
    std::string texture;
  };
  void addLocalised(const std::string& plistPath);
  void removeLocalised(const std::string& plistPath);
  std::unordered_map<std::string, SpriteFrame> localFrames_;
  std::unordered_map<std::string, Localised> localSheets_;
};

}  // namespace engine
