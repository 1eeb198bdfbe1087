/*
 * Renders text through the engine and inspects the resulting pixels, missing glyph counts and font
 * families. A TextStyle carries text, font, size, box and alignment into these calls, and the ink
 * helpers turn a rendered texture back into counts and edges that can be compared. Font rules are
 * shared engine state that lasts from one call to the next, so tests that depend on names being
 * mapped set the rules first. The expected families must be installed on the machine that runs
 * this.
 */
#include "engine/render/TextRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assetnames/Fonts.h"
#include "engine/render/FontConfig.h"

using engine::TextHAlign;
using engine::TextStyle;
using engine::TextVAlign;

namespace {

// One long and one short message of each language the game ships, in the order of its table.
struct Language {
  const char* name;
  std::vector<const char*> samples;
};

const Language kLanguages[] = {
    {"Korean", {"재미있게 즐기셨나요?\n재미있었다면 평가 부탁드려요.", "네트워크 에러"}},
    {"English", {"Did you enjoy the game?\nPlease review if you liked\nthe game", "Error."}},
    {"Japanese", {"楽しくプレイしていただけ\nましたでしょうか？\nもしよろしければ、\n評価お願い致します。", "ネットワークエラー"}},
    {"ChineseTraditional", {"玩得還開心嗎？\n喜歡這個遊戲的話，\n就去幫我們評個分吧！", "請稍候"}},
    {"Spanish", {"¿Ha disfrutado del juego?\nPor favor, evalúelo si\nle ha gustado", "La red es inestable."}},
    {"Russian", {"Понравилась игра?\nОцените игру,\nесли понравилось.", "Ошибка."}},
    {"Portuguese", {"Não é possível conectar à rede.", "por favor, aguarde"}},
    {"French", {"Voulez-vous abandonner\net redémarrer le jeu ?", "L'autre joueur a quitté la salle."}},
    {"German", {"Bist du sicher, dass du\ndas Spiel schließen willst?", "Gefällt dir das Spiel?"}},
    {"ChineseSimplified", {"玩得还开心吗？\n喜欢这个游戏的话，\n就去帮我们评个分吧！", "网络不稳定"}},
    {"Italian", {"L'altro giocatore ha lasciato\nla stanza.", "Ti è piaciuto il gioco?"}},
    {"Thai", {"คุณแน่ใจว่า\nคุณต้องการที่จะยกเลิกเกมนี้หรือไม่?", "ไม่สามารถเชื่อมต่อไปยังเครือข่ายได้"}},
    {"Indonesian", {"Apakah anda yakin ingin\nmenutup permainan ini?", "Kesalahan."}},
    {"Vietnamese", {"Bạn có muốn từ bỏ và bắt\nđầu lại trò chơi không?", "Kết nối mạng không ổn\nđịnh."}},
    {"Hindi", {"क्या आप खेल के अधिकार\nखो देना और फिर से\nस्थापित करना चाहते है?", "त्रुटि उत्पन्न हुई. मेनू पर जाये"}},
    {"Turkish", {"Oyunu hükmen kaybedip\nyeniden başlatmak istiyor\nmusun?", "Ağa bağlanılamıyor."}},
};

int litPixels(const engine::Texture& t) {
  int n = 0;
  // The top byte is alpha, so even a faint edge pixel counts as one.
  for (uint32_t p : t.image().pixels) n += (p >> 24) > 0;
  return n;
}

// Columns holding any ink, as [first, last].
std::pair<int, int> inkColumns(const engine::Texture& t) {
  // The starting values form an empty range, first greater than last: a blank texture 120 wide
  // gives {120, -1}. The first inked pixel pulls both ends onto its column.
  int first = t.width(), last = -1;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (t.image().at(x, y) >> 24) { first = std::min(first, x); last = std::max(last, x); }
  return {first, last};
}

std::pair<int, int> inkRows(const engine::Texture& t) {
  int first = t.height(), last = -1;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (t.image().at(x, y) >> 24) { first = std::min(first, y); last = std::max(last, y); }
  return {first, last};
}

}  // namespace

// The game hands its rules over at start-up; these tests do the same before the first label.
class LanguageTest : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override { engine::setFontRules(tessalin::assets::gameFontRules()); }
};

// Every message of every language has a real glyph for each character, in the labels' fonts,
// and renders visible white ink.
TEST_P(LanguageTest, ShapesWithRealGlyphs) {
  // Arial is a name that the game's rules map to the Noto families, so both names must cover the
  // same scripts.
  for (const char* font : {"Noto Sans", "Arial"}) {
    for (const char* text : GetParam().samples) {
      TextStyle style;
      style.text = text;
      style.font = font;
      style.size = 22;
      // A height of 0 leaves the height to the text while the width stays fixed at 456.
      style.dimensions = engine::Size(456, 0);
      EXPECT_EQ(engine::countMissingGlyphs(style), 0) << GetParam().name << " in " << font << ": " << text;
      auto texture = engine::renderText(style);
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->width(), 456);
      EXPECT_GT(texture->height(), 22);
      EXPECT_GT(litPixels(*texture), 100) << GetParam().name << ": " << text;
      for (uint32_t p : texture->image().pixels) {
        uint32_t a = p >> 24;
        // Pixels are premultiplied, so white ink has each colour channel equal to alpha: a half
        // covered pixel is 0x80808080. A straight-alpha 0x80FFFFFF would fail.
        ASSERT_TRUE(((p >> 16) & 255) == a && ((p >> 8) & 255) == a && (p & 255) == a) << "white ink only";
      }
    }
  }
}

// The language name becomes part of the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextRenderer, MissingGlyphsAreDetected) {
  // Private-use code points have no glyph in any installed font: the check must see the boxes.
  TextStyle style;
  // The bytes are UTF-8 for U+E000 and U+E001. The letter A has a glyph, which leaves a count of
  // 2.
  style.text = "A\xEE\x80\x80\xEE\x80\x81";
  EXPECT_EQ(engine::countMissingGlyphs(style), 2);
}

// The names labels use resolve to the game's own families, one per script, whatever the
// machine's aliases for them are; any other request is left to the machine.
TEST(TextRenderer, GameFontNamesResolveToTheNotoFamilies) {
  using Families = std::vector<std::string>;
  engine::setFontRules(tessalin::assets::gameFontRules());
  TextStyle style;
  // The sample mixes scripts so that one call needs all four families. Latin and Cyrillic share
  // Noto Sans, and the Hangul, kana and Han parts share the CJK face.
  style.text = "Error. Ошибка ไม่สามารถ त्रुटि 네트워크 エラー 网络";
  const Families game = {"Noto Sans", "Noto Sans Thai", "Noto Sans Devanagari", "Noto Sans CJK JP"};
  // Different case, a style suffix and an empty name must give the same list; order counts too,
  // since whole vectors are compared.
  for (const char* font : {"arial", "Arial", "Noto Sans", "Noto Sans Bold", ""}) {
    style.font = font;
    EXPECT_EQ(engine::resolvedFamilies(style), game) << "\"" << font << "\"";
  }

  struct Case {
    const char* font;
    const char* text;
    Families families;
  };
  const Case others[] = {
      {"Noto Serif", "Error.", {"Noto Serif"}},
      // A list keeps its own order: the Hangul comes from the Korean face it names.
      {"Noto Sans, Noto Sans CJK KR", "TESSALIN 테살린", {"Noto Sans", "Noto Sans CJK KR"}},
  };
  for (const Case& c : others) {
    style.font = c.font;
    style.text = c.text;
    EXPECT_EQ(engine::resolvedFamilies(style), c.families) << c.font;
  }
  // With no characters to lay out no font is needed, so the list is empty even though a font is
  // still named.
  style.text = "";
  EXPECT_TRUE(engine::resolvedFamilies(style).empty());
}

TEST(TextRenderer, LinesBreakAtNewlinesAndWrapAtTheWidth) {
  TextStyle one;
  one.text = "Error.";
  one.size = 20;
  auto single = engine::renderText(one);

  TextStyle two = one;
  two.text = "Error.\nError.";
  auto twoLines = engine::renderText(two);
  EXPECT_EQ(twoLines->width(), single->width());
  EXPECT_NEAR(twoLines->height(), 2 * single->height(), 2);

  TextStyle wrapped = one;
  wrapped.text = "The other player has requested a restart.";
  wrapped.dimensions = engine::Size(120, 0);
  auto text = engine::renderText(wrapped);
  EXPECT_EQ(text->width(), 120);
  // At 120 pixels the sentence must take three lines or more; the 3 pixels of slack absorb
  // rounding.
  EXPECT_GE(text->height(), 3 * single->height() - 3);
  EXPECT_LT(inkColumns(*text).second, 120);

  // A word longer than the width still breaks instead of running off the texture.
  wrapped.text = "ไม่สามารถเชื่อมต่อไปยังเครือข่ายได้";
  wrapped.dimensions = engine::Size(80, 0);
  auto thai = engine::renderText(wrapped);
  EXPECT_EQ(thai->width(), 80);
  // The Thai sample has no spaces, so the added height shows that it was broken inside the run and
  // not left on one line.
  EXPECT_GT(thai->height(), single->height() + 10);
}

TEST(TextRenderer, AlignmentPlacesInkInsideTheBox) {
  TextStyle style;
  style.text = "ok";
  style.size = 20;
  style.dimensions = engine::Size(200, 100);
  // The flags say whether ink comes close to each edge. False is checked as well: right-aligned
  // ink must end past column 190 and also start at column 10 or later.
  struct Case { TextHAlign h; TextVAlign v; bool left, right, top, bottom; };
  const Case cases[] = {
      {TextHAlign::Left, TextVAlign::Top, true, false, true, false},
      {TextHAlign::Right, TextVAlign::Bottom, false, true, false, true},
      {TextHAlign::Center, TextVAlign::Center, false, false, false, false},
  };
  for (const Case& c : cases) {
    style.hAlign = c.h;
    style.vAlign = c.v;
    auto t = engine::renderText(style);
    ASSERT_EQ(t->width(), 200);
    ASSERT_EQ(t->height(), 100);
    auto [x0, x1] = inkColumns(*t);
    auto [y0, y1] = inkRows(*t);
    EXPECT_EQ(x0 < 10, c.left) << x0;
    EXPECT_EQ(x1 > 190, c.right) << x1;
    EXPECT_EQ(y0 < 15, c.top) << y0;
    EXPECT_EQ(y1 > 85, c.bottom) << y1;
    if (c.h == TextHAlign::Center) {
      EXPECT_NEAR((x0 + x1) / 2.0, 100, 3);
    }
    // The slack is wider than for columns because "ok" has an ascender but no descender, so its
    // ink is not centred in the line box.
    if (c.v == TextVAlign::Center) {
      EXPECT_NEAR((y0 + y1) / 2.0, 50, 8);
    }
  }
}

TEST(TextRenderer, SizeScalesTheText) {
  TextStyle small;
  small.text = "Please wait...";
  small.size = 10;
  TextStyle large = small;
  large.size = 40;
  auto a = engine::renderText(small), b = engine::renderText(large);
  // Size 40 over size 10 should give 4. At the small size a single pixel of rounding shifts the
  // ratio visibly, hence the wide tolerance.
  EXPECT_NEAR(double(b->width()) / a->width(), 4.0, 0.6);
  EXPECT_NEAR(double(b->height()) / a->height(), 4.0, 0.6);
}

TEST(TextRenderer, OddInputIsSafe) {
  TextStyle style;
  // Empty text gives a 1 x 1 clear texture rather than null, so a caller needs no special case for
  // it.
  auto empty = engine::renderText(style);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->width(), 1);
  EXPECT_EQ(empty->height(), 1);
  EXPECT_EQ(empty->image().at(0, 0), 0u);

  // C3 opens a two-byte sequence that 28 does not continue, and FF never occurs in UTF-8. The
  // remaining characters must still be drawn.
  style.text = "bad \xC3\x28 utf8 \xFF";
  EXPECT_GT(litPixels(*engine::renderText(style)), 0);
  style.text = "<b>not markup</b> & more";
  auto plain = engine::renderText(style);
  EXPECT_GT(plain->width(), 100);  // drawn as text, tags included
  style.text = "x";
  style.font = "";
  style.size = -5;
  EXPECT_GT(litPixels(*engine::renderText(style)), 0);
  style.font = "No Such Family 123";
  style.size = 20;
  EXPECT_GT(litPixels(*engine::renderText(style)), 0);
  // On one line this text would be far wider than 4096 pixels, so the texture has to be limited.
  style.text = std::string(20000, 'W');
  style.size = 200;
  auto capped = engine::renderText(style);
  EXPECT_LE(capped->width(), 4096);
}

// Rules given later apply to the text laid out after them, and taking them away leaves every
// name to the machine again.
TEST(TextRenderer, FontRulesApplyFromWhenTheyAreGiven) {
  using Families = std::vector<std::string>;
  TextStyle style;
  style.text = "Error.";
  style.font = "Arial";
  engine::resolvedFamilies(style);  // the text engine exists before any rule

  struct Case {
    const char* step;
    engine::FontRules rules;
    const char* font;
    Families families;
  };
  // Each step replaces the whole rule set, so the serif rule is gone once the game's rules are
  // given. A rule that names a font but no families has no effect, and Noto Serif resolves to
  // itself.
  const Case cases[] = {
      {"a serif rule", {{"Arial"}, {"Noto Serif"}}, "Arial", {"Noto Serif"}},
      {"its name case-blind", {{"Arial"}, {"Noto Serif"}}, "arial", {"Noto Serif"}},
      {"a name it does not catch", {{"Arial"}, {"Noto Serif"}}, "Noto Sans", {"Noto Sans"}},
      {"replaced by the game's", tessalin::assets::gameFontRules(), "Arial", {"Noto Sans"}},
      {"a rule without families", {{"Noto Serif"}, {}}, "Noto Serif", {"Noto Serif"}},
  };
  for (const Case& c : cases) {
    engine::setFontRules(c.rules);
    style.font = c.font;
    EXPECT_EQ(engine::resolvedFamilies(style), c.families) << c.step;
  }

  engine::setFontRules({});
  style.font = "Arial";
  // What the machine picks for Arial is unknown here, so the checks ask just for some family other
  // than the rule's.
  const Families machine = engine::resolvedFamilies(style);
  EXPECT_FALSE(machine.empty());
  EXPECT_NE(machine, Families{"Noto Serif"}) << "the serif rule is gone";
}
