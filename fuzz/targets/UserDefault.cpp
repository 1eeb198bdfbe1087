// The key/value store: any file in its place loads, and any value written comes back whole.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "fuzz/targets/Scratch.h"

namespace {

}  // namespace

// Input: a file image, then (after the first "\n--\n") a key and a value split at the next '='.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = scratchFolder("store");
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find("\n--\n");
  const std::string file = input.substr(0, split);
  const std::string rest = split == std::string::npos ? "" : input.substr(split + 4);

  auto& files = engine::FileUtils::instance();
  files.setWritablePath(folder);
  FILE* f = std::fopen((folder + "UserDefault.xml").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);

  auto& store = engine::UserDefault::instance();
  store.reset();
  store.getStringForKey("GDPR_COUNTRY");
  store.getIntegerForKey("CDN_CROSS_CNT", 3);
  store.getBoolForKey("GDPR_CHECK_ON", true);

  const size_t eq = rest.find('=');
  std::string key = rest.substr(0, eq);
  key = key.substr(0, key.find('\0'));  // keys are C strings
  const std::string value = eq == std::string::npos ? rest : rest.substr(eq + 1);
  store.setIntegerForKey("fuzz-count", int(size));
  store.setStringForKey(key.c_str(), value);
  if (!store.flush()) return 0;
  store.reset();
  if (store.getStringForKey(key.c_str(), "\x01missing") != value) __builtin_trap();
  if (key != "fuzz-count" && store.getIntegerForKey("fuzz-count") != int(size)) __builtin_trap();
  return 0;
}
