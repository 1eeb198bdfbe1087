// Two headless games race each other through the real match server on loopback, each driven by
// its own script, as two windows on one machine would.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "puzzle/Catalog.h"
#include "puzzle/Level.h"
#include "tests/platform/TestDir.h"
#include "tests/server/MatchSupport.h"
#include "assetnames/AssetNames.h"

using namespace match;
using namespace match_test;

namespace {

constexpr int kSeed = 11;

std::string gamePath() { return std::string(TESSALIN_BINARY_DIR) + "/tessalin"; }

// The title's way in: two daily rewards to collect, then the online button (design units).
const char kToTheMatch[] =
    "wait 2\ndown 240 183\nup\nwait 1\ndown 240 183\nup\nwait 1\n"
    "down 360 280\nup\nwait 0.2\n"
    "await versus levels\n"  // both are paired, the title took 'c' and opened the board
    "wait 3.3\n"             // the countdown
    "sleep 0.3\n";           // and, in real time, a hand on its way to the board

// The drags that solve one board, one per flow, from its level file's stored solution.
std::vector<std::string> solvingDrags(int level, float top) {
  puzzle::CatalogEntry entry;
  EXPECT_TRUE(puzzle::catalogEntry(level, entry));
  std::string bytes;
  EXPECT_TRUE(platform_test::readFile(std::string(TESSALIN_SOURCE_DIR) + "/assets/" + entry.path, &bytes));
  const int n = entry.size;
  const float cell = tessalin::assets::kCellSize[n - 5];
  std::vector<std::string> drags;
  for (int colour = 0; colour < entry.colours; ++colour) {
    std::int16_t path[196];
    int len = puzzle::solutionPath(reinterpret_cast<const std::int8_t*>(bytes.data()),
                                   n, colour, path, 196);
    std::ostringstream drag;
    drag << "drag";
    for (int i = 0; i < len; ++i)
      drag << ' ' << cell / 2 + (path[i] % n) * cell << ' ' << top - cell / 2 - (path[i] / n) * cell;
    drags.push_back(drag.str());
  }
  return drags;
}

struct Game {
  ChildProcess process;
  std::string dataDir;
};

class VersusRaceTest : public ::testing::Test {
 protected:
  // The levels the seeded server gives its first match: played once by two bare clients,
  // then the server starts again, fresh, with the same seed.
  void SetUp() override {
    ASSERT_TRUE(server_.start(dir_.file("probe.db"), {"--seed", std::to_string(kSeed)}));
    Client a(server_.port()), b(server_.port());
    a.send(hello("probeA", "")), b.send(hello("probeB", ""));
    a.next(), b.next();
    a.send(simple(kQuick)), b.send(simple(kQuick));
    a.next(), b.next();
    auto m = a.nextFrame();
    ASSERT_TRUE(m && m->type == kMatched);
    offsets_ = m->matchedInfo.offsets;
    b.nextFrame();
    // And the levels of a forfeit-and-restart right after.
    a.send(simple(kForfeit));
    b.next();
    b.send(simple(kRematch));
    auto r = a.nextFrame();
    ASSERT_TRUE(r && r->type == kRestart);
    restarted_ = r->offsets;
    server_.stop();
    ASSERT_TRUE(server_.start(dir_.file("records.db"), {"--seed", std::to_string(kSeed)}));
    top_ = boardTop();
  }

  // Where the play screen puts the board's top edge: one single-play run reports it.
  float boardTop() {
    std::string script = dir_.file("quit.txt");
    std::ofstream(script) << "quit\n";
    ChildProcess p;
    EXPECT_TRUE(p.start({gamePath(), "--headless", "--trace", "--country", "us", "--lang", "en",
                         "--data-dir", dir_.file("probe-data"), "--level", "0", "--script", script}));
    std::string line = p.waitForLine("board 5 ");
    auto at = line.find("top=");
    return at == std::string::npos ? 0 : std::stof(line.substr(at + 4));
  }

  // `files` names the script and the data folder when the player's name cannot.
  void startGame(Game& g, const std::string& name, const std::string& script,
                 const std::string& files = "") {
    const std::string& tag = files.empty() ? name : files;
    std::string file = dir_.file(tag + ".txt");
    std::ofstream(file) << script;
    g.dataDir = dir_.file(tag + "-data");
    ASSERT_TRUE(g.process.start({gamePath(), "--headless", "--trace", "--country", "us", "--lang",
                                 "en", "--data-dir", g.dataDir, "--match-server",
                                 "ws://127.0.0.1:" + std::to_string(server_.port()),
                                 "--player-name", name, "--script", file}));
  }

  std::string solveAll(float pause) { return solveAll(offsets_, pause); }
  std::string solveAll(const Offsets& offsets, float pause) {
    std::ostringstream s;
    for (int stage = 0; stage < 3; ++stage)
      for (const auto& d : solvingDrags(stage * 150 + offsets.stage[stage], top_))
        // A person's pace in real time too: the server counts no board drawn faster.
        s << "sleep 0.15\n" << d << "\nwait " << pause << "\n";
    return s.str();
  }

  // The record the server keeps for a game's player, signed in with the token its host keeps.
  Record recordOf(const Game& g, const std::string& name) {
    Client c(server_.port());
    c.send(hello(name, "", tokenOf(g)));
    auto w = c.nextFrame();
    EXPECT_TRUE(w && w->type == kWelcome) << name;
    return w ? w->record : Record{};
  }

  static std::string levelsLine(const Offsets& o) {
    return "versus levels " + std::to_string(o.stage[0]) + " " + std::to_string(150 + o.stage[1]) +
           " " + std::to_string(300 + o.stage[2]);
  }

  static bool has(const std::string& text, const std::string& line) {
    return text.find(line) != std::string::npos;
  }

  // The host's own copy of the record, in the key/value store.
  static std::string stored(const Game& g) {
    std::string content;
    platform_test::readFile(g.dataDir + "/UserDefault.xml", &content);
    return content;
  }
  static std::string tokenOf(const Game& g) {
    std::string s = stored(g);
    const std::string key = "<entry key=\"HOST_MATCH_TOKEN ";
    auto at = s.find(key);
    if (at == std::string::npos) return "";
    at = s.find('>', at);
    auto end = s.find('<', at);
    return at == std::string::npos || end == std::string::npos ? "" : s.substr(at + 1, end - at - 1);
  }
  static std::string entry(const char* key, int value) {
    return std::string("<entry key=\"") + key + "\">" + std::to_string(value) + "</entry>";
  }

  platform_test::TestDir dir_;
  MatchServer server_;
  Offsets offsets_, restarted_;
  float top_ = 0;
};

TEST_F(VersusRaceTest, TheFasterScriptWinsAndBothSidesAgree) {
  ASSERT_GT(top_, 0);
  Game fast, slow;
  startGame(fast, "Fast", std::string(kToTheMatch) + solveAll(0.1f) + "wait 1\nquit\n");
  // The slow one draws a little, then only watches until the other's last board arrives.
  std::string slowDrags = solvingDrags(offsets_.stage[0], top_)[0];
  startGame(slow, "Slow", std::string(kToTheMatch) + slowDrags +
                              "\nwait 0.5\nawait host doPlayResult 0 1\nwait 1\nquit\n");
  std::string fastOut = fast.process.output(), slowOut = slow.process.output();
  fast.process.stop();
  slow.process.stop();

  EXPECT_TRUE(has(fastOut, levelsLine(offsets_))) << fastOut;
  EXPECT_TRUE(has(slowOut, levelsLine(offsets_))) << slowOut;
  EXPECT_TRUE(has(fastOut, "host doPlayResult 1 0 ")) << fastOut;
  EXPECT_TRUE(has(slowOut, "host doPlayResult 0 1 ")) << slowOut;
  EXPECT_FALSE(has(fastOut, "host doPlayResult 0 ")) << fastOut;
  // Each side's host stored the record it reported.
  for (auto [game, wins, losses] : {std::tuple{&fast, 1, 0}, std::tuple{&slow, 0, 1}}) {
    std::string s = stored(*game);
    EXPECT_TRUE(has(s, entry("HOST_VERSUS_WIN", wins))) << s;
    EXPECT_TRUE(has(s, entry("HOST_VERSUS_LOSE", losses))) << s;
  }

  // The server counted it once, and keeps it across a restart.
  for (int run = 0; run < 2; ++run) {
    Record f = recordOf(fast, "Fast"), s = recordOf(slow, "Slow");
    EXPECT_EQ(f.win, 1u) << run;
    EXPECT_EQ(f.loss, 0u) << run;
    EXPECT_EQ(s.win, 0u) << run;
    EXPECT_EQ(s.loss, 1u) << run;
    server_.stop();
    ASSERT_TRUE(server_.start(dir_.file("records.db")));
  }
}

// Every "versus levels" line of a run, in order.
std::vector<std::string> levelLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("versus levels ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST_F(VersusRaceTest, ForfeitAndRestartThenRematchRestartBothOnTheSameLevels) {
  ASSERT_GT(top_, 0);
  // The pause overlay's retry and the dialogs' yes; the result menu's retry.
  const std::string forfeit = "key back\nwait 0.3\ndown 240 300\nup\nwait 0.3\ndown 340 279\nup\nwait 0.2\n";
  const std::string yes = "down 340 279\nup\nwait 0.2\n";
  const std::string again = "down 414 52\nup\nwait 0.2\n";
  Game quitter, stayer;
  // The quitter forfeits at once, waits for the restart, then wins the new round and asks for
  // a rematch; the other accepts the restart, loses the new round and asks too.
  // Each waits for the other's step: the forfeit counted, the restart's levels, the lost round,
  // the rematch's levels.
  startGame(quitter, "Quitter",
            std::string(kToTheMatch) + forfeit + "await versus levels\nwait 3.3\n" +
                solveAll(restarted_, 0.1f) + "wait 1\n" + again + "await versus levels\nwait 1\nquit\n");
  startGame(stayer, "Stayer",
            std::string(kToTheMatch) + "await host doPlayResult 1 0\nwait 0.5\n" + yes +
                "await versus levels\nwait 3.3\nawait host doPlayResult 1 1\nwait 8\n" + again +
                "await versus levels\nwait 1\nquit\n");
  std::string q = quitter.process.output(), s = stayer.process.output();
  quitter.process.stop();
  stayer.process.stop();
  EXPECT_TRUE(has(q, "host doPlayRetry")) << q;
  EXPECT_TRUE(has(s, "host doMultiPlayStart")) << s;
  auto ql = levelLines(q), sl = levelLines(s);
  ASSERT_EQ(ql.size(), 3u) << q;
  ASSERT_EQ(sl.size(), 3u) << s;
  EXPECT_EQ(ql, sl) << "both sides play the same levels in every round";
  EXPECT_EQ(ql[1], levelsLine(restarted_));
  // The forfeit counted for the stayer, the second round for the quitter.
  EXPECT_TRUE(has(q, "host doPlayResult 0 1 ")) << q;
  EXPECT_TRUE(has(q, "host doPlayResult 1 1 ")) << q;
  EXPECT_TRUE(has(s, "host doPlayResult 1 0 ")) << s;
  EXPECT_TRUE(has(s, "host doPlayResult 1 1 ")) << s;
}

TEST_F(VersusRaceTest, AKilledClientGivesTheOtherLeftAndAWin) {
  Game doomed, stayer;
  startGame(doomed, "Doomed", std::string(kToTheMatch) + "sleep 30\nquit\n");
  startGame(stayer, "Stayer", std::string(kToTheMatch) + "await host doPlayResult 1 0\nquit\n");
  ASSERT_FALSE(doomed.process.waitForLine("scene BoardLayer").empty());
  doomed.process.stop(SIGKILL);
  std::string out = stayer.process.output();
  stayer.process.stop();
  EXPECT_TRUE(has(out, "scene BoardLayer")) << out;
  EXPECT_TRUE(has(out, "host doPlayResult 1 0 ")) << out;
  Record s = recordOf(stayer, "Stayer"), d = recordOf(doomed, "Doomed");
  EXPECT_EQ(s.win, 1u);
  EXPECT_EQ(d.loss, 1u);
}


// What a browser makes of the rankings: headless Chromium reads the page that the race just
// filled, as a player's browser would, from the same port.
class RankingsBrowserTest : public VersusRaceTest {
 protected:
  static std::string chromium() {
    for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
      if (access(p, X_OK) == 0) return p;
    return {};
  }
  // Runs the browser on the page; its standard output (the DOM with --dump-dom).
  std::string browse(const std::vector<std::string>& extra, const std::string& url) {
    std::vector<std::string> argv = {chromium(), "--headless", "--no-sandbox", "--disable-gpu",
                                     "--no-first-run", "--user-data-dir=" + dir_.file("chromium")};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(url);
    ChildProcess browser;
    EXPECT_TRUE(browser.start(argv));
    return browser.output(std::chrono::seconds(60));
  }
};

TEST_F(RankingsBrowserTest, ARaceShowsOnThePageInOrderWithMarkupAsText) {
  ASSERT_GT(top_, 0);
  ASSERT_FALSE(chromium().empty()) << "scripts/setup.sh installs chromium";
  const std::string hostile = "<i>Slow</i>&amp;";
  Game fast, slow;
  startGame(fast, "Fast", std::string(kToTheMatch) + solveAll(0.1f) + "wait 1\nquit\n");
  startGame(slow, hostile, std::string(kToTheMatch) + "await host doPlayResult 0 1\nwait 1\nquit\n",
            "hostile");
  fast.process.output();
  slow.process.output();
  ASSERT_EQ(recordOf(fast, "Fast").win, 1u);

  const std::string url = "http://127.0.0.1:" + std::to_string(server_.port()) + "/rankings";
  std::string dom = browse({"--dump-dom"}, url);
  // The browser built the page: rows in order, the name a text node, no element made of it.
  auto fastRow = dom.find("<bdi>Fast</bdi>");
  auto slowRow = dom.find("<bdi>&lt;i&gt;Slow&lt;/i&gt;&amp;amp;</bdi>");
  ASSERT_NE(fastRow, std::string::npos) << dom;
  ASSERT_NE(slowRow, std::string::npos) << dom;
  EXPECT_LT(fastRow, slowRow);
  EXPECT_EQ(dom.find("<i>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("2 players"), std::string::npos) << dom;

  // And it draws it, at a phone's width and a desktop's.
  for (auto [w, h] : {std::pair{390, 844}, std::pair{1280, 800}}) {
    std::string shot = dir_.file("rankings-" + std::to_string(w) + ".png");
    browse({"--screenshot=" + shot, "--window-size=" + std::to_string(w) + "," + std::to_string(h),
            "--hide-scrollbars"},
           url);
    std::string png;
    ASSERT_TRUE(platform_test::readFile(shot, &png)) << shot;
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](std::size_t at) {
      return std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
             std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
    EXPECT_EQ(be32(16), std::uint32_t(w));
    EXPECT_EQ(be32(20), std::uint32_t(h));
    // A page of text and a table compresses far less than a blank or error page would.
    EXPECT_GT(png.size(), 8000u) << shot;
  }
}

}  // namespace
