/*
 * Forwards game events and requests to Java methods that are looked up by name. Each wrapper pairs
 * a method name with its JNI signature and passes its arguments in the signature's order. Calls on
 * the activity class go through one helper, while the other two host classes are addressed
 * directly. Apart from the result counters read from globals, the wrappers keep no state between
 * calls.
 */
#include "bridge/HostCalls.h"

#include <cstdio>

#include "globals/Globals.h"
#include "engine/platform/HostCall.h"

using engine::HostArg;
using engine::hostCall;
using engine::hostCallText;

namespace {

// The signature is a JNI descriptor: "(I)V" takes one int and returns nothing. It is plain text,
// so the compiler cannot check it against args; change both together.
void activity(const char* method, const char* signature, std::initializer_list<HostArg> args = {}) {
  hostCall(kActivityClass, method, signature, args);
}

// Never leave half a UTF-8 character at the end of a cut text.
void trimPartialCharacter(char* text, size_t length) {
  // Steps back over continuation bytes (10xxxxxx) until start - 1 is the last character's lead
  // byte. With length 63 and a three-byte character begun at 61, start stops at 62; two bytes are
  // present where three are needed, so the text ends at 61.
  size_t start = length;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return;
  unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  if (lead < 0x80) return;
  size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length - (start - 1) < need) text[start - 1] = '\0';
}

}  // namespace

void doRecommand() { activity("doRecommand", "()V"); }
void doGameCall(const char* package) { activity("doGameCall", "(Ljava/lang/String;)V", {package}); }
// The host's method name differs from the C++ one here, so renaming the function must leave the
// string alone.
void doMultiPlayLogin() { activity("doGooPlayLogin", "()V"); }
void doMultiPlayLogout() { activity("doGooPlayLogout", "()V"); }
void doMultiQuickStart() { activity("doMultiQuickStart", "()V"); }
void doMultiPlayStart() { activity("doMultiPlayStart", "()V"); }
void doMultiPlayEnd() { activity("doMultiPlayEnd", "()V"); }

void doGridMove(const signed char* message) {
  // The size sent is fixed, so the buffer must hold kMessageSize bytes whatever the message
  // contains.
  if (!message) return;
  activity("doGridMove", "([B)V", {HostArg::bytes(message, kMessageSize)});
}

void doPlayResult(int addmapIndex) {
  // Wins and losses are read at the moment of the call, so the globals must be up to date
  // beforehand.
  activity("doPlayResult", "(III)V", {ex_nPlayer1Win, ex_nPlayer1Lose, addmapIndex});
}

void doSinglePlayResult(int totalStars, int progressIndex) {
  activity("doSinglePlayResult", "(II)V", {totalStars, progressIndex});
}

void doPlayRetry() { activity("doPlayRetry", "()V"); }
void doLeaderboards() { activity("doLeaderboards", "()V"); }
void doAchievement() { activity("doAchievement", "()V"); }
void doSelectPlayers() { activity("doSelectPlayers", "()V"); }
void doInvitationInbox() { activity("doInvitationInbox", "()V"); }
void doFacebookQuenral() { activity("doFacebookQuenral", "()V"); }
void doEtcLink() { activity("doEtcLink", "()V"); }
void doYoutubeQuenral() { activity("doYoutubeQuenral", "()V"); }
void doToastMessage(const char* text) { activity("doToastMessage", "(Ljava/lang/String;)V", {text}); }
void doConnectTimeOut() { activity("doConnectTimeOut", "()V"); }
void doAddmapOpen(int addmapIndex) { activity("doAddmapOpen", "(I)V", {addmapIndex}); }
void doPlayScreen(const char* screenName) {
  activity("doPlayScreen", "(Ljava/lang/String;)V", {screenName});
}

void doGooanalytics(const char* category, const char* action, const char* label) {
  char event[64];
  int length = std::snprintf(event, sizeof event, "%s,%s,%s", category ? category : "",
                             action ? action : "", label ? label : "");
  // snprintf returns the uncut length, so 64 or more means the text was shortened and may end
  // inside a character.
  if (length >= int(sizeof event)) trimPartialCharacter(event, sizeof event - 1);
  activity("doGooanalytics", "(Ljava/lang/String;)V", {event});
}

// On and off share one host method, told apart by the 1 or 0.
void doBannerAdOn() { activity("doBannerAdView", "(I)V", {1}); }
void doBannerAdOff() { activity("doBannerAdView", "(I)V", {0}); }
void doMiddleAdOn() { activity("doMiddleAdView", "(I)V", {1}); }
void doMiddleAdOff() { activity("doMiddleAdView", "(I)V", {0}); }
void doFullAdOn() { activity("doFullAdView", "()V"); }
void doAlladOff() { activity("doAlladOff", "()V"); }

void gdpr_openUrl(const char* url) {
  hostCall(kGdprClass, "gdpr_openUrl", "(Ljava/lang/String;)V", {url});
}
std::string gdpr_getDeviceCountry() {
  return hostCallText(kGdprClass, "gdpr_getCountry", "()Ljava/lang/String;");
}

void cross_goMarketApp(int kind, const char* package) {
  hostCall(kCrossClass, "cross_goMarketApp", "(ILjava/lang/String;)V", {kind, package});
}
std::string cross_getDeviceCountry() {
  return hostCallText(kCrossClass, "cross_getCountry", "()Ljava/lang/String;");
}
std::string cross_getDeviceLanguage() {
  return hostCallText(kCrossClass, "cross_getLanguage", "()Ljava/lang/String;");
}
void cross_sendAnalytics(const char* name, const char* json) {
  hostCall(kCrossClass, "cross_sendAnalytics", "(Ljava/lang/String;Ljava/lang/String;)V",
           {name, json});
}
