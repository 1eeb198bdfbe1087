// The promotion classes' native callbacks, converted to plain texts (null stays null). The
// cross-promotion and more-games managers plug their receivers in; until one is set, a call
// is dropped, as a host call to a missing method would be.
#pragma once

using CrossSetReceiver = void (*)(const char* os, const char* imgExt, const char* size, int kind,
                                  const char* appId, const char* url, int orientation);
using MoreSetReceiver = void (*)(const char* platform, const char* imgType, const char* country,
                                 const char* appId, const char* url, int orientation,
                                 int suppress);
using InstallPackageReceiver = void (*)(const char* package);

void setCrossSetReceiver(CrossSetReceiver receiver);
void setMoreSetReceiver(MoreSetReceiver receiver);
void setInstallPackageReceiver(InstallPackageReceiver receiver);

// Called by the entry points, on the host's thread.
void nativeCrossSet(const char* os, const char* imgExt, const char* size, int kind,
                    const char* appId, const char* url, int orientation);
int nativeMoreSet(const char* platform, const char* imgType, const char* country,
                  const char* appId, const char* url, int orientation, int suppress);
void nativeInstallPackage(const char* package);
