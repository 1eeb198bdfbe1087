/*
 * Passes three promotion call-backs from the host to receivers plugged in at run time. Each setter
 * stores a function pointer in its own atomic slot, and the matching native function loads it and
 * hands its arguments on unchanged.
 */
#include "bridge/PromoNative.h"

#include <atomic>

namespace {
// Set on the main thread, read on the host's: atomics keep the hand-over well defined.
std::atomic<CrossSetReceiver> g_crossSet{nullptr};
std::atomic<MoreSetReceiver> g_moreSet{nullptr};
std::atomic<InstallPackageReceiver> g_installPackage{nullptr};
}  // namespace

void setCrossSetReceiver(CrossSetReceiver receiver) { g_crossSet.store(receiver); }
void setMoreSetReceiver(MoreSetReceiver receiver) { g_moreSet.store(receiver); }
void setInstallPackageReceiver(InstallPackageReceiver receiver) { g_installPackage.store(receiver); }

void nativeCrossSet(const char* os, const char* imgExt, const char* size, int kind,
                    const char* appId, const char* url, int orientation) {
  // One load into a local makes the null test and the call use the same pointer, even if the
  // setter runs in between.
  if (CrossSetReceiver receiver = g_crossSet.load())
    receiver(os, imgExt, size, kind, appId, url, orientation);
}

int nativeMoreSet(const char* platform, const char* imgType, const char* country,
                  const char* appId, const char* url, int orientation, int suppress) {
  if (MoreSetReceiver receiver = g_moreSet.load())
    receiver(platform, imgType, country, appId, url, orientation, suppress);
  // Receivers return void, so the host gets 0 whether or not one ran.
  return 0;
}

void nativeInstallPackage(const char* package) {
  if (InstallPackageReceiver receiver = g_installPackage.load()) receiver(package);
}
