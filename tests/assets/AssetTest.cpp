// The generated assets against the one list of names the game uses: every frame in its sheet with
// its size, every picture file, flags, the board pieces the game tints and places, the sounds,
// and reproducible output.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sys/file.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>
#include <webp/decode.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/PictureWords.h"
#include "assetnames/AssetNames.h"
#include "tools/assetgen/WordPictures.h"
#include "tools/assetgen/Loudness.h"

namespace fs = std::filesystem;
using namespace tessalin::assets;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

// Runs the tool into a fresh folder and returns it; `ok` tells whether the tool succeeded.
fs::path generate(const std::string& tag, bool* ok = nullptr) {
  fs::path dir = fs::temp_directory_path() / ("tessalin-assets-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string cmd = std::string("\"") + ASSETGEN_EXE + "\" \"" + dir.string() + "\" --source \"" +
                    ASSET_SOURCE_ROOT + "\"";
  int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0) << cmd;
  if (ok) *ok = rc == 0;
  return dir;
}

// The generated folder the checks read. Each test runs in its own process, so the output is kept
// in the build folder, keyed by the tool binary and the terms text, and made only once per build:
// the first test process makes it while the others wait on a lock, rather than every process
// running its own copy of the tool at the same time.
const fs::path& out() {
  static const fs::path dir = [] {
    auto stamp = [](const fs::path& p) {
      return std::to_string(fs::last_write_time(p).time_since_epoch().count()) + "-" +
             std::to_string(fs::file_size(p));
    };
    fs::path root = fs::path(TESSALIN_BINARY_DIR) / "asset-test";
    fs::path terms = fs::path(ASSET_SOURCE_ROOT) / "assets" / kTermsText;
    fs::path keyed = root / (stamp(ASSETGEN_EXE) + "-" + stamp(terms));
    if (fs::exists(keyed)) return keyed;
    std::error_code ec;
    fs::create_directories(root, ec);
    const std::string lockName = ".lock";
    int lock = ::open((root / lockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct Unlock {
      int fd;
      ~Unlock() {
        if (fd >= 0) ::close(fd);  // closing lets the next waiting process in
      }
    } unlock{lock};
    if (lock >= 0) {
      while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) continue;
      if (fs::exists(keyed)) return keyed;  // made while this process waited
    }
    // Earlier builds' output; other test processes may be clearing it at the same moment.
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      std::string name = it->path().filename().string();
      std::error_code ignored;
      if (name.find(".tmp") == std::string::npos && name != lockName && name != keyed.filename().string())
        fs::remove_all(it->path(), ignored);
    }
    bool ok = false;
    fs::path fresh = generate("cache", &ok);
    if (!ok) return fresh;  // a failed run is checked but never kept
    ec.clear();
    fs::path staged = root / (keyed.filename().string() + ".tmp" + std::to_string(::getpid()));
    fs::rename(fresh, staged, ec);
    if (ec) fs::copy(fresh, staged, fs::copy_options::recursive), fs::remove_all(fresh);
    fs::rename(staged, keyed, ec);  // another test may have won the race; its copy is the same
    if (ec) fs::remove_all(staged);
    return keyed;
  }();
  return dir;
}

struct Rect {
  int x, y, w, h;
};

bool parseRect(const std::string& s, Rect* r) {
  std::smatch m;
  static const std::regex re(R"(\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\})");
  if (!std::regex_match(s, m, re)) return false;
  *r = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  return true;
}

// A parsed property-list dictionary: key -> value node.
std::map<std::string, pugi::xml_node> dict(pugi::xml_node d) {
  std::map<std::string, pugi::xml_node> m;
  for (pugi::xml_node k = d.child("key"); k; k = k.next_sibling("key"))
    m[k.text().get()] = k.next_sibling();
  return m;
}

struct Sheet {
  std::map<std::string, Rect> frames;
  std::string texture;
  int width = 0, height = 0;
  cairo_surface_t* atlas = nullptr;
};

// Every sheet of the list, loaded from the generated folder.
std::map<std::string, Sheet>& sheets() {
  static std::map<std::string, Sheet> all = [] {
    std::map<std::string, Sheet> m;
    for (const char* name : kSheets) {
      Sheet s;
      pugi::xml_document doc;
      fs::path plist = out() / (std::string(name) + ".plist");
      if (!doc.load_file(plist.c_str())) {
        ADD_FAILURE() << "cannot read " << plist;
        continue;
      }
      auto root = dict(doc.child("plist").child("dict"));
      for (auto& [frameName, node] : dict(root["frames"])) {
        auto f = dict(node);
        Rect r{};
        EXPECT_TRUE(parseRect(f["frame"].text().get(), &r)) << frameName;
        EXPECT_STREQ(f["offset"].text().get(), "{0,0}") << frameName;
        EXPECT_STREQ(f["rotated"].name(), "false") << frameName;
        std::string size = "{" + std::to_string(r.w) + "," + std::to_string(r.h) + "}";
        EXPECT_EQ(f["sourceSize"].text().get(), size) << frameName;
        EXPECT_EQ(f["sourceColorRect"].text().get(), "{{0,0}," + size + "}") << frameName;
        s.frames[frameName] = r;
      }
      auto meta = dict(root["metadata"]);
      EXPECT_EQ(meta["format"].text().as_int(), 2);
      s.texture = meta["textureFileName"].text().get();
      std::sscanf(meta["size"].text().get(), "{%d,%d}", &s.width, &s.height);
      fs::path png = plist.parent_path() / s.texture;
      s.atlas = cairo_image_surface_create_from_png(png.c_str());
      m[name] = s;
    }
    return m;
  }();
  return all;
}

// Straight-alpha pixel of a sheet frame at (x, y) inside the frame.
struct Px {
  int r, g, b, a;
};
Px pixel(cairo_surface_t* s, int x, int y) {
  const unsigned char* d = cairo_image_surface_get_data(s);
  uint32_t v = *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s) + x * 4);
  int a = v >> 24;
  auto un = [a](int c) { return a ? std::min(255, (c * 255 + a / 2) / a) : 0; };
  return {un((v >> 16) & 255), un((v >> 8) & 255), un(v & 255), a};
}

struct FrameRef {
  const Sheet* sheet;
  Rect rect;
};
FrameRef frame(const std::string& name) {
  for (auto& [sheetName, s] : sheets()) {
    auto it = s.frames.find(name);
    if (it != s.frames.end()) return {&s, it->second};
  }
  ADD_FAILURE() << "no frame " << name;
  return {nullptr, {}};
}

// Alpha (0..1) of a frame at a point given in frame pixels, bilinear, clamped at the frame edge
// as the engine samples it.
double alphaAt(const FrameRef& f, double x, double y) {
  x = std::clamp(x - 0.5, 0.0, f.rect.w - 1.0);
  y = std::clamp(y - 0.5, 0.0, f.rect.h - 1.0);
  int x0 = int(x), y0 = int(y), x1 = std::min(x0 + 1, f.rect.w - 1), y1 = std::min(y0 + 1, f.rect.h - 1);
  double fx = x - x0, fy = y - y0;
  auto a = [&](int px, int py) { return pixel(f.sheet->atlas, f.rect.x + px, f.rect.y + py).a / 255.0; };
  return (a(x0, y0) * (1 - fx) + a(x1, y0) * fx) * (1 - fy) + (a(x0, y1) * (1 - fx) + a(x1, y1) * fx) * fy;
}

void pngHeader(const fs::path& p, int* w, int* h, int* depth, int* colourType) {
  std::string d = readFile(p);
  ASSERT_GE(d.size(), 26u) << p;
  ASSERT_EQ(d.substr(1, 3), "PNG") << p;
  auto be = [&](size_t o) {
    return (uint8_t(d[o]) << 24) | (uint8_t(d[o + 1]) << 16) | (uint8_t(d[o + 2]) << 8) | uint8_t(d[o + 3]);
  };
  *w = int(be(16));
  *h = int(be(20));
  *depth = uint8_t(d[24]);
  *colourType = uint8_t(d[25]);
}

}  // namespace

TEST(GeneratedAssets, EveryFrameIsInItsSheetWithTheListedSize) {
  std::map<std::string, std::string> owner;  // frame -> sheet, to catch a name in two sheets
  for (auto& [name, s] : sheets())
    for (auto& [frameName, r] : s.frames) {
      EXPECT_TRUE(owner.emplace(frameName, name).second)
          << frameName << " is in both " << owner[frameName] << " and " << name;
    }
  size_t listed = 0;
  for (const Picture& p : kPictures) {
    if (!p.sheet) continue;
    ++listed;
    const Sheet& s = sheets()[p.sheet];
    auto it = s.frames.find(p.name);
    ASSERT_NE(it, s.frames.end()) << p.name << " missing from " << p.sheet;
    EXPECT_EQ(it->second.w, p.width) << p.name;
    EXPECT_EQ(it->second.h, p.height) << p.name;
  }
  for (const char* code : kFlagCodes) {
    ++listed;
    auto it = sheets()["gfx/flag"].frames.find(std::string(code) + ".png");
    ASSERT_NE(it, sheets()["gfx/flag"].frames.end()) << code;
    EXPECT_EQ(it->second.w, kFlagWidth);
    EXPECT_EQ(it->second.h, kFlagHeight);
  }
  EXPECT_EQ(owner.size(), listed) << "a sheet holds frames that are not in the list";
}

TEST(GeneratedAssets, AtlasesAreRgbaPngsWithPaddedFramesInsideTheLimit) {
  for (auto& [name, s] : sheets()) {
    SCOPED_TRACE(name);
    std::string base = fs::path(name).filename().string();
    EXPECT_EQ(s.texture, base + ".png");
    int w, h, depth, type;
    pngHeader(out() / "gfx" / s.texture, &w, &h, &depth, &type);
    EXPECT_EQ(w, s.width);
    EXPECT_EQ(h, s.height);
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(type, 6) << "not RGBA";
    EXPECT_LE(w, 2048);
    EXPECT_LE(h, 2048);
    std::vector<std::pair<std::string, Rect>> rects(s.frames.begin(), s.frames.end());
    for (size_t i = 0; i < rects.size(); ++i) {
      const Rect& a = rects[i].second;
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= w && a.y + a.h <= h) << rects[i].first;
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const Rect& b = rects[j].second;
        bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y ||
                     b.y + b.h + 2 <= a.y;
        EXPECT_TRUE(apart) << rects[i].first << " and " << rects[j].first << " are closer than 2 px";
      }
    }
    // The padding is transparent: sample the texels just outside each frame.
    for (auto& [fn, r] : rects) {
      if (r.x >= 1) {
        EXPECT_EQ(pixel(s.atlas, r.x - 1, r.y).a, 0) << fn;
      }
      if (r.y >= 1) {
        EXPECT_EQ(pixel(s.atlas, r.x, r.y - 1).a, 0) << fn;
      }
    }
  }
}

TEST(GeneratedAssets, EveryPictureFileExistsWithTheListedSize) {
  for (const Picture& p : kPictures) {
    if (p.sheet) continue;
    SCOPED_TRACE(p.name);
    fs::path path = out() / p.name;
    ASSERT_TRUE(fs::exists(path));
    std::string ext = path.extension().string();
    int w = 0, h = 0;
    if (ext == ".webp") {
      std::string d = readFile(path);
      ASSERT_TRUE(WebPGetInfo(reinterpret_cast<const uint8_t*>(d.data()), d.size(), &w, &h));
      int dw, dh;
      uint8_t* rgba = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(d.data()), d.size(), &dw, &dh);
      ASSERT_NE(rgba, nullptr) << "does not decode";
      WebPFree(rgba);
    } else {
      ASSERT_EQ(ext, ".png");
      int depth, type;
      pngHeader(path, &w, &h, &depth, &type);
    }
    EXPECT_EQ(w, p.width);
    EXPECT_EQ(h, p.height);
  }
}

TEST(GeneratedAssets, FlagsCoverTheConsentRegionAndAreAllDifferent) {
  std::set<std::string> codes(std::begin(kFlagCodes), std::end(kFlagCodes));
  EXPECT_EQ(codes.size(), std::size(kFlagCodes)) << "a code is listed twice";
  EXPECT_GE(codes.size(), 60u);
  for (const char* c : kConsentRegion) {
    std::string lower = {char(std::tolower(c[0])), char(std::tolower(c[1]))};
    EXPECT_TRUE(codes.count(lower)) << "no flag for " << c;
  }
  // Two codes sharing one picture would mean a copy-paste slip; compare the pixels.
  const Sheet& s = sheets()["gfx/flag"];
  std::map<std::string, std::string> seen;
  for (auto& [name, r] : s.frames) {
    std::string px;
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        Px p = pixel(s.atlas, r.x + x, r.y + y);
        px.append({char(p.r), char(p.g), char(p.b), char(p.a)});
      }
    auto [it, fresh] = seen.emplace(px, name);
    EXPECT_TRUE(fresh) << name << " looks exactly like " << it->second;
  }
}

TEST(GeneratedAssets, TintedBoardPiecesAreWhiteAndDotsHaveTheirColour) {
  for (const char* name : {"line.png", "corner_white.png", "grid.png", "line_end.png", "cursor_circle.png"}) {
    FrameRef f = frame(name);
    ASSERT_NE(f.sheet, nullptr);
    int opaque = 0;
    for (int y = 0; y < f.rect.h; ++y)
      for (int x = 0; x < f.rect.w; ++x) {
        Px p = pixel(f.sheet->atlas, f.rect.x + x, f.rect.y + y);
        if (p.a < 8) continue;  // rounding of faint edge pixels
        ++opaque;
        ASSERT_TRUE(p.r >= 250 && p.g >= 250 && p.b >= 250) << name << " not white at " << x << "," << y;
      }
    EXPECT_GT(opaque, 0) << name;
  }
  for (const FlowColour& c : kFlowColours) {
    FrameRef f = frame(c.dot);
    ASSERT_NE(f.sheet, nullptr);
    // The dot's body, a ring between the gloss and the rim, averages to the table colour.
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = 0; y < f.rect.h; ++y)
      for (int x = 0; x < f.rect.w; ++x) {
        double dx = x + 0.5 - f.rect.w / 2.0, dy = y + 0.5 - f.rect.h / 2.0;
        double d = std::hypot(dx, dy);
        if (d < 12 || d > 24 || dy < 0) continue;  // lower half: clear of the highlight
        Px p = pixel(f.sheet->atlas, f.rect.x + x, f.rect.y + y);
        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
        ++n;
      }
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sum[0] / n, c.r, 30) << c.dot;
    EXPECT_NEAR(sum[1] / n, c.g, 30) << c.dot;
    EXPECT_NEAR(sum[2] / n, c.b, 30) << c.dot;
  }
}

// The bend piece as the game places it (0 degrees: bend to the left and down, offset +X, +Y),
// checked for every board size: together with the two pipe bars it must give a rounded outer
// corner, following the quarter circle around the cell centre within one design unit.
TEST(GeneratedAssets, CornerPieceRoundsTheBendOnEveryBoardSize) {
  FrameRef f = frame("corner_white.png");
  ASSERT_NE(f.sheet, nullptr);
  const double side = f.rect.w;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("board " + std::to_string(i + 5));
    const double S = kCellSize[i], half = S / 8, scale = kCornerScale[i];
    const double X = kCornerOffX[i], Y = kCornerOffY[i];
    // Design units (u right, v up, from the cell centre) to frame pixels (x right, y down).
    auto covered = [&](double u, double v) {
      double x = (u - X) / scale + side / 2, y = side / 2 - (v - Y) / scale;
      if (x < 0 || y < 0 || x > side || y > side) return false;
      return alphaAt(f, x, y) > 0.5;
    };
    // The bars cover u <= 0 (from the left) and v <= 0 (downwards); the notch is u, v > 0.
    int bad = 0;
    for (double u = 0.05; u < half + 1.5; u += 0.1)
      for (double v = 0.05; v < half + 1.5; v += 0.1) {
        double r = std::hypot(u, v);
        if (r < half - 1.0 && !covered(u, v)) ++bad;  // a bite out of the pipe
        if (r > half + 1.0 && covered(u, v)) ++bad;   // a square or bulging corner
      }
    EXPECT_EQ(bad, 0);
    EXPECT_FALSE(covered(half * 0.92, half * 0.92)) << "the outer corner is square";
    EXPECT_TRUE(covered(half * 0.5, half * 0.5)) << "the notch is not filled";
  }
}

TEST(GeneratedAssets, SoundsDecodeAndBehave) {
  std::vector<double> loudness;
  for (const Sound& snd : kSounds) {
    SCOPED_TRACE(snd.path);
    fs::path path = out() / snd.path;
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0) << "not an Ogg Vorbis file";
    vorbis_info* vi = ov_info(&vf, -1);
    const int ch = vi->channels;
    const long rate = vi->rate;
    std::vector<float> mono;
    for (;;) {
      float** pcm;
      int section;
      long n = ov_read_float(&vf, &pcm, 4096, &section);
      ASSERT_GE(n, 0) << "decode error";
      if (n == 0) break;
      for (long i = 0; i < n; ++i) {
        float s = 0;
        for (int c = 0; c < ch; ++c) s += pcm[c][i];
        mono.push_back(s / ch);
      }
    }
    double seconds = double(mono.size()) / rate;
    ov_clear(&vf);
    ASSERT_FALSE(mono.empty());
    if (snd.kind == SoundKind::Effect) {
      EXPECT_GT(seconds, 0.05);
      EXPECT_LT(seconds, 2.0);
      EXPECT_LT(std::fabs(mono.front()), 0.02f) << "starts with a click";
      EXPECT_LT(std::fabs(mono.back()), 0.02f) << "ends with a click";
      loudness.push_back(assetgen::shortTermLoudness(mono, double(rate)));
    } else {
      EXPECT_GE(seconds, 30.0);
      EXPECT_LE(seconds, 60.0);
      // Seamless loop: the step from the last sample back to the first is no bigger than nine
      // in ten of the steps inside the track (a codec's rough first samples fail this).
      std::vector<float> steps;
      for (size_t i = 1; i < mono.size(); ++i) steps.push_back(std::fabs(mono[i] - mono[i - 1]));
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
      float p90 = steps[steps.size() * 9 / 10];
      EXPECT_LE(std::fabs(mono.front() - mono.back()), p90) << "the loop point jumps";
    }
  }
  ASSERT_FALSE(loudness.empty());
  auto [lo, hi] = std::minmax_element(loudness.begin(), loudness.end());
  std::string all;
  for (double l : loudness) all += std::to_string(l) + " ";
  EXPECT_LT(*hi - *lo, 1.5) << "effects are not loudness-matched: " << all;
}

TEST(GeneratedAssets, TermsTextHasAllFifteenEntriesAndIsCopied) {
  fs::path committed = fs::path(ASSET_SOURCE_ROOT) / "assets" / kTermsText;
  EXPECT_EQ(readFile(committed), readFile(out() / kTermsText));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(committed.c_str()));
  auto d = dict(doc.child("plist").child("dict"));
  for (int i = 0; i < 15; ++i) {
    std::string key = "agree_cotent_" + std::to_string(i);
    ASSERT_TRUE(d.count(key)) << key;
    EXPECT_STREQ(d[key].name(), "string") << key;
    std::string text = d[key].text().get();
    EXPECT_GT(text.size(), 40u) << key;
    EXPECT_NE(text.find("\xEC"), std::string::npos) << key << " has no Hangul";
  }
}

TEST(GeneratedAssets, TwoRunsGiveIdenticalFiles) {
  fs::path second = generate("b");
  std::vector<std::string> a, b;
  for (auto& e : fs::recursive_directory_iterator(out()))
    if (e.is_regular_file()) a.push_back(fs::relative(e.path(), out()).string());
  for (auto& e : fs::recursive_directory_iterator(second))
    if (e.is_regular_file()) b.push_back(fs::relative(e.path(), second).string());
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  for (const std::string& f : a)
    EXPECT_TRUE(readFile(out() / f) == readFile(second / f)) << f << " differs between runs";
  fs::remove_all(second);
}

// A language's folder holds its own copy of every picture with words, the same size as the
// English one, and nothing else: a frame missing there would show in English, one too many is
// only weight.
TEST(GeneratedAssets, EveryLanguageHasItsOwnCopyOfEachPictureWithWords) {
  for (int language = 0; language < kLanguageCount; ++language) {
    if (language == kLangEnglish) continue;
    const fs::path folder = out() / kPictureLanguageFolder[language];
    SCOPED_TRACE(folder.string());
    std::map<std::string, std::map<std::string, Rect>> frames;  // sheet -> frames
    for (const char* sheet : kSheets) {
      fs::path plist = folder / (std::string(sheet) + ".plist");
      if (!fs::exists(plist)) continue;
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_file(plist.c_str())) << plist;
      auto root = dict(doc.child("plist").child("dict"));
      for (auto& [name, node] : dict(root["frames"])) {
        Rect r{};
        EXPECT_TRUE(parseRect(dict(node)["frame"].text().get(), &r)) << name;
        frames[sheet][name] = r;
      }
      EXPECT_TRUE(fs::exists(plist.parent_path() / dict(root["metadata"])["textureFileName"].text().get()));
    }
    for (const Picture& p : kWordPictures) {
      if (p.sheet) {
        auto it = frames[p.sheet].find(p.name);
        ASSERT_NE(it, frames[p.sheet].end()) << p.name << " missing from " << p.sheet;
        EXPECT_EQ(it->second.w, p.width) << p.name;
        EXPECT_EQ(it->second.h, p.height) << p.name;
        frames[p.sheet].erase(it);
        continue;
      }
      std::string d = readFile(folder / p.name);
      int w = 0, h = 0;
      ASSERT_TRUE(WebPGetInfo(reinterpret_cast<const uint8_t*>(d.data()), d.size(), &w, &h)) << p.name;
      EXPECT_EQ(w, p.width) << p.name;
      EXPECT_EQ(h, p.height) << p.name;
    }
    for (auto& [sheet, rest] : frames)
      for (auto& [name, r] : rest) ADD_FAILURE() << sheet << " holds " << name << ", which carries no words";
  }
}

// Where every text of every word picture lands in every language: inside its box (the button's
// face, the banner, the frame), shrunk when it is long but never below a readable size, and each
// of these pictures does draw words.
TEST(GeneratedAssets, TextOfEveryPictureStaysInItsBoxInEveryLanguage) {
  constexpr double kSmallestReadable = 7.0;  // pixels at the design size
  const fs::path file = fs::temp_directory_path() / ("tessalin-text-fits-" + std::to_string(::getpid()));
  std::string cmd = std::string("\"") + ASSETGEN_EXE + "\" --text-fits \"" + file.string() + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::istringstream lines(readFile(file));
  fs::remove(file);
  std::set<std::string> drawn;  // language + picture
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
    ASSERT_EQ(f.size(), 8u) << line;
    ++count;
    drawn.insert(f[0] + f[1]);
    const std::string where = f[0] + f[1] + " \"" + f[7] + "\"";
    EXPECT_EQ(f[2], "1") << where << " leaves its box: ink " << f[5] << ", box " << f[6];
    EXPECT_GE(std::stod(f[4]), kSmallestReadable) << where << " is shrunk to " << f[4] << " px";
  }
  ASSERT_GT(count, 0);
  for (int language = 0; language < kLanguageCount; ++language)
    for (const Picture& p : kWordPictures) {
      std::string folder = language == kLangEnglish ? "en" : kPictureLanguageFolder[language];
      EXPECT_TRUE(drawn.count(folder + p.name)) << folder << p.name << " draws no words";
    }
}
