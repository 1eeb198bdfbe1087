// The desktop host's promotion settings, reported through the same native setters the phone's
// host calls at start.
#include "bridge/PromoNative.h"
#include "host/desktop/DesktopInternal.h"

namespace hostdesktop {

namespace {
const char kOwnPackage[] = "com.quenral.tessalin";
}

void reportPromotionSettings(const Options& options, const std::string& country) {
  if (!options.moreList.empty())
    nativeMoreSet("AOS_PACKAGE", "webp", country.c_str(), kOwnPackage, options.moreList.c_str(), 1, 0);
  if (!options.crossList.empty())
    nativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL", 0, kOwnPackage, options.crossList.c_str(), 1);
  if (!options.crossService.empty())
    nativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL", 1, kOwnPackage, options.crossService.c_str(), 1);
  for (const std::string& package : options.installed) nativeInstallPackage(package.c_str());
}

}  // namespace hostdesktop
