// assetgen: paints and synthesises every asset of the game into one folder.
//
//   assetgen OUT_DIR [--source DIR] [--jobs N]  every sheet, picture file, sound and the terms text
//   assetgen --contact-sheet FILE.png [SHEET]  every frame on one page, with its name
//   assetgen --board-preview FILE.png      boards composed from the pipe pieces, for checking
//   assetgen --screens DIR                 mock-ups of the screens built from the frames
//   assetgen --promo-samples DIR           sample pictures for the promotion service
//   assetgen --icons DIR                   the game's desktop icon, DIR/NxN/apps/tessalin.png
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/AppIcon.h"
#include "tools/assetgen/Art.h"
#include "tools/assetgen/AssetNames.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Preview.h"
#include "tools/assetgen/PromoSamples.h"
#include "tools/assetgen/Sound.h"

namespace fs = std::filesystem;
using namespace tessalin::assets;

namespace {

std::mutex g_errLock;
std::atomic<int> g_errors{0};

void fail(const std::string& what) {
  std::lock_guard<std::mutex> lock(g_errLock);
  std::fprintf(stderr, "assetgen: %s\n", what.c_str());
  ++g_errors;
}

// Flag frames are listed by code; their names live here so the pictures can point at them.
const std::vector<std::string>& flagNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const char* c : kFlagCodes) n.push_back(std::string(c) + ".png");
    return n;
  }();
  return names;
}

std::vector<Picture> framesOf(const std::string& sheet) {
  std::vector<Picture> out;
  for (const Picture& p : kPictures)
    if (p.sheet && sheet == p.sheet) out.push_back(p);
  if (sheet == "gfx/flag")
    for (const std::string& n : flagNames()) out.push_back({n.c_str(), "gfx/flag", kFlagWidth, kFlagHeight});
  return out;
}

void buildSheet(const std::string& out, const std::string& sheet) {
  std::vector<assetgen::SheetFrame> frames;
  for (const Picture& p : framesOf(sheet)) {
    cairo_surface_t* s = assetgen::paintPicture(p.name, p.width, p.height);
    if (!s) {
      fail("no painter for " + std::string(p.name));
      continue;
    }
    frames.push_back({p.name, s});
  }
  int w = 0, h = 0;
  std::string base = sheet.substr(sheet.find('/') + 1);
  if (!assetgen::packSheet(frames, &w, &h))
    fail(sheet + " does not fit in 2048 x 2048");
  else if (!assetgen::writeSheet(out + "/gfx", base, frames, w, h))
    fail("cannot write " + sheet);
  for (auto& f : frames) cairo_surface_destroy(f.surface);
}

void buildFile(const std::string& out, const Picture& p) {
  cairo_surface_t* s = assetgen::paintPicture(p.name, p.width, p.height);
  if (!s) {
    fail("no painter for " + std::string(p.name));
    return;
  }
  std::string path = out + "/" + p.name;
  bool webp = path.size() > 5 && path.compare(path.size() - 5, 5, ".webp") == 0;
  if (!(webp ? assetgen::writeWebp(s, path) : assetgen::writePng(s, path))) fail("cannot write " + path);
  cairo_surface_destroy(s);
}

void buildSound(const std::string& out, const Sound& snd) {
  assetgen::Audio audio;
  if (!assetgen::renderSound(snd.path, &audio)) {
    fail(std::string("no sound for ") + snd.path);
    return;
  }
  if (!assetgen::writeOgg(audio, out + "/" + snd.path, snd.path)) fail(std::string("cannot write ") + snd.path);
}

int buildAll(const std::string& out, const std::string& source, unsigned jobCount) {
  std::vector<std::function<void()>> jobs;
  // The long jobs first, so the pool finishes evenly.
  for (const Sound& s : kSounds)
    if (s.kind == SoundKind::Music) jobs.push_back([&out, &s] { buildSound(out, s); });
  for (const char* sheet : kSheets) jobs.push_back([&out, sheet] { buildSheet(out, sheet); });
  for (const Picture& p : kPictures)
    if (!p.sheet) jobs.push_back([&out, &p] { buildFile(out, p); });
  for (const Sound& s : kSounds)
    if (s.kind == SoundKind::Effect) jobs.push_back([&out, &s] { buildSound(out, s); });

  assetgen::painters();  // build the table before the workers share it
  std::atomic<size_t> next{0};
  unsigned n = jobCount ? jobCount : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < n; ++i)
    pool.emplace_back([&] {
      for (size_t j; (j = next++) < jobs.size();) jobs[j]();
    });
  for (auto& t : pool) t.join();

  fs::path terms = fs::path(source) / "assets" / kTermsText;
  fs::path dest = fs::path(out) / kTermsText;
  std::error_code ec;
  fs::create_directories(dest.parent_path(), ec);
  fs::copy_file(terms, dest, fs::copy_options::overwrite_existing, ec);
  if (ec) fail("cannot copy " + terms.string() + ": " + ec.message());
  return g_errors == 0 ? 0 : 1;
}

void usage() {
  std::fprintf(stderr,
               "usage: assetgen OUT_DIR [--source DIR] [--jobs N]\n"
               "       assetgen --contact-sheet FILE.png [gfx/NAME | files]\n"
               "       assetgen --board-preview FILE.png\n"
               "       assetgen --screens DIR\n"
               "       assetgen --promo-samples DIR\n"
               "       assetgen --icons DIR\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--contact-sheet") == 0)
    return assetgen::writeContactSheet(argv[2], argc >= 4 ? argv[3] : "", argc >= 5 ? std::max(1, std::atoi(argv[4])) : 1) ? 0 : 1;
  if (argc >= 3 && std::strcmp(argv[1], "--screens") == 0) {
    std::filesystem::create_directories(argv[2]);
    return assetgen::writeScreens(argv[2]) ? 0 : 1;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--promo-samples") == 0) {
    std::filesystem::create_directories(argv[2]);
    return assetgen::writePromoSamples(argv[2]) ? 0 : 1;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--icons") == 0) return assetgen::writeAppIcons(argv[2]) ? 0 : 1;
  if (argc >= 3 && std::strcmp(argv[1], "--board-preview") == 0)
    return assetgen::writeBoardPreview(argv[2]) ? 0 : 1;
  if (argc < 2 || argv[1][0] == '-') {
    usage();
    return 2;
  }
  std::string out = argv[1];
  std::string source = ".";
  unsigned jobs = 0;
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--source") == 0) source = argv[i + 1];
    if (std::strcmp(argv[i], "--jobs") == 0) jobs = unsigned(std::max(1, std::atoi(argv[i + 1])));
  }
  return buildAll(out, source, jobs);
}
