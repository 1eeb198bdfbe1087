// Decodes downloaded pictures on a worker thread, so that checking two dozen of them never
// stalls a frame. The decoded texture is handed to the main thread and put into the texture
// cache under the file's path; `done` then runs there, with whether the picture decoded.
#pragma once

#include <functional>
#include <string>

namespace promo {

void decodePictureInBackground(const std::string& path, std::function<void(bool decoded)> done);

}  // namespace promo
