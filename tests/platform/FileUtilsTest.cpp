#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/platform/TestDir.h"

using engine::FileUtils;
using platform_test::TestDir;

namespace {

// The file utilities are a process-wide singleton: every test leaves them as it found them,
// so what SetUp sees is what the build configured. The writable path goes back to the default
// without asking for it, which would create the user's real data directory.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    configuredSearch_ = files().searchPaths();
  }
  void TearDown() override {
    files().setSearchPaths(configuredSearch_);
    files().setWritablePath("");
    files().setDataFolderName("");
  }
  static FileUtils& files() { return FileUtils::instance(); }

  TestDir dir_;
  std::vector<std::string> configuredSearch_;
};

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST_F(FileUtilsTest, BuildConfiguresGeneratedAssetsBeforeSourceAssets) {
  ASSERT_EQ(configuredSearch_.size(), 2u);
  EXPECT_EQ(configuredSearch_[0], std::string(TESSALIN_BINARY_DIR) + "/assets/");
  EXPECT_EQ(configuredSearch_[1], std::string(TESSALIN_SOURCE_DIR) + "/assets/");
}

TEST_F(FileUtilsTest, ResolvesThroughSearchPathsInOrder) {
  dir_.put("first/shared.txt", "first");
  dir_.put("second/shared.txt", "second");
  dir_.put("second/only_second.txt", "x");
  dir_.put("first/gfx/sheet.plist", "x");
  dir_.put("outside.txt", "x");
  // Trailing separators are optional and empty entries are ignored.
  files().setSearchPaths({dir_.file("first"), "", dir_.file("second/")});
  EXPECT_EQ(files().searchPaths(), (std::vector<std::string>{dir_.file("first/"), dir_.file("second/")}));

  struct Case {
    const char* asset;
    std::string expected;
  } cases[] = {
      {"shared.txt", dir_.file("first/shared.txt")},
      {"only_second.txt", dir_.file("second/only_second.txt")},
      {"gfx/sheet.plist", dir_.file("first/gfx/sheet.plist")},
      {"missing.txt", ""},
      {"gfx", ""},                    // a folder is not a file
      {"", ""},
      {"../outside.txt", ""},         // names may not climb out of the asset folders
      {"gfx/../shared.txt", ""},
      {"gfx/..", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files().fullPathForFilename(c.asset), c.expected) << c.asset;
    EXPECT_EQ(files().isFileExist(c.asset), !c.expected.empty()) << c.asset;
  }
  // Absolute paths (downloads in the writable directory) are used as they are.
  EXPECT_EQ(files().fullPathForFilename(dir_.file("outside.txt")), dir_.file("outside.txt"));
  EXPECT_EQ(files().fullPathForFilename(dir_.file("nothing.txt")), "");
  // Names that merely contain dots are fine.
  dir_.put("second/a..b/..c", "dots");
  EXPECT_EQ(files().getStringFromFile("a..b/..c"), "dots");
}

TEST_F(FileUtilsTest, WholeFileReadsTellEmptyFromMissing) {
  const std::string binary("\0\x01\xff\n\r\0end", 9);
  dir_.put("empty.dat", "");
  dir_.put("binary.dat", binary);
  files().setSearchPaths({dir_.path()});

  bool ok = false;
  EXPECT_TRUE(files().getDataFromFile("empty.dat", &ok).empty());
  EXPECT_TRUE(ok);
  EXPECT_TRUE(files().getDataFromFile("missing.dat", &ok).empty());
  EXPECT_FALSE(ok);
  std::vector<uint8_t> data = files().getDataFromFile("binary.dat", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(std::string(data.begin(), data.end()), binary);
  EXPECT_EQ(files().getStringFromFile("binary.dat"), binary);
  EXPECT_EQ(files().getStringFromFile("missing.dat"), "");

  // Only regular files are read: a pipe or a directory is missing, whole or in part.
  ASSERT_EQ(::mkfifo(dir_.file("pipe.dat").c_str(), 0600), 0);
  for (const std::string& odd : {dir_.file("pipe.dat"), dir_.path()}) {
    EXPECT_TRUE(files().getDataFromFile(odd, &ok).empty()) << odd;
    EXPECT_FALSE(ok) << odd;
    char buffer[4];
    EXPECT_EQ(FileUtils::readFilePrefix(odd, buffer, sizeof buffer), -1) << odd;
  }
  char prefix[4] = {};
  EXPECT_EQ(FileUtils::readFilePrefix(dir_.file("binary.dat"), prefix, sizeof prefix), 4);
  EXPECT_EQ(std::string(prefix, 4), binary.substr(0, 4));
  EXPECT_EQ(FileUtils::readFilePrefix(dir_.file("empty.dat"), prefix, sizeof prefix), 0);
}

// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old, hadValue_ = true;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (hadValue_)
      ::setenv(name_, saved_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string saved_;
  bool hadValue_ = false;
};

TEST_F(FileUtilsTest, WritablePathEndsInSeparatorAndIsCreated) {
  const std::string xdg = dir_.file("xdg");
  const std::string home = dir_.file("home");
  struct Case {
    const char* name;
    std::string set;        // "" = use the default
    const char* xdgValue;   // nullptr = unset
    const char* folder;     // the data folder's name; "" = none given
    std::string expected;
  } cases[] = {
      {"explicit, no separator", dir_.file("data/nested/dir"), nullptr, "game", dir_.file("data/nested/dir/")},
      {"explicit, separator", dir_.file("other/"), nullptr, "game", dir_.file("other/")},
      {"XDG data home", "", xdg.c_str(), "game", xdg + "/game/"},
      {"relative XDG value is ignored", "", "relative/dir", "game", home + "/.local/share/game/"},
      {"no XDG value", "", nullptr, "game", home + "/.local/share/game/"},
      {"no folder name: the program's", "", nullptr, "", home + "/.local/share/" + program_invocation_short_name + "/"},
  };
  EnvVar homeVar("HOME", home.c_str());
  for (const Case& c : cases) {
    EnvVar xdgVar("XDG_DATA_HOME", c.xdgValue);
    files().setDataFolderName(c.folder);
    files().setWritablePath(c.set);
    EXPECT_EQ(files().getWritablePath(), c.expected) << c.name;
    EXPECT_TRUE(isDirectory(c.expected)) << c.name;
  }
}

// Files in the writable directory are handed around by full path (a sprite made from one is
// looked up on the asset folders otherwise): a relative directory is made absolute when set,
// and stays the same place when the working directory changes.
TEST_F(FileUtilsTest, ARelativeWritablePathIsAnchoredWhereItWasSet) {
  std::vector<char> before(4096);
  ASSERT_NE(::getcwd(before.data(), before.size()), nullptr);
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  struct Case {
    const char* set;
    std::string expected;
  };
  const Case cases[] = {{"data", dir_.file("data/")}, {"./data/inner/", dir_.file("data/inner/")},
                        {".", dir_.path()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    files().setWritablePath(c.set);
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_EQ(files().getWritablePath(), c.expected);
    EXPECT_TRUE(isDirectory(c.expected));
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  }
  ASSERT_EQ(::chdir(before.data()), 0);
}

TEST_F(FileUtilsTest, WritablePathThatCannotBeCreatedStillYieldsAPathAndWritesFail) {
  dir_.put("blocker", "a file where a folder should be");
  files().setWritablePath(dir_.file("blocker/data"));
  EXPECT_EQ(files().getWritablePath(), dir_.file("blocker/data/"));
  const char byte = 1;
  EXPECT_FALSE(FileUtils::writeFileAtomically(files().getWritablePath() + "save.dat", &byte, 1));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  const std::string target = dir_.file("save.dat");
  dir_.put("save.dat", "an older and much longer content");
  ASSERT_TRUE(FileUtils::writeFileAtomically(target, "new", 3));
  std::string content;
  ASSERT_TRUE(platform_test::readFile(target, &content));
  EXPECT_EQ(content, "new");
  ASSERT_TRUE(FileUtils::writeFileAtomically(target, "", 0));
  ASSERT_TRUE(platform_test::readFile(target, &content));
  EXPECT_EQ(content, "");
  EXPECT_EQ(platform_test::listDir(dir_.path()), std::vector<std::string>{"save.dat"});
}

TEST_F(FileUtilsTest, FailedAtomicWriteReportsFailureAndKeepsOldFile) {
  dir_.put("folder/inside.txt", "x");
  dir_.put("keep.dat", "old");
  struct Case {
    const char* name;
    std::string target;
  } cases[] = {
      {"missing directory", dir_.file("missing/save.dat")},
      {"target is a folder", dir_.file("folder")},
      {"target names a directory", dir_.file("keep.dat/")},
      {"empty path", ""},
  };
  for (const Case& c : cases) EXPECT_FALSE(FileUtils::writeFileAtomically(c.target, "new", 3)) << c.name;
  std::string content;
  ASSERT_TRUE(platform_test::readFile(dir_.file("keep.dat"), &content));
  EXPECT_EQ(content, "old");
  EXPECT_EQ(platform_test::listDir(dir_.path()), (std::vector<std::string>{"folder", "keep.dat"}));
  EXPECT_EQ(platform_test::listDir(dir_.file("folder")), std::vector<std::string>{"inside.txt"});
}

TEST_F(FileUtilsTest, TemporariesOfDeadWritersAreRemovedOthersKept) {
  pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string deadTemp = ".flowprob.dat.tmp." + std::to_string(dead) + ".0";
  const std::vector<std::string> kept = {
      ".flowprob.dat.tmp.1.0",                                   // pid 1 is alive
      ".tessalinInfo.dat.tmp." + std::to_string(::getpid()) + ".3",  // our own, maybe in use
      ".hidden",
      "plain.tmp." + std::to_string(dead) + ".0",               // not one of our names
      ".odd.tmp.+" + std::to_string(dead) + ".0",
      ".odd.tmp." + std::to_string(dead) + ".x",
  };
  dir_.put(deadTemp, "half a save");
  for (const std::string& name : kept) dir_.put(name, "x");
  ASSERT_TRUE(FileUtils::writeFileAtomically(dir_.file("save.dat"), "new", 3));
  std::vector<std::string> expected = kept;
  expected.push_back("save.dat");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(platform_test::listDir(dir_.path()), expected);
}

// Generation g of the test file: a header naming g, then a body whose length and bytes depend
// on g, so any mix of two generations or a cut-off file is detectable.
std::string generation(unsigned g) {
  std::string s = "generation " + std::to_string(g) + "\n";
  s.append(40000 + (g * 7919u) % 200000u, static_cast<char>('a' + g % 26));
  return s;
}

TEST_F(FileUtilsTest, KilledWriterLeavesOldOrNewCompleteFile) {
  const std::string target = dir_.file("flowprob.dat");
  ASSERT_TRUE(FileUtils::writeFileAtomically(target, generation(0).data(), generation(0).size()));
  unsigned last = 0;
  platform_test::killWriterRepeatedly(
      40,
      [&](int fd) {
        for (unsigned g = last + 1;; ++g) {
          std::string content = generation(g);
          if (FileUtils::writeFileAtomically(target, content.data(), content.size()))
            platform_test::reportProgress(fd);
        }
      },
      [&] {
        std::string content;
        ASSERT_TRUE(platform_test::readFile(target, &content)) << "file vanished";
        unsigned g = 0;
        ASSERT_EQ(std::sscanf(content.c_str(), "generation %u\n", &g), 1) << "header lost";
        ASSERT_EQ(content, generation(g)) << "generation " << g << " is not complete";
        ASSERT_GE(g, last);
        last = g;
      });
  EXPECT_GT(last, 0u);
}

}  // namespace
