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

}  // namespace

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
