/*
 * Turns files, sheet frames and textures into nodes that draw one rectangle, or up to nine
 * stretched ones. The setters store the texture and source rectangle and derive the content size
 * from them; draw() later places the picture inside that size. A picture that cannot be found
 * leaves no texture, and drawing then returns early. The nine-slice class works out its pieces
 * afresh from the content size at each draw, so resizing needs no extra step.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
  Sprite* s = create();
  s->setTexture(file);
  return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  Sprite* s = create();
  s->setSpriteFrame(name);
  return s;
}

Sprite* Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
  Sprite* s = create();
  s->setSpriteFrame(frame);
  return s;
}

Sprite* Sprite::createWithTexture(TexturePtr tex) {
  Sprite* s = create();
  s->setTexture(std::move(tex));
  return s;
}

Sprite* Sprite::createWithTexture(TexturePtr tex, const Rect& rect) {
  Sprite* s = create();
  // Assigned directly because setTexture() would first size the sprite to the whole texture;
  // setTextureRect() then sets the size and marks the change.
  s->texture_ = std::move(tex);
  s->setTextureRect(rect);
  return s;
}

void Sprite::setTexture(const std::string& file) {
  setTexture(TextureCache::instance().addImage(FileUtils::instance().localisedPicture(file)));
}

void Sprite::setTexture(TexturePtr tex) {
  texture_ = std::move(tex);
  // An offset left from an earlier sheet frame would shift the new picture.
  frameOffset_ = Vec2();
  markChanged();
  setTextureRect(texture_ ? Rect(0, 0, float(texture_->width()), float(texture_->height())) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  setContentSize(rect.size);
  markChanged();
}

void Sprite::setSpriteFrame(const std::string& name) {
  const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name);
  if (f) {
    setSpriteFrame(*f);
  } else {
    texture_.reset();
    rect_ = Rect();
    setContentSize(Size());
    markChanged();
  }
}

void Sprite::setSpriteFrame(const SpriteFrame& f) {
  texture_ = f.texture;
  rect_ = f.rect;
  frameOffset_ = f.offset;
  // A trimmed frame reports its untrimmed size, so layout ignores the trimming; without an
  // original width the rectangle's own size is used.
  Size orig = f.originalSize.width > 0 ? f.originalSize : f.rect.size;
  setContentSize(orig);
  markChanged();
}

void Sprite::draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) {
  if (!texture_ || opacity == 0 || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  Size cs = getContentSize();
  // Centres the trimmed rectangle in the content size, then applies the frame's offset: content
  // width 100, rectangle 60 and offset 5 give (100 - 60) / 2 + 5 = 25.
  float ox = (cs.width - rect_.size.width) / 2 + frameOffset_.x;
  float oy = (cs.height - rect_.size.height) / 2 + frameOffset_.y;
  Affine t = toWorld * Affine::translation(ox, oy);
  if (flipX_ || flipY_) {
    // Scaling by -1 mirrors the picture to the far side of its origin, and the translation brings
    // it back: with width 60, x = 10 becomes -10, then 50.
    t = t * Affine::translation(flipX_ ? rect_.size.width : 0, flipY_ ? rect_.size.height : 0) *
        Affine::scaling(flipX_ ? -1.f : 1.f, flipY_ ? -1.f : 1.f);
  }
  if (snap_) r.drawTextureSnapped(*texture_, rect_, t, Color4B(color, opacity));
  else r.drawTexture(*texture_, rect_, t, Color4B(color, opacity));
}

// ---- nine-slice ----

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& insets) {
  SpriteFrame f;
  f.texture = TextureCache::instance().addImage(FileUtils::instance().localisedPicture(file));
  if (f.texture) {
    f.rect = Rect(0, 0, float(f.texture->width()), float(f.texture->height()));
    f.originalSize = f.rect.size;
  }
  auto* s = new Scale9Sprite();
  s->initWithFrame(f, insets);
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& insets) {
  SpriteFrame f;
  // An unknown name leaves the default frame, which still yields a node, only without a picture.
  if (const SpriteFrame* found = SpriteFrameCache::instance().getSpriteFrameByName(name)) f = *found;
  auto* s = new Scale9Sprite();
  s->initWithFrame(f, insets);
  s->autorelease();
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(const SpriteFrame& frame, const Rect& insets) {
  auto* s = new Scale9Sprite();
  s->initWithFrame(frame, insets);
  s->autorelease();
  return s;
}

bool Scale9Sprite::initWithFrame(const SpriteFrame& frame, const Rect& insets) {
  frame_ = frame;
  // Needs frame_ already set, since empty insets are worked out from its size.
  setCapInsets(insets);
  markChanged();
  setContentSize(frame.valid() ? frame.rect.size : Size());
  return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
  Size fs = frame_.rect.size;
  // One empty dimension is enough to discard both: a 30 x 30 picture then gets a centre of 10 x 10
  // at (10, 10).
  if (insets.size.width <= 0 || insets.size.height <= 0)
    insets_ = Rect(fs.width / 3, fs.height / 3, fs.width / 3, fs.height / 3);
  else
    insets_ = insets;
  markChanged();
}

// Fills out from the start and returns how many entries are valid, 0 to 9; the rest are left
// untouched.
int Scale9Sprite::slices(Slice out[9]) const {
  if (!frame_.valid()) return 0;
  const Rect& fr = frame_.rect;
  // Source columns/rows in picture pixels (top-left origin).
  float sx[4] = {0, insets_.minX(), insets_.maxX(), fr.size.width};
  float sy[4] = {0, insets_.minY(), insets_.maxY(), fr.size.height};
  Size cs = getContentSize();
  float left = sx[1], right = fr.size.width - sx[2];
  float top = sy[1], bottom = fr.size.height - sy[2];
  // When the target is smaller than the corners, shrink the corners proportionally.
  float kx = (left + right) > cs.width && left + right > 0 ? cs.width / (left + right) : 1.f;
  float ky = (top + bottom) > cs.height && top + bottom > 0 ? cs.height / (top + bottom) : 1.f;
  // With 10-pixel left and right columns and a width of 16, kx is 0.8: the edges become 0, 8, 8,
  // 16 and the middle column vanishes.
  float dx[4] = {0, left * kx, cs.width - right * kx, cs.width};
  // Destination rows are y-up: the picture's top row lands at the top of the node.
  float dy[4] = {cs.height, cs.height - top * ky, bottom * ky, 0};
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      Rect src(fr.minX() + sx[col], fr.minY() + sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      // dy runs downwards, so the lower edge of a row is dy[row + 1]: height 50 with 10-pixel
      // borders gives 50, 40, 10, 0, and the top row starts at y = 40.
      Rect dst(dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]);
      // Dropping empty pieces also keeps draw() from dividing by a zero source size.
      if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 || dst.size.height <= 0) continue;
      out[n++] = Slice{src, dst};
    }
  return n;
}

void Scale9Sprite::draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) {
  if (!frame_.valid() || opacity == 0) return;
  Slice s[9];
  int n = slices(s);
  for (int i = 0; i < n; ++i) {
    Affine t = toWorld * Affine::translation(s[i].dst.minX(), s[i].dst.minY()) *
               Affine::scaling(s[i].dst.size.width / s[i].src.size.width,
                               s[i].dst.size.height / s[i].src.size.height);
    r.drawTexture(*frame_.texture, s[i].src, t, Color4B(color, opacity));
  }
}

}  // namespace engine
