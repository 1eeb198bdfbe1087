// Small builders shared by the screens' layout code.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace screen {

// The visible rectangle as the layout speaks of it.
struct Visible {
  float cx, cy, left, right, bottom;
  Visible(engine::Size size, engine::Vec2 origin)
      : cx(origin.x + size.width / 2), cy(origin.y + size.height / 2), left(origin.x),
        right(origin.x + size.width), bottom(origin.y) {}
};

// A copy shows its base's picture: the same texture from the base's rectangle origin, with the
// art's fixed frame size. A base without a picture gives an empty copy.
engine::Sprite* copySprite(engine::Sprite* base, float width, float height);

// A button of two pictures: the frame, and a grey copy of it as the pressed picture.
engine::MenuItemSprite* button(const char* frame, float width, float height, int tag,
                               engine::MenuItem::Callback callback);

// Adds a sprite of the frame at a position and draw order; `shown` sets its first visibility.
engine::Sprite* addSprite(engine::Node* parent, const char* frame, float x, float y, int z,
                          bool shown = true);

}  // namespace screen
