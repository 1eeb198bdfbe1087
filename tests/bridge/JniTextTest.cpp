#include <gtest/gtest.h>

#include <string>

#include "host/jni/JniText.h"

TEST(JniText, Utf8ToJavaCharacters) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"kr", u"kr"},
      {"\xea\xb2\x8c\xec\x9e\x84", u"\uac8c\uc784"},         // Hangul
      {"\xf0\x9f\x98\x80", u"\xd83d\xde00"},                  // outside the BMP: a surrogate pair
      {"a\xff" "b", u"a\ufffd" "b"},                           // stray byte
      {"\xc3", u"\ufffd"},                                     // cut sequence at the end
      {"\xc0\xaf", u"\ufffd"},                                 // overlong '/'
      {"\xed\xa0\x80", u"\ufffd"},                             // encoded surrogate
      {"\xf4\x90\x80\x80", u"\ufffd"},                         // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(hostjni::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
  EXPECT_EQ(hostjni::utf8ToUtf16(nullptr), u"");
}

TEST(JniText, JavaCharactersToUtf8) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"zh_TW", "zh_TW"},
      {u"\u00dc", "\xc3\x9c"},
      {u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
      {std::u16string(1, u'\0') + u"x", std::string(1, '\0') + "x"},  // NUL stays one byte
      {u"\xd83d", "\xef\xbf\xbd"},                                     // lone high surrogate
      {u"\xde00" "a", "\xef\xbf\xbd" "a"},                             // lone low surrogate
  };
  for (const Case& c : cases)
    EXPECT_EQ(hostjni::utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8);
}
