package com.quenral.tessalin;

import com.quenral.test.Calls;

/** Stands in for the application's activity: records each host call, declares the callbacks. */
public final class TessalinActivity {
  private TessalinActivity() {}

  public static void load(String path) { System.load(path); }

  public static void doRecommand() { Calls.add("doRecommand"); }
  public static void doGameCall(String pkg) { Calls.add("doGameCall", pkg); }
  public static void doGooPlayLogin() { Calls.add("doGooPlayLogin"); }
  public static void doGooPlayLogout() { Calls.add("doGooPlayLogout"); }
  public static void doMultiQuickStart() { Calls.add("doMultiQuickStart"); }
  public static void doMultiPlayStart() { Calls.add("doMultiPlayStart"); }
  public static void doMultiPlayEnd() { Calls.add("doMultiPlayEnd"); }
  public static void doGridMove(byte[] message) { Calls.add("doGridMove", message); }
  public static void doPlayResult(int win, int lose, int addmap) { Calls.add("doPlayResult", win, lose, addmap); }
  public static void doSinglePlayResult(int stars, int index) { Calls.add("doSinglePlayResult", stars, index); }
  public static void doPlayRetry() { Calls.add("doPlayRetry"); }
  public static void doLeaderboards() { Calls.add("doLeaderboards"); }
  public static void doAchievement() { Calls.add("doAchievement"); }
  public static void doSelectPlayers() { Calls.add("doSelectPlayers"); }
  public static void doInvitationInbox() { Calls.add("doInvitationInbox"); }
  public static void doFacebookQuenral() { Calls.add("doFacebookQuenral"); }
  public static void doEtcLink() { Calls.add("doEtcLink"); }
  public static void doYoutubeQuenral() { Calls.add("doYoutubeQuenral"); }
  public static void doToastMessage(String text) { Calls.add("doToastMessage", text); }
  public static void doConnectTimeOut() { Calls.add("doConnectTimeOut"); }
  public static void doAddmapOpen(int index) { Calls.add("doAddmapOpen", index); }
  public static void doPlayScreen(String name) { Calls.add("doPlayScreen", name); }
  public static void doGooanalytics(String event) { Calls.add("doGooanalytics", event); }
  public static void doBannerAdView(int on) { Calls.add("doBannerAdView", on); }
  public static void doMiddleAdView(int on) { Calls.add("doMiddleAdView", on); }
  public static void doFullAdView() { Calls.add("doFullAdView"); }
  public static void doAlladOff() { Calls.add("doAlladOff"); }

  /** Not a host method: lets a test see that a throwing host leaves no exception behind. */
  public static void throwing() { throw new IllegalStateException("host failed"); }

  public static native void setCountryLang(byte[] country, byte[] language);
  public static native void setGooPlayCloudData(int win, int lose);
  public static native void setGooPlayMessage(byte[] message);
  public static native void setGooPlayOppName(byte[] name);
  public static native void setGooPlayOppScore(byte[] country, int win, int lose, int stage0, int stage1, int stage2);
  public static native void setGooPlayReStart(int stage0, int stage1, int stage2);

  /** A host thread sending `count` messages: kind 'm', then the sequence number big-endian. */
  public static Thread startSender(final int count) {
    Thread sender = new Thread(() -> {
      for (int i = 0; i < count; ++i) {
        byte[] message = new byte[52];
        message[0] = 'm';
        message[1] = (byte) (i >>> 24);
        message[2] = (byte) (i >>> 16);
        message[3] = (byte) (i >>> 8);
        message[4] = (byte) i;
        setGooPlayMessage(message);
      }
    });
    sender.start();
    return sender;
  }
}
