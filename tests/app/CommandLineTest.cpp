#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLineTest, OptionsAndTheirValues) {
  struct Case { std::vector<std::string> args; bool ok; };
  const Case cases[] = {
      {{"--level", "2249", "--headless", "--trace"}, true},
      {{"--group", "4", "--lang", "ko", "--country", "kr", "--data-dir", "/tmp/x"}, true},
      {{"--level", "2250"}, false},
      {{"--level", "-1"}, false},
      {{"--level", "12x"}, false},
      {{"--group", "5"}, false},
      {{"--level", "3", "--group", "1"}, false},
      {{"--script"}, false},
      {{"--fullscreen"}, false},
      {{"--consent-server", "http://127.0.0.1:8080"}, true},
      {{"--consent-server"}, false},
      {{"--more-list"}, false},
      {{"--installed"}, false},
      {{"--cross-service", "http://127.0.0.1:1", "--cross-list", "http://127.0.0.1:1/l"}, true},
      {{"--colour-marks", "--level", "0"}, true},
  };
  for (const Case& c : cases) {
    CommandLine cl;
    std::string err;
    EXPECT_EQ(parseCommandLine(c.args, cl, err), c.ok) << c.args[0] << " " << err;
  }
  CommandLine cl;
  std::string err;
  ASSERT_TRUE(parseCommandLine({"--level", "900", "--script", "s.txt"}, cl, err));
  EXPECT_EQ(cl.level, 900);
  EXPECT_EQ(cl.script, "s.txt");
  EXPECT_EQ(cl.group, -1);
  EXPECT_EQ(cl.consentServer, "") << "no consent service unless one is named";
  EXPECT_FALSE(cl.colourMarks) << "colour marks are off unless asked for";
  ASSERT_TRUE(parseCommandLine({"--colour-marks"}, cl, err));
  EXPECT_TRUE(cl.colourMarks);
  ASSERT_TRUE(parseCommandLine({"--consent-server", "http://127.0.0.1:8080/"}, cl, err));
  EXPECT_EQ(cl.consentServer, "http://127.0.0.1:8080/");

  // The promotion options: --installed repeats.
  CommandLine promo;
  ASSERT_TRUE(parseCommandLine({"--more-list", "http://127.0.0.1:9/m", "--installed", "a.b", "--installed", "c.d"},
                               promo, err));
  EXPECT_EQ(promo.moreList, "http://127.0.0.1:9/m");
  EXPECT_EQ(promo.installed, (std::vector<std::string>{"a.b", "c.d"}));
  EXPECT_TRUE(promo.crossList.empty());
}

int runGame(const std::string& args, std::string* out = nullptr, const std::string& exe = TESSALIN_EXE) {
  std::string cmd = exe + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string text;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) text += buf;
  int status = p ? pclose(p) : -1;
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLineTest, UnknownOptionPrintsUsageAndExitsTwo) {
  std::string out;
  EXPECT_EQ(runGame("--bogus", &out), 2);
  EXPECT_NE(out.find("usage: tessalin"), std::string::npos);
}

TEST(CommandLineTest, MalformedScriptLineIsNamedAndExitsTwo) {
  std::string dir = ::testing::TempDir();
  std::string script = dir + "/bad-script.txt";
  std::ofstream(script) << "wait 0.1\njump 3\n";
  std::string out;
  EXPECT_EQ(runGame("--headless --data-dir " + dir + "/cl-data --script " + script, &out), 2);
  EXPECT_NE(out.find(script + ":2:"), std::string::npos) << out;
}

TEST(CommandLineTest, HeadlessScriptRunsTracesAndQuits) {
  char tmpl[] = "/tmp/tessalin-cl-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string script = dir + "/ok-script.txt";
  std::ofstream(script) << "wait 0.2\nshot " << dir << "/cl-shot.png\n";
  std::string out;
  EXPECT_EQ(runGame("--headless --trace --data-dir " + dir + "/cl-data2 --script " + script, &out), 0);
  EXPECT_NE(out.find("scene "), std::string::npos) << out;
  EXPECT_NE(out.find("save tessalinInfo.dat"), std::string::npos) << out;
  std::ifstream shot(dir + "/cl-shot.png");
  EXPECT_TRUE(shot.good());
}

// --colour-marks switches the marks on and the key/value store keeps them on for the next run;
// the save files do not change.
TEST(CommandLineTest, ColourMarksAreSwitchedOnAndRemembered) {
  char tmpl[] = "/tmp/tessalin-cl-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string script = dir + "/quit.txt";
  std::ofstream(script) << "quit\n";
  auto read = [&](const std::string& name) {
    std::ifstream in(dir + "/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string run = "--headless --data-dir " + dir + "/data --script " + script;
  ASSERT_EQ(runGame(run), 0);
  const std::string info = read("tessalinInfo.dat"), prob = read("flowprob.dat");
  EXPECT_EQ(read("UserDefault.xml").find("COLOUR_MARKS"), std::string::npos);
  ASSERT_EQ(runGame(run + " --colour-marks"), 0);
  const std::string store = read("UserDefault.xml");
  EXPECT_NE(store.find("<entry key=\"COLOUR_MARKS\">true</entry>"), std::string::npos) << store;
  EXPECT_EQ(read("tessalinInfo.dat"), info);
  EXPECT_EQ(read("flowprob.dat"), prob);
  std::string command = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// The game names its data folder itself: a copy of the program under another name still saves
// where the game does.
TEST(CommandLineTest, DefaultDataDirectoryIsTheGamesFolderWhateverTheProgramIsCalled) {
  char tmpl[] = "/tmp/tessalin-cl-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string script = dir + "/quit.txt";
  std::ofstream(script) << "quit\n";
  std::string renamed = dir + "/renamed-game";
  ASSERT_EQ(symlink(TESSALIN_EXE, renamed.c_str()), 0);
  std::string out;
  EXPECT_EQ(runGame("--headless --script " + script, &out, "XDG_DATA_HOME=" + dir + "/xdg " + renamed), 0) << out;
  for (const char* file : {"tessalinInfo.dat", "flowprob.dat", "flowattend.dat"}) {
    EXPECT_TRUE(std::ifstream(dir + "/xdg/tessalin/" + file).good()) << file;
  }
  std::string command = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
