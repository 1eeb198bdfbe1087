// Every bridge call with the host method and arguments it must produce, written the way both
// test hosts record a call: "method arg arg ...", byte arrays in hex.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "globals/Globals.h"
#include "bridge/HostCalls.h"

// One row of the table. `call` goes through the public bridge function, and `expected` leaves out
// the "host " that the desktop host's trace line starts with, so a test comparing traces has to
// add it. `name` labels a failure.
struct BridgeCallCase {
  const char* name;
  std::function<void()> call;
  std::string expected;
};

// The buffer is static, so the pointer stays valid after the return, and every call refills it
// with the same values. The cast keeps the low eight bits: index 0 gives 6d, index 4 gives 81,
// index 30 wraps from 259 to 03. Bytes from 80 up are negative as signed char, so the row also
// covers sign handling.
inline const signed char* sampleGridMove() {
  static signed char message[kMessageSize];
  for (int i = 0; i < kMessageSize; ++i) message[i] = static_cast<signed char>(i * 5 + 0x6d);
  return message;
}

inline std::string sampleGridMoveHex() {
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  const signed char* m = sampleGridMove();
  for (int i = 0; i < kMessageSize; ++i) {
    // Without the unsigned step a negative byte would index before kHex: 81 is -127 as signed
    // char, and -127 >> 4 is -8. Unsigned, it splits into 8 and 1.
    unsigned char b = static_cast<unsigned char>(m[i]);
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

// doPlayResult sends the player's own record first: the cases expect 7 wins and 3 losses.
inline void setSampleRecord() {
  // These are globals and keep their values after the call; BridgeTest::SetUp zeroes them again
  // for the next test.
  ex_nPlayer1Win = 7;
  ex_nPlayer1Lose = 3;
}

// Builds a fresh table on each call. The expected strings are made at once, but no bridge function
// runs until a test invokes `call`, so a test can pick its backend first. The host method is not
// always named like the bridge function: doMultiPlayLogin expects doGooPlayLogin, and each banner
// or middle ad pair shares one method with 1 for on and 0 for off.
inline std::vector<BridgeCallCase> bridgeCallCases() {
  return {
      {"doRecommand", [] { doRecommand(); }, "doRecommand"},
      {"doGameCall", [] { doGameCall("com.quenral.tessalin"); }, "doGameCall com.quenral.tessalin"},
      {"doMultiPlayLogin", [] { doMultiPlayLogin(); }, "doGooPlayLogin"},
      {"doMultiPlayLogout", [] { doMultiPlayLogout(); }, "doGooPlayLogout"},
      {"doMultiQuickStart", [] { doMultiQuickStart(); }, "doMultiQuickStart"},
      {"doMultiPlayStart", [] { doMultiPlayStart(); }, "doMultiPlayStart"},
      {"doMultiPlayEnd", [] { doMultiPlayEnd(); }, "doMultiPlayEnd"},
      {"doGridMove", [] { doGridMove(sampleGridMove()); }, "doGridMove " + sampleGridMoveHex()},
      {"doPlayResult", [] { setSampleRecord(); doPlayResult(12); }, "doPlayResult 7 3 12"},
      {"doSinglePlayResult", [] { doSinglePlayResult(300, 451); }, "doSinglePlayResult 300 451"},
      {"doPlayRetry", [] { doPlayRetry(); }, "doPlayRetry"},
      {"doLeaderboards", [] { doLeaderboards(); }, "doLeaderboards"},
      {"doAchievement", [] { doAchievement(); }, "doAchievement"},
      {"doSelectPlayers", [] { doSelectPlayers(); }, "doSelectPlayers"},
      {"doInvitationInbox", [] { doInvitationInbox(); }, "doInvitationInbox"},
      {"doFacebookQuenral", [] { doFacebookQuenral(); }, "doFacebookQuenral"},
      {"doEtcLink", [] { doEtcLink(); }, "doEtcLink"},
      {"doYoutubeQuenral", [] { doYoutubeQuenral(); }, "doYoutubeQuenral"},
      {"doToastMessage", [] { doToastMessage("Network is unstable."); },
       "doToastMessage Network is unstable."},
      {"doConnectTimeOut", [] { doConnectTimeOut(); }, "doConnectTimeOut"},
      {"doAddmapOpen", [] { doAddmapOpen(449); }, "doAddmapOpen 449"},
      {"doPlayScreen", [] { doPlayScreen("masterplay"); }, "doPlayScreen masterplay"},
      {"doGooanalytics", [] { doGooanalytics("MAINMENU", "NOTI_CROSS", "SHOW"); },
       "doGooanalytics MAINMENU,NOTI_CROSS,SHOW"},
      {"doBannerAdOn", [] { doBannerAdOn(); }, "doBannerAdView 1"},
      {"doBannerAdOff", [] { doBannerAdOff(); }, "doBannerAdView 0"},
      {"doMiddleAdOn", [] { doMiddleAdOn(); }, "doMiddleAdView 1"},
      {"doMiddleAdOff", [] { doMiddleAdOff(); }, "doMiddleAdView 0"},
      {"doFullAdOn", [] { doFullAdOn(); }, "doFullAdView"},
      {"doAlladOff", [] { doAlladOff(); }, "doAlladOff"},
      {"gdpr_openUrl", [] { gdpr_openUrl("https://consent.example/GdprServer/aosdesc.html"); },
       "gdpr_openUrl https://consent.example/GdprServer/aosdesc.html"},
      {"gdpr_getDeviceCountry", [] { gdpr_getDeviceCountry(); }, "gdpr_getCountry"},
      {"cross_goMarketApp", [] { cross_goMarketApp(4, "com.quenral.other"); },
       "cross_goMarketApp 4 com.quenral.other"},
      {"cross_getDeviceCountry", [] { cross_getDeviceCountry(); }, "cross_getCountry"},
      {"cross_getDeviceLanguage", [] { cross_getDeviceLanguage(); }, "cross_getLanguage"},
      {"cross_sendAnalytics",
       [] { cross_sendAnalytics("show_noti_cross", R"({"params":[{"key":"cross_show"}]})"); },
       R"(cross_sendAnalytics show_noti_cross {"params":[{"key":"cross_show"}]})"},
  };
}
