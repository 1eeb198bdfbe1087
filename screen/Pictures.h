// The screen builders fed from the one list of pictures, so that a frame's name and its size
// come from the same entry.
#pragma once

#include <utility>

#include "screen/ScreenNodes.h"
#include "assetnames/AssetNames.h"

namespace pic = tessalin::assets::pic;

namespace screen {

inline engine::MenuItemSprite* button(const tessalin::assets::Picture& p, int tag,
                                      engine::MenuItem::Callback callback) {
  return button(p.name, float(p.width), float(p.height), tag, std::move(callback));
}

// A copy of `base`, which shows picture p.
inline engine::Sprite* copySprite(engine::Sprite* base, const tessalin::assets::Picture& p) {
  return copySprite(base, float(p.width), float(p.height));
}

}  // namespace screen
