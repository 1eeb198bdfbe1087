// Promotion tests: the game fixture plus the promotion service in-process on 127.0.0.1, the
// native receivers plugged in, and JSON builders for lists of a test's own.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include <json/json.h>

#include "bridge/PromoNative.h"
#include "engine/platform/HttpClient.h"
#include "promo/CrossManager.h"
#include "promo/MoreManager.h"
#include "promo/PromoNativeReceivers.h"
#include "tests/support/GameFixture.h"
#include "tools/services/PromoService.h"

class PromoFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    promo_service::Options options;
    options.picturesDir = TESSALIN_PROMO_SAMPLES;
    options.moreRate = 100;
    service = std::make_unique<promo_service::PromoService>(options);
    installPromoReceivers();
  }

  void TearDown() override {
    uninstallPromoReceivers();
    // Requests still out (a reply that never comes) are dropped before their server goes.
    engine::HttpClient::instance().shutdown();
    CrossManager::purgeCrossManager();
    MoreManager::closeInstance();
    service.reset();
    GameFixture::TearDown();
  }

  // Lets the network finish; the game clock stands still.
  void settle() { ASSERT_TRUE(driver.settle()) << "requests still in flight"; }

  std::string url(const std::string& path) const { return service->url(path); }
  std::string pic(const std::string& name) const { return url("/pic/" + name); }
  bool hasFile(const std::string& name) const {
    struct stat st;
    return ::stat((dataDir_ + "/" + name).c_str(), &st) == 0;
  }
  int requests(const std::string& path) const { return service->requestCount(path); }

  static std::string write(const Json::Value& v) {
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, v);
  }

  // A more-games list of `apps` sample applications (packages com.quenral.sampleNN).
  Json::Value moreList(int apps, int rate = 100) const {
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::string text = service->moreList(apps, rate), errors;
    std::unique_ptr<Json::CharReader> r(reader.newCharReader());
    r->parse(text.data(), text.data() + text.size(), &root, &errors);
    return root;
  }

  // Serves `list` and points the more-games manager at it through the host's entry point.
  void connectMore(const Json::Value& list, const char* country = "us", int suppress = 0,
                   int orientation = 1) {
    service->setRoute("/t/more.json", 200, write(list));
    nativeMoreSet("AOS_PACKAGE", "webp", country, "com.quenral.tessalin", url("/t/more.json").c_str(),
                  orientation, suppress);
    settle();
  }

  MoreManager* more() { return MoreManager::getInstance(); }

  std::unique_ptr<promo_service::PromoService> service;
};
