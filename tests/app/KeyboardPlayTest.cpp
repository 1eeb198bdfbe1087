// Playing with the keyboard alone, as scripts of key presses run by the real game: a board of
// every size solved from its start, a versus race won, and the screens entered and left.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/Catalog.h"
#include "puzzle/Level.h"
#include "tools/services/PromoService.h"

namespace {

namespace fs = std::filesystem;

class KeyboardPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tessalin-keys-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the game headless on a script; its trace (and what it said on standard error).
  std::string play(const std::string& script, const std::string& options, int* status = nullptr) {
    fs::path file = dir_ / ("script" + std::to_string(++runs_) + ".txt");
    std::ofstream(file) << script;
    std::string cmd = std::string(TESSALIN_EXE) + " --headless --trace --data-dir '" +
                      (dir_ / "data").string() + "' " + options + " --script '" + file.string() +
                      "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string text;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) text += buf;
    int rc = p ? pclose(p) : -1;
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return text;
  }

  fs::path dir_;
  int runs_ = 0;
};

// The keys that draw a level's solution: the cursor walks to each flow's first dot, Space picks
// it up, the arrows follow the solution cell by cell and reaching the partner puts it down.
// The first key of a board only shows the cursor on its top-left cell.
std::string solvingKeys(int level) {
  puzzle::CatalogEntry entry;
  EXPECT_TRUE(puzzle::catalogEntry(level, entry));
  std::ifstream in(std::string(TESSALIN_SOURCE_DIR) + "/assets/" + entry.path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int n = entry.size;
  std::ostringstream keys;
  keys << "key right\n";
  int col = 0, row = 0;
  auto walk = [&](int toCol, int toRow) {
    for (; col < toCol; ++col) keys << "key right\n";
    for (; col > toCol; --col) keys << "key a\n";  // WASD moves as the arrows do
    for (; row < toRow; ++row) keys << "key down\n";
    for (; row > toRow; --row) keys << "key w\n";
  };
  for (int colour = 0; colour < entry.colours; ++colour) {
    std::int16_t path[196];
    int len = puzzle::solutionPath(reinterpret_cast<const std::int8_t*>(bytes.data()), n, colour,
                                   path, 196);
    EXPECT_GE(len, 2) << level;
    walk(path[0] % n, path[0] / n);
    keys << (colour % 2 ? "key enter\n" : "key space\n");
    for (int i = 1; i < len; ++i) walk(path[i] % n, path[i] / n);
  }
  return keys.str();
}

// The clear sequence's first sound: the board was solved. (A level opened with --level that the
// player has not reached yet records nothing, so the result report is not the sign.)
constexpr const char* kCleared = "sound effect snd/clear_star.ogg";

TEST_F(KeyboardPlayTest, ABoardOfEverySizeIsSolvedWithKeysAlone) {
  for (int size = 5; size <= 14; ++size) {
    int level = -1;
    for (int i = 0; i < 1800 && level < 0; ++i) {
      puzzle::CatalogEntry e;
      if (puzzle::catalogEntry(i, e) && e.size == size) level = i;
    }
    ASSERT_GE(level, 0) << size;
    int status = 0;
    std::string out = play("wait 0.5\n" + solvingKeys(level) + "await " + kCleared + "\nquit\n",
                           "--level " + std::to_string(level), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("board " + std::to_string(size) + " "), std::string::npos) << out;
    EXPECT_NE(out.find(kCleared), std::string::npos)
        << "level " << level << " of size " << size << " not solved:\n" << out;
  }
}


// The title's first launch reaches the online button with keys alone: Tab shows the focus on
// the first daily reward's button, Enter takes it and the second; the focus then waits on the
// top-left button, from where the arrows walk down the left column and across to the race.
constexpr const char* kToTheRace =
    "wait 2\nkey tab\nkey enter\nwait 1\nkey enter\nwait 1\n"
    "key down\nkey down\nkey down\nkey right\nkey enter\n";

TEST_F(KeyboardPlayTest, AVersusRaceIsWonWithKeysAlone) {
  // A slow opponent and a fixed seed: the same three boards each run, and a player who draws
  // them straight away wins. The first run learns the boards.
  const std::string options = "--country us --lang en --seed 5 --opponent-pace 3";
  std::string probe = play(std::string(kToTheRace) + "await versus levels\nquit\n", options);
  int levels[3] = {-1, -1, -1};
  std::size_t at = probe.find("versus levels ");
  ASSERT_NE(at, std::string::npos) << "the online button was not pressed:\n" << probe;
  ASSERT_EQ(std::sscanf(probe.c_str() + at, "versus levels %d %d %d", &levels[0], &levels[1],
                        &levels[2]), 3);

  // The countdown runs three seconds on the game clock after the race screen comes up; each
  // later board shows itself with its board line.
  std::string script = std::string(kToTheRace) + "await versus levels\nwait 3.5\n";
  for (int i = 0; i < 3; ++i) {
    if (i > 0) script += "await board \n";
    script += solvingKeys(levels[i]);
  }
  script += "await host doPlayResult\nquit\n";
  fs::remove_all(dir_ / "data");
  int status = 0;
  std::string out = play(script, options, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("versus levels " + std::to_string(levels[0])), std::string::npos) << out;
  EXPECT_NE(out.find("host doPlayResult 1 0"), std::string::npos) << out;
  EXPECT_NE(out.find("sound effect snd/multi_win.ogg"), std::string::npos) << out;
  EXPECT_EQ(out.find("sound effect snd/multi_lose.ogg"), std::string::npos) << out;
}
// Whether the trace holds a line starting with each of `lines`, in this order; the first one
// missing.
std::string missingInOrder(const std::string& trace, const std::vector<std::string>& lines) {
  std::istringstream in(trace);
  std::string line;
  for (const std::string& want : lines) {
    bool found = false;
    while (!found && std::getline(in, line)) found = line.compare(0, want.size(), want) == 0;
    if (!found) return want;
  }
  return "";
}

struct Journey {
  const char* what;
  std::string options;
  std::string script;
  std::vector<std::string> lines;  // lines of the trace begin so, in this order
};

// Each screen entered and left with keys alone, its buttons pressed by Tab, the arrows and Enter,
// dialogs opened and closed by the back key and by their own buttons.
TEST_F(KeyboardPlayTest, EveryScreenIsEnteredAndLeftWithKeysAlone) {
  promo_service::Options services;
  services.picturesDir = TESSALIN_PROMO_SAMPLES;
  promo_service::PromoService promos(services);

  // The two daily rewards of a first launch, taken as in the race.
  const std::string rewards = "wait 2\nkey tab\nkey enter\nwait 1\nkey enter\nwait 1\n";
  const Journey journeys[] = {
      {"the terms on a Korean device: both boxes ticked",
       "--country kr",
       "wait 1\nkey tab\nkey enter\nkey tab\nkey enter\nawait scene TitleLayer\nquit\n",
       {"scene AgreeLayer", "scene LogoLayer", "scene TitleLayer"}},
      {"the privacy notice in a consent region: its link, then its agreement",
       "--country de",
       "wait 1\nkey tab\nkey down\nkey enter\nkey down\nkey enter\nawait scene TitleLayer\n"
       "quit\n",
       {"scene GdprLayer", "host gdpr_openUrl /GdprServer/aosdesc.html", "scene LogoLayer",
        "scene TitleLayer"}},
      {"the title and its dialogs and panel, the level map, the play screen and its pause menu, "
       "the result menu, and the exit dialog's quit",
       "--country us --lang en",
       rewards +
           // The back key asks about closing the game; the focus is on staying.
           "key back\nwait 1\nkey enter\nwait 1\n"
           // The options: the sound switched off and on again by one key, the back key closes.
           "key tab\nkey enter\nwait 1\nkey down\nkey enter\nwait 1\nkey enter\nwait 1\n"
           "key back\nwait 1\n"
           // The slide panel from the bottom row's last button; a friend's match; back closes.
           "key backtab\nkey enter\nwait 1\nkey tab\nkey down\nkey down\nkey down\n"
           "key enter\nwait 1\nkey back\nwait 1\n"
           // Up the left column to the easy levels; the map's pages turned and turned back.
           "key up\nkey up\nkey up\nkey up\nkey enter\nwait 1\n"
           "key pagedown\nwait 1\nkey pageup\nwait 1\n"
           // The first level; its pause menu walked to its continue button; back to the map.
           "key tab\nkey enter\nwait 1\nkey p\nwait 1\n"
           "key tab\nkey tab\nkey tab\nkey tab\nkey enter\nwait 1\nkey enter\nwait 1\n"
           // The level again, solved; the result menu's first button leads to the title.
           "key tab\nkey enter\nwait 1\n" + solvingKeys(0) + "await " + kCleared + "\nwait 3\n"
           "key tab\nkey enter\nawait scene TitleLayer\nwait 1\n"
           // Closing the game: its dialog's last button quits, so the await never ends it.
           "key back\nwait 1\nkey right\nkey right\nkey enter\nawait scene Nowhere\n",
       {"scene TitleLayer", "host doMiddleAdView 1", "host doMiddleAdView 0", "music stop",
        "music play snd/main.ogg", "toast Friends need a match server (--match-server)",
        "scene MapLayer", "sound effect snd/page.ogg", "sound effect snd/page.ogg",
        "scene BoardLayer", "scene MapLayer", "scene BoardLayer", kCleared,
        "host doSinglePlayResult 3 1", "scene TitleLayer", "host doMiddleAdView 1"}},
      {"the more-games screen: an application's page, then the close button",
       "--country us --lang en --more-list " + promos.url("/more/list.json"),
       rewards +
           "settle\nwait 1\nkey down\nkey down\nkey down\nkey down\nkey right\nkey enter\n"
           "await scene MoreLayer\nsettle\nwait 1\nkey tab\nkey enter\nwait 1\n"
           "key backtab\nkey enter\nawait scene TitleLayer\nquit\n",
       {"scene TitleLayer", "scene MoreLayer", "host doGameCall com.quenral.",
        "scene TitleLayer"}},
  };
  for (const Journey& j : journeys) {
    SCOPED_TRACE(j.what);
    fs::remove_all(dir_ / "data");
    int status = -1;
    std::string out = play(j.script, j.options, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(missingInOrder(out, j.lines), "") << out;
  }
}

}  // namespace
