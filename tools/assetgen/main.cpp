// assetgen: paints and synthesises every asset of the game into one folder.
//
//   assetgen OUT_DIR [--source DIR] [--jobs N]  every sheet, picture file, sound and the terms text
//   assetgen --contact-sheet FILE.png [SHEET]  every frame on one page, with its name
//   assetgen --board-preview FILE.png      boards composed from the pipe pieces, for checking
//   assetgen --overview FILE.png SHOT.png...  shots of the screens at half size on one page
//   assetgen --promo-samples DIR           sample pictures for the promotion service
//   assetgen --icons DIR                   the game's desktop icon, DIR/NxN/apps/tessalin.png
//   assetgen --text-fits FILE              where the text of every word picture lands, per language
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
#include "assetnames/AssetNames.h"
#include "assetnames/Fonts.h"
#include "tools/assetgen/Output.h"
#include "tools/assetgen/Preview.h"
#include "tools/assetgen/PromoSamples.h"
#include "tools/assetgen/Sound.h"
#include "tools/assetgen/WordPictures.h"
#include "bridge/PictureWords.h"
#include "tools/assetgen/Canvas.h"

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

// A language's own sheets hold only the frames that carry words.
std::vector<Picture> framesOf(const std::string& sheet, int language) {
  std::vector<Picture> out;
  for (const Picture& p : kPictures)
    if (p.sheet && sheet == p.sheet && (language == kLangEnglish || carriesWords(p.name))) out.push_back(p);
  if (sheet == "gfx/flag" && language == kLangEnglish)
    for (const std::string& n : flagNames()) out.push_back({n.c_str(), "gfx/flag", kFlagWidth, kFlagHeight});
  return out;
}

// Paints in the language; a text that would leave its box fails the build.
cairo_surface_t* paintChecked(const Picture& p, int language) {
  std::vector<assetgen::TextFit> fits;
  assetgen::setPaintLanguage(language);
  assetgen::recordTextFits(&fits);
  cairo_surface_t* s = assetgen::paintPicture(p.name, p.width, p.height);
  assetgen::recordTextFits(nullptr);
  for (const assetgen::TextFit& f : fits)
    if (!f.fits) fail(std::string("text leaves its box in ") + kPictureLanguageFolder[language] + p.name + ": " + f.text);
  return s;
}

void buildSheet(const std::string& out, const std::string& sheet, int language) {
  std::vector<Picture> pictures = framesOf(sheet, language);
  if (pictures.empty()) return;
  std::vector<assetgen::SheetFrame> frames;
  for (const Picture& p : pictures) {
    cairo_surface_t* s = paintChecked(p, language);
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
  // The languages' sheets are lossless WebP: a third smaller than PNG, fifteen times over.
  else if (!assetgen::writeSheet(out + "/" + kPictureLanguageFolder[language] + "gfx", base, frames, w, h,
                                 language != kLangEnglish))
    fail("cannot write " + sheet);
  for (auto& f : frames) cairo_surface_destroy(f.surface);
}

void buildFile(const std::string& out, const Picture& p, int language) {
  cairo_surface_t* s = paintChecked(p, language);
  if (!s) {
    fail("no painter for " + std::string(p.name));
    return;
  }
  std::string path = out + "/" + kPictureLanguageFolder[language] + p.name;
  bool webp = path.size() > 5 && path.compare(path.size() - 5, 5, ".webp") == 0;
  if (!(webp ? assetgen::writeWebp(s, path) : assetgen::writePng(s, path))) fail("cannot write " + path);
  cairo_surface_destroy(s);
}

// One line a text of every word picture in every language: language folder, picture, whether it
// stays in its box, requested and drawn size, ink and box (left top right bottom), the text.
bool writeTextFits(const std::string& file) {
  assetgen::painters();
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return false;
  for (int language = 0; language < kLanguageCount; ++language)
    for (const Picture& p : kWordPictures) {
      std::vector<assetgen::TextFit> fits;
      assetgen::setPaintLanguage(language);
      assetgen::recordTextFits(&fits);
      cairo_surface_t* s = assetgen::paintPicture(p.name, p.width, p.height);
      assetgen::recordTextFits(nullptr);
      if (s) cairo_surface_destroy(s);
      for (const assetgen::TextFit& t : fits)
        std::fprintf(f, "%s\t%s\t%d\t%.2f\t%.2f\t%.2f %.2f %.2f %.2f\t%.2f %.2f %.2f %.2f\t%s\n",
                     language == kLangEnglish ? "en" : kPictureLanguageFolder[language], p.name,
                     t.fits ? 1 : 0, t.requestedSize, t.size, t.inkLeft, t.inkTop, t.inkRight,
                     t.inkBottom, t.boxLeft, t.boxTop, t.boxRight, t.boxBottom, t.text.c_str());
    }
  return std::fclose(f) == 0;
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
  for (int language = 0; language < kLanguageCount; ++language) {
    for (const char* sheet : kSheets) jobs.push_back([&out, sheet, language] { buildSheet(out, sheet, language); });
    for (const Picture& p : kPictures)
      if (!p.sheet && (language == kLangEnglish || carriesWords(p.name)))
        jobs.push_back([&out, &p, language] { buildFile(out, p, language); });
  }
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
               "       assetgen --overview FILE.png SHOT.png...\n"
               "       assetgen --promo-samples DIR\n"
               "       assetgen --icons DIR\n"
               "       assetgen --text-fits FILE\n");
}

}  // namespace

int main(int argc, char** argv) {
  engine::setFontRules(tessalin::assets::gameFontRules());
  if (argc >= 3 && std::strcmp(argv[1], "--contact-sheet") == 0)
    return assetgen::writeContactSheet(argv[2], argc >= 4 ? argv[3] : "", argc >= 5 ? std::max(1, std::atoi(argv[4])) : 1) ? 0 : 1;
  if (argc >= 4 && std::strcmp(argv[1], "--overview") == 0)
    return assetgen::writeOverview(argv[2], std::vector<std::string>(argv + 3, argv + argc)) ? 0 : 1;
  if (argc >= 3 && std::strcmp(argv[1], "--promo-samples") == 0) {
    std::filesystem::create_directories(argv[2]);
    return assetgen::writePromoSamples(argv[2]) ? 0 : 1;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--text-fits") == 0) return writeTextFits(argv[2]) ? 0 : 1;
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
