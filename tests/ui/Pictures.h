#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Texture.h"

// Test pictures go into a folder of this process in the temporary directory, removed when the
// process ends (absolute paths load as they are).
inline const std::string& pictureDir() {
  static const struct Dir {
    std::string path;
    Dir() {
      std::string pattern = (std::filesystem::temp_directory_path() / "tessalin-ui-XXXXXX").string();
      if (!mkdtemp(pattern.data())) {
        std::perror(pattern.c_str());
        std::abort();
      }
      path = pattern + "/";
    }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } dir;
  return dir.path;
}

// A solid picture.
inline std::string testPicture(const std::string& name, int w, int h, uint32_t argb) {
  std::string path = pictureDir() + "ui_test_" + name + ".png";
  engine::Image(w, h, argb).savePng(path);
  return path;
}

// A 64 x 16 sheet of two 32 x 16 frames, "ui_green.png" (left) and "ui_red.png" (right), added
// to the frame cache; returns the sheet's path.
inline std::string testSheet() {
  engine::Image img(64, 16, 0xff00ff00);
  for (int y = 0; y < 16; ++y)
    for (int x = 32; x < 64; ++x) img.pixels[size_t(y) * 64 + x] = 0xffff0000;
  const std::string& dir = pictureDir();
  img.savePng(dir + "ui_test_sheet.png");
  auto frame = [](const char* name, const char* rect) {
    return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{32,16}</string></dict>";
  };
  std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>frames</key><dict>" + frame("ui_green.png", "{{0,0},{32,16}}") +
                      frame("ui_red.png", "{{32,0},{32,16}}") +
                      "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                      "<key>textureFileName</key><string>ui_test_sheet.png</string></dict></dict></plist>";
  std::string path = dir + "ui_test_sheet.plist";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(plist.data(), 1, plist.size(), f);
    std::fclose(f);
  }
  return path;
}
