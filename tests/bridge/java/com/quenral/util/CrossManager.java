package com.quenral.util;

import com.quenral.test.Calls;

/** Stands in for the cross-promotion support class. */
public final class CrossManager {
  private CrossManager() {}

  public static void cross_goMarketApp(int kind, String pkg) { Calls.add("cross_goMarketApp", kind, pkg); }

  public static String cross_getCountry() {
    Calls.add("cross_getCountry");
    return Calls.answer("cross_getCountry");
  }

  public static String cross_getLanguage() {
    Calls.add("cross_getLanguage");
    return Calls.answer("cross_getLanguage");
  }

  public static void cross_sendAnalytics(String name, String json) { Calls.add("cross_sendAnalytics", name, json); }

  public static native void NativeCrossSet(String os, String imgExt, String size, int kind, String appId, String url, int orientation);
}
