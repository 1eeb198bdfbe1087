// levelgen from outside: --verify on a copy of the pack with damaged files, --show on a level.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "puzzle/Level.h"
#include "tests/puzzle/Fixtures.h"
#include "tools/levelgen/Pack.h"

namespace {

const std::string kLevelgen = std::string(TESSALIN_BINARY_DIR) + "/levelgen";

int run(const std::string& command, std::string& out) {
  out.clear();
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LevelgenCli : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tessalin-levelgen-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::string copy = "cp -r '" + std::string(TESSALIN_SOURCE_DIR) + "/assets/data' '" + dir_ + "/'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
  }
  void TearDown() override {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string file(const std::string& rel) { return dir_ + "/data/" + rel; }
  std::string dir_;
};

// A 5x5 four-colour board whose colour 0 snakes through a 3x3 corner: by rows or by columns.
puzzle::Level ambiguousFive() {
  puzzle::Level l;
  l.size = 5;
  auto put = [&](int colour, std::initializer_list<int> cells) {
    int s = 0;
    for (int c : cells) l.colour[c] = int8_t(colour), l.step[c] = int8_t(s++);
  };
  put(0, {0, 1, 2, 7, 6, 5, 10, 11, 12});
  put(1, {3, 4, 9, 14, 19, 24});
  put(2, {8, 13, 18, 23});
  put(3, {17, 16, 15, 20, 21, 22});
  return l;
}

TEST_F(LevelgenCli, VerifyNamesEachBrokenFileWithItsReason) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(levelgen::readFile(file("5-4/flow5_4_003.dat"), bytes));
  bytes.pop_back();
  ASSERT_TRUE(levelgen::writeFile(file("5-4/flow5_4_003.dat"), bytes));
  ASSERT_TRUE(levelgen::readFile(file("9-9/flow9_9_010.dat"), bytes));
  // A pipe cell's step far beyond the colour's length (a start dot's would lose the start).
  size_t pipe = 1;
  while (pipe < bytes.size() && bytes[pipe] == 0) pipe += 2;
  ASSERT_LT(pipe, bytes.size());
  bytes[pipe] = 100;
  ASSERT_TRUE(levelgen::writeFile(file("9-9/flow9_9_010.dat"), bytes));
  ASSERT_TRUE(levelgen::writeFile(file("5-4/flow5_4_020.dat"), fixtures::bytesOf(ambiguousFive())));
  std::remove(file("14-16/flow14_16_449.dat").c_str());

  std::string out;
  EXPECT_EQ(run(kLevelgen + " --jobs 2 --verify '" + dir_ + "'", out), 1);
  EXPECT_NE(out.find("data/5-4/flow5_4_003.dat: wrong-length"), std::string::npos) << out;
  EXPECT_NE(out.find("data/9-9/flow9_9_010.dat: step-gap"), std::string::npos) << out;
  EXPECT_NE(out.find("data/5-4/flow5_4_020.dat: second-solution"), std::string::npos) << out;
  EXPECT_NE(out.find("data/14-16/flow14_16_449.dat: missing"), std::string::npos) << out;
  EXPECT_NE(out.find("2246 of 2250 files ok, 4 broken"), std::string::npos) << out;
}

// Every row of the shipped pack is gentle (see PackTest).
const char* const kAllGentle = "0 rows not gentle";

TEST_F(LevelgenCli, VerifyPassesTheIntactPackAndFlagsEditsAgainstTheManifest) {
  std::string out;
  run(kLevelgen + " --jobs 2 --no-unique --verify '" + dir_ + "/data'", out);
  EXPECT_NE(out.find(std::string("2250 of 2250 files ok, 0 broken, 0 levels with a flow touching "
                                 "itself, ") + kAllGentle),
            std::string::npos)
      << out;
  // Swapping two valid levels of a row keeps every file valid but breaks the manifest.
  std::vector<uint8_t> a, b;
  ASSERT_TRUE(levelgen::readFile(file("6-6/flow6_6_000.dat"), a));
  ASSERT_TRUE(levelgen::readFile(file("6-6/flow6_6_001.dat"), b));
  ASSERT_TRUE(levelgen::writeFile(file("6-6/flow6_6_000.dat"), b));
  ASSERT_TRUE(levelgen::writeFile(file("6-6/flow6_6_001.dat"), a));
  EXPECT_EQ(run(kLevelgen + " --jobs 2 --no-unique --verify '" + dir_ + "'", out), 1);
  EXPECT_NE(out.find("data/6-6/flow6_6_000.dat: manifest"), std::string::npos) << out;
}

TEST_F(LevelgenCli, VerifyMarksARowThatOpensHard) {
  std::string out;
  run(kLevelgen + " --jobs 2 --no-unique --verify '" + dir_ + "'", out);
  size_t intact = out.find("\n9-8 ");
  ASSERT_NE(intact, std::string::npos) << out;
  EXPECT_EQ(out.substr(intact + 1, out.find('\n', intact + 1) - intact - 1).find("<- not gentle"),
            std::string::npos)
      << out;
  // The row played backwards: it opens with its hardest levels and falls.
  std::vector<std::vector<uint8_t>> row(30);
  for (int i = 0; i < 30; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "9-8/flow9_8_%.3d.dat", i);
    ASSERT_TRUE(levelgen::readFile(file(name), row[size_t(i)])) << name;
  }
  for (int i = 0; i < 30; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "9-8/flow9_8_%.3d.dat", i);
    ASSERT_TRUE(levelgen::writeFile(file(name), row[size_t(29 - i)])) << name;
  }
  std::remove(file("manifest.txt").c_str());  // judged on the row alone
  EXPECT_EQ(run(kLevelgen + " --jobs 2 --no-unique --verify '" + dir_ + "'", out), 1);
  size_t at = out.find("\n9-8 ");
  ASSERT_NE(at, std::string::npos) << out;
  std::string line = out.substr(at + 1, out.find('\n', at + 1) - at - 1);
  EXPECT_NE(line.find("<- not gentle"), std::string::npos) << line;
  EXPECT_NE(out.find("2250 of 2250 files ok, 0 broken, 0 levels with a flow touching itself, "
                     "1 rows not gentle"),
            std::string::npos)
      << out;
}

// 7-6 is a row put in play order (not in order of difficulty), so this also shows that order
// follows from the master seed alone.
TEST_F(LevelgenCli, RowGeneratedAgainMatchesThePackOnAnyThreadCount) {
  for (const char* jobs : {"1", "3"}) {
    std::string out;
    std::remove(file("7-6/flow7_6_007.dat").c_str());
    ASSERT_EQ(run(kLevelgen + " --out '" + dir_ + "' --jobs " + jobs + " --row 7-6", out), 0) << out;
    for (int i = 0; i < 30; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "7-6/flow7_6_%.3d.dat", i);
      std::vector<uint8_t> made, shipped;
      ASSERT_TRUE(levelgen::readFile(file(name), made)) << name;
      ASSERT_TRUE(levelgen::readFile(std::string(TESSALIN_SOURCE_DIR) + "/assets/data/" + name,
                                     shipped));
      EXPECT_EQ(made, shipped) << name << " with " << jobs << " threads";
    }
  }
  std::string out;
  run(kLevelgen + " --jobs 2 --verify '" + dir_ + "'", out);
  EXPECT_NE(out.find(std::string("2250 of 2250 files ok, 0 broken, 0 levels with a flow touching "
                                 "itself, ") + kAllGentle),
            std::string::npos)
      << out;
}

TEST_F(LevelgenCli, ShowPrintsDotsAndSolution) {
  std::string out;
  EXPECT_EQ(run(kLevelgen + " --show '" + file("5-4/flow5_4_000.dat") + "'", out), 0);
  EXPECT_NE(out.find("5x5, 4 colours, valid, exactly one solution"), std::string::npos) << out;
  // Header, five rows, the measures.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 7) << out;
  ASSERT_TRUE(levelgen::writeFile(file("5-4/flow5_4_020.dat"), fixtures::bytesOf(ambiguousFive())));
  EXPECT_EQ(run(kLevelgen + " --show '" + file("5-4/flow5_4_020.dat") + "'", out), 1);
  EXPECT_NE(out.find("second solution"), std::string::npos) << out;
}

TEST_F(LevelgenCli, ShowCutsAnExpensiveProofShortAndSaysSo) {
  // A shipped 14x14 board with two flows joined into one: still unique, but its proof takes
  // hundreds of thousands of solver nodes, past the generator's budget for the boards it keeps.
  const puzzle::Level joined = fixtures::levelFromRows({
      "55444444422222", "544888114293b2", "548811144293b2", "588214442293b2", "500214222993b2",
      "550214299933b2", "75021429333bb2", "750214293bbba2", "750214293b66a2", "750211293b6aa2",
      "750221293b6a22", "750022293b6a2b", "755555793b6a2b", "777777799bbbbb"});
  ASSERT_TRUE(levelgen::writeFile(file("joined.dat"), fixtures::bytesOf(joined)));
  std::string out;
  EXPECT_EQ(run(kLevelgen + " --show '" + file("joined.dat") + "'", out), 1);
  EXPECT_NE(out.find("14x14, 12 colours, uniqueness not proved: proof cut short at 200000 "
                     "solver nodes"),
            std::string::npos) << out;
  EXPECT_EQ(out.find("difficulty"), std::string::npos) << out;
}

}  // namespace
