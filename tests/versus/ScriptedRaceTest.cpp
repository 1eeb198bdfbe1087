// The game binary against its built-in opponent, from the title, as a script drives it: with a
// fixed seed and pace the race repeats exactly, so a fast script wins and a slow one loses.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/Catalog.h"
#include "puzzle/Level.h"
#include "assetnames/AssetNames.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::vector<std::string> lines;
  bool has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::string first(const std::string& prefix) const {
    for (const auto& l : lines)
      if (l.compare(0, prefix.size(), prefix) == 0) return l;
    return "";
  }
};

class ScriptedRaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tessalin-race-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A fresh player each run: the day's two rewards taken, then the title's online button.
  GameRun play(const std::string& name, const std::string& race) {
    const std::string data = dir_ + "/" + name;
    const std::string script = dir_ + "/" + name + ".txt";
    std::ofstream(script) << "wait 2\ndown 240 183\nup\nwait 1\ndown 240 183\nup\nwait 1\n"
                          << "down 360 280\nup\n" << race << "quit\n";
    const std::string cmd = std::string(TESSALIN_EXE) + " --headless --trace --country us --lang en" +
                            " --seed 5 --opponent-pace 0.5 --data-dir " + data + " --script " + script;
    GameRun run;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[1024];
    std::string text;
    while (p && fgets(buf, sizeof buf, p)) text += buf;
    const int status = p ? pclose(p) : -1;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) run.lines.push_back(l);
    return run;
  }

  std::vector<unsigned char> saved(const std::string& name, const char* file) {
    std::ifstream in(dir_ + "/" + name + "/" + file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }

  // The finger along every flow of a level's solution, on the board whose top the trace gave.
  static std::string solution(int probIdx, float top) {
    puzzle::CatalogEntry e;
    if (!puzzle::catalogEntry(probIdx, e)) return "";
    std::ifstream in(std::string(TESSALIN_SOURCE_DIR) + "/assets/" + e.path, std::ios::binary);
    std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    puzzle::Level level;
    if (!puzzle::readLevel(bytes.data(), bytes.size(), e.size, level)) return "";
    const int n = e.size;
    const float s = tessalin::assets::kCellSize[n - 5];
    std::string out;
    for (int k = 0; k < puzzle::levelColours(level); ++k) {
      std::vector<std::pair<int, int>> path;  // step, cell
      for (int i = 0; i < n * n; ++i)
        if (level.colour[i] == k) path.push_back({level.step[i], i});
      std::sort(path.begin(), path.end());
      out += "drag";
      char point[32];
      for (auto& [step, cell] : path) {
        std::snprintf(point, sizeof point, " %g %g", s / 2 + (cell % n) * s, top - s / 2 - (cell / n) * s);
        out += point;
      }
      out += "\n";
    }
    return out;
  }

  std::string dir_;
};

TEST_F(ScriptedRaceTest, AFastScriptWinsAndASlowOneLoses) {
  // Which boards the seed races, and where the board stands.
  GameRun probe = play("probe", "wait 5\n");
  ASSERT_EQ(probe.status, 0);
  int a = -1, b = -1, c = -1;
  ASSERT_EQ(std::sscanf(probe.first("versus levels ").c_str(), "versus levels %d %d %d", &a, &b, &c), 3)
      << "no match started";
  float top = 0, cell = 0;
  int n = 0, colours = 0;
  ASSERT_EQ(std::sscanf(probe.first("board ").c_str(), "board %d %d top=%g cell=%g", &n, &colours, &top, &cell), 4);
  const int levels[3] = {a, b, c};

  // Found within three seconds, three seconds of countdown: the boards are up after seven.
  auto race = [&](const char* pause) {
    std::string script = "wait 7\n";
    for (int level : levels) script += std::string(pause) + solution(level, top);
    return script + "wait 2\n";
  };
  GameRun fast = play("fast", race("wait 1\n"));
  GameRun slow = play("slow", race("wait 25\n"));  // the opponent needs 55 s for its 110 cells
  ASSERT_EQ(fast.status, 0);
  ASSERT_EQ(slow.status, 0);
  for (const GameRun* r : {&fast, &slow}) EXPECT_EQ(r->first("versus levels "), probe.first("versus levels "));

  // The attendance reward opened extra level 1, so a win opens level 2 (locked behind the
  // unsolved first ones) and tells the host with the new record.
  EXPECT_TRUE(fast.has("host doPlayResult 1 0 2"));
  EXPECT_TRUE(fast.has("sound effect snd/multi_win.ogg"));
  EXPECT_FALSE(fast.has("sound effect snd/multi_lose.ogg"));
  EXPECT_EQ(saved("fast", "flowprob.dat").at(1802), 100);
  EXPECT_TRUE(slow.has("host doPlayResult 0 1 2"));
  EXPECT_TRUE(slow.has("sound effect snd/multi_lose.ogg"));
  EXPECT_FALSE(slow.has("sound effect snd/multi_win.ogg"));
  EXPECT_EQ(saved("slow", "flowprob.dat").at(1802), 101);
  // The slow player solved two boards before the opponent finished: its messages went out.
  EXPECT_TRUE(slow.first("host doGridMove 6d01").size() > 0);

  // The player's record, kept by the host in the key/value store.
  std::vector<unsigned char> store = saved("fast", "UserDefault.xml");
  std::string xml(store.begin(), store.end());
  EXPECT_NE(xml.find("HOST_VERSUS_WIN"), std::string::npos) << xml;

  // The same seed and script give the same run, line for line.
  GameRun again = play("fast2", race("wait 1\n"));
  EXPECT_EQ(again.lines, fast.lines);
}

}  // namespace
