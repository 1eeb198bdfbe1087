package com.quenral.util;

/** Stands in for the more-games support class: only its callbacks. */
public final class MoreManager {
  private MoreManager() {}

  public static native int NativeMoreSet(String platform, String imgType, String country, String appId, String url, int orientation, int suppress);
  public static native void NativeInstallPackage(String pkg);
}
