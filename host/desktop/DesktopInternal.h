// Shared by the files of the desktop host.
#pragma once

#include <functional>
#include <string>

#include "host/desktop/DesktopHost.h"

namespace hostdesktop {

struct DesktopState {
  Options options;
  std::string opener;  // full path of the link opener, "" when there is none
  std::string country, language;
};
DesktopState& state();

// Full path of an executable found on PATH, or "".
std::string findOnPath(const char* program);
// "KR" -> "kr"; "zh-TW" -> "zh_TW".
std::string normaliseCountry(const std::string& country);
std::string normaliseLanguage(const std::string& language);
// The text with malformed UTF-8 replaced by U+FFFD (JSON files must stay valid).
std::string validUtf8(const char* text);

// Runs fn after `seconds` of game time (the engine's clock, so headless runs stay exact).
void runLater(float seconds, std::function<void()> fn);
void cancelLater();
// Reports the promotion settings through the native setters, as the phone's host does at start.
void reportPromotionSettings(const Options& options, const std::string& country);
void clearToast();
// Starts the browser on a web address; false when there is none to start (headless, no
// opener, not a web address, the start failed).
bool launchLink(const std::string& url);
// RANKING and the leaderboards: the match server's page, or a toast saying why there is none.
void openRankings();

}  // namespace hostdesktop
