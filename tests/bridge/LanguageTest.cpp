/*
 * Checks the path from a reported device code to the text on screen. A code is mapped to a
 * language index, the setters store that index and the country in globals, and langText picks a
 * message from the table by the stored index. The last tests check the table itself and the fonts
 * its messages resolve to. The globals keep their values between calls, so several checks depend
 * on what the previous call left behind.
 */
#include <set>
#include <string>

#include "BridgeFixture.h"
#include "assetnames/Fonts.h"
#include "bridge/Language.h"
#include "bridge/NativeSetters.h"
#include "engine/render/TextRenderer.h"

using LanguageTest = BridgeTest;

namespace {

// Checks that lead bytes and continuation bytes fit together up to the terminator. A sequence cut
// short by the terminator fails the continuation test, since 0 & 0xC0 is not 0x80, so the loop
// does not read past the end of the string.
bool isValidUtf8(const char* s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    // The top bits of the lead byte give the length: 0xEA >> 4 is 14, so 3 bytes follow as one
    // character. A stray continuation byte such as 0x95 matches no pattern and gives 0, which
    // means invalid.
    int n = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 0;
    if (!n) return false;
    for (int i = 1; i < n; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += n;
  }
  return true;
}

}  // namespace

TEST_F(LanguageTest, DeviceCodeChoosesTheLanguage) {
  struct Case {
    const char* code;
    int index;
  };
  // Matching is case-sensitive, so "KO" falls back to English. Indonesian is known only as "in",
  // the code Java has traditionally reported, while "id" gives English. Of the Chinese codes here
  // only the full "zh_TW" selects Traditional; even "zh_T" gives Simplified.
  const Case cases[] = {
      {"ko", kLangKorean},           {"ko_KR", kLangKorean},
      {"en", kLangEnglish},          {"en_US", kLangEnglish},
      {"id", kLangEnglish},          {"in", kLangIndonesian},
      {"KO", kLangEnglish},          {"", kLangEnglish},
      {"k", kLangEnglish},           {"ja", kLangJapanese},
      {"zh_TW", kLangChineseTraditional}, {"zh_CN", kLangChineseSimplified},
      {"zh_HK", kLangChineseSimplified},  {"zh", kLangChineseSimplified},
      {"zh_", kLangChineseSimplified},    {"zh_T", kLangChineseSimplified},
      {"es", kLangSpanish},          {"ru", kLangRussian},
      {"pt_BR", kLangPortuguese},    {"fr", kLangFrench},
      {"de", kLangGerman},           {"it", kLangItalian},
      {"th", kLangThai},             {"vi", kLangVietnamese},
      {"hi", kLangHindi},            {"tr", kLangTurkish},
  };
  for (const Case& c : cases) EXPECT_EQ(languageIndexFromCode(c.code), c.index) << c.code;
  EXPECT_EQ(languageIndexFromCode(nullptr), kLangEnglish);
}

TEST_F(LanguageTest, ReportedCodesReachTheGlobalsThroughTheSetter) {
  struct Case {
    const char* country;
    const char* language;
    int index;
    const char* flag;
  };
  // The rows must stay in this order, because a country that is empty or too long leaves the flag
  // of an earlier row in place. Row 3 expects the "tw" set by row 2, and row 5 the "usa" set by
  // row 4.
  const Case cases[] = {
      {"kr", "en", kLangEnglish, "kr"},         // the country alone decides the agreement
      {"tw", "zh_TW", kLangChineseTraditional, "tw"},
      {"", "ko", kLangKorean, "tw"},            // an empty country keeps the last one
      {"usa", "", kLangEnglish, "usa"},
      {"abcd", "ja", kLangJapanese, "usa"},     // 4 bytes: ignored, the language still applies
      {"de", "de_DE_x", kLangGerman, "de"},     // 7 bytes is the longest code
      {"fr", "fr_FR_xx", kLangEnglish, "fr"},   // 8 bytes counts as no code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + "/" + c.language);
    setCountryLang(c.country, int(std::strlen(c.country)), c.language, int(std::strlen(c.language)));
    EXPECT_EQ(ex_cLanguage, c.index);
    EXPECT_STREQ(ex_szPlayer1Flag, c.flag);
  }
}

TEST_F(LanguageTest, OutOfRangeIndexBecomesEnglish) {
  // Valid indexes run from 0 to 15, one for each of the 16 languages. 16 is the first one past the
  // end, and 127 and -128 are the limits of a signed byte; all of them must become 1, English.
  const int cases[][2] = {{0, 0}, {15, 15}, {16, 1}, {127, 1}, {-1, 1}, {-128, 1}};
  for (const auto& c : cases) {
    setLanguage(c[0], nullptr);
    EXPECT_EQ(ex_cLanguage, c[1]) << c[0];
  }
}

TEST_F(LanguageTest, SetLanguageCopiesAtMostThreeCountryBytes) {
  setLanguage(kLangEnglish, "kr");
  EXPECT_STREQ(ex_szPlayer1Flag, "kr");
  // A long country is cut to three bytes here, whereas setCountryLang ignores one of four bytes
  // altogether. A null country, as in the last call, leaves the flag alone.
  setLanguage(kLangEnglish, "abcdef");
  EXPECT_STREQ(ex_szPlayer1Flag, "abc");
  setLanguage(kLangEnglish, nullptr);
  EXPECT_STREQ(ex_szPlayer1Flag, "abc");
}

TEST_F(LanguageTest, TableIsCompleteAndShownByLanguage) {
  for (int language = 0; language < kLanguageCount; ++language) {
    for (int slot = 0; slot < kLangMessageCount; ++slot) {
      const char* text = ex_cLangDesc[language][slot];
      // ASSERT rather than EXPECT, because strlen and isValidUtf8 below would read through a null
      // pointer.
      ASSERT_NE(text, nullptr) << language << "/" << slot;
      EXPECT_GT(std::strlen(text), 0u) << language << "/" << slot;
      EXPECT_TRUE(isValidUtf8(text)) << language << "/" << slot;
    }
  }
  // The position in this list is the message's slot number, so the order must follow the table's.
  // If a slot is added without a string here, its entry is null and the comparison fails.
  const char* english[kLangMessageCount] = {
      "Please wait...",
      "Did you enjoy the game?\nPlease review if you liked\nthe game",
      "Do you want to forfeit\nthe game?",
      "Do you want to forfeit\nand restart the game?",
      "The other player left the room.",
      "Network is unstable.",
      "Error. Return to the Menu.",
      "The other player has requested\na restart.",
      "Unable to connect to network.",
      "Error.",
      "Are you sure you\nwant to close the game?",
  };
  for (int slot = 0; slot < kLangMessageCount; ++slot)
    EXPECT_STREQ(ex_cLangDesc[kLangEnglish][slot], english[slot]) << slot;

  // Spots that are easy to get wrong when the table is retyped: trailing spaces, line breaks,
  // the original spellings, and the precomposed letter U+095C rather than DDA plus nukta.
  EXPECT_STREQ(ex_cLangDesc[kLangHindi][kMsgOpponentLeft], "अन्य खिलाडी ने कक्षा छो\u095C दी ");
  EXPECT_STREQ(ex_cLangDesc[kLangHindi][kMsgCannotConnect], "तंत्र से जो\u095Cने में असमर्थ है ");
  EXPECT_STREQ(ex_cLangDesc[kLangFrench][kMsgForfeit], "Voulez-vous abandonne\nla partie ?");
  EXPECT_STREQ(ex_cLangDesc[kLangKorean][kMsgPleaseWait], "잠시만 기다려주세요");
  EXPECT_STREQ(ex_cLangDesc[kLangChineseTraditional][kMsgOpponentLeft], "對方以離開房間。");
  EXPECT_STREQ(ex_cLangDesc[kLangChineseSimplified][kMsgNetworkUnstable], "网络不稳定");
  EXPECT_STREQ(ex_cLangDesc[kLangItalian][kMsgPleaseWait], "Attendi..");
  EXPECT_STREQ(ex_cLangDesc[kLangTurkish][kMsgError], "Hata");

  // The global is written directly, without setLanguage, so that the next step can store an index
  // the setter would have replaced with English.
  ex_cLanguage = kLangJapanese;
  EXPECT_STREQ(langText(kMsgError), "ネットワークエラー");
  ex_cLanguage = 40;  // never indexes past the table
  EXPECT_STREQ(langText(kMsgError), "Error.");
  // An unknown slot gives an empty string, not null, even while the language index is out of range
  // too.
  EXPECT_STREQ(langText(kLangMessageCount), "");
}


// The labels ask for "arial"; whatever the machine aliases that to (Liberation Sans, Nimbus Sans
// ...), every message must come out in the Noto families the screens were laid out with.
TEST_F(LanguageTest, MessagesAreDrawnInTheGameFonts) {
  // The rules must be in place before resolvedFamilies is asked below, or the result would depend
  // on the fonts of the machine.
  engine::setFontRules(tessalin::assets::gameFontRules());  // as the game does at start-up
  using Families = std::set<std::string>;
  const Families latin = {"Noto Sans"};
  const Families cjk = {"Noto Sans CJK JP"};
  struct Case {
    int language;
    const char* name;
    Families families;
  };
  // The sets are compared for equality, so a family that is missing fails just like one that
  // should not appear. Thai and Hindi also list plain Noto Sans, so at least one of their messages
  // must use it.
  const Case cases[] = {
      {kLangKorean, "Korean", {"Noto Sans CJK JP", "Noto Sans"}},  // Latin punctuation among Hangul
      {kLangEnglish, "English", latin},
      {kLangJapanese, "Japanese", cjk},
      {kLangChineseTraditional, "ChineseTraditional", cjk},
      {kLangSpanish, "Spanish", latin},
      {kLangRussian, "Russian", latin},
      {kLangPortuguese, "Portuguese", latin},
      {kLangFrench, "French", latin},
      {kLangGerman, "German", latin},
      {kLangChineseSimplified, "ChineseSimplified", cjk},
      {kLangItalian, "Italian", latin},
      {kLangThai, "Thai", {"Noto Sans Thai", "Noto Sans"}},
      {kLangIndonesian, "Indonesian", latin},
      {kLangVietnamese, "Vietnamese", latin},
      {kLangHindi, "Hindi", {"Noto Sans Devanagari", "Noto Sans"}},
      {kLangTurkish, "Turkish", latin},
  };
  static_assert(sizeof cases / sizeof cases[0] == kLanguageCount, "one row per language");
  for (const Case& c : cases) {
    for (const char* font : {"arial", "Arial"}) {
      // Collects the families over all messages of one language, starting afresh for each spelling
      // of the font name, so both spellings must give the full set on their own.
      Families used;
      for (int slot = 0; slot < kLangMessageCount; ++slot) {
        engine::TextStyle style;
        style.text = ex_cLangDesc[c.language][slot];
        style.font = font;
        style.size = 24;
        for (const std::string& family : engine::resolvedFamilies(style)) used.insert(family);
      }
      EXPECT_EQ(used, c.families) << c.name << " messages in \"" << font << "\"";
    }
  }
}
