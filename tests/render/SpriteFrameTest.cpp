/*
 * Loads sprite sheets from a scratch folder and checks which frames, geometry and textures end up
 * in the shared caches. String helpers build the plist text, the fixture saves it beside a 64 x 32
 * picture, and the returned path serves to load the sheet, ask about it and remove it. The frame
 * cache and the texture cache outlive a single test, so the fixture clears them. Later tests
 * follow a sheet through removal, a second load and a change of picture folder.
 */
#include "engine/render/SpriteFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "tests/render/RenderFixtures.h"

using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::TextureCache;

namespace {

// Wraps two XML fragments in the outer document. Both are pasted in without escaping or checking,
// so a caller passes complete key and value pairs.
std::string plist(const std::string& frames, const std::string& metadata) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>frames</key><dict>" + frames + "</dict>"
         "<key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

// Builds one frame entry in the key layout used with format 2. The rect is written unturned even
// when rotated is true, and leaving out the source writes a sourceSize of {0,0}. A malformed rect
// such as {{0,0},{8}} reaches the loader as given.
std::string frame2(const std::string& name, const std::string& rect, bool rotated = false,
                   const std::string& offset = "{0,0}", const std::string& source = "") {
  return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
         "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
         (rotated ? "<true/>" : "<false/>") + "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string>" +
         "<key>sourceSize</key><string>" + (source.empty() ? "{0,0}" : source) + "</string></dict>";
}

// The declared size stays 64 x 32 whatever picture is named. Sheets over the 32 x 32 other.png are
// still expected to load, so a mismatch here must not count as a fault.
std::string meta(int format, const std::string& texture) {
  return "<key>format</key><integer>" + std::to_string(format) +
         "</integer><key>textureFileName</key><string>" + texture +
         "</string><key>size</key><string>{64,32}</string>";
}

// Gives each test an empty frame cache and a scratch folder holding sheet.png. GoogleTest builds a
// new fixture object per test, so dir is new each time while the caches behind instance() are not.
class FrameCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache().removeAll();
    ASSERT_TRUE(engine::Image(64, 32, 0xFF336699u).savePng(dir.file("sheet.png")));
  }
  void TearDown() override {
    cache().removeAll();
    TextureCache::instance().removeAll();
  }
  static SpriteFrameCache& cache() { return SpriteFrameCache::instance(); }
  // Returns the full path, which the cache then knows the sheet by. Using a name again replaces
  // the file, which the loop over bad sheets depends on.
  std::string sheet(const std::string& name, const std::string& text) {
    dir.write(name, text);
    return dir.file(name);
  }

  rendertest::ScratchDir dir;
};

}  // namespace

TEST_F(FrameCacheTest, ReadsFramesWithTheirGeometry) {
  // The dot frame is upright with an offset and a larger source size; bar is turned and takes the
  // helper's defaults. Turned, bar covers x 20 to 50 and y 0 to 8, which fits the 64 x 32 picture.
  std::string path = sheet("a.plist", plist(frame2("dot.png", "{{2,4},{10,12}}", false, "{1,-2}", "{14,16}") +
                                                frame2("bar.png", "{{20,0},{8,30}}", true),
                                            meta(2, "sheet.png")));
  EXPECT_EQ(cache().addSpriteFramesWithFile(path), 2);
  EXPECT_TRUE(cache().hasSheet(path));
  const SpriteFrame* dot = cache().getSpriteFrameByName("dot.png");
  ASSERT_NE(dot, nullptr);
  EXPECT_TRUE(dot->valid());
  EXPECT_EQ(dot->rect.origin, engine::Vec2(2, 4));
  EXPECT_EQ(dot->rect.size, engine::Size(10, 12));
  EXPECT_EQ(dot->offset, engine::Vec2(1, -2));
  EXPECT_EQ(dot->originalSize, engine::Size(14, 16));
  EXPECT_FALSE(dot->rotated);
  const SpriteFrame* bar = cache().getSpriteFrameByName("bar.png");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->rotated);  // stored turned: 30 x 8 texels at (20, 0)
  EXPECT_EQ(bar->texture, dot->texture);
  EXPECT_EQ(bar->texture->width(), 64);
  EXPECT_EQ(cache().getSpriteFrameByName("nothing.png"), nullptr);
  // Loading the same sheet again reads nothing and reports its frames.
  EXPECT_EQ(cache().addSpriteFramesWithFile(path), 2);
  EXPECT_EQ(cache().frameCount(), 2u);
}

TEST_F(FrameCacheTest, OlderKeyLayoutsAreUnderstood) {
  // Format 3 names the same facts differently: textureRect gives the rect, spriteOffset the offset
  // and spriteSourceSize the original size. Apart from spriteSize, which repeats the rect's size,
  // the values differ, so a mixed-up key shows in the checks.
  std::string format3 =
      "<key>f3.png</key><dict><key>aliases</key><array/><key>spriteOffset</key><string>{3,4}</string>"
      "<key>spriteSize</key><string>{5,6}</string><key>spriteSourceSize</key><string>{7,8}</string>"
      "<key>textureRect</key><string>{{1,2},{5,6}}</string><key>textureRotated</key><false/></dict>";
  // Format 0 spells out each number under its own key instead of packing them in braces. The
  // originalWidth of -8 must come out as 8, while the negative offsetY keeps its sign.
  std::string format0 =
      "<key>f0.png</key><dict><key>x</key><integer>3</integer><key>y</key><integer>5</integer>"
      "<key>width</key><integer>7</integer><key>height</key><integer>9</integer>"
      "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
      "<key>originalWidth</key><integer>-8</integer><key>originalHeight</key><integer>10</integer></dict>";
  EXPECT_EQ(cache().addSpriteFramesWithFile(sheet("f3.plist", plist(format3, meta(3, "sheet.png")))), 1);
  EXPECT_EQ(cache().addSpriteFramesWithFile(sheet("f0.plist", plist(format0, meta(0, "sheet.png")))), 1);
  const SpriteFrame* f3 = cache().getSpriteFrameByName("f3.png");
  ASSERT_NE(f3, nullptr);
  EXPECT_EQ(f3->rect.origin, engine::Vec2(1, 2));
  EXPECT_EQ(f3->rect.size, engine::Size(5, 6));
  EXPECT_EQ(f3->offset, engine::Vec2(3, 4));
  EXPECT_EQ(f3->originalSize, engine::Size(7, 8));
  const SpriteFrame* f0 = cache().getSpriteFrameByName("f0.png");
  ASSERT_NE(f0, nullptr);
  EXPECT_EQ(f0->rect.size, engine::Size(7, 9));
  EXPECT_EQ(f0->offset, engine::Vec2(0.5f, -1));
  EXPECT_EQ(f0->originalSize, engine::Size(8, 10));
}

TEST_F(FrameCacheTest, TextureDefaultsToThePlistName) {
  ASSERT_TRUE(engine::Image(16, 16, 0xFFFFFFFFu).savePng(dir.file("solo.png")));
  // The metadata gives a format but no textureFileName, so the loader has to derive solo.png from
  // solo.plist. The width of 16 tells it apart from sheet.png, which is 64 wide.
  std::string path = sheet("solo.plist", plist(frame2("x.png", "{{0,0},{16,16}}"), "<key>format</key><integer>2</integer>"));
  EXPECT_EQ(cache().addSpriteFramesWithFile(path), 1);
  EXPECT_EQ(cache().getSpriteFrameByName("x.png")->texture->width(), 16);
}

const std::string kSheetTexture = "<key>textureFileName</key><string>sheet.png</string>";

// Every fault leaves the cache exactly as it was: no frame of the bad sheet, no sheet entry.
TEST_F(FrameCacheTest, BadSheetsAddNothing) {
  // Stands ahead of the faulty frame in the cases that add one, so a loader that stored frames
  // while still reading would leave ok.png behind.
  const std::string good = frame2("ok.png", "{{0,0},{8,8}}");
  struct Case { const char* name; std::string text; };
  // Several cases sit just past a limit. The frame at x 60 with width 8 ends at 68 in a 64 wide
  // picture. The turned 40 x 8 frame covers 8 x 40 texels and overruns the height of 32, though
  // unturned it would fit. 4294967298 is 2^32 + 2, which cut to 32 bits would read as format 2.
  // 1e308 fits a double but not a float. The cut at 120 characters falls inside the first frame's
  // keys.
  const Case cases[] = {
      {"not xml", "garbage <<<"},
      {"truncated", plist(good, meta(2, "sheet.png")).substr(0, 120)},
      {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
      {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>"},
      {"missing texture", plist(good, meta(2, "nowhere.png"))},
      {"texture outside the folder", plist(good, meta(2, "/etc/passwd"))},
      {"climbing texture path", plist(good, meta(2, "../sheet.png"))},
      {"unknown format", plist(good, meta(7, "sheet.png"))},
      {"bad rect text", plist(good + frame2("bad.png", "{{0,0},{8}}"), meta(2, "sheet.png"))},
      {"frame without rect", plist(good + "<key>bad.png</key><dict><key>offset</key><string>{0,0}</string></dict>", meta(2, "sheet.png"))},
      {"frame past the texture", plist(good + frame2("bad.png", "{{60,0},{8,8}}"), meta(2, "sheet.png"))},
      {"turned frame past the texture", plist(good + frame2("bad.png", "{{0,0},{40,8}}", true), meta(2, "sheet.png"))},
      {"negative origin", plist(good + frame2("bad.png", "{{-1,0},{8,8}}"), meta(2, "sheet.png"))},
      {"empty frame", plist(good + frame2("bad.png", "{{0,0},{0,8}}"), meta(2, "sheet.png"))},
      {"fractional frame", plist(good + frame2("bad.png", "{{0.5,0},{8,8}}"), meta(2, "sheet.png"))},
      {"format beyond any integer", plist(good, "<key>format</key><real>1e308</real>" + kSheetTexture)},
      {"format text beyond any integer", plist(good, "<key>format</key><string>1e300</string>" + kSheetTexture)},
      {"format that would wrap to 2", plist(good, "<key>format</key><integer>4294967298</integer>" + kSheetTexture)},
      {"plain number beyond float", plist("<key>bad.png</key><dict><key>x</key><real>1e308</real><key>y</key>"
                                          "<integer>0</integer><key>width</key><integer>4</integer><key>height</key>"
                                          "<integer>4</integer></dict>", meta(0, "sheet.png"))},
      {"original size beyond float", plist("<key>bad.png</key><dict><key>x</key><integer>0</integer><key>y</key>"
                                           "<integer>0</integer><key>width</key><integer>4</integer><key>height</key>"
                                           "<integer>4</integer><key>originalWidth</key><string>-3e38x</string>"
                                           "<key>originalHeight</key><string>-1e39</string></dict>", meta(0, "sheet.png"))},
  };
  std::string keep = sheet("keep.plist", plist(frame2("kept.png", "{{0,0},{4,4}}"), meta(2, "sheet.png")));
  ASSERT_EQ(cache().addSpriteFramesWithFile(keep), 1);
  for (const Case& c : cases) {
    // Each case overwrites the same file. If a failed sheet were recorded as loaded, the next case
    // would be answered from that record instead of being read.
    std::string path = sheet("bad.plist", c.text);
    EXPECT_EQ(cache().addSpriteFramesWithFile(path), 0) << c.name;
    EXPECT_FALSE(cache().hasSheet(path)) << c.name;
    EXPECT_EQ(cache().getSpriteFrameByName("ok.png"), nullptr) << c.name;
    EXPECT_EQ(cache().frameCount(), 1u) << c.name;
  }
  EXPECT_EQ(cache().addSpriteFramesWithFile(dir.file("absent.plist")), 0);
  EXPECT_NE(cache().getSpriteFrameByName("kept.png"), nullptr);
}

TEST_F(FrameCacheTest, RemovingASheetRemovesOnlyItsFrames) {
  // Both sheets define shared.png at different places, (8,0) here and (16,16) in b.plist, so its
  // origin reveals which sheet the cached frame came from.
  std::string a = sheet("a.plist", plist(frame2("a1.png", "{{0,0},{8,8}}") + frame2("shared.png", "{{8,0},{8,8}}"), meta(2, "sheet.png")));
  ASSERT_TRUE(engine::Image(32, 32, 0xFF000000u).savePng(dir.file("other.png")));
  std::string b = sheet("b.plist", plist(frame2("b1.png", "{{0,0},{8,8}}") + frame2("shared.png", "{{16,16},{8,8}}"), meta(2, "other.png")));
  ASSERT_EQ(cache().addSpriteFramesWithFile(a), 2);
  // The count includes shared.png although it replaces a frame already cached: the result speaks
  // of the sheet, not of how much the cache grew.
  ASSERT_EQ(cache().addSpriteFramesWithFile(b), 2);
  // The later sheet owns the shared name.
  EXPECT_EQ(cache().getSpriteFrameByName("shared.png")->rect.origin, engine::Vec2(16, 16));

  engine::TexturePtr held = cache().getSpriteFrameByName("a1.png")->texture;
  cache().removeSpriteFramesFromFile(a);
  EXPECT_FALSE(cache().hasSheet(a));
  EXPECT_EQ(cache().getSpriteFrameByName("a1.png"), nullptr);
  ASSERT_NE(cache().getSpriteFrameByName("shared.png"), nullptr);
  EXPECT_EQ(cache().getSpriteFrameByName("shared.png")->rect.origin, engine::Vec2(16, 16));
  EXPECT_NE(cache().getSpriteFrameByName("b1.png"), nullptr);
  EXPECT_EQ(held->width(), 64);  // a sprite holding the frame keeps its texture
  EXPECT_EQ(TextureCache::instance().find(dir.file("sheet.png")), nullptr);
  EXPECT_NE(TextureCache::instance().find(dir.file("other.png")), nullptr);

  cache().removeSpriteFramesFromFile(a);                   // twice: nothing happens
  cache().removeSpriteFramesFromFile(dir.file("x.plist"));  // never loaded
  ASSERT_EQ(cache().addSpriteFramesWithFile(a), 2);         // back again
  // Ownership follows the latest load: a was added last, so its rect at (8,0) is in force again.
  EXPECT_EQ(cache().getSpriteFrameByName("shared.png")->rect.origin, engine::Vec2(8, 0));
  cache().removeSpriteFramesFromFile(b);
  EXPECT_EQ(cache().getSpriteFrameByName("b1.png"), nullptr);
  EXPECT_NE(cache().getSpriteFrameByName("shared.png"), nullptr);  // a owns it now
  EXPECT_EQ(cache().frameCount(), 2u);
}

TEST_F(FrameCacheTest, AMissingFrameIsTracedWhenLookedUpButNotWhenProbed) {
  std::vector<std::string> lines;
  // The lambda writes into a local vector by reference, so the sink must be detached before that
  // vector goes out of scope.
  engine::setTraceSink([&](const std::string& line) { lines.push_back(line); });
  std::string path = sheet("a.plist", plist(frame2("dot.png", "{{2,4},{10,12}}"), meta(2, "sheet.png")));
  ASSERT_EQ(cache().addSpriteFramesWithFile(path), 1);
  EXPECT_NE(cache().getSpriteFrameByName("dot.png"), nullptr);
  EXPECT_TRUE(cache().hasSpriteFrame("dot.png"));
  EXPECT_FALSE(cache().hasSpriteFrame("gone.png"));
  // A hit and both probes leave no trace, so code may ask hasSpriteFrame about optional frames
  // without filling the log.
  EXPECT_TRUE(lines.empty());
  // A sprite made from a frame nobody loaded is the case that matters.
  engine::Sprite::createWithSpriteFrameName("gone.png");
  engine::setTraceSink(nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"frame missing gone.png"});
}

TEST_F(FrameCacheTest, ASheetAddedAgainTakesBackItsReleasedTexture) {
  std::string path = sheet("a.plist", plist(frame2("dot.png", "{{2,4},{10,12}}"), meta(2, "sheet.png")));
  ASSERT_EQ(cache().addSpriteFramesWithFile(path), 1);
  // Holding this handle keeps the first texture alive, so its address cannot be given to a new
  // one. That makes the later comparisons, equal after the reload and unequal after removeAll,
  // tell reliably whether the same object came back.
  engine::TexturePtr first = cache().getSpriteFrameByName("dot.png")->texture;
  cache().removeSpriteFramesFromFile(path);
  EXPECT_EQ(TextureCache::instance().find(dir.file("sheet.png")), nullptr);
  ASSERT_EQ(cache().addSpriteFramesWithFile(path), 1);
  EXPECT_EQ(cache().getSpriteFrameByName("dot.png")->texture, first);
  EXPECT_EQ(TextureCache::instance().find(dir.file("sheet.png")), first);

  // Dropping everything keeps nothing aside.
  cache().removeAll();
  EXPECT_EQ(TextureCache::instance().releasedCount(), 0u);
  ASSERT_EQ(cache().addSpriteFramesWithFile(path), 1);
  EXPECT_NE(cache().getSpriteFrameByName("dot.png")->texture, first);
}

// A language's copies of some pictures (a sheet of only those frames, single files) are found
// before the base ones under the same names; everything else, and every other language, reads
// the base pictures; the copies come and go with their sheet and follow a change of language.
TEST_F(FrameCacheTest, PictureFolderCopiesComeFirstAndFollowTheirSheet) {
  engine::FileUtils& files = engine::FileUtils::instance();
  // Search paths and picture folder belong to a shared object, so the old paths are saved here and
  // put back in the last lines.
  const std::vector<std::string> savedPaths = files.searchPaths();
  files.setSearchPaths({dir.path()});
  std::filesystem::create_directories(dir.file("lang/xx/gfx"));
  std::filesystem::create_directories(dir.file("gfx"));
  // The pictures differ in size so that a width alone tells which file was used; logo.png has no
  // copy and must stay 14 wide throughout.
  ASSERT_TRUE(engine::Image(64, 32, 0xFF336699u).savePng(dir.file("gfx/ui.png")));
  ASSERT_TRUE(engine::Image(32, 32, 0xFF000000u).savePng(dir.file("lang/xx/gfx/ui.png")));
  ASSERT_TRUE(engine::Image(10, 10, 0xFF000000u).savePng(dir.file("notice.png")));
  ASSERT_TRUE(engine::Image(12, 12, 0xFF000000u).savePng(dir.file("lang/xx/notice.png")));
  ASSERT_TRUE(engine::Image(14, 14, 0xFF000000u).savePng(dir.file("logo.png")));
  // Both sheets name their texture ui.png, and each must get the one beside it. The copy holds
  // just word.png, at (16,16) rather than (0,0), so plain.png has to come from the base sheet.
  dir.write("gfx/ui.plist", plist(frame2("word.png", "{{0,0},{8,8}}") + frame2("plain.png", "{{8,0},{8,8}}"), meta(2, "ui.png")));
  dir.write("lang/xx/gfx/ui.plist", plist(frame2("word.png", "{{16,16},{8,8}}"), meta(2, "ui.png")));
  const engine::TexturePtr none;
  auto textureOf = [](const char* path) { return TextureCache::instance().find(path); };

  struct Case {
    const char* folder;
    engine::Vec2 word;       // where word.png comes from
    bool localTexture;       // the language's atlas is loaded
    int noticeSide;          // the single picture that has a copy
  };
  // The order matters because the cache is carried from one case to the next: copies appear,
  // disappear, stay absent and appear again. The last folder stays set for the removal checks
  // after the loop.
  const Case cases[] = {
      {"lang/xx", {16, 16}, true, 12},   // without the slash too
      {"", {0, 0}, false, 10},           // the base language
      {"lang/yy/", {0, 0}, false, 10},   // a language without copies
      {"lang/xx/", {16, 16}, true, 12},
  };
  ASSERT_EQ(cache().addSpriteFramesWithFile("gfx/ui.plist"), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    files.setPictureFolder(c.folder);
    cache().reloadLocalised();  // the sheet is loaded already
    ASSERT_NE(cache().getSpriteFrameByName("word.png"), nullptr);
    EXPECT_EQ(cache().getSpriteFrameByName("word.png")->rect.origin, c.word);
    EXPECT_EQ(cache().getSpriteFrameByName("plain.png")->rect.origin, engine::Vec2(8, 0));
    EXPECT_EQ(cache().getSpriteFrameByName("plain.png")->texture, textureOf("gfx/ui.png"));
    EXPECT_EQ(textureOf("lang/xx/gfx/ui.png") != none, c.localTexture);
    EXPECT_EQ(engine::Sprite::create("notice.png")->getContentSize().width, float(c.noticeSide));
    EXPECT_EQ(engine::Sprite::create("logo.png")->getContentSize().width, 14.f);
  }
  // Removing the sheet takes its copy along; adding it again brings the copy back.
  cache().removeSpriteFramesFromFile("gfx/ui.plist");
  EXPECT_FALSE(cache().hasSpriteFrame("word.png"));
  EXPECT_EQ(textureOf("lang/xx/gfx/ui.png"), none);
  // Two and not three: the copy of word.png stands in for the base frame and is not counted in
  // addition to it.
  ASSERT_EQ(cache().addSpriteFramesWithFile("gfx/ui.plist"), 2);
  EXPECT_EQ(cache().getSpriteFrameByName("word.png")->rect.origin, engine::Vec2(16, 16));
  files.setPictureFolder("");
  files.setSearchPaths(savedPaths);
}
