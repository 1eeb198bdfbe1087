// Promotion pictures in memory. Downloaded pictures are decoded on a worker thread, so that
// checking two dozen of them never stalls a frame; the decoded texture is handed to the main
// thread and put into the texture cache under the file's path, and `done` then runs there, with
// whether the picture decoded.
//
// What a list may name is bounded twice: each picture by its size (an icon or a full-screen
// picture needs well under kMaxPicturePixels), and the pictures kept decoded together by a
// budget. A picture refused either way is treated as missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace promo {

constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 20;
constexpr size_t kPictureBudgetBytes = size_t(64) << 20;

enum class PictureFit { Fits, TooLarge, OverBudget };

// Main thread. Reads the picture's header only. A picture that fits takes its decoded size
// (4 bytes a pixel) from the budget under its path, replacing an earlier share of the same
// path; one whose header is no picture's fits at no cost (its decode fails later).
PictureFit admitPicture(const std::string& path);
// Gives the share of `path` back (its texture has been dropped).
void releasePicture(const std::string& path);
size_t pictureBudgetUsed();

// Refuses, undecoded, a file larger than a download may be or a picture beyond
// kMaxPicturePixels.
void decodePictureInBackground(const std::string& path, std::function<void(bool decoded)> done);

}  // namespace promo
