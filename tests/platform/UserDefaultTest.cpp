/*
 * Exercises the process-wide key-value store against a real UserDefault.xml in a temporary folder.
 * Setters change memory, flush() carries the change to the file, and reset() drops the memory so
 * that the next getter loads the file again; most tests are built on that cycle. Others plant a
 * damaged, foreign or oversized file first, or read the file directly to see what a flush or a
 * batch really wrote. The last one kills a flushing process over and over and checks that the file
 * stays whole.
 */
#include "engine/platform/UserDefault.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "engine/platform/FileUtils.h"
#include "tests/platform/TestDir.h"

using engine::FileUtils;
using engine::UserDefault;
using platform_test::TestDir;

namespace {

// The store is a singleton that outlives each test, so the fixture has to move it to a new folder
// and empty it every time. dir_ is built before SetUp and destroyed after TearDown, so the folder
// exists for as long as the store points at it.
class UserDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::instance().setWritablePath(dir_.path());
    // Forgets what an earlier test left in memory; the next access then loads from the folder set
    // above.
    store().reset();
  }
  void TearDown() override {
    store().reset();
    FileUtils::instance().setWritablePath("");  // the default, as the process started
  }
  static UserDefault& store() { return UserDefault::instance(); }
  std::string storePath() const { return dir_.file("UserDefault.xml"); }

  TestDir dir_;
};

TEST_F(UserDefaultTest, AbsentKeysGiveTheDefault) {
  EXPECT_EQ(store().getStringForKey("GDPR_COUNTRY", "none"), "none");
  EXPECT_EQ(store().getStringForKey("GDPR_COUNTRY"), "");
  EXPECT_EQ(store().getIntegerForKey("CDN_CROSS_CNT", 7), 7);
  EXPECT_TRUE(store().getBoolForKey("GDPR_CHECK_ON", true));
  EXPECT_FALSE(store().getBoolForKey("GDPR_CHECK_ON"));
}

TEST_F(UserDefaultTest, OnlyFlushedValuesSurviveAReload) {
  store().setStringForKey("kept", "a");
  store().setIntegerForKey("count", -42);
  store().setBoolForKey("on", true);
  ASSERT_TRUE(store().flush());
  store().setStringForKey("unflushed", "b");
  EXPECT_EQ(store().getStringForKey("unflushed"), "b");  // in memory at once

  store().reset();  // as a new process would see it
  EXPECT_EQ(store().getStringForKey("kept"), "a");
  EXPECT_EQ(store().getIntegerForKey("count"), -42);
  EXPECT_TRUE(store().getBoolForKey("on"));
  EXPECT_EQ(store().getStringForKey("unflushed", "gone"), "gone");

  // A deletion needs a flush like any other change, and the rewritten file must still carry the
  // keys that were not touched.
  store().deleteValueForKey("kept");
  ASSERT_TRUE(store().flush());
  store().reset();
  EXPECT_EQ(store().getStringForKey("kept", "deleted"), "deleted");
  EXPECT_EQ(store().getIntegerForKey("count"), -42);
}

TEST_F(UserDefaultTest, TextValuesRoundTripByteForByte) {
  // Texts that plain XML would lose or alter: blanks only, carriage returns that a parser turns
  // into line feeds, control characters and NUL that XML 1.0 forbids, and bytes that are not
  // UTF-8. Strings with a NUL inside are given an explicit length, since a bare literal would end
  // at the first one.
  const std::vector<std::string> values = {
      "", "   ", " padded ", "line\r\nbreaks\n", "\t", "<&>\"'", "]]>", "\x01\x1f",
      "Ελληνικά 日本語 ไทย हिन्दी", "http://example.com/a?b=1&c=2",
      std::string("a\0b", 3), std::string(1, '\0'), std::string("\0\0\xff\0", 4),
      std::string("ends\0", 5), "\xff\xfe\xc3",
  };
  for (size_t i = 0; i < values.size(); ++i) store().setStringForKey(("CDN_CROSS_URL" + std::to_string(i)).c_str(), values[i]);
  store().setStringForKey("a key <with> \"odd\" & characters", "v");
  ASSERT_TRUE(store().flush());
  store().reset();
  // The default "absent" tells a lost key from a stored empty string, which is the first value in
  // the list.
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(store().getStringForKey(("CDN_CROSS_URL" + std::to_string(i)).c_str(), "absent"), values[i]) << i;
  EXPECT_EQ(store().getStringForKey("a key <with> \"odd\" & characters"), "v");
}

TEST_F(UserDefaultTest, BrokenEncodedEntriesAreSkipped) {
  // "YQBi" decodes to the bytes 61 00 62, which is a, NUL, b. "YQB" is one character short of a
  // group of four, "Y=Bi" has its padding in the middle, and rot13 is an encoding the store does
  // not take. Each bad entry is dropped alone; its neighbours still load.
  dir_.put("UserDefault.xml",
           "<userDefaultRoot><entry key=\"good\" encoding=\"base64\">YQBi</entry>"
           "<entry key=\"odd\" encoding=\"base64\">YQB</entry>"
           "<entry key=\"bad\" encoding=\"base64\">Y=Bi</entry>"
           "<entry key=\"other\" encoding=\"rot13\">n</entry>"
           "<entry key=\"plain\">x</entry></userDefaultRoot>");
  store().reset();
  EXPECT_EQ(store().getStringForKey("good"), std::string("a\0b", 3));
  for (const char* key : {"odd", "bad", "other"}) EXPECT_EQ(store().getStringForKey(key, "absent"), "absent") << key;
  EXPECT_EQ(store().getStringForKey("plain"), "x");
}

TEST_F(UserDefaultTest, ANamedPipeInPlaceOfTheFileIsAnEmptyStoreAndIsReplaced) {
  // Opening a pipe for reading normally blocks until a writer appears, so a store that simply
  // opened this path would hang the test here.
  ASSERT_EQ(::mkfifo(storePath().c_str(), 0600), 0);
  EXPECT_EQ(store().getStringForKey("a", "empty"), "empty");
  store().setStringForKey("a", "1");
  ASSERT_TRUE(store().flush());
  store().reset();
  EXPECT_EQ(store().getStringForKey("a"), "1");
}

TEST_F(UserDefaultTest, UnparsableNumbersAndFlagsGiveTheDefault) {
  // The whole text must be a number in range: "12x" is not read as 12, and 99999999999 exceeds a
  // 32-bit int, so both give the default 5. Among these rows "false" is the one text that turns
  // the flag's default of true into false.
  struct Case {
    const char* stored;
    int asInt;   // default 5
    bool asBool; // default true
  } cases[] = {
      {"12", 12, true},  {"-3", -3, true},       {"abc", 5, true}, {"12x", 5, true},
      {"", 5, true},     {"99999999999", 5, true}, {"true", 5, true}, {"false", 5, false},
  };
  for (const Case& c : cases) {
    store().setStringForKey("k", c.stored);
    EXPECT_EQ(store().getIntegerForKey("k", 5), c.asInt) << c.stored;
    EXPECT_EQ(store().getBoolForKey("k", true), c.asBool) << c.stored;
  }
}

TEST_F(UserDefaultTest, CorruptFileReadsAsEmptyAndIsReplacedByTheNextFlush) {
  // In turn an empty file, one cut off inside a closing tag, bytes that are not XML, and
  // well-formed XML with a different root element.
  const char* corrupt[] = {"", "<userDefaultRoot><entry key=\"a\">1</entr", "\xff\xfe garbage", "<other/>"};
  for (const char* content : corrupt) {
    dir_.put("UserDefault.xml", content);
    store().reset();
    EXPECT_EQ(store().getStringForKey("a", "empty"), "empty") << content;
    store().setStringForKey("b", "2");
    ASSERT_TRUE(store().flush());
    store().reset();
    EXPECT_EQ(store().getStringForKey("b"), "2") << content;
  }
}

TEST_F(UserDefaultTest, ConcurrentWritersLoseNothing) {
  // The host's thread writes promotion keys while the main thread writes consent keys.
  auto writer = [](const char* prefix) {
    // Each thread flushes after every set, so flushes of one thread overlap sets of the other. The
    // key prefixes differ, so all 100 values must be there at the end; -1 can only mean a lost
    // key, as the stored numbers run from 0 to 49.
    for (int i = 0; i < 50; ++i) {
      UserDefault::instance().setIntegerForKey((std::string(prefix) + std::to_string(i)).c_str(), i);
      UserDefault::instance().flush();
    }
  };
  std::thread a(writer, "GDPR_");
  std::thread b(writer, "CDN_CROSS_");
  a.join();
  b.join();
  store().reset();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(store().getIntegerForKey(("GDPR_" + std::to_string(i)).c_str(), -1), i);
    EXPECT_EQ(store().getIntegerForKey(("CDN_CROSS_" + std::to_string(i)).c_str(), -1), i);
  }
}

// A flush writes only when the file may differ from the store. A comment added behind the
// store's back (valid XML, read as nothing) shows whether the file was written again.
TEST_F(UserDefaultTest, AFlushWithNothingChangedLeavesTheFileAlone) {
  const std::string mark = "<!-- untouched -->";
  auto markFile = [&] {
    std::string text;
    ASSERT_TRUE(platform_test::readFile(storePath(), &text));
    dir_.put("UserDefault.xml", text + mark);
  };
  // A flush that writes builds the file from the store, which never saw the comment, so a missing
  // mark means the file was rewritten.
  auto marked = [&] {
    std::string text;
    return platform_test::readFile(storePath(), &text) && text.find(mark) != std::string::npos;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool written;
  };
  // The rows share one store and build on each other: the same text must come before "b" replaces
  // it, and "new" must be added before it is deleted. Adding "new" with an empty value counts as a
  // change, because an absent key and an empty one differ.
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"the same text", [] { store().setStringForKey("text", "a"); }, false},
      {"the same number", [] { store().setIntegerForKey("count", 3); }, false},
      {"the same flag", [] { store().setBoolForKey("on", true); }, false},
      {"an absent key deleted", [] { store().deleteValueForKey("absent"); }, false},
      {"another text", [] { store().setStringForKey("text", "b"); }, true},
      {"a new key", [] { store().setStringForKey("new", ""); }, true},
      {"a key deleted", [] { store().deleteValueForKey("new"); }, true},
      {"changed and changed back", [] {
         // The store ends with the value already on disk, yet the flush is still expected to
         // write: a set that changes a value marks the store as changed, and setting it back does
         // not undo that.
         store().setIntegerForKey("count", 4);
         store().setIntegerForKey("count", 3);
       }, true},
  };
  // The second pass reloads before each change, so that values loaded from the file, and not just
  // those set in memory, are recognised as unchanged.
  for (bool reloaded : {false, true}) {
    store().setStringForKey("text", "a");
    store().setIntegerForKey("count", 3);
    store().setBoolForKey("on", true);
    ASSERT_TRUE(store().flush());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (reloaded ? ", after a reload" : ""));
      markFile();
      if (reloaded) store().reset();
      c.change();
      ASSERT_TRUE(store().flush());
      EXPECT_EQ(!marked(), c.written);
    }
    store().reset();
    EXPECT_EQ(store().getStringForKey("text"), "b");
    EXPECT_EQ(store().getStringForKey("new", "deleted"), "deleted");
    EXPECT_EQ(store().getIntegerForKey("count"), 3);
  }
}

// A batch turns many flushes (one list reply storing dozens of keys) into one write at its end.
TEST_F(UserDefaultTest, ABatchWritesOnceWhenItsOutermostScopeEnds) {
  store().setStringForKey("a", "0");
  ASSERT_TRUE(store().flush());
  // Reads the file without the store, whose getters would answer from memory and hide whether
  // anything was written. A missing key gives "", since pugixml returns an empty node for it.
  auto onDisk = [&](const char* key) {
    std::string text;
    platform_test::readFile(storePath(), &text);
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    return std::string(doc.child("userDefaultRoot").find_child_by_attribute("entry", "key", key).text().get());
  };
  {
    UserDefault::Batch outer;
    store().setStringForKey("a", "1");
    EXPECT_TRUE(store().flush());
    {
      // Ending the inner batch must not write: "a" is still "0" on disk after this scope, and both
      // keys appear once the outer one closes.
      UserDefault::Batch inner;
      store().setStringForKey("b", "2");
      EXPECT_TRUE(store().flush());
    }
    EXPECT_EQ(onDisk("a"), "0") << "written before the outermost batch ended";
    EXPECT_EQ(onDisk("b"), "");
  }
  EXPECT_EQ(onDisk("a"), "1");
  EXPECT_EQ(onDisk("b"), "2");

  {
    UserDefault::Batch unflushed;
    store().setStringForKey("a", "3");  // never flushed: the batch writes nothing of its own
  }
  EXPECT_EQ(onDisk("a"), "1");
}

// Far more than the game ever stores: refused rather than read, kept aside, and the store
// starts empty; a fresh file replaces it at the next flush.
TEST_F(UserDefaultTest, AStoreFarLargerThanTheGameWritesIsKeptAsideAndStartedFresh) {
  // The padding alone fills the limit, so the tags around it push the file over.
  const std::string big = "<userDefaultRoot><entry key=\"CDN_CROSS_ON\">true</entry><entry key=\"pad\">" +
                          std::string(UserDefault::kMaxFileBytes, 'x') + "</entry></userDefaultRoot>";
  dir_.put("UserDefault.xml", big);
  store().reset();
  // Loading happens at the first getter after reset(), so capturing from here still catches the
  // message. Two getters run but one line is expected: the file is refused once, not at each read.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store().getBoolForKey("CDN_CROSS_ON"));
  EXPECT_EQ(store().getStringForKey("pad", "none"), "none");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("UserDefault.xml.refused"), std::string::npos) << said;

  std::string aside;
  ASSERT_TRUE(platform_test::readFile(storePath() + ".refused", &aside));
  EXPECT_EQ(aside.size(), big.size());
  store().setStringForKey("GDPR_AGREE", "1");
  ASSERT_TRUE(store().flush());
  store().reset();
  EXPECT_EQ(store().getStringForKey("GDPR_AGREE"), "1");
  std::string fresh;
  ASSERT_TRUE(platform_test::readFile(storePath(), &fresh));
  EXPECT_LT(fresh.size(), 1024u);
}

TEST_F(UserDefaultTest, AFileNotWhollyTakenInIsRewrittenByTheNextFlush) {
  // An undecodable entry, an entry without a key, and a foreign root. No setter is called before
  // the flush, so only the incomplete load can cause the rewrite; after it, another load and flush
  // must leave the same bytes.
  const char* files[] = {
      "<userDefaultRoot><entry key=\"a\">1</entry><entry key=\"b\" encoding=\"base64\">Y=Bi</entry></userDefaultRoot>",
      "<userDefaultRoot><entry key=\"a\">1</entry><entry>no key</entry></userDefaultRoot>",
      "<other><entry key=\"a\">1</entry></other>",
  };
  for (const char* content : files) {
    SCOPED_TRACE(content);
    dir_.put("UserDefault.xml", content);
    store().reset();
    ASSERT_TRUE(store().flush());
    std::string written;
    ASSERT_TRUE(platform_test::readFile(storePath(), &written));
    EXPECT_NE(written, content);
    store().reset();
    ASSERT_TRUE(store().flush());
    std::string again;
    ASSERT_TRUE(platform_test::readFile(storePath(), &again));
    EXPECT_EQ(again, written);
  }
}

// A process killed while flushing leaves a file that parses, strictly, and holds one whole
// flushed generation: every key carries the same generation number, never older than before.
TEST_F(UserDefaultTest, FlushedValuesSurviveAKilledProcess) {
  constexpr int kKeys = 300;
  // 300 values of just over 200 bytes make a file above 60,000 bytes, which gives a kill more
  // chance to land during a write.
  const std::string padding(200, 'p');
  auto setGeneration = [&](unsigned g) {
    for (int k = 0; k < kKeys; ++k)
      store().setStringForKey(("key" + std::to_string(k)).c_str(), std::to_string(g) + padding);
  };
  setGeneration(0);
  ASSERT_TRUE(store().flush());

  unsigned last = 0;
  platform_test::killWriterRepeatedly(
      30,
      [&](int fd) {
        // The child works on its own copy of memory, so its count never reaches the parent, which
        // learns the generation from the file. Starting above last keeps generations rising from
        // round to round.
        for (unsigned g = last + 1;; ++g) {
          setGeneration(g);
          if (store().flush()) platform_test::reportProgress(fd);
        }
      },
      [&] {
        pugi::xml_document doc;
        // Parsed directly because the store would take a broken file for an empty one and hide the
        // damage.
        pugi::xml_parse_result parsed = doc.load_file(storePath().c_str());
        ASSERT_TRUE(parsed) << parsed.description();
        std::vector<unsigned> generations;
        // stoul stops at the first letter, so "17ppp..." gives generation 17.
        for (pugi::xml_node entry : doc.child("userDefaultRoot").children("entry"))
          generations.push_back(static_cast<unsigned>(std::stoul(entry.text().get())));
        ASSERT_EQ(generations.size(), static_cast<size_t>(kKeys));
        for (unsigned g : generations) ASSERT_EQ(g, generations[0]) << "two flushes mixed";
        // Equal is allowed, because the kill may come before the child's first new flush is
        // complete.
        ASSERT_GE(generations[0], last);
        last = generations[0];
        // And the store itself reads what is on disk.
        store().reset();
        ASSERT_EQ(store().getStringForKey("key0"), std::to_string(last) + padding);
      });
  EXPECT_GT(last, 0u);
}

}  // namespace
