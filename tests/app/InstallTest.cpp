// The game installed into a prefix and packed for Debian, checked from the outside.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs one command through the shell and collects what it prints. fread takes the output in
// blocks, so zero bytes and missing line ends do no harm.
Outcome run(const std::string& command) {
  Outcome r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = p ? pclose(p) : -1;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Gives an empty string when the file cannot be opened, so pngSize and the callers' own checks see
// the failure; nothing is thrown.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Long options named in a text; roff writes a hyphen as "\-".
std::set<std::string> optionsIn(std::string text) {
  for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
  std::set<std::string> found;
  // The first group demands the start of the text or a character that is neither a hyphen nor a
  // word character. So "--data-dir" is found whole, and the "-dir" inside it is not taken as an
  // option of its own.
  std::regex option("(^|[^-\\w])(--?[a-z][a-z-]*)");
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
    found.insert((*it)[2]);
  return found;
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const fs::path& path) {
  std::string b = readFile(path);
  // A PNG starts with an 8-byte signature whose bytes 1 to 3 spell PNG; the width is at byte 16
  // and the height at byte 20, so 24 bytes are needed. Anything else gives {0, 0}, which matches
  // no icon size.
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&b](size_t at) {
    // Without the uint8_t casts a byte of 0x80 or more could be widened as a negative char and
    // spoil the upper bits. The bytes 0, 0, 2, 0 give 512.
    return int((uint8_t(b[at]) << 24) | (uint8_t(b[at + 1]) << 16) | (uint8_t(b[at + 2]) << 8) | uint8_t(b[at + 3]));
  };
  return {be32(16), be32(20)};
}

// The value of KEY=... in a desktop entry.
std::string desktopKey(const std::string& entry, const std::string& key) {
  std::istringstream in(entry);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  return std::string();
}

// Makes a directory of its own and removes it with its contents at the end of its life. Do not
// copy one: both objects would remove the same directory.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/tessalin-install-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const char kDist[] = TESSALIN_SOURCE_DIR "/host/desktop/dist";

TEST(InstallTest, TheManPageListsExactlyTheOptionsOfHelp) {
  Outcome help = run(std::string(TESSALIN_EXE) + " --help");
  ASSERT_EQ(help.status, 0) << help.output;
  std::set<std::string> fromHelp = optionsIn(help.output);
  // Two empty sets would compare equal below, so the help text must first yield two options that
  // are known to exist.
  EXPECT_TRUE(fromHelp.count("--level") && fromHelp.count("--help")) << help.output;
  std::string page = readFile(std::string(kDist) + "/tessalin.6");
  ASSERT_FALSE(page.empty());
  // The OPTIONS section alone, so that a mention elsewhere does not stand in for an entry.
  size_t from = page.find(".SH OPTIONS"), to = page.find(".SH", from + 1);
  ASSERT_NE(from, std::string::npos);
  // When OPTIONS is the last section, `to` is npos and substr takes the rest of the page.
  // Comparing whole sets catches an option missing on either side.
  EXPECT_EQ(optionsIn(page.substr(from, to - from)), fromHelp);
}

// Installs the build into a new prefix before each test, so a test may change the installed files
// without affecting the next one. Pictures and saves go to work_, outside the prefix.
class InstalledGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Outcome install = run(std::string(TESSALIN_CMAKE) + " --install " TESSALIN_BINARY_DIR " --prefix '" +
                      prefix_.path().string() + "'");
    ASSERT_EQ(install.status, 0) << install.output;
  }
  // A headless look at level 0; returns the frame's PNG bytes.
  std::string shotOfLevel0(const std::string& program, const std::string& name) {
    // `name` must differ between calls in one test: it gives each run its own data directory and
    // picture, so no saves carry over.
    fs::path dir = work_.path() / name;
    fs::create_directories(dir);
    std::ofstream(dir / "look.txt") << "wait 0.5\nshot " << (dir / "shot.png").string() << "\n";
    Outcome r = run(program + " --headless --trace --level 0 --data-dir '" + (dir / "data").string() +
                "' --script '" + (dir / "look.txt").string() + "'");
    EXPECT_EQ(r.status, 0) << name << ": " << r.output;
    EXPECT_NE(r.output.find("board 5 4 "), std::string::npos) << name << ": " << r.output;
    return readFile(dir / "shot.png");
  }
  fs::path share() const { return prefix_.path() / "share"; }

  TempDir prefix_, work_;
};

TEST_F(InstalledGameTest, PlaysFromItsPrefixAlone) {
  fs::path program = prefix_.path() / "bin" / "tessalin";
  ASSERT_TRUE(fs::exists(program));
  for (const char* asset : {"gfx/common.plist", "gfx/common.png", "snd/button.ogg", "snd/main.ogg",
                            "data/5-4/flow5_4_000.dat", "data/14-15/flow14_15_209.dat",
                            "raw/agree_k.xml"})
    EXPECT_TRUE(fs::is_regular_file(share() / "tessalin" / asset)) << asset;

  std::string fromBuild = shotOfLevel0(TESSALIN_EXE, "build");
  // An empty picture on both sides would pass the next comparison.
  ASSERT_FALSE(fromBuild.empty());
  EXPECT_EQ(shotOfLevel0(program.string(), "installed"), fromBuild)
      << "the installed game draws level 0 as the build does";
  // A different board in the prefix must show: the level really comes from there.
  fs::path level0 = share() / "tessalin/data/5-4/flow5_4_000.dat";
  fs::copy_file(share() / "tessalin/data/5-4/flow5_4_001.dat", level0,
                fs::copy_options::overwrite_existing);
  EXPECT_NE(shotOfLevel0(program.string(), "changed"), fromBuild);
}

TEST_F(InstalledGameTest, DesktopEntryIconMetadataAndManPageFitTogether) {
  fs::path entryPath = share() / "applications/com.quenral.tessalin.desktop";
  std::string entry = readFile(entryPath);
  ASSERT_FALSE(entry.empty());
  // The Exec value is used as a file name, so it has to be the bare program name with no
  // arguments.
  EXPECT_TRUE(fs::exists(prefix_.path() / "bin" / desktopKey(entry, "Exec")));
  std::string icon = desktopKey(entry, "Icon");
  EXPECT_EQ(icon, "tessalin");
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    std::string n = std::to_string(size);
    fs::path png = share() / "icons/hicolor" / (n + "x" + n) / "apps" / (icon + ".png");
    EXPECT_EQ(pngSize(png), std::make_pair(size, size)) << png;
  }
  fs::path metainfo = share() / "metainfo/com.quenral.tessalin.metainfo.xml";
  EXPECT_NE(readFile(metainfo).find("<launchable type=\"desktop-id\">" + entryPath.filename().string()),
            std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(share() / "man/man6/tessalin.6"));

  // scripts/setup.sh installs both checkers.
  Outcome entryCheck = run("desktop-file-validate '" + entryPath.string() + "'");
  EXPECT_EQ(entryCheck.status, 0) << entryCheck.output;
  Outcome metaCheck = run("appstreamcli validate --no-net '" + metainfo.string() + "'");
  EXPECT_EQ(metaCheck.status, 0) << metaCheck.output;
}

TEST(DebianPackageTest, PacksTheInstalledTreeWithItsDependencies) {
  TempDir out;
  Outcome pack = run(std::string(TESSALIN_CPACK) + " -G DEB --config " TESSALIN_BINARY_DIR
                 "/CPackConfig.cmake -B '" + out.path().string() + "'");
  ASSERT_EQ(pack.status, 0) << pack.output;
  fs::path deb;
  for (const auto& e : fs::directory_iterator(out.path()))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << pack.output;

  // The names are searched as substrings, so version limits do not matter and libjsoncpp matches
  // whatever number follows it.
  Outcome depends = run("dpkg-deb -f '" + deb.string() + "' Depends");
  ASSERT_EQ(depends.status, 0) << depends.output;
  for (const char* package : {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libpng16-16", "libwebp7",
                              "libpango-1.0-0", "libcairo2", "libcurl4", "libjsoncpp",
                              "fonts-noto-core", "fonts-noto-cjk"})
    EXPECT_NE(depends.output.find(package), std::string::npos) << package << " in " << depends.output;

  Outcome contents = run("dpkg-deb -c '" + deb.string() + "'");
  // The line end added to each name ties it to the end of a listing line: "./usr/bin/tessalin" is
  // not satisfied by a longer name that starts the same.
  for (const char* file : {"./usr/bin/tessalin", "./usr/share/tessalin/gfx/common.plist",
                           "./usr/share/tessalin/data/5-4/flow5_4_000.dat",
                           "./usr/share/applications/com.quenral.tessalin.desktop",
                           "./usr/share/icons/hicolor/512x512/apps/tessalin.png",
                           "./usr/share/metainfo/com.quenral.tessalin.metainfo.xml",
                           "./usr/share/man/man6/tessalin.6"})
    EXPECT_NE(contents.output.find(std::string(file) + "\n"), std::string::npos) << file;
}

}  // namespace
