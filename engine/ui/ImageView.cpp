/*
 * Shows one picture through a renderer node that rebuild() replaces when a texture is loaded or
 * the scale-9 mode changes. Sizing hangs on ignoreSize_: while it is true, adaptSize() copies a
 * loaded picture's size into the widget; once it is false, the picture is fitted to the widget
 * instead. Both modes finish in layoutRenderer(), which centres the node.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace engine::ui {

ImageView* ImageView::create() {
  auto* v = new ImageView();
  if (!v->init()) {
    delete v;
    return nullptr;
  }
  v->autorelease();
  return v;
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
  auto* v = new ImageView();
  if (!v->init(name, type)) {
    delete v;
    return nullptr;
  }
  v->autorelease();
  return v;
}

bool ImageView::init() { return Widget::init(); }

// A picture that fails to load does not fail the init; hasPicture() tells about that.
bool ImageView::init(const std::string& name, TextureResType type) {
  if (!init()) return false;
  loadTexture(name, type);
  return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
  name_ = name;
  type_ = type;
  // The old part was measured in the old picture's pixels, so it must not carry over.
  hasTextureRect_ = false;
  rebuild();
}

void ImageView::rebuild() {
  if (renderer_) {
    removeProtectedRenderer(renderer_);
    renderer_ = nullptr;
  }
  loaded_ = false;
  if (name_.empty()) return;
  bool local = type_ == TextureResType::Local;
  if (scale9Enabled_) {
    Scale9Sprite* s = local ? Scale9Sprite::create(name_, capInsets_)
                            : Scale9Sprite::createWithSpriteFrameName(name_, capInsets_);
    loaded_ = s->hasPicture();
    renderer_ = s;
  } else {
    Sprite* s = local ? Sprite::create(name_) : Sprite::createWithSpriteFrameName(name_);
    // Switching scale-9 off builds a new Sprite, so the stored part has to be set on it again.
    if (hasTextureRect_ && s->hasPicture()) s->setTextureRect(textureRect_);
    loaded_ = s->hasPicture();
    renderer_ = s;
  }
  addProtectedRenderer(renderer_);
  adaptSize();
}

void ImageView::setTextureRect(const Rect& rect) {
  textureRect_ = rect;
  hasTextureRect_ = true;
  if (auto* s = dynamic_cast<Sprite*>(renderer_); s && s->hasPicture()) {
    s->setTextureRect(rect);
    adaptSize();
  }
}

void ImageView::setScale9Enabled(bool on) {
  if (on == scale9Enabled_) return;
  scale9Enabled_ = on;
  rebuild();
}

void ImageView::setCapInsets(const Rect& insets) {
  capInsets_ = insets;
  if (auto* s = dynamic_cast<Scale9Sprite*>(renderer_)) s->setCapInsets(insets);
}

void ImageView::setContentSize(Size s) {
  // A size from outside ends the automatic sizing; adaptSize() raises adapting_ around its own
  // call so that it does not.
  if (!adapting_) ignoreSize_ = false;
  Widget::setContentSize(s);
  layoutRenderer();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  if (ignore) adaptSize();
  else layoutRenderer();
}

void ImageView::adaptSize() {
  if (ignoreSize_ && renderer_ && loaded_) {
    adapting_ = true;
    setContentSize(renderer_->getContentSize());
    adapting_ = false;
  }
  layoutRenderer();
}

void ImageView::layoutRenderer() {
  if (!renderer_) return;
  Size s = getContentSize();
  renderer_->setPosition(Vec2(s.width / 2, s.height / 2));
  if (auto* s9 = dynamic_cast<Scale9Sprite*>(renderer_)) {
    s9->setPreferredSize(s);
    return;
  }
  Size pic = renderer_->getContentSize();
  // A 50 x 20 picture in a 100 x 60 widget gets scales 2 and 3; the zero checks keep the division
  // defined.
  if (!ignoreSize_ && pic.width > 0 && pic.height > 0) renderer_->setScale(s.width / pic.width, s.height / pic.height);
  else renderer_->setScale(1);
}

}  // namespace engine::ui
