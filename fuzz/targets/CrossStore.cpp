// The promotion state in the key/value store: any file in its place, then the title's walk over
// the stored list the way the entry pop-ups take it, one call per pop-up, each entry's picture
// shown or not as the sum of the input's bytes says. Whatever count and index the file holds, the walk
// asks for at most a list's worth of pictures and ends.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "fuzz/targets/Scratch.h"
#include "promo/CrossManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::HttpClient::instance().setOffline(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = scratchFolder("cross-store");
  engine::FileUtils::instance().setWritablePath(folder);
  FILE* f = std::fopen((folder + "UserDefault.xml").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  engine::UserDefault::instance().reset();

  unsigned shownMask = 0;
  for (size_t i = 0; i < size; ++i) shownMask += data[i];
  CrossManager* cross = CrossManager::getInstance();
  int asked = 0, popups = 0;
  while (cross->getCrossOn()) {
    if (++popups > CrossManager::kMaxEntries + 1) __builtin_trap();
    cross->showNextCross([&](int k) {
      if (k < 0 || k >= CrossManager::kMaxEntries) __builtin_trap();
      if (++asked > CrossManager::kMaxEntries) __builtin_trap();
      cross->getCrossUrl(k);
      cross->getCrossFile(k);
      cross->getCrossPackage(k);
      return ((shownMask >> (k & 7)) & 1) != 0;
    });
  }
  cross->setCrossCDNEnable(false);
  CrossManager::purgeCrossManager();
  return 0;
}
