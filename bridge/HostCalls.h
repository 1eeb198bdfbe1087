// Calls into the phone's Java host: one free function per host method. None of them waits for
// an answer; a method the host does not offer is skipped without a word.
#pragma once

#include <string>

// Host classes, by the paths the lookup uses.
inline constexpr char kActivityClass[] = "com/quenral/tessalin/TessalinActivity";
inline constexpr char kGdprClass[] = "com/quenral/util/GdprManager";
inline constexpr char kCrossClass[] = "com/quenral/util/CrossManager";

// com/quenral/tessalin/TessalinActivity
void doRecommand();
void doGameCall(const char* package);
void doMultiPlayLogin();
void doMultiPlayLogout();
void doMultiQuickStart();
void doMultiPlayStart();
void doMultiPlayEnd();
void doGridMove(const signed char* message);  // exactly 52 bytes
void doPlayResult(int addmapIndex);            // sends own wins, own losses, then the index
void doSinglePlayResult(int totalStars, int progressIndex);
void doPlayRetry();
void doLeaderboards();
void doAchievement();
void doSelectPlayers();
void doInvitationInbox();
void doFacebookQuenral();
void doEtcLink();
void doYoutubeQuenral();
void doToastMessage(const char* text);
void doConnectTimeOut();
void doAddmapOpen(int addmapIndex);
void doPlayScreen(const char* screenName);
// One text "category,action,label", cut to 63 bytes.
void doGooanalytics(const char* category, const char* action, const char* label);
void doBannerAdOn();
void doBannerAdOff();
void doMiddleAdOn();
void doMiddleAdOff();
void doFullAdOn();
void doAlladOff();

// com/quenral/util/GdprManager
void gdpr_openUrl(const char* url);
std::string gdpr_getDeviceCountry();  // empty when the host cannot be asked

// com/quenral/util/CrossManager
void cross_goMarketApp(int kind, const char* package);
std::string cross_getDeviceCountry();
std::string cross_getDeviceLanguage();
void cross_sendAnalytics(const char* name, const char* json);
