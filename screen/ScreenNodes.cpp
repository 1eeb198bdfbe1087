/*
 * Builds sprites and buttons from frame names; a button gets its pressed picture by copying the
 * normal one.
 */
#include "screen/ScreenNodes.h"

using namespace engine;

namespace screen {

Sprite* copySprite(Sprite* base, float width, float height) {
  if (!base->hasPicture()) return Sprite::create();
  const Rect& r = base->getTextureRect();
  // Only the origin comes from the base: with origin (64, 32) and a size of 50 by 20, the copy
  // shows (64, 32, 50, 20).
  return Sprite::createWithTexture(base->getTexture(), Rect(r.origin.x, r.origin.y, width, height));
}

MenuItemSprite* button(const char* frame, float width, float height, int tag,
                       MenuItem::Callback callback) {
  Sprite* normal = Sprite::createWithSpriteFrameName(frame);
  Sprite* pressed = copySprite(normal, width, height);
  // The copy is a sprite of its own, so the grey leaves the normal picture untouched.
  pressed->setColor(Color3B::gray());
  MenuItemSprite* item = MenuItemSprite::create(normal, pressed, std::move(callback));
  item->setTag(tag);
  return item;
}

Sprite* addSprite(Node* parent, const char* frame, float x, float y, int z, bool shown) {
  Sprite* s = Sprite::createWithSpriteFrameName(frame);
  s->setPosition(x, y);
  s->setVisible(shown);
  parent->addChild(s, z);
  return s;
}

}  // namespace screen
