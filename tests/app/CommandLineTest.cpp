/*
 * Checks the options at two depths: parseCommandLine called directly for accepted values and
 * defaults, and the built program started through a shell for its exit code, trace and saved
 * files. runGame carries the program runs except those of the sound test, which builds its own
 * command because it needs standard error apart from the trace. Scripts are written to a temporary
 * directory and passed by path. Runs whose saves are compared start in a fresh directory, so that
 * nothing left by an earlier test decides the result.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLineTest, OptionsAndTheirValues) {
  struct Case { std::vector<std::string> args; bool ok; };
  // Neighbouring rows pin the limits: level 2249 passes and 2250 fails, group 4 passes and 5
  // fails, ports 0 and 70000 fail. --level and --group exclude each other, and an option that
  // lacks its value fails too.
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
      {{"--match-server", "ws://127.0.0.1:7788", "--player-name", "Mina", "--challenge", "Joon"}, true},
      {{"--match-server", "ws://localhost:7788/"}, true},
      {{"--match-server", "http://127.0.0.1:7788"}, false},
      {{"--match-server", "ws://127.0.0.1"}, false},
      {{"--match-server", "ws://127.0.0.1:0"}, false},
      {{"--match-server", "ws://127.0.0.1:70000"}, false},
      {{"--match-server"}, false},
      {{"--player-name", ""}, false},
      {{"--player-name", std::string(32, 'x')}, false},
      {{"--player-name", "a\tb"}, false},
      {{"--challenge", "\xff"}, false},
      {{"--colour-marks", "--level", "0"}, true},
      {{"--opponent-pace", "0.25", "--seed", "0"}, true},
      {{"--opponent-pace", "0"}, false},
      {{"--opponent-pace", "fast"}, false},
      {{"--opponent-pace", "nan"}, false},
      {{"--opponent-pace", "61"}, false},
      {{"--seed", "-3"}, false},
      {{"--seed", "12x"}, false},
      {{"--seed"}, false},
      {{"--size", "1080x1920", "--headless"}, true},
      {{"--size", "240x400"}, true},
      {{"--size", "160x240"}, false},
      {{"--size", "480"}, false},
      {{"--size", "480x800x2"}, false},
      {{"--size", "-480x800"}, false},
      {{"--size", "9000x800"}, false},
      {{"--size"}, false},
  };
  for (const Case& c : cases) {
    CommandLine cl;
    std::string err;
    EXPECT_EQ(parseCommandLine(c.args, cl, err), c.ok) << c.args[0] << " " << err;
  }
  CommandLine sized;
  std::string sizeErr;
  ASSERT_TRUE(parseCommandLine({"--size", "1080x1920"}, sized, sizeErr));
  EXPECT_EQ(sized.width, 1080);
  EXPECT_EQ(sized.height, 1920);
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

  CommandLine net;
  ASSERT_TRUE(parseCommandLine({"--match-server", "ws://127.0.0.1:9", "--player-name", "Mina"}, net, err));
  EXPECT_EQ(net.matchServer, "ws://127.0.0.1:9");
  EXPECT_EQ(net.playerName, "Mina");
  EXPECT_TRUE(net.challengeName.empty());
  // The built-in opponent: it adapts and takes its seed from the time unless told otherwise.
  EXPECT_EQ(promo.opponentPace, 0.0f);
  // A pace of 0 is refused in the table above, as is the seed -3, which leaves 0 and a negative
  // number free to mean that no value was given.
  EXPECT_EQ(promo.seed, -1);
  CommandLine race;
  // This seed is 2 to the power 53, far above the 2147483647 that a 32-bit int holds, so a parser
  // that narrowed it on the way would fail here.
  ASSERT_TRUE(parseCommandLine({"--seed", "9007199254740992", "--opponent-pace", "0.5"}, race, err));
  EXPECT_EQ(race.seed, 9007199254740992LL);
  EXPECT_FLOAT_EQ(race.opponentPace, 0.5f);
}

// Runs `exe` with `args` through the shell and returns the exit code, or -1 when the command could
// not be started or did not exit normally. Neither string is quoted, so `exe` may begin with
// environment assignments, and callers must keep spaces and shell characters out of the paths they
// pass. `out` receives standard output and error mixed together.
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
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char tmpl[] = "/tmp/tessalin-cl-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string script = dir + "/ok-script.txt";
  // The script has no quit line: the run must end by itself after the last step, with exit code 0.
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
  // A missing file reads as an empty string, so the check that COLOUR_MARKS is absent after the
  // first run also holds when no store was written.
  auto read = [&](const std::string& name) {
    std::ifstream in(dir + "/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  // Both runs share this data directory, so the second one starts from the saves of the first and
  // can be compared with them byte for byte.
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
  // The link gives the program another name without copying it. A folder named after the program
  // would be xdg/renamed-game, and the checks under xdg/tessalin would fail.
  ASSERT_EQ(symlink(TESSALIN_EXE, renamed.c_str()), 0);
  std::string out;
  // runGame puts its last argument in front of the command, so the shell reads XDG_DATA_HOME as a
  // variable for this one process. The xdg directory does not exist yet; the run has to create it.
  EXPECT_EQ(runGame("--headless --script " + script, &out, "XDG_DATA_HOME=" + dir + "/xdg " + renamed), 0) << out;
  for (const char* file : {"tessalinInfo.dat", "flowprob.dat", "flowattend.dat"}) {
    EXPECT_TRUE(std::ifstream(dir + "/xdg/tessalin/" + file).good()) << file;
  }
  std::string command = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace

namespace {

// A windowed run (SDL's offscreen video, so no display is needed) on a machine without the
// named sound output: one line says so, ALSA's own complaints stay quiet, and the sound switch
// is neither changed nor saved, so sound is back on the next machine that has a device.
TEST(CommandLineTest, WithoutASoundDeviceOneLineAndTheSwitchStays) {
  struct Case {
    const char* driver;
    unsigned char soundSwitch;
    bool deviceMissing;  // false: this machine may or may not have a card for it
  };
  const Case cases[] = {{"no-such-driver", 1, true}, {"no-such-driver", 0, true}, {"alsa", 1, false}};
  char tmpl[] = "/tmp/tessalin-audio-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::ofstream(dir + "/look.txt") << "wait 0.5\n";
  int round = 0;
  for (const Case& c : cases) {
    std::string data = dir + "/data" + std::to_string(++round);
    mkdir(data.c_str(), 0700);
    // Ten bytes with the switch at index 1. The brace list keeps the zero bytes, where a string
    // built from a C literal would end at the first of them.
    const std::string info = {0, char(c.soundSwitch), 5, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream(data + "/tessalinInfo.dat", std::ios::binary) << info;
    std::string err = data + "/stderr.txt";
    // Standard error goes to its own file, so device messages are counted apart from the trace,
    // which popen reads from standard output.
    std::string cmd = std::string("SDL_AUDIODRIVER=") + c.driver + " SDL_VIDEODRIVER=offscreen " +
                      TESSALIN_EXE + " --trace --group 0 --data-dir " + data + " --script " + dir +
                      "/look.txt 2>" + err;
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    ASSERT_EQ(p ? pclose(p) : -1, 0) << c.driver;

    std::ifstream errIn(err);
    int deviceLines = 0, alsaLines = 0;
    for (std::string line; std::getline(errIn, line);) {
      deviceLines += line.find("no audio device: sound off") != std::string::npos;
      alsaLines += line.find("ALSA lib") != std::string::npos;
    }
    if (c.deviceMissing)
      EXPECT_EQ(deviceLines, 1) << c.driver;
    else
      EXPECT_LE(deviceLines, 1) << c.driver;
    EXPECT_EQ(alsaLines, 0) << c.driver;

    std::ifstream infoIn(data + "/tessalinInfo.dat", std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(infoIn)), {});
    EXPECT_EQ(saved, info) << c.driver;
    // Equal bytes alone would not reveal a rewrite with the same contents; a save line in the
    // trace would. The music check below follows the switch: at 0, playBackgroundMusic returns
    // before it traces anything.
    EXPECT_EQ(out.find("save tessalinInfo.dat"), std::string::npos) << c.driver;
    // The map's music still "plays" when the switch is on: silence is the device's, not a setting.
    EXPECT_EQ(out.find("music play snd/stage_select.ogg") != std::string::npos, c.soundSwitch == 1)
        << c.driver << "\n" << out;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
