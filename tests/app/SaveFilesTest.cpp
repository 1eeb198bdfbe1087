#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/GameFixture.h"

namespace {

std::vector<unsigned char> fileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& b) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Today as MMDD from the clock, month first.
std::string clockMonthDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d", local.tm_mon + 1, local.tm_mday);
  return text;
}

// Starts from an empty data directory; the test decides what is on disk before launch.
class SaveFilesTest : public GameFixture {
 protected:
  bool launchState() const override { return false; }
  std::string path(const char* name) const { return dataDir_ + "/" + name; }
};

TEST_F(SaveFilesTest, FirstLaunchWritesTheDefaultByteImages) {
  std::string before = clockMonthDay();
  initGameState();
  std::string after = clockMonthDay();
  EXPECT_EQ(fileBytes(path("tessalinInfo.dat")),
            (std::vector<unsigned char>{0, 1, 5, 0, 0, 0, 0, 0, 0, 0}));
  auto prob = fileBytes(path("flowprob.dat"));
  ASSERT_EQ(prob.size(), 2250u);
  for (int i = 0; i < 2250; ++i) {
    int expected = (i == 0 || i == 450 || i == 1800) ? 0 : i < 1800 ? 100 : 101;
    ASSERT_EQ(prob[i], expected) << "index " << i;
  }
  auto attend = fileBytes(path("flowattend.dat"));
  ASSERT_EQ(attend.size(), 16u);
  EXPECT_EQ(std::string(attend.begin(), attend.begin() + 4), std::string(ex_szToday));
  EXPECT_EQ(std::string(attend.begin() + 4, attend.begin() + 8), std::string(ex_szToday));
  // The date is the clock's month, then its day (a launch across midnight may see either day).
  std::string written(attend.begin(), attend.begin() + 4);
  EXPECT_TRUE(written == before || written == after) << written << " is not " << before;
  EXPECT_EQ(std::string(attend.begin() + 4, attend.begin() + 8), written);
  EXPECT_EQ(std::string(ex_szToday), written);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(attend[i], 0);
  // Both daily rewards are still offered on the very first run.
  EXPECT_EQ(ex_cAttendDay.bytes()[0], 0);
  EXPECT_EQ(ex_cAttendDay.bytes()[4], 0);
  EXPECT_EQ(ex_cAttendDay.bytes()[1], attend[1]);
  EXPECT_TRUE(traced("save tessalinInfo.dat"));
  EXPECT_TRUE(traced("save flowprob.dat"));
  EXPECT_TRUE(traced("save flowattend.dat"));
  EXPECT_EQ(std::strlen(ex_szToday), 4u);
}

TEST_F(SaveFilesTest, AShortInfoFileFillsOnlyItsLeadingBytesAndIsNotRewritten) {
  writeBytes(path("tessalinInfo.dat"), {1, 0, 3, 1, 7});
  initGameState();
  EXPECT_EQ(std::vector<unsigned char>(ex_cInfo.bytes(), ex_cInfo.bytes() + InfoRecord::kSize),
            (std::vector<unsigned char>{1, 0, 3, 1, 7, 0, 0, 0, 0, 0}));
  EXPECT_EQ(fileBytes(path("tessalinInfo.dat")).size(), 5u);
  EXPECT_FALSE(traced("save tessalinInfo.dat"));
}

TEST_F(SaveFilesTest, StarsSinceLastRewardOutsideItsRangeIsResetInMemoryOnly) {
  struct Case { unsigned char stored, expected; };
  const Case cases[] = {{0, 0}, {19, 19}, {20, 0}, {25, 0}, {200, 0}, {7, 7}};
  for (const Case& c : cases) {
    resetSavePaths();
    writeBytes(path("tessalinInfo.dat"), {0, 1, 5, 0, 0, 0, 0, 0, 0, c.stored});
    initGameState();
    EXPECT_EQ(ex_cInfo.addmapStars(), c.expected) << int(c.stored);
    EXPECT_EQ(fileBytes(path("tessalinInfo.dat"))[9], c.stored) << "not written back";
  }
}

TEST_F(SaveFilesTest, TotalStarsAreLittleEndianAtByteFive) {
  initGameState();
  ex_cInfo.setTotalStars(300);
  EXPECT_EQ(infoWrite(), 1);
  auto b = fileBytes(path("tessalinInfo.dat"));
  EXPECT_EQ(std::vector<unsigned char>(b.begin() + 5, b.begin() + 9),
            (std::vector<unsigned char>{0x2C, 0x01, 0x00, 0x00}));
  EXPECT_EQ(ex_cInfo.totalStars(), 300);
}

TEST_F(SaveFilesTest, AWriteBeforeItsReadBuiltThePathDoesNothing) {
  EXPECT_EQ(infoWrite(), 0);
  EXPECT_EQ(probWrite(), 0);
  EXPECT_EQ(attendWrite(), 0);
  EXPECT_TRUE(fileBytes(path("tessalinInfo.dat")).empty());
  EXPECT_FALSE(tracedPrefix("save"));
}

TEST_F(SaveFilesTest, NamedPipesInPlaceOfTheSaveFilesCountAsAbsentAndAreReplaced) {
  // Opening a pipe for reading blocks until a writer comes: start-up must not wait for one.
  const char* names[] = {"tessalinInfo.dat", "flowprob.dat", "flowattend.dat"};
  for (const char* name : names) ASSERT_EQ(::mkfifo(path(name).c_str(), 0600), 0) << name;
  initGameState();
  EXPECT_EQ(ex_cInfo.hints(), 5);
  EXPECT_EQ(ex_cProb.level(0), 0);
  for (const char* name : names) {
    struct stat st;
    ASSERT_EQ(::stat(path(name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_TRUE(traced(std::string("save ") + name)) << name;
  }
  EXPECT_EQ(fileBytes(path("tessalinInfo.dat")).size(), 10u);
}

// The game writes its saves as plain files and never makes a link: one in their place is not
// read through (it could name any file of the player's), and the first save replaces the link
// itself, leaving its target alone.
TEST_F(SaveFilesTest, SymbolicLinksInPlaceOfTheSaveFilesAreNotReadThrough) {
  const std::string target = path("elsewhere.bin");
  writeBytes(target, std::vector<unsigned char>(2250, 3));
  const char* names[] = {"tessalinInfo.dat", "flowprob.dat", "flowattend.dat"};
  for (const char* name : names) ASSERT_EQ(::symlink(target.c_str(), path(name).c_str()), 0) << name;
  initGameState();
  EXPECT_EQ(ex_cInfo.hints(), 5);
  EXPECT_EQ(ex_cProb.level(0), 0);
  EXPECT_EQ(ex_cProb.level(1), 100);
  for (const char* name : {"tessalinInfo.dat", "flowprob.dat"}) {
    struct stat st;
    ASSERT_EQ(::lstat(path(name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
  }
  EXPECT_EQ(fileBytes(target), std::vector<unsigned char>(2250, 3));
}

// A directory in a save file's place cannot be replaced, so every save of it fails: said once
// on standard error, for each file, however often the game saves.
TEST_F(SaveFilesTest, ADirectoryInPlaceOfASaveFileIsReportedOnce) {
  ASSERT_EQ(::mkdir(path("tessalinInfo.dat").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(path("flowprob.dat").c_str(), 0700), 0);
  testing::internal::CaptureStderr();
  initGameState();
  EXPECT_EQ(infoWrite(), 0);
  EXPECT_EQ(infoWrite(), 0);
  EXPECT_EQ(probWrite(), 0);
  EXPECT_EQ(attendWrite(), 1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_NE(said.find(path("tessalinInfo.dat") + ": a directory is in its place"), std::string::npos) << said;
  EXPECT_NE(said.find(path("flowprob.dat") + ": a directory is in its place"), std::string::npos) << said;
}

TEST_F(SaveFilesTest, AnUnwritableDataDirectoryLeavesDefaultsAndSavesIgnored) {
  engine::FileUtils::instance().setWritablePath("/proc/tessalin-cannot-write-here/");
  resetSavePaths();
  initGameState();
  EXPECT_EQ(ex_cInfo.hints(), 5);
  EXPECT_EQ(ex_cProb.level(0), 0);
  EXPECT_EQ(infoWrite(), 0);
  EXPECT_FALSE(tracedPrefix("save"));
  engine::FileUtils::instance().setWritablePath(dataDir_);
}

TEST_F(SaveFilesTest, GrantingAnExtraLevelOpensOrLocksIt) {
  initGameState();
  struct Case {
    std::vector<std::pair<int, int>> before;  // offset -> value, on top of the defaults
    int granted, value;
  };
  const Case cases[] = {
      {{{0, 1}, {1, 0}}, 2, 100},          // an open level before it: locked until that is solved
      {{{0, 2}, {1, 3}}, 2, 0},            // every earlier level solved: open
      {{{0, 100}, {1, 100}}, 2, 0},        // earlier ones locked, none open: open
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 450; ++i) ex_cProb.setLevel(1800 + i, 101);
    for (auto [off, v] : c.before) ex_cProb.setLevel(1800 + off, static_cast<signed char>(v));
    lines.clear();
    EXPECT_EQ(grantAddmapLevel(), c.granted);
    EXPECT_EQ(ex_cProb.level(1800 + c.granted), c.value);
    EXPECT_TRUE(traced("host doAddmapOpen " + std::to_string(c.granted)));
    EXPECT_TRUE(traced("save flowprob.dat"));
  }
}

TEST_F(SaveFilesTest, GrantingWithNothingLeftChangesNothingAndTellsNobody) {
  initGameState();
  for (int i = 0; i < 450; ++i) ex_cProb.setLevel(1800 + i, 0);
  lines.clear();
  EXPECT_EQ(grantAddmapLevel(), 0);
  EXPECT_TRUE(lines.empty());
}

// A save killed at any moment leaves either the old or the new complete file.
TEST_F(SaveFilesTest, AKilledWriterNeverLeavesAPartialProbFile) {
  initGameState();
  std::vector<unsigned char> oldBytes = fileBytes(path("flowprob.dat"));
  for (int round = 0; round < 40; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      engine::setTraceSink(nullptr);
      for (int k = 0;; ++k) {
        std::memset(ex_cProb.bytes(), k % 2 ? 3 : 100, ProbRecord::kSize);
        probWrite();
      }
    }
    usleep(200 + (round * 397) % 3000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    auto b = fileBytes(path("flowprob.dat"));
    ASSERT_EQ(b.size(), 2250u) << "round " << round;
    bool uniform = std::all_of(b.begin(), b.end(), [&](unsigned char x) { return x == b[0]; });
    bool old = b == oldBytes;
    EXPECT_TRUE(uniform || old) << "round " << round;
  }
}

}  // namespace
