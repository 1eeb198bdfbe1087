package com.quenral.util;

import com.quenral.test.Calls;

/** Stands in for the consent support class. */
public final class GdprManager {
  private GdprManager() {}

  public static void gdpr_openUrl(String url) { Calls.add("gdpr_openUrl", url); }

  public static String gdpr_getCountry() {
    Calls.add("gdpr_getCountry");
    return Calls.answer("gdpr_getCountry");
  }
}
