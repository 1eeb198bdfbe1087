// The list helpers both managers share.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "promo/PictureDecoder.h"
#include "promo/PromoText.h"
#include "tests/platform/TestDir.h"

namespace {

// A separator at the very end closes the last field without opening another, so a||b| gives a, an
// empty field and b, but no fourth field. Empty text gives no fields at all.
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

// Case is ignored and whatever follows the second character has no effect, so kr_KR matches KR,
// while a lone k is too short to match kr.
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
  // An empty name means the address is refused. The length limit covers the extension too: 124
  // letters plus .png make 128 characters and pass, 125 make 129 and fail. Percent escapes are
  // refused rather than decoded, so a%2F..%2Fb.webp cannot turn into a path.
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

// The budget reads the size a header declares, so a few bytes stand in for a whole picture.
TEST(PromoTextTest, PicturesTakeTheirDecodedSizeFromOneBudget) {
  platform_test::TestDir dir;
  auto header = [&](const std::string& name, unsigned w, unsigned h) {
    // The length 16 is explicit because the literal holds zero bytes, where a plain C string would
    // end. It covers the 8-byte signature, the 4-byte chunk length and IHDR.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores width and height high byte first, so 1024 goes out as 0, 0, 4, 0.
    for (unsigned v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 255);
    b += std::string(13, '\0');
    dir.put(name, b);
    return dir.file(name);
  };
  const size_t before = promo::pictureBudgetUsed();
  const size_t share = size_t(1024) * 1024 * 4;
  // A share is 4 MiB, four bytes a pixel. The division rounds down, so after these pictures less
  // than one share is left and the next must go over.
  const int fit = int((promo::kPictureBudgetBytes - before) / share);
  std::vector<std::string> taken;
  for (int i = 0; i < fit; ++i) {
    taken.push_back(header("p" + std::to_string(i), 1024, 1024));
    ASSERT_EQ(promo::admitPicture(taken.back()), promo::PictureFit::Fits) << i;
  }
  EXPECT_EQ(promo::admitPicture(taken.front()), promo::PictureFit::Fits) << "the same picture again takes no more";
  const std::string one = header("one-more", 1024, 1024);
  EXPECT_EQ(promo::admitPicture(one), promo::PictureFit::OverBudget);
  // The budget is full here, yet the answer is TooLarge, so a picture's own size is judged ahead
  // of the room left.
  EXPECT_EQ(promo::admitPicture(header("too-large", 1025, 1024)), promo::PictureFit::TooLarge);
  EXPECT_EQ(promo::admitPicture(header("far-too-large", 4096, 4096)), promo::PictureFit::TooLarge);
  dir.put("not-a-picture", "hello");
  EXPECT_EQ(promo::admitPicture(dir.file("not-a-picture")), promo::PictureFit::Fits) << "its decode fails instead";

  // The loop below releases this picture a second time, so the final count also requires that a
  // repeated release takes nothing off.
  promo::releasePicture(taken.front());
  EXPECT_EQ(promo::admitPicture(one), promo::PictureFit::Fits);
  promo::releasePicture(one);
  for (const std::string& p : taken) promo::releasePicture(p);
  promo::releasePicture(dir.file("not-a-picture"));
  EXPECT_EQ(promo::pictureBudgetUsed(), before);
}

}  // namespace
