// The list helpers both managers share.
#include <gtest/gtest.h>

#include "promo/PromoText.h"

namespace {

TEST(PromoTextTest, SplitKeepsInnerEmptyFieldsButNotATrailingOne) {
  struct Case {
    const char* text;
    std::vector<std::string> parts;
  };
  const Case cases[] = {{"", {}},
                        {"kr", {"kr"}},
                        {"kr|jp", {"kr", "jp"}},
                        {"a||b|", {"a", "", "b"}},
                        {"|a", {"", "a"}}};
  for (const Case& c : cases) {
    std::vector<std::string> out;
    promo::parse(out, c.text, '|');
    EXPECT_EQ(out, c.parts) << c.text;
  }
}

TEST(PromoTextTest, CountryCodesMatchOnTheirFirstTwoCharacters) {
  EXPECT_TRUE(promo::countryMatches("KR", "kr"));
  EXPECT_TRUE(promo::countryMatches("kr_KR", "KR"));
  EXPECT_FALSE(promo::countryMatches("k", "kr"));
  EXPECT_FALSE(promo::countryMatches("us", "kr"));
  EXPECT_TRUE(promo::countryListMatches("us|Kr", "KR"));
  EXPECT_FALSE(promo::countryListMatches("us|jp", "kr"));
  for (const char* unset : {"", "empty", "EMPTY", "all", "All"}) EXPECT_FALSE(promo::isCountryListSet(unset)) << unset;
  EXPECT_TRUE(promo::isCountryListSet("kr"));
}

TEST(PromoTextTest, OnlyPlainNamesBecomeFiles) {
  struct Case {
    std::string address;
    std::string name;
  };
  const Case cases[] = {
      {"http://h/pic/app_01.webp", "app_01.webp"},
      {"http://h/a/b/x-y.Z9.png", "x-y.Z9.png"},
      {"http://h/pic/.webp", ""},
      {"http://h/pic/..", ""},
      {"http://h/pic/", ""},
      {"http://h/pic/a%2F..%2Fb.webp", ""},
      {"http://h/pic/a b.webp", ""},
      {"http://h/pic/\xc3\xa9.webp", ""},
      {"http://h/pic/" + std::string(124, 'a') + ".png", std::string(124, 'a') + ".png"},
      {"http://h/pic/" + std::string(125, 'a') + ".png", ""},
      {"http://h/tessalinInfo.dat", ""},
      {"http://h/USERDEFAULT.XML", ""},
      {"http://h/flowprob.dat.webp", "flowprob.dat.webp"},
  };
  for (const Case& c : cases) EXPECT_EQ(promo::pictureFileName(c.address), c.name) << c.address;
}

}  // namespace
