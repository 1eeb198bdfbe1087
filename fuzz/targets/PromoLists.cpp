// The promotion lists: any text as a reply to the cross-promotion manager (the notification
// list and the promotion list, pushed or not) and to the more-games manager, read the way the
// managers read a reply. The HTTP client is offline, so no address in the input is fetched;
// the refused downloads come back as failures, as a dead network's would.
#include <cstdint>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "fuzz/targets/Scratch.h"
#include "promo/CrossManager.h"
#include "promo/MoreManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::HttpClient::instance().setOffline(true);
  engine::FileUtils::instance().setWritablePath(scratchFolder("promo"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  CrossManager* cross = CrossManager::getInstance();
  cross->setCrossKind("AOS_PACKAGE", "webp", "IMG_URL", mode & 1, "com.quenral.tessalin",
                      "http://127.0.0.1:9/list", 1);
  cross->m_bPushCross = mode & 2;
  cross->setCrossCDNJson(text);
  cross->setCrossJson(text);
  for (int k = 0; k < cross->getCrossCnt(); ++k) cross->getCrossFile(k);

  MoreManager* more = MoreManager::getInstance();
  more->setMoreJson(text);
  engine::HttpClient::instance().dispatchCompletions();

  CrossManager::purgeCrossManager();
  MoreManager::closeInstance();
  return 0;
}
