/*
 * Runs bridge calls against the installed desktop host and checks what comes out: trace lines,
 * toasts on an offscreen view, messages in the queue, files in a temporary directory and link
 * openers started as processes. The fixture sets the view before it installs the host, and a test
 * that changes `options` has to install again for the change to count. Toast and match timing
 * advances through the driver, while openers run on their own and are polled in real time. The
 * locale and rankings address tests call plain functions and need no fixture.
 */
#include <json/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "BridgeCallTable.h"
#include "BridgeFixture.h"
#include "bridge/Language.h"
#include "bridge/NativeSetters.h"
#include "engine/platform/Director.h"
#include "engine/platform/Driver.h"
#include "engine/platform/View.h"
#include "engine/scene/Label.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/MatchService.h"

namespace {

// A file that does not exist yet reads as an empty string, which the polling loops below rely on
// while an opener has not written its record.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A final newline adds no empty entry, so three terminated records give exactly three lines.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class DesktopHostTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    engine::View::setBackendKind(engine::BackendKind::Offscreen);
    std::unique_ptr<engine::View> view = engine::View::create("bridge test");
    view->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::ExactFit);
    engine::Director::getInstance()->setView(std::move(view));
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tessalin-host-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    options.dataDir = dir;
    options.headless = true;
    options.country = "KR";
    options.lang = "en";
    hostdesktop::install(options);
    // Drops what the setup itself traced, so a test sees only lines from its own calls.
    lines.clear();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the host goes before the director state and the view it was
    // installed over. The base comes last because its trace sink writes into this fixture's
    // `lines`.
    hostdesktop::uninstall();
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setView(nullptr);
    std::string command = "rm -rf '" + dir + "'";
    (void)std::system(command.c_str());
    BridgeTest::TearDown();
  }

  // Compares whole lines, so extra text before or after the expected words counts as a miss.
  bool traced(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  int toastCount() const {
    int n = 0;
    // rfind from position 0 matches only at the start of the line, so "host doToastMessage ..." is
    // not counted as a toast.
    for (const std::string& l : lines) n += l.rfind("toast ", 0) == 0;
    return n;
  }
  // Pixels of the frame that are not the black background, in the band where toasts sit.
  int litPixelsInToastBand() {
    engine::Director* director = engine::Director::getInstance();
    // The frame buffer holds the last drawn frame; drawing first makes it show the overlay as it
    // is now.
    director->drawScene();
    const engine::Image& frame = director->frameBuffer();
    int lit = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < frame.width; ++x) {
        engine::Color4B c = frame.colorAt(x, y);
        lit += c.r || c.g || c.b;
      }
    return lit;
  }
  // The label of the toast on screen, or nullptr.
  engine::Label* toastLabel() {
    // Looks exactly two levels down, at the children of each box in the overlay. A label nested
    // deeper would not be found.
    for (engine::Node* box : engine::Director::getInstance()->getOverlay()->getChildren())
      for (engine::Node* child : box->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child)) return label;
    return nullptr;
  }

  std::string dir;
  // Kept as a member so that a test can change single settings and install again with the rest
  // unchanged.
  hostdesktop::Options options;
  engine::Driver driver;
};

TEST_F(DesktopHostTest, EveryBridgeCallPrintsItsHostLine) {
  for (const BridgeCallCase& c : bridgeCallCases()) {
    lines.clear();
    c.call();
    // Must be an ASSERT, since lines[0] on an empty vector is undefined. Only the first line is
    // compared: a call may trace more after it, such as a toast, but the host line has to come
    // first.
    ASSERT_FALSE(lines.empty()) << c.name << " reached no host method";
    EXPECT_EQ(lines[0], "host " + c.expected) << c.name;
  }
}

TEST_F(DesktopHostTest, CountryAndLanguageReachTheGameBeforeLaunch) {
  EXPECT_STREQ(ex_szPlayer1Flag, "kr");
  EXPECT_EQ(ex_cLanguage, kLangEnglish);
  EXPECT_EQ(gdpr_getDeviceCountry(), "kr");
  EXPECT_EQ(cross_getDeviceCountry(), "kr");
  EXPECT_EQ(cross_getDeviceLanguage(), "en");

  // An empty country falls back to the locale while the given language still wins: with de_AT and
  // "zh-TW" the flag is "at" and the language zh_TW. Emptying the language too, further down,
  // makes it de_AT.
  options.country = "";
  options.lang = "zh-TW";
  const char* saved = std::getenv("LC_ALL");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  std::string savedValue = saved ? saved : "";
  setenv("LC_ALL", "de_AT.UTF-8", 1);
  hostdesktop::install(options);
  EXPECT_STREQ(ex_szPlayer1Flag, "at");  // from the locale
  EXPECT_EQ(ex_cLanguage, kLangChineseTraditional);
  EXPECT_EQ(hostdesktop::deviceLanguage(), "zh_TW");

  options.lang = "";
  hostdesktop::install(options);
  EXPECT_EQ(ex_cLanguage, kLangGerman);
  EXPECT_EQ(hostdesktop::deviceLanguage(), "de_AT");
  // The environment belongs to the whole process, so later tests would see the change. A variable
  // that was absent is unset, because an empty value is not the same as none.
  if (saved) setenv("LC_ALL", savedValue.c_str(), 1);
  else unsetenv("LC_ALL");
}

TEST(DesktopLocale, CodesComeFromTheLocaleName) {
  struct Case {
    const char* locale;
    const char* country;
    const char* language;
  };
  // Anything from "." or "@" on is dropped, and the country is the lowercased part after "_". C,
  // POSIX and an empty name carry no codes and give English without a country.
  const Case cases[] = {
      {"ko_KR.UTF-8", "kr", "ko_KR"}, {"zh_TW.UTF-8", "tw", "zh_TW"},
      {"de_DE@euro", "de", "de_DE"},  {"pt", "", "pt"},
      {"C", "", "en"},                {"POSIX", "", "en"},
      {"C.UTF-8", "", "en"},          {"", "", "en"},
  };
  for (const Case& c : cases) {
    hostdesktop::LocaleCodes codes = hostdesktop::codesFromLocale(c.locale);
    EXPECT_EQ(codes.country, c.country) << c.locale;
    EXPECT_EQ(codes.language, c.language) << c.locale;
  }
}

TEST_F(DesktopHostTest, HeadlessLinksBecomeToastsNamingTheAddress) {
  struct Case {
    std::function<void()> call;
    const char* toast;  // nullptr: nothing at all
  };
  const Case cases[] = {
      {[] { doFacebookQuenral(); }, "toast https://www.facebook.com/quenral"},
      {[] { doYoutubeQuenral(); }, "toast https://www.youtube.com/@quenral"},
      {[] { doGameCall("com.quenral.tessalin"); },
       "toast https://play.google.com/store/apps/details?id=com.quenral.tessalin"},
      {[] { cross_goMarketApp(4, "com.quenral.other"); },
       "toast https://play.google.com/store/apps/details?id=com.quenral.other"},
      {[] { gdpr_openUrl("https://consent.example/GdprServer/aosdesc.html"); },
       "toast https://consent.example/GdprServer/aosdesc.html"},
      {[] { doGameCall("x&id=evil"); }, nullptr},  // not a package name: no address is made
      {[] { doGameCall(""); }, nullptr},
  };
  for (const Case& c : cases) {
    lines.clear();
    c.call();
    if (c.toast) {
      EXPECT_TRUE(traced(c.toast)) << c.toast;
    } else {
      // The message is evaluated only when the check fails, and then at least one toast line
      // exists, so back() has an element to return.
      EXPECT_EQ(toastCount(), 0) << lines.back();
    }
  }
  lines.clear();
  doRecommand();
  doEtcLink();
  // One toast for each of the two calls, which is why `lines` is not cleared between them.
  EXPECT_EQ(toastCount(), 2);
}

TEST_F(DesktopHostTest, CallsTheDesktopCannotServeSaySoInAToast) {
  struct Case {
    std::function<void()> call;
    const char* toast;
  };
  const Case cases[] = {
      // The consent manager without a server: the detail page's path alone.
      {[] { gdpr_openUrl("/GdprServer/aosdesc.html"); }, hostdesktop::kPageNotAvailable},
      {[] { gdpr_openUrl(""); }, hostdesktop::kPageNotAvailable},
      // The built-in opponent: nobody to invite, no account.
      {[] { doSelectPlayers(); }, hostdesktop::kFriendsNeedServer},
      {[] { doInvitationInbox(); }, hostdesktop::kFriendsNeedServer},
      {[] { doMultiPlayLogin(); }, hostdesktop::kSignedInBuiltIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    lines.clear();
    c.call();
    // The exact count also rules out a second toast, for instance one naming an address next to
    // the explanation.
    EXPECT_EQ(toastCount(), 1);
    EXPECT_TRUE(traced(std::string("toast ") + c.toast));
  }
}

TEST_F(DesktopHostTest, OpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  std::string script = dir + "/opener.sh";
  std::string record = dir + "/opened.txt";
  {
    std::ofstream out(script);
    // Records the argument count and the first argument as "count|address", so an address split
    // into words would show a count above 1.
    out << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << record << "'\n";
  }
  chmod(script.c_str(), 0755);
  // In headless mode links only become toasts; the opener is used once this is off.
  options.headless = false;
  options.linkOpener = script;
  hostdesktop::install(options);
  lines.clear();

  gdpr_openUrl("file:///etc/passwd");            // not a web address: shown, never opened
  gdpr_openUrl("https://x.test/a b");            // a space cannot be part of an address
  // Holds characters that a shell would expand or split at. Arriving unchanged with a count of 1
  // shows that it was passed straight to the program.
  const std::string tricky = "https://x.test/?q=$(touch%20pwned)&r=`id`;x";
  gdpr_openUrl(tricky.c_str());
  EXPECT_TRUE(traced("toast file:///etc/passwd"));
  EXPECT_TRUE(traced("toast https://x.test/a b"));
  EXPECT_EQ(toastCount(), 2);

  // A plain address behind them marks the end: the openers run on their own, so wait until
  // both opened ones have written their record, then nothing else may be there.
  const std::string last = "https://x.test/last";
  gdpr_openUrl(last.c_str());
  const std::string trickyLine = "1|" + tricky + "\n", lastLine = "1|" + last + "\n";
  auto both = [&] {
    std::string r = readFile(record);
    return r.find(trickyLine) != std::string::npos && r.find(lastLine) != std::string::npos;
  };
  // Gives up after 500 rounds of 10 ms, about five seconds, and leaves the checks below to report
  // what is missing.
  for (int i = 0; i < 500 && !both(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string opened = readFile(record);
  // The two openers may finish in either order, so the file is not compared as one text. Both
  // lines present and a size equal to their sum mean that nothing else was written.
  EXPECT_EQ(opened.size(), trickyLine.size() + lastLine.size()) << opened;
  EXPECT_TRUE(both()) << opened;
  EXPECT_NE(access((dir + "/pwned").c_str(), F_OK), 0);
}

TEST(RankingsUrlTest, TheMatchServersOwnPortOverHttp) {
  // ws maps to http and wss to https, host and port are kept, and any path is replaced by
  // /rankings. An address with another scheme or without a port gives an empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"ws://127.0.0.1:7788", "http://127.0.0.1:7788/rankings"},
      {"ws://games.example:80/any/path", "http://games.example:80/rankings"},
      {"wss://games.example:7788", "https://games.example:7788/rankings"},
      {"", ""},
      {"http://127.0.0.1:7788", ""},
      {"ws://127.0.0.1", ""},
  };
  for (auto [server, url] : cases) EXPECT_EQ(hostdesktop::rankingsUrl(server), url) << server;
}

TEST_F(DesktopHostTest, RankingAndAwardsSayWhatTheyCanDoOnTheDesktop) {
  struct Case {
    const char* matchServer;
    bool leaderboards;  // else achievements
    const char* toast;
  } cases[] = {
      {"", true, "toast Rankings need a match server (--match-server)"},
      {"ws://127.0.0.1:7788", true, "toast Rankings: http://127.0.0.1:7788/rankings"},
      {"", false, "toast Achievements live in the phone's game services; the desktop has none"},
      {"ws://127.0.0.1:7788", false, "toast Achievements live in the phone's game services; the desktop has none"},
  };
  for (const auto& c : cases) {
    options.matchServer = c.matchServer;
    // The match server is read from the installed options, so each row needs its own install. The
    // achievements text is the same with and without a server.
    hostdesktop::install(options);
    lines.clear();
    c.leaderboards ? doLeaderboards() : doAchievement();
    EXPECT_TRUE(traced(c.toast)) << c.toast;
    EXPECT_EQ(toastCount(), 1) << c.toast;
  }
}

TEST_F(DesktopHostTest, RankingOpensTheServersPageInTheBrowser) {
  std::string script = dir + "/opener.sh", record = dir + "/opened.txt";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record << "'\n";
  }
  chmod(script.c_str(), 0755);
  options.headless = false;
  options.linkOpener = script;
  options.matchServer = "ws://127.0.0.1:7788";
  hostdesktop::install(options);
  lines.clear();
  doLeaderboards();
  const std::string want = "http://127.0.0.1:7788/rankings\n";
  // The opener runs on its own, so this polls for up to about five seconds. A partly written or
  // missing file simply does not match yet.
  for (int i = 0; i < 500 && readFile(record) != want; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(readFile(record), want);
  EXPECT_EQ(toastCount(), 0);
}

TEST_F(DesktopHostTest, AnalyticsAreAppendedAsJsonLines) {
  doGooanalytics("MAINMENU", "NOTI_CROSS", "SHOW");
  cross_sendAnalytics("show_noti_cross", R"({"params":[{"key":"cross_show","value":1}]})");
  // Neither JSON nor valid UTF-8. The record must still parse, so the text is stored as a plain
  // string with the stray byte replaced by U+FFFD, the bytes EF BF BD checked below.
  cross_sendAnalytics("odd", "not json \xff");
  std::vector<std::string> records = splitLines(readFile(hostdesktop::analyticsPath()));
  ASSERT_EQ(records.size(), 3u);
  std::vector<Json::Value> events;
  for (const std::string& record : records) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(record);
    ASSERT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << record << errors;
    EXPECT_TRUE(value["time"].isIntegral());
    events.push_back(value);
  }
  EXPECT_EQ(events[0]["method"].asString(), "doGooanalytics");
  EXPECT_EQ(events[0]["event"].asString(), "MAINMENU,NOTI_CROSS,SHOW");
  EXPECT_EQ(events[1]["name"].asString(), "show_noti_cross");
  // The outer "params" is the record's own key and the inner one comes from the JSON passed in,
  // which shows that valid JSON is nested as an object and not as quoted text.
  EXPECT_EQ(events[1]["params"]["params"][0]["value"].asInt(), 1);
  EXPECT_EQ(events[2]["params"].asString(), "not json \xEF\xBF\xBD");
}

TEST_F(DesktopHostTest, QuickMatchFindsTheBuiltInOpponentThroughTheQueue) {
  doMultiQuickStart();
  EXPECT_EQ(getMessageCount(), 0);  // never at once: the screen has to be waiting first
  // 0.9 s is just short of the earliest match at 1 s, and the further 2.2 s end at 3.1 s, just
  // past the latest.
  driver.wait(0.9f);
  EXPECT_EQ(getMessageCount(), 0);
  driver.wait(2.2f);  // found within one to three seconds
  ASSERT_EQ(getMessageCount(), 1);
  EXPECT_EQ(take(), 'c');
  EXPECT_NE(ex_szPlayer2Name[0], 0);
  EXPECT_EQ(std::strlen(ex_szPlayer2Flag), 2u);
  for (int16_t offset : ex_nMultiProb) {
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, 150);
  }
  EXPECT_TRUE(traced("host doMultiQuickStart"));

  // A second request while searching starts the search again: one request, one match.
  messageClear();
  // Ends the match found above, so that the next request starts a new search with an empty queue.
  hostdesktop::matchService()->leave();
  doMultiQuickStart();
  driver.wait(0.5f);
  doMultiQuickStart();
  // Counted from the second request, 3.5 s covers the longest search. Had the first request stayed
  // alive, it would have queued a second 'c', which the draining loop at the end would find. Other
  // kinds of message are allowed there.
  driver.wait(3.5f);
  ASSERT_GE(getMessageCount(), 1);
  EXPECT_EQ(take(), 'c');
  while (getMessageCount() > 0) EXPECT_NE(take(), 'c');
}

TEST_F(DesktopHostTest, ToastStaysOnScreenForAboutTwoSeconds) {
  doToastMessage(ex_cLangDesc[kLangEnglish][kMsgCannotConnect]);
  EXPECT_TRUE(traced("toast Unable to connect to network."));
  ASSERT_NE(toastLabel(), nullptr);
  EXPECT_EQ(toastLabel()->getString(), "Unable to connect to network.");
  EXPECT_GT(litPixelsInToastBand(), 1000);  // drawn, not just present in the graph
  // Still up after 1.8 s and gone after 2.2 s, which brackets the two seconds without depending on
  // the exact frame.
  driver.wait(1.8f);
  EXPECT_NE(toastLabel(), nullptr);
  driver.wait(0.4f);
  EXPECT_EQ(toastLabel(), nullptr);
  EXPECT_EQ(litPixelsInToastBand(), 0);

  // A second toast replaces the first rather than piling up.
  doToastMessage("one");
  doToastMessage("two");
  // Counts the overlay's boxes, as toastLabel alone would return the first label and miss a second
  // box.
  EXPECT_EQ(engine::Director::getInstance()->getOverlay()->getChildrenCount(), 1u);
  EXPECT_EQ(toastLabel()->getString(), "two");
}

TEST_F(DesktopHostTest, MalformedUtf8NeverBreaksTheToastOrTheTrace) {
  setMultiPlayOppName("\xff\xfe" "Ana\xc3");
  doToastMessage(ex_szPlayer2Name);
  EXPECT_TRUE(traced("host doToastMessage ??Ana?"));
  EXPECT_TRUE(traced("toast ??Ana?"));
  ASSERT_NE(toastLabel(), nullptr);
  EXPECT_GT(toastLabel()->getContentSizeNow().width, 0);
  driver.frame();
}

}  // namespace
