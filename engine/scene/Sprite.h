// Pictures: a sprite shows a texture rectangle (a file, a sheet frame or a texture + rectangle);
// a nine-slice sprite stretches a picture around fixed corners. A missing picture gives an empty
// sprite that draws nothing.
#pragma once

#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
 public:
  static Sprite* create();  // empty
  static Sprite* create(const std::string& file);
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  static Sprite* createWithSpriteFrame(const SpriteFrame& frame);
  static Sprite* createWithTexture(TexturePtr texture);
  static Sprite* createWithTexture(TexturePtr texture, const Rect& rect);

  void setTexture(const std::string& file);
  void setTexture(TexturePtr texture);
  void setTextureRect(const Rect& rect);
  void setSpriteFrame(const std::string& frameName);
  void setSpriteFrame(const SpriteFrame& frame);
  bool hasPicture() const { return texture_ != nullptr; }
  const TexturePtr& getTexture() const { return texture_; }
  const Rect& getTextureRect() const { return rect_; }
  void setFlippedX(bool f) { if (f != flipX_) { flipX_ = f; markChanged(); } }
  void setFlippedY(bool f) { if (f != flipY_) { flipY_ = f; markChanged(); } }
  // Edges on whole pixels (grid lines: the same thickness wherever they fall).
  void setPixelSnap(bool on) { if (on != snap_) { snap_ = on; markChanged(); } }
  bool isPixelSnap() const { return snap_; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  void draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) override;

 protected:
  TexturePtr texture_;
  Rect rect_;
  Vec2 frameOffset_;
  bool flipX_ = false, flipY_ = false;
  bool snap_ = false;
};

class Scale9Sprite : public Node {
 public:
  // capInsets: the stretchable centre, in picture pixels from the picture's top-left; an empty
  // rectangle takes the middle third.
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
  static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                 const Rect& capInsets = Rect());
  static Scale9Sprite* createWithSpriteFrame(const SpriteFrame& frame, const Rect& capInsets = Rect());
  void setCapInsets(const Rect& insets);
  void setPreferredSize(Size s) { setContentSize(s); }
  bool hasPicture() const { return frame_.valid(); }
  // The nine source and destination rectangles (picture pixels / local units), for tests.
  struct Slice { Rect src; Rect dst; };
  int slices(Slice out[9]) const;

  void draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) override;

 private:
  bool initWithFrame(const SpriteFrame& frame, const Rect& insets);
  SpriteFrame frame_;
  Rect insets_;
};

}  // namespace engine
