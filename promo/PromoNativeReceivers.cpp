/*
 * Turns the host's native calls into calls on the promotion managers. Each receiver copies its C
 * strings into a closure and queues that on the scheduler, so the managers run later, on the main
 * thread. The cross receiver forwards its values as they came, nulls included, while the other two
 * first drop calls they cannot use.
 */
#include "promo/PromoNativeReceivers.h"

#include <cstring>
#include <optional>
#include <string>

#include "bridge/PromoNative.h"
#include "engine/platform/Director.h"
#include "promo/CrossManager.h"
#include "promo/MoreManager.h"

namespace {

// A Java string as the entry point received it: null stays distinct from "".
using JavaString = std::optional<std::string>;
JavaString copy(const char* text) { return text ? JavaString(text) : std::nullopt; }
const char* get(const JavaString& s) { return s ? s->c_str() : nullptr; }

void toMainThread(std::function<void()> fn) {
  engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(fn));
}

void receiveCrossSet(const char* os, const char* imgExt, const char* size, int kind,
                     const char* appId, const char* url, int orientation) {
  toMainThread([os = copy(os), imgExt = copy(imgExt), size = copy(size), kind,
                appId = copy(appId), url = copy(url), orientation] {
    // These pointers lead into strings owned by the closure, so they hold only until this call
    // returns.
    CrossManager::getInstance()->setCrossKind(get(os), get(imgExt), get(size), kind, get(appId),
                                              get(url), orientation);
  });
}

void receiveMoreSet(const char* platform, const char* imgType, const char* country,
                    const char* appId, const char* url, int orientation, int suppress) {
  // -1 marks a text that is null or not matched; the comparison is exact, so "PNG" is not "png".
  int os = -1, type = -1;
  if (platform && std::strcmp(platform, "AOS_PACKAGE") == 0) os = QUEN_OS_AOS;
  if (platform && std::strcmp(platform, "iOS_APPID") == 0) os = QUEN_OS_IOS;
  if (imgType && std::strcmp(imgType, "webp") == 0) type = QUEN_IMGTYPE_WEBP;
  if (imgType && std::strcmp(imgType, "png") == 0) type = QUEN_IMGTYPE_PNG;
  // `country` is not tested here: a null one still reaches connect_cdn as null.
  if (os < 0 || type < 0 || !appId || !url) return;
  toMainThread([os, type, country = copy(country), appId = std::string(appId),
                url = std::string(url), orientation, suppress] {
    // Any nonzero orientation selects QUEN_SCREEN_COL, but only a `suppress` of exactly 1 counts
    // as true.
    MoreManager::getInstance()->connect_cdn(QUEN_OS(os), QUEN_IMGTYPE(type),
                                            orientation != 0 ? QUEN_SCREEN_COL : QUEN_SCREEN_ROW,
                                            appId.c_str(), get(country), url.c_str(), suppress == 1);
  });
}

void receiveInstallPackage(const char* package) {
  if (!package) return;
  toMainThread([package = std::string(package)] { MoreManager::getInstance()->addInstalledPackage(package); });
}

}  // namespace

void installPromoReceivers() {
  setCrossSetReceiver(&receiveCrossSet);
  setMoreSetReceiver(&receiveMoreSet);
  setInstallPackageReceiver(&receiveInstallPackage);
}

void uninstallPromoReceivers() {
  setCrossSetReceiver(nullptr);
  setMoreSetReceiver(nullptr);
  setInstallPackageReceiver(nullptr);
}
