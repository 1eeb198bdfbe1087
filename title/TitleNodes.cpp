#include "title/TitleNodes.h"

#include "engine/scene/Sprite.h"
#include "screen/ScreenNodes.h"

using namespace engine;

namespace title {

std::string langFrame(const char* name, const char* suffix) { return std::string(name) + suffix + ".png"; }

namespace {
MenuItemSprite* greyPressed(Sprite* normal, int tag, MenuItem::Callback callback) {
  const Rect& r = normal->getTextureRect();
  Sprite* pressed = screen::copySprite(normal, r.size.width, r.size.height);
  pressed->setColor(Color3B::gray());
  MenuItemSprite* item = MenuItemSprite::create(normal, pressed, std::move(callback));
  item->setTag(tag);
  return item;
}
}  // namespace

MenuItemSprite* frameButton(const char* frame, int tag, MenuItem::Callback callback) {
  return greyPressed(Sprite::createWithSpriteFrameName(frame), tag, std::move(callback));
}

MenuItemSprite* fileButton(const char* file, int tag, MenuItem::Callback callback) {
  return greyPressed(Sprite::create(file), tag, std::move(callback));
}

}  // namespace title
