// The host calls the promotion entry points from its own thread while the main thread runs
// frames and delivers downloads. Built with ThreadSanitizer: any manager state touched from
// both threads fails the run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "bridge/PromoNative.h"
#include "engine/platform/Director.h"
#include "engine/platform/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "promo/CrossManager.h"
#include "promo/MoreManager.h"
#include "promo/PromoNativeReceivers.h"
#include "tools/services/PromoService.h"

namespace {

TEST(PromoThreadsTest, EntryPointsFromTheHostsThreadRaceWithNothing) {
  char tmpl[] = "/tmp/tessalin-promo-tsan-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  engine::FileUtils::instance().setWritablePath(dir);
  engine::UserDefault::instance().reset();
  promo_service::Options options;
  options.picturesDir = TESSALIN_PROMO_SAMPLES;
  {
    promo_service::PromoService service(options);
    installPromoReceivers();
    const std::string more = service.url("/more/list.json"), cross = service.url("/cross/list.json");
    std::atomic<bool> done{false};
    std::thread host([&] {
      for (int i = 0; i < 20; ++i) {
        nativeInstallPackage("com.quenral.sample02");
        nativeMoreSet("AOS_PACKAGE", "webp", "us", "com.quenral.tessalin", more.c_str(), 1, 0);
        nativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL", 0, "com.quenral.tessalin", cross.c_str(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      done = true;
    });
    engine::Driver driver;
    // The main thread reads the managers all along, as the logo and the title would.
    for (int i = 0; i < 5000 && !done; ++i) {
      driver.frame();
      if (MoreManager::m_Instance) MoreManager::m_Instance->isMoreViewOk();
      if (CrossManager::peekInstance()) CrossManager::peekInstance()->getCrossCnt();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    host.join();
    EXPECT_TRUE(driver.settle());
    ASSERT_NE(MoreManager::m_Instance, nullptr);
    EXPECT_TRUE(MoreManager::m_Instance->m_bReady);
    EXPECT_EQ(MoreManager::m_Instance->m_vInstalled.size(), 20u);
    EXPECT_EQ(CrossManager::getInstance()->getCrossCnt(), 2);  // the kr-only entry is left out
    uninstallPromoReceivers();
    engine::HttpClient::instance().shutdown();
    CrossManager::purgeCrossManager();
    MoreManager::closeInstance();
  }
  engine::Director::getInstance()->reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
