/*
 * Builds the title's menu buttons, each from one normal sprite taken from a sheet frame or a
 * picture file, and picks a picture by language.
 */
#include "title/TitleNodes.h"

#include <utility>

#include "globals/Globals.h"
#include "bridge/Language.h"
#include "engine/scene/Sprite.h"
#include "screen/ScreenNodes.h"

using namespace engine;

namespace title {

using tessalin::assets::Picture;

// Returns a reference to one of its arguments, so that argument must outlive the use of the
// result.
const Picture& langPicture(const Picture& other, const Picture& korean, const Picture& japanese) {
  return ex_cLanguage == kLangKorean ? korean : ex_cLanguage == kLangJapanese ? japanese : other;
}

namespace {
MenuItemSprite* greyPressed(Sprite* normal, int tag, MenuItem::Callback callback) {
  const Rect& r = normal->getTextureRect();
  Sprite* pressed = screen::copySprite(normal, r.size.width, r.size.height);
  // The tint goes on the copy, because on the normal sprite it would grey the unpressed button
  // too.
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
