#pragma once

#include <string>

#include "engine/render/Texture.h"

// Solid test pictures written once per run into the build tree; absolute paths load as they are.
inline std::string testPicture(const std::string& name, int w, int h, uint32_t argb) {
  std::string path = std::string(TESSALIN_BINARY_DIR) + "/ui_test_" + name + ".png";
  engine::Image img(w, h, argb);
  img.savePng(path);
  return path;
}
