// A picture as a widget (touch off by default): a file or a sheet frame, optionally nine-sliced.
// It takes the picture's size unless given a size of its own; a plain picture is then
// stretched, a nine-slice one keeps its corners.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class ImageView : public Widget {
 public:
  static ImageView* create();
  static ImageView* create(const std::string& name, TextureResType type = TextureResType::Local);
  bool init() override;
  bool init(const std::string& name, TextureResType type);

  void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
  bool hasPicture() const { return loaded_; }
  // A part of the picture (picture pixels from its top-left); plain pictures only.
  void setTextureRect(const Rect& rect);

  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return scale9Enabled_; }
  void setCapInsets(const Rect& insets);
  const Rect& getCapInsets() const { return capInsets_; }

  void setContentSize(Size s) override;
  void ignoreContentAdaptWithSize(bool ignore);

  // The picture node: a Sprite, or a Scale9Sprite with scale-9 on.
  Node* getRenderer() const { return renderer_; }

 protected:
  ImageView() = default;

 private:
  void rebuild();
  void adaptSize();
  void layoutRenderer();

  std::string name_;
  TextureResType type_ = TextureResType::Local;
  Node* renderer_ = nullptr;
  bool loaded_ = false;
  bool scale9Enabled_ = false;
  Rect capInsets_;
  Rect textureRect_;
  bool hasTextureRect_ = false;
  bool ignoreSize_ = true;
  bool adapting_ = false;
};

}  // namespace engine::ui
