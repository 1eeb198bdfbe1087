#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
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

int runGame(const std::string& args, std::string* out = nullptr) {
  std::string cmd = std::string(TESSALIN_EXE) + " " + args + " 2>&1";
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

}  // namespace
