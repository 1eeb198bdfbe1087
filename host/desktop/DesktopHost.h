// The desktop stand-in for the phone's Java host: it answers the same class paths, method
// names and signatures with C++ functions, so a desktop run goes through exactly the calls the
// phone build makes. Every host method prints its "host METHOD ARGS..." trace line.
#pragma once

#include <string>
#include <vector>

namespace hostdesktop {

struct Options {
  std::string dataDir;      // writable directory; the analytics file goes here ("" for none)
  bool headless = false;    // never start a browser
  std::string country;      // device country; "" takes it from the locale
  std::string lang;         // device language code ("ko", "zh_TW"); "" takes it from the locale
  // Program that opens links when not headless; "" looks for xdg-open on PATH.
  std::string linkOpener;
  // The built-in opponent: seconds per drawn cell (0: it follows the player's pace) and the
  // seed of its choices (-1: from the time).
  float opponentPace = 0;
  long long seed = -1;
  // The network match service instead of the built-in opponent (when matchServer is set):
  // "ws://HOST:PORT" or "wss://HOST:PORT", the name to sign in with, whom doSelectPlayers
  // challenges, and the certificate authorities a wss:// server is checked against ("" : the
  // system's).
  std::string matchServer;
  std::string playerName;
  std::string challengeName;
  std::string matchCa;
  // Promotion sources, fed through the phone's native setters at install (none when empty).
  std::string moreList;             // the more-games list address
  std::string crossList;            // a promotion list address (kind 0)
  std::string crossService;         // the notification service's base address (kind 1)
  std::vector<std::string> installed;  // the maker's applications reported as installed
};

// Registers every host method and reports country and language to the game, as the phone's
// host does before start-up. Call once, before the first scene.
void install(const Options& options);
// Removes the host methods (tests).
void uninstall();

// What the host reports as the device's country and language after install().
const std::string& deviceCountry();
const std::string& deviceLanguage();

// Country and language from a locale name such as "ko_KR.UTF-8" (C and POSIX count as
// English without a country). The country comes out lower case.
struct LocaleCodes {
  std::string country, language;
};
LocaleCodes codesFromLocale(const char* locale);
// The locale of the environment: LC_ALL, then LC_MESSAGES, then LANG.
LocaleCodes codesFromEnvironment();

// A short notice in the band along the top edge for about two seconds, with its "toast" trace
// line. It covers no control and lets every touch through to the screen under it.
void showToast(const std::string& text);
// Opens an http(s) address in the system browser, or shows it in a toast when that is not
// possible (headless, no opener). Other schemes are refused and only shown; an address without
// a scheme and host (a bare path: the game had no server to put before it) is not available.
void openLink(const std::string& url);
// The rankings page of the match server given by --match-server ("ws://HOST:PORT" gives
// "http://HOST:PORT/rankings", wss gives https), or "" for none.
std::string rankingsUrl(const std::string& matchServer);

// What the host says to the calls it cannot serve on the desktop.
inline constexpr char kPageNotAvailable[] = "This page is not available";
inline constexpr char kNoAchievements[] =
    "Achievements live in the phone's game services; the desktop has none";
inline constexpr char kRankingsNeedServer[] = "Rankings need a match server (--match-server)";
inline constexpr char kFriendsNeedServer[] = "Friends need a match server (--match-server)";
inline constexpr char kSignedInBuiltIn[] = "Signed in to the built-in opponent";

// The asset folder of an installed game, PREFIX/share/tessalin beside PREFIX/bin, or "" when
// there is none (the game runs from its build tree and keeps the build's asset folders).
std::string installedAssetDir();
// The same for a given path of the executable.
std::string assetDirBeside(const std::string& executable);

// The file analytics events are appended to, one JSON object per line.
std::string analyticsPath();

}  // namespace hostdesktop
