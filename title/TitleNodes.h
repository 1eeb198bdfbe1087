// Builders of the title's buttons: sheet frames whose size comes from the frame, and picture
// files.
#pragma once

#include <utility>

#include "engine/scene/Menu.h"
#include "assetnames/AssetNames.h"

namespace title {

// The picture in the player's language: Korean and Japanese carry their own text.
const tessalin::assets::Picture& langPicture(const tessalin::assets::Picture& other,
                                             const tessalin::assets::Picture& korean,
                                             const tessalin::assets::Picture& japanese);

// A sheet frame with a grey copy of its whole rectangle as the pressed picture.
engine::MenuItemSprite* frameButton(const char* frame, int tag, engine::MenuItem::Callback callback);
inline engine::MenuItemSprite* frameButton(const tessalin::assets::Picture& p, int tag,
                                           engine::MenuItem::Callback callback) {
  return frameButton(p.name, tag, std::move(callback));
}

// The same from a picture file (not a sheet frame).
engine::MenuItemSprite* fileButton(const char* file, int tag, engine::MenuItem::Callback callback);
inline engine::MenuItemSprite* fileButton(const tessalin::assets::Picture& p, int tag,
                                          engine::MenuItem::Callback callback) {
  return fileButton(p.name, tag, std::move(callback));
}

}  // namespace title
