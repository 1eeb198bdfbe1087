/*
 * Answers the game's host calls on a desktop. install() settles the options, country and language
 * in the shared DesktopState, picks a match service and registers a handler per class path, method
 * and signature; each call is traced before its handler runs. Versus calls go on to the match
 * service, while the others open links, show toasts, append analytics, return locale codes or do
 * nothing beyond the trace. uninstall() takes the registrations back, and install() runs it first,
 * so installing again starts clean.
 */
#include "host/desktop/DesktopHost.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "bridge/HostCalls.h"
#include "bridge/MessageQueue.h"
#include "bridge/NativeSetters.h"
#include "engine/core/Trace.h"
#include "engine/platform/HostCall.h"
#include "host/desktop/DesktopInternal.h"
#include "host/desktop/MatchService.h"

using engine::HostArg;

namespace hostdesktop {
namespace {

// Where the phone's host would send the player. Invented for the desktop: only the kind of
// page matters here.
const char kStorePage[] = "https://play.google.com/store/apps/details?id=";
const char kRecommendPage[] = "https://play.google.com/store/apps/developer?id=Quenral";
const char kSocialPage[] = "https://www.facebook.com/quenral";
const char kVideoChannel[] = "https://www.youtube.com/@quenral";
const char kOwnPackage[] = "com.quenral.tessalin";

using Handler = std::function<std::string(const HostArg* args, int count)>;

struct Offered {
  const char* classPath;
  const char* method;
  const char* signature;
};
// Remembers what was registered so that uninstall() removes exactly these entries. The strings are
// held as bare pointers and must outlive the list, as string literals do.
std::vector<Offered> g_offered;

std::string describe(const HostArg& arg) {
  static const char kHex[] = "0123456789abcdef";
  switch (arg.kind) {
    case HostArg::Kind::Int:
      return std::to_string(arg.number);
    case HostArg::Kind::Text:
      return arg.text;
    // Each byte gives two lowercase digits, high half first: 0x2f prints as 2f, and a 52-byte move
    // message takes 104 characters in the trace.
    case HostArg::Kind::Bytes: {
      std::string hex;
      for (int i = 0; i < arg.size; ++i) {
        hex += kHex[arg.data[i] >> 4];
        hex += kHex[arg.data[i] & 15];
      }
      return hex;
    }
  }
  return std::string();
}

void offer(const char* classPath, const char* method, const char* signature, Handler handler) {
  // Copied into a string because the lambda below keeps it for as long as the registration lasts.
  std::string name = method;
  engine::hostRegistry().add(classPath, method, signature,
                             [name, handler](const HostArg* args, int count) {
                               std::string line = "host " + name;
                               for (int i = 0; i < count; ++i) line += " " + describe(args[i]);
                               // The line goes in as an argument, not as the format, since text
                               // from the game may contain percent signs.
                               engine::trace("%s", line.c_str());
                               // An empty handler is allowed: the call is still traced and returns
                               // an empty string.
                               return handler ? handler(args, count) : std::string();
                             });
  g_offered.push_back(Offered{classPath, method, signature});
}

void activity(const char* method, const char* signature, Handler handler = nullptr) {
  offer(kActivityClass, method, signature, std::move(handler));
}

// Package names are letters, digits, '_' and '.': anything else (the more-games list comes
// from the network) never becomes part of an address.
bool isPackageName(const char* text) {
  // An empty name has to be refused here, because the loop below would run zero times and accept
  // it.
  if (!text || !*text) return false;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    // Plain ranges keep the test independent of the locale, and bytes above 127 fail whether char
    // is signed or not. "com.example.app&x=1" is refused at the '&', so a name cannot add
    // parameters to the store address.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

void openStorePage(const char* package) {
  if (isPackageName(package)) openLink(std::string(kStorePage) + package);
}

// Takes the event by value, so the time is added to a copy and not to the caller's object. With no
// data directory the path is empty and nothing is written.
void appendAnalytics(Json::Value event) {
  std::string path = analyticsPath();
  if (path.empty()) return;
  event["time"] = Json::Int64(std::time(nullptr));
  Json::StreamWriterBuilder builder;
  // Without indentation the writer puts the whole object on one line, which keeps the file at one
  // event per line.
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  std::string line = Json::writeString(builder, event);
  // Opened for appending and closed again for each event, so no file stays open between calls. If
  // the open fails, the event is dropped and the game goes on.
  if (std::FILE* file = std::fopen(path.c_str(), "ab")) {
    std::fputs(line.c_str(), file);
    std::fputc('\n', file);
    std::fclose(file);
  }
}

// A host method whose whole effect is a call on the match service (when there is one).
Handler matchCall(void (*call)(MatchService&)) {
  // The service is looked up when the call arrives, not at registration, so a service set later is
  // the one that gets it.
  return [call](const HostArg*, int) {
    if (MatchService* m = matchService()) call(*m);
    return std::string();
  };
}

// Runs before the service is asked for a race, so the game has the stored wins and losses ahead of
// any answer.
void reportPlayerRecord() {
  const PlayerRecord record = loadPlayerRecord();
  setMultiPlayMyScore(record.wins, record.losses);
}

void registerActivity() {
  activity("doRecommand", "()V", [](const HostArg*, int) {
    openLink(kRecommendPage);
    return std::string();
  });
  activity("doGameCall", "(Ljava/lang/String;)V", [](const HostArg* a, int) {
    openStorePage(a[0].text);
    return std::string();
  });
  // Versus play goes to the match service; the host itself keeps the player's record.
  activity("doGooPlayLogin", "()V", matchCall([](MatchService& m) { m.signIn(); }));
  activity("doGooPlayLogout", "()V", matchCall([](MatchService& m) { m.signOut(); }));
  activity("doMultiQuickStart", "()V", matchCall([](MatchService& m) {
             reportPlayerRecord();
             m.quickMatch();
           }));
  activity("doMultiPlayStart", "()V", matchCall([](MatchService& m) {
             reportPlayerRecord();
             m.rematch();
           }));
  activity("doMultiPlayEnd", "()V", matchCall([](MatchService& m) { m.leave(); }));
  activity("doGridMove", "([B)V", [](const HostArg* a, int) {
    // Exactly one 52-byte message or nothing.
    if (MatchService* m = matchService())
      if (a[0].kind == HostArg::Kind::Bytes && a[0].size == kMessageSize) m->sendProgress(a[0].data);
    return std::string();
  });
  // Wins and losses are running totals, not the outcome of one race. They replace the stored
  // record even when there is no service; the built-in opponent compares them with the totals it
  // last saw, so losses going from 3 to 4 give it one win.
  activity("doPlayResult", "(III)V", [](const HostArg* a, int) {
    PlayerRecord record;
    record.wins = int(a[0].number);
    record.losses = int(a[1].number);
    savePlayerRecord(record);
    if (MatchService* m = matchService()) m->reportResult(record.wins, record.losses, int(a[2].number));
    return std::string();
  });
  activity("doSinglePlayResult", "(II)V");
  activity("doPlayRetry", "()V", matchCall([](MatchService& m) {
             reportPlayerRecord();
             m.forfeitRestart();
           }));
  // The phone opens its game services here; the desktop's rankings are the match server's.
  activity("doLeaderboards", "()V", [](const HostArg*, int) {
    openRankings();
    return std::string();
  });
  activity("doAchievement", "()V", [](const HostArg*, int) {
    showToast(kNoAchievements);
    return std::string();
  });
  activity("doSelectPlayers", "()V", matchCall([](MatchService& m) {
             reportPlayerRecord();
             m.challenge();
           }));
  activity("doInvitationInbox", "()V", matchCall([](MatchService& m) {
             reportPlayerRecord();
             m.inbox();
           }));
  activity("doFacebookQuenral", "()V", [](const HostArg*, int) {
    openLink(kSocialPage);
    return std::string();
  });
  activity("doEtcLink", "()V", [](const HostArg*, int) {
    openLink(std::string(kStorePage) + kOwnPackage);
    return std::string();
  });
  activity("doYoutubeQuenral", "()V", [](const HostArg*, int) {
    openLink(kVideoChannel);
    return std::string();
  });
  activity("doToastMessage", "(Ljava/lang/String;)V", [](const HostArg* a, int) {
    showToast(a[0].text);
    return std::string();
  });
  // The built-in opponent answers with a disconnect message half a second later, not inside this
  // call.
  activity("doConnectTimeOut", "()V", matchCall([](MatchService& m) { m.connectTimeOut(); }));
  activity("doAddmapOpen", "(I)V");
  activity("doPlayScreen", "(Ljava/lang/String;)V");
  activity("doGooanalytics", "(Ljava/lang/String;)V", [](const HostArg* a, int) {
    Json::Value event;
    event["method"] = "doGooanalytics";
    event["event"] = validUtf8(a[0].text);
    appendAnalytics(event);
    return std::string();
  });
  // Advertising shows nothing on the desktop; the trace line is the whole effect.
  activity("doBannerAdView", "(I)V");
  activity("doMiddleAdView", "(I)V");
  activity("doFullAdView", "()V");
  activity("doAlladOff", "()V");
}

void registerGdpr() {
  offer(kGdprClass, "gdpr_openUrl", "(Ljava/lang/String;)V", [](const HostArg* a, int) {
    openLink(a[0].text);
    return std::string();
  });
  offer(kGdprClass, "gdpr_getCountry", "()Ljava/lang/String;",
        [](const HostArg*, int) { return state().country; });
}

void registerCross() {
  // The package name is the second argument; the leading integer is not used here.
  offer(kCrossClass, "cross_goMarketApp", "(ILjava/lang/String;)V", [](const HostArg* a, int) {
    openStorePage(a[1].text);
    return std::string();
  });
  offer(kCrossClass, "cross_getCountry", "()Ljava/lang/String;",
        [](const HostArg*, int) { return state().country; });
  offer(kCrossClass, "cross_getLanguage", "()Ljava/lang/String;",
        [](const HostArg*, int) { return state().language; });
  offer(kCrossClass, "cross_sendAnalytics", "(Ljava/lang/String;Ljava/lang/String;)V",
        [](const HostArg* a, int) {
          Json::Value event;
          event["method"] = "cross_sendAnalytics";
          event["name"] = validUtf8(a[0].text);
          // The parameters are JSON already; kept as a value when they parse, else as text.
          std::string params = validUtf8(a[1].text);
          // An argument such as {"level":3} is stored as an object, while level=3 does not parse
          // and stays a string.
          Json::Value parsed;
          Json::CharReaderBuilder reader;
          std::string errors;
          std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
          if (parser->parse(params.data(), params.data() + params.size(), &parsed, &errors))
            event["params"] = parsed;
          else
            event["params"] = params;
          appendAnalytics(event);
          return std::string();
        });
}

}  // namespace

// Built on first use and not reset by uninstall(), so the country and language still answer
// afterwards with their last values.
DesktopState& state() {
  static DesktopState s;
  return s;
}

void install(const Options& options) {
  // Clears an earlier install first; otherwise its entries would be listed twice and its service
  // and delayed steps would run on.
  uninstall();
  DesktopState& s = state();
  s.options = options;
  // analyticsPath() simply joins the directory and the file name, so "data" must become "data/".
  // An empty directory stays empty, which is what turns the analytics file off.
  if (!s.options.dataDir.empty() && s.options.dataDir.back() != '/') s.options.dataDir += '/';
  s.opener = s.options.linkOpener.empty() ? findOnPath("xdg-open") : s.options.linkOpener;

  // Country and language are settled separately: an option given for one still leaves the other to
  // the environment.
  LocaleCodes locale = codesFromEnvironment();
  s.country = options.country.empty() ? locale.country : normaliseCountry(options.country);
  s.language = options.lang.empty() ? locale.language : normaliseLanguage(options.lang);

  NetworkSettings network;
  // The network service needs an address that is present and parses; in every other case the
  // player gets the built-in opponent.
  if (!options.matchServer.empty() &&
      parseMatchServerUrl(options.matchServer, network.host, network.port, &network.secure)) {
    network.caFile = options.matchCa;
    network.playerName = options.playerName.empty() ? "Player" : options.playerName;
    network.country = s.country;
    network.challengeName = options.challengeName;
    setMatchService(makeNetworkMatchService(network));
  } else {
    OpponentSettings opponent;
    opponent.pace = options.opponentPace;
    // Zero is a valid seed and repeats its race; a negative value means none was given, and the
    // clock supplies one.
    opponent.seed = options.seed >= 0 ? uint64_t(options.seed) : uint64_t(std::time(nullptr));
    setMatchService(makeBuiltInOpponent(opponent));
  }

  registerActivity();
  registerGdpr();
  registerCross();

  // The phone's host reports these before the game starts; so does this one.
  setCountryLang(s.country.data(), int(s.country.size()), s.language.data(),
                 int(s.language.size()));
  reportPromotionSettings(s.options, s.country);
}

void uninstall() {
  for (const Offered& o : g_offered) engine::hostRegistry().remove(o.classPath, o.method, o.signature);
  g_offered.clear();
  // Comes before the service is destroyed, because the built-in opponent's delayed steps hold a
  // pointer to it.
  cancelLater();
  setMatchService(nullptr);
  clearToast();
}

// Refers to the shared state itself, so a reference kept by a caller shows the new value after
// another install().
const std::string& deviceCountry() { return state().country; }
const std::string& deviceLanguage() { return state().language; }

std::string analyticsPath() {
  const std::string& dir = state().options.dataDir;
  return dir.empty() ? std::string() : dir + "analytics.jsonl";
}

}  // namespace hostdesktop
