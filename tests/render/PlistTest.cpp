/*
 * Checks the property-list reader from text to typed values: a document goes through parsePlist,
 * and the resulting PlistValue tree is read back by key, by index and through conversions that
 * take a fallback. Other tests feed it malformed and very deep input, switch the process locale,
 * parse the brace notation for points, sizes and rectangles, and read files from a scratch folder.
 * A failed document parse must return false and leave a null value, whereas a failed point parse
 * must leave its output as it was.
 */
#include "engine/platform/Plist.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>

#include "tests/render/RenderFixtures.h"

using engine::PlistValue;

namespace {

// The body goes in unescaped, so entities and deliberate mistakes reach the parser as the test
// wrote them.
std::string wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">" + body + "</plist>";
}

}  // namespace

TEST(Plist, ReadsEveryValueKindInDocumentOrder) {
  PlistValue root;
  // The line breaks and indentation between the elements are part of the text, so the parser has
  // to skip them and not count them as values.
  ASSERT_TRUE(engine::parsePlist(wrap(R"(
    <dict>
      <key>zeta</key><string>첫 번째 &amp; "quoted"</string>
      <key>count</key><integer>-42</integer>
      <key>ratio</key><real>0.25</real>
      <key>on</key><true/>
      <key>off</key><false/>
      <key>when</key><date>2026-12-23T01:00:00Z</date>
      <key>blob</key><data>AAEC</data>
      <key>list</key><array><integer>1</integer><dict><key>x</key><string>y</string></dict><array/></array>
      <key>empty</key><dict/>
      <key>blank</key><string/>
    </dict>)"), root));
  ASSERT_TRUE(root.isDict());
  ASSERT_EQ(root.size(), 10u);
  // Entries keep document order. Sorted by key, "blank" would come first and "zeta" last, the
  // reverse of what is expected here.
  EXPECT_EQ(root.entries()[0].first, "zeta");
  EXPECT_EQ(root.entries()[9].first, "blank");
  EXPECT_EQ(root["zeta"].asString(), "첫 번째 & \"quoted\"");
  EXPECT_EQ(root["count"].type(), PlistValue::Type::Integer);
  EXPECT_EQ(root["count"].asInt(), -42);
  EXPECT_DOUBLE_EQ(root["ratio"].asReal(), 0.25);
  EXPECT_TRUE(root["on"].asBool());
  // The fallback is the opposite of the stored value, so returning it by mistake would show.
  EXPECT_FALSE(root["off"].asBool(true));
  // Dates and data are kept as the text of their element; neither is decoded.
  EXPECT_EQ(root["when"].asString(), "2026-12-23T01:00:00Z");
  EXPECT_EQ(root["blob"].asString(), "AAEC");
  const PlistValue& list = root["list"];
  ASSERT_TRUE(list.isArray());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].asInt(), 1);
  EXPECT_EQ(list[1]["x"].asString(), "y");
  EXPECT_TRUE(list[2].isArray());
  // Index 3 is one past the end and gives a null value, not an error.
  EXPECT_TRUE(list[3].isNull());
  EXPECT_TRUE(root["empty"].isDict());
  EXPECT_TRUE(root["blank"].isString());
  // An empty string is a value that is present, so the fallback must not replace it.
  EXPECT_EQ(root["blank"].asString("fallback"), "");
  EXPECT_TRUE(root["missing"].isNull());
  // A missing key gives a null value that can itself be indexed, so a lookup several levels deep
  // needs no check on the way and ends in the fallback. Indexing an integer by key behaves the
  // same way.
  EXPECT_EQ(root["missing"]["deeper"].asString("fallback"), "fallback");
  EXPECT_EQ(root["count"]["not a dict"].asInt(7), 7);
}

TEST(Plist, ConversionsAreLenientWithFallbacks) {
  struct Case { PlistValue value; int64_t asInt; double asReal; bool asBool; std::string asString; };
  // In the numeric columns -1 mostly stands for the fallback passed below, as "-" does for
  // strings. Fractions are dropped, so 3.75 gives 3. The int64 limits are uneven: -2^63 is
  // INT64_MIN and converts, while 2^63 is one past INT64_MAX and falls back.
  const Case cases[] = {
      {PlistValue::makeString("12"), 12, 12, true, "12"},
      {PlistValue::makeString(" 2.5 "), 2, 2.5, true, " 2.5 "},
      {PlistValue::makeString("true"), -1, -1, true, "true"},
      {PlistValue::makeString("NO"), -1, -1, false, "NO"},
      {PlistValue::makeString("12abc"), -1, -1, true, "12abc"},
      {PlistValue::makeReal(3.75), 3, 3.75, true, "3.75"},
      {PlistValue::makeInteger(0), 0, 0, false, "0"},
      {PlistValue::makeBool(true), 1, 1, true, "true"},
      {PlistValue::makeDict(), -1, -1, true, "-"},
      // Beyond int64: no integer, like text that is no number.
      {PlistValue::makeReal(1e308), -1, 1e308, true, "1e+308"},
      {PlistValue::makeReal(-1e19), -1, -1e19, true, "-1e+19"},
      {PlistValue::makeReal(-9223372036854775808.0), INT64_MIN, -9223372036854775808.0, true, "-9.22337e+18"},
      {PlistValue::makeReal(9223372036854775808.0), -1, 9223372036854775808.0, true, "9.22337e+18"},
      {PlistValue::makeReal(HUGE_VAL), -1, HUGE_VAL, true, "inf"},
      {PlistValue::makeString("1e300"), -1, 1e300, true, "1e300"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.asInt(-1), c.asInt) << c.asString;
    EXPECT_DOUBLE_EQ(c.value.asReal(-1), c.asReal) << c.asString;
    // With true as the fallback, a false has to come from the value itself, as it does for "NO"
    // and for the integer 0.
    EXPECT_EQ(c.value.asBool(true), c.asBool) << c.asString;
    EXPECT_EQ(c.value.asString("-"), c.asString);
  }
}

TEST(Plist, MalformedDocumentsAreRejected) {
  const char* bad[] = {
      "",
      "not xml at all",
      "<plist><dict><key>a</key><string>unclosed</dict></plist>",
      "<dict><key>a</key><string>b</string></dict>",             // no plist root
      "<plist></plist>",                                          // no value
      "<plist><string>a</string><string>b</string></plist>",      // two values
      "<plist><dict><key>a</key></dict></plist>",                 // key without value
      "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
      "<plist><dict><string>no key</string></dict></plist>",
      "<plist><integer>12x</integer></plist>",
      "<plist><integer></integer></plist>",
      "<plist><real>abc</real></plist>",
      "<plist><dict><key>a</key><unknown/></dict></plist>",
  };
  for (const char* doc : bad) {
    // Starting from a non-null value proves that the failed parse cleared it.
    PlistValue v = PlistValue::makeString("stale");
    EXPECT_FALSE(engine::parsePlist(std::string(doc), v)) << doc;
    EXPECT_TRUE(v.isNull()) << doc;
  }
}

// The tags are balanced, so the document is well formed and depth is the sole reason to reject it.
// A reader that recursed without a limit could run out of stack here.
TEST(Plist, DeepNestingIsRejectedNotOverflowed) {
  std::string body;
  for (int i = 0; i < 100000; ++i) body += "<array>";
  for (int i = 0; i < 100000; ++i) body += "</array>";
  PlistValue v;
  EXPECT_FALSE(engine::parsePlist(wrap(body), v));
}

TEST(Plist, NumbersIgnoreTheLocale) {
  // A decimal-comma locale must not change how "0.5" reads (if the machine has one).
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the string the pointer refers to.
  std::string saved = old ? old : "C";
  // A null result means the locale is not installed, and the current one then stays in force.
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  PlistValue v;
  bool ok = engine::parsePlist(wrap("<real>0.5</real>"), v);
  engine::Vec2 p;
  bool pointOk = engine::parsePlistVec2("{0.5,1.25}", p);
  // Restored before the first ASSERT, which leaves the test on failure and would otherwise carry
  // the German locale into later tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_TRUE(ok);
  EXPECT_DOUBLE_EQ(v.asReal(), 0.5);
  ASSERT_TRUE(pointOk);
  EXPECT_FLOAT_EQ(p.x, 0.5f);
  if (!switched) GTEST_LOG_(INFO) << "no de_DE locale here; checked under C only";
}

TEST(Plist, BraceNotations) {
  engine::Vec2 p;
  engine::Rect r;
  engine::Size s;
  ASSERT_TRUE(engine::parsePlistVec2("{3,-4.5}", p));
  EXPECT_EQ(p, engine::Vec2(3, -4.5f));
  ASSERT_TRUE(engine::parsePlistVec2(" { 1 , 2 } ", p));
  EXPECT_EQ(p, engine::Vec2(1, 2));
  ASSERT_TRUE(engine::parsePlistSize("{96,48}", s));
  EXPECT_EQ(s, engine::Size(96, 48));
  ASSERT_TRUE(engine::parsePlistRect("{{2,4},{30,32}}", r));
  EXPECT_EQ(r.origin, engine::Vec2(2, 4));
  EXPECT_EQ(r.size, engine::Size(30, 32));
  // Spaces are allowed between the parts and exponents are read, so 1e1 is a width of 10.
  ASSERT_TRUE(engine::parsePlistRect("{ {0, 0}, {1e1, 5} }", r));
  EXPECT_EQ(r.size, engine::Size(10, 5));

  const char* badPoints[] = {"", "{}", "{1}", "{1,}", "{,2}", "{1,2", "1,2", "{1,2}x", "{a,b}", "{1;2}"};
  for (const char* text : badPoints) {
    engine::Vec2 untouched(9, 9);
    EXPECT_FALSE(engine::parsePlistVec2(text, untouched)) << text;
    EXPECT_EQ(untouched, engine::Vec2(9, 9)) << text;
  }
  const char* badRects[] = {"{1,2}", "{{1,2}}", "{{1,2},{3}}", "{{1,2},{3,4}", "{{1,2}{3,4}}", "{{1,2},{3,4}}}"};
  for (const char* text : badRects) EXPECT_FALSE(engine::parsePlistRect(text, r)) << text;
}

TEST(Plist, FilesAreReadThroughTheAssetFolders) {
  rendertest::ScratchDir dir;
  dir.write("terms.xml", wrap("<dict><key>agree_cotent_0</key><string>First line</string></dict>"));
  dir.write("broken.xml", std::string("<plist><dict>"));
  PlistValue v;
  ASSERT_TRUE(engine::parsePlistFile(dir.file("terms.xml"), v));
  EXPECT_EQ(v["agree_cotent_0"].asString(), "First line");
  // v still holds the dictionary from terms.xml at this point, so the null check at the end shows
  // that a failed read does not leave old content behind.
  EXPECT_FALSE(engine::parsePlistFile(dir.file("broken.xml"), v));
  EXPECT_FALSE(engine::parsePlistFile(dir.file("missing.xml"), v));
  EXPECT_TRUE(v.isNull());
}
