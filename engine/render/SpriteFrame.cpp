/*
 * Turns sprite sheet property lists into named frames and answers lookups by name. readSheet
 * parses and checks a whole sheet into a local list, and the cache's maps change only after it
 * succeeds. Two layers are kept: frames_ for the sheets' own frames and localFrames_ for the
 * picture folder's versions, which lookups try first. The names and texture path of each sheet are
 * recorded too, so that removing a sheet can undo adding it.
 */
#include "engine/render/SpriteFrame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"

namespace engine {

namespace {

struct SheetTexture {
  std::string path;
  TexturePtr texture;
};

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as an extension only after the last slash: "ui/main.plist" becomes "ui/main.png",
// while "v1.2/main" becomes "v1.2/main.png".
std::string withPngExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
  return path.substr(0, dot) + ".png";
}

bool readRect(const PlistValue& v, Rect& out) { return v.isString() && parsePlistRect(v.asString(), out); }
bool readVec2(const PlistValue& v, Vec2& out) { return v.isString() && parsePlistVec2(v.asString(), out); }
bool readSize(const PlistValue& v, Size& out) { return v.isString() && parsePlistSize(v.asString(), out); }

// One frame entry in any of the TexturePacker formats (0: plain numbers; 1, 2: "frame",
// "offset", "sourceSize", "rotated"; 3: "textureRect", "spriteOffset", "spriteSourceSize",
// "textureRotated"). False when the entry lacks its rectangle.
bool readFrame(const PlistValue& entry, int format, SpriteFrame& frame) {
  if (!entry.isDict()) return false;
  if (format == 0) {
    // Plain numbers; a finite one beyond float's range has no float to become.
    auto number = [&entry](const char* key, float fallback, float& out) {
      double d = entry[key].asReal(fallback);
      if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
      out = float(d);
      return true;
    };
    const char* keys[] = {"x", "y", "width", "height"};
    // All four must be present as a number or a string; otherwise the fallback of 0 below would
    // hide a missing key.
    for (const char* k : keys)
      if (!entry[k].isNumber() && !entry[k].isString()) return false;
    float x, y, w, h, ox, oy, ow, oh;
    // Width and height are read before the original size because they are its fallbacks, and ||
    // runs from left to right.
    if (!number("x", 0, x) || !number("y", 0, y) || !number("width", 0, w) ||
        !number("height", 0, h) || !number("offsetX", 0, ox) || !number("offsetY", 0, oy) ||
        !number("originalWidth", w, ow) || !number("originalHeight", h, oh))
      return false;
    frame.rect = Rect(x, y, w, h);
    frame.offset = Vec2(ox, oy);
    frame.originalSize = Size(ow, oh);
    // Older writers store the original size negated.
    frame.originalSize.width = std::fabs(frame.originalSize.width);
    frame.originalSize.height = std::fabs(frame.originalSize.height);
    frame.rotated = false;
    return true;
  }
  // The keys decide as well as the number: an entry with "textureRect" and no "frame" is read the
  // format 3 way even when the sheet says 1 or 2.
  bool modern = format == 3 || (!entry.has("frame") && entry.has("textureRect"));
  const char* rectKey = modern ? "textureRect" : "frame";
  const char* offsetKey = modern ? "spriteOffset" : "offset";
  const char* sourceKey = modern ? "spriteSourceSize" : "sourceSize";
  const char* rotatedKey = modern ? "textureRotated" : "rotated";
  if (!readRect(entry[rectKey], frame.rect)) return false;
  // A missing offset or source size means an untrimmed frame, but one that is present and
  // unreadable refuses the entry.
  frame.offset = Vec2();
  if (entry.has(offsetKey) && !readVec2(entry[offsetKey], frame.offset)) return false;
  frame.originalSize = frame.rect.size;
  if (entry.has(sourceKey) && !readSize(entry[sourceKey], frame.originalSize)) return false;
  frame.rotated = entry[rotatedKey].asBool(false);
  return true;
}

// Whole pixels inside the texture; anything else would read outside its memory.
bool fitsTexture(const SpriteFrame& frame, const Texture& texture) {
  const Rect& r = frame.rect;
  // A rotated frame of upright size 30 x 50 covers 50 x 30 texture pixels, so the sides are
  // swapped before the bounds are checked.
  float w = frame.rotated ? r.size.height : r.size.width;
  float h = frame.rotated ? r.size.width : r.size.height;
  // Written as a negated whole so that NaN, which fails each of these comparisons, is refused too.
  if (!(r.origin.x >= 0 && r.origin.y >= 0 && w >= 1 && h >= 1)) return false;
  if (r.origin.x != std::floor(r.origin.x) || r.origin.y != std::floor(r.origin.y) ||
      w != std::floor(w) || h != std::floor(h))
    return false;
  // The far edge may touch the border: x 14 with width 50 fits a texture 64 pixels wide, x 15 does
  // not.
  return r.origin.x + w <= float(texture.width()) && r.origin.y + h <= float(texture.height());
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
  static SpriteFrameCache* cache = new SpriteFrameCache;  // never destroyed: teardown code may run at exit
  return *cache;
}

namespace {

// Reads a sheet's frames and loads its texture; false (and nothing loaded) when anything is wrong.
bool readSheet(const std::string& plistPath, std::vector<std::pair<std::string, SpriteFrame>>& parsed,
               std::string& texturePath) {
  PlistValue root;
  if (!parsePlistFile(plistPath, root) || !root.isDict()) return false;
  const PlistValue& frames = root["frames"];
  if (!frames.isDict()) return false;
  const PlistValue& metadata = root["metadata"];
  // No format means the common one; a format that is no small number is one we cannot read.
  const PlistValue& formatValue = metadata["format"];
  const int64_t formatNumber = formatValue.isNull() ? 2 : formatValue.asInt(-1);
  if (formatNumber < 0 || formatNumber > 3) return false;
  const int format = int(formatNumber);

  std::string textureName = metadata["textureFileName"].asString();
  if (textureName.empty()) textureName = metadata["realTextureFileName"].asString();
  // A named texture is looked for beside the property list: "ui/main.plist" naming "a.png" gives
  // "ui/a.png".
  texturePath = textureName.empty() ? withPngExtension(plistPath) : folderOf(plistPath) + textureName;
  if (!textureName.empty() && textureName[0] == '/') return false;  // a sheet names only its neighbours

  // Read every frame before touching the cache, so a bad entry leaves the cache as it was.
  parsed.reserve(frames.size());
  for (const auto& entry : frames.entries()) {
    SpriteFrame frame;
    if (entry.first.empty() || !readFrame(entry.second, format, frame)) return false;
    parsed.emplace_back(entry.first, frame);
  }

  TexturePtr texture = TextureCache::instance().addImage(texturePath);
  if (!texture) return false;
  for (auto& item : parsed) {
    if (!fitsTexture(item.second, *texture)) return false;
    item.second.texture = texture;
  }
  return true;
}

}  // namespace

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
  auto loaded = sheets_.find(plistPath);
  if (loaded != sheets_.end()) return int(loaded->second.size());

  std::vector<std::pair<std::string, SpriteFrame>> parsed;
  std::string texturePath;
  if (!readSheet(plistPath, parsed, texturePath)) return 0;

  // The entry is made even for a sheet with no frames, which then counts as loaded and returns 0.
  // The reference stays good in the loop, which adds no further sheets.
  std::vector<std::string>& names = sheets_[plistPath];
  for (auto& item : parsed) {
    // A name another sheet defined now belongs to this one.
    for (auto& sheet : sheets_) {
      if (sheet.first == plistPath) continue;
      auto& other = sheet.second;
      // Without this, removing the older sheet would erase by name a frame that now comes from
      // this one.
      other.erase(std::remove(other.begin(), other.end(), item.first), other.end());
    }
    // A name is listed once, so the returned count is of distinct names; the last entry of a
    // repeated name wins.
    if (std::find(names.begin(), names.end(), item.first) == names.end()) names.push_back(item.first);
    frames_[item.first] = std::move(item.second);
  }
  textures_[plistPath] = texturePath;
  addLocalised(plistPath);
  return int(names.size());
}

// Looks for the copy at the picture folder's path followed by the sheet's path, so absolute paths
// have none. The copy's frames go to their own map and leave frames_ untouched, which lets the
// originals show again once the copy is gone.
void SpriteFrameCache::addLocalised(const std::string& plistPath) {
  const FileUtils& files = FileUtils::instance();
  if (files.pictureFolder().empty() || plistPath.empty() || plistPath[0] == '/') return;
  const std::string local = files.pictureFolder() + plistPath;
  if (!files.isFileExist(local)) return;
  std::vector<std::pair<std::string, SpriteFrame>> parsed;
  Localised sheet;
  if (!readSheet(local, parsed, sheet.texture)) return;
  for (auto& item : parsed) {
    sheet.names.push_back(item.first);
    localFrames_[item.first] = std::move(item.second);
  }
  localSheets_[plistPath] = std::move(sheet);
}

void SpriteFrameCache::removeLocalised(const std::string& plistPath) {
  auto sheet = localSheets_.find(plistPath);
  if (sheet == localSheets_.end()) return;
  for (const std::string& name : sheet->second.names) localFrames_.erase(name);
  TextureCache::instance().releaseTexture(sheet->second.texture);
  localSheets_.erase(sheet);
}

void SpriteFrameCache::reloadLocalised() {
  std::vector<std::string> loaded;
  for (const auto& sheet : sheets_) loaded.push_back(sheet.first);
  for (const std::string& plist : loaded) {
    // The old copy goes first, so a sheet without a copy in the new folder falls back to its own
    // frames.
    removeLocalised(plist);
    addLocalised(plist);
  }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
  auto sheet = sheets_.find(plistPath);
  if (sheet == sheets_.end()) return;
  removeLocalised(plistPath);
  // The list holds only names the sheet still owns, since a later sheet takes over the names it
  // redefines.
  for (const std::string& name : sheet->second) frames_.erase(name);
  sheets_.erase(sheet);
  auto texture = textures_.find(plistPath);
  if (texture != textures_.end()) {
    // Two property lists may name the same picture; its texture is released only with the last of
    // them.
    bool shared = false;
    for (const auto& other : textures_)
      if (other.first != plistPath && other.second == texture->second) shared = true;
    if (!shared) TextureCache::instance().releaseTexture(texture->second);
    textures_.erase(texture);
  }
}

void SpriteFrameCache::removeAll() {
  // Unlike releaseTexture, removeTexture keeps nothing aside. The paths are read from the maps, so
  // both loops must run before the maps are cleared; a path listed twice does no harm.
  for (const auto& texture : textures_) TextureCache::instance().removeTexture(texture.second);
  for (const auto& sheet : localSheets_) TextureCache::instance().removeTexture(sheet.second.texture);
  localFrames_.clear();
  localSheets_.clear();
  frames_.clear();
  sheets_.clear();
  textures_.clear();
}

// The choice is made name by name, so a partly translated sheet mixes translated frames with its
// own.
const SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto local = localFrames_.find(name);
  if (local != localFrames_.end()) return &local->second;
  auto it = frames_.find(name);
  if (it != frames_.end()) return &it->second;
  // A screen that asks for a frame nobody loaded draws nothing there: say so.
  trace("frame missing %s", name.c_str());
  return nullptr;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
  return localFrames_.count(name) != 0 || frames_.count(name) != 0;
}

bool SpriteFrameCache::hasSheet(const std::string& plistPath) const {
  return sheets_.count(plistPath) != 0;
}

}  // namespace engine
