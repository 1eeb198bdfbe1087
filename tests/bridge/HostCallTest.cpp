/*
 * Checks how calls to the host are described, matched and delivered. A signature string is parsed
 * into parameter kinds plus a text-or-void result, argument lists are compared against it, and
 * hostCall or hostCallText then carries the call to the current backend. The registry finds a
 * function by class, method and signature together; a backend given to setHostBackend receives the
 * calls instead, until nullptr brings the registry back. Registry and backend outlive a single
 * test, so the fixture undoes both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/HostCall.h"

using engine::HostArg;
using Kind = engine::HostArg::Kind;

TEST(HostSignature, ParsesTheTypesTheHostUses) {
  struct Case {
    const char* signature;
    bool ok;
    std::vector<Kind> params;
    bool returnsText;
  };
  const Case cases[] = {
      {"()V", true, {}, false},
      {"(I)V", true, {Kind::Int}, false},
      {"(III)V", true, {Kind::Int, Kind::Int, Kind::Int}, false},
      {"([B)V", true, {Kind::Bytes}, false},
      {"(ILjava/lang/String;)V", true, {Kind::Int, Kind::Text}, false},
      {"(Ljava/lang/String;Ljava/lang/String;)V", true, {Kind::Text, Kind::Text}, false},
      {"()Ljava/lang/String;", true, {}, true},
      {"", false, {}, false},
      {"V", false, {}, false},
      {"(I", false, {}, false},
      {"(J)V", false, {}, false},                  // long: not a host type
      {"()I", false, {}, false},                   // only void or String come back
      {"(V)V", false, {}, false},
      {"(Ljava/lang/Object;)V", false, {}, false},
      {"()VV", false, {}, false},
      {"([I)V", false, {}, false},
  };
  for (const Case& c : cases) {
    engine::HostSignature sig;
    // A wrong verdict ends the whole table here, because the parsed fields mean nothing without
    // it. For rejected signatures only the false result is checked, not what sig holds.
    ASSERT_EQ(engine::parseHostSignature(c.signature, &sig), c.ok) << c.signature;
    if (!c.ok) continue;
    EXPECT_EQ(sig.params, c.params) << c.signature;
    EXPECT_EQ(sig.returnsText, c.returnsText) << c.signature;
  }
}

TEST(HostSignature, ArgumentsMustMatchExactly) {
  unsigned char bytes[4] = {};
  const HostArg intText[] = {HostArg(3), HostArg("x")};
  const HostArg textInt[] = {HostArg("x"), HostArg(3)};
  const HostArg array[] = {HostArg::bytes(bytes, 4)};
  // Starts as true so that the EXPECT_FALSE after the first match proves the function wrote the
  // result.
  bool returnsText = true;
  EXPECT_TRUE(engine::hostArgsMatch("(ILjava/lang/String;)V", intText, 2, &returnsText));
  EXPECT_FALSE(returnsText);
  EXPECT_FALSE(engine::hostArgsMatch("(ILjava/lang/String;)V", textInt, 2, nullptr));
  // The Int fits, but one argument is too few for two parameters; the next line has one too many.
  EXPECT_FALSE(engine::hostArgsMatch("(ILjava/lang/String;)V", intText, 1, nullptr));
  EXPECT_FALSE(engine::hostArgsMatch("(I)V", intText, 2, nullptr));
  EXPECT_TRUE(engine::hostArgsMatch("([B)V", array, 1, nullptr));
  EXPECT_FALSE(engine::hostArgsMatch("(Ljava/lang/String;)V", array, 1, nullptr));
  EXPECT_TRUE(engine::hostArgsMatch("()Ljava/lang/String;", nullptr, 0, &returnsText));
  EXPECT_TRUE(returnsText);
  EXPECT_FALSE(engine::hostArgsMatch(nullptr, nullptr, 0, nullptr));
}

class HostRegistryTest : public ::testing::Test {
 protected:
  // Runs after every test, so it also removes entries that were never added or are already gone.
  // The entry "m" holds a reference to a test's local vector and the backend may be a test's local
  // object, so neither may survive into the next test.
  void TearDown() override {
    engine::hostRegistry().remove("a/B", "m", "(ILjava/lang/String;)V");
    engine::hostRegistry().remove("a/B", "t", "()Ljava/lang/String;");
    engine::setHostBackend(nullptr);
  }
};

TEST_F(HostRegistryTest, CallsReachTheFunctionOnlyByFullName) {
  std::vector<std::string> seen;
  engine::hostRegistry().add("a/B", "m", "(ILjava/lang/String;)V",
                             [&](const HostArg* args, int count) {
                               // Reads both arguments unchecked, since a call whose kinds or count
                               // differ from the signature must never get this far. 7 and "x" are
                               // recorded as "7x".
                               seen.push_back(std::to_string(args[0].number) + args[1].text);
                               return std::string("ignored");
                             });
  engine::hostCall("a/B", "m", "(ILjava/lang/String;)V", {7, "x"});
  engine::hostCall("a/C", "m", "(ILjava/lang/String;)V", {1, "wrong class"});
  engine::hostCall("a/B", "n", "(ILjava/lang/String;)V", {1, "wrong method"});
  engine::hostCall("a/B", "m", "(Ljava/lang/String;)V", {"wrong signature"});
  engine::hostCall("a/B", "m", "(ILjava/lang/String;)V", {"x", 7});  // arguments swapped
  engine::hostCall("a/B", "m", "(ILjava/lang/String;)V", {8, nullptr});  // null text is ""
  EXPECT_EQ(seen, (std::vector<std::string>{"7x", "8"}));

  // A void method's return value never leaks out as a text.
  EXPECT_EQ(engine::hostCallText("a/B", "m", "(ILjava/lang/String;)V", {9, "y"}), "");
  engine::hostRegistry().remove("a/B", "m", "(ILjava/lang/String;)V");
  engine::hostCall("a/B", "m", "(ILjava/lang/String;)V", {10, "gone"});
  // The third entry is "9y": hostCallText did run the function and dropped only its text. The call
  // with 10, made after the removal, adds nothing.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(HostRegistryTest, TextResultsAndMissingMethods) {
  engine::hostRegistry().add("a/B", "t", "()Ljava/lang/String;",
                             [](const HostArg*, int) { return std::string("de"); });
  EXPECT_EQ(engine::hostCallText("a/B", "t", "()Ljava/lang/String;"), "de");
  EXPECT_EQ(engine::hostCallText("a/B", "missing", "()Ljava/lang/String;"), "");
  // Adding again replaces the function rather than stacking a second one.
  engine::hostRegistry().add("a/B", "t", "()Ljava/lang/String;",
                             [](const HostArg*, int) { return std::string("fr"); });
  EXPECT_EQ(engine::hostCallText("a/B", "t", "()Ljava/lang/String;"), "fr");
}

TEST_F(HostRegistryTest, AnotherBackendTakesOverUntilReset) {
  struct Recorder : engine::HostBackend {
    std::vector<std::string> calls;
    bool call(const char* cls, const char* method, const char* sig, const HostArg*, int,
              std::string* result) override {
      calls.push_back(std::string(cls) + "." + method + sig);
      if (result) *result = "from backend";
      return true;
    }
  } recorder;
  // Registered under the same name the recorder will answer, so the returned text tells which of
  // the two served the call.
  engine::hostRegistry().add("a/B", "t", "()Ljava/lang/String;",
                             [](const HostArg*, int) { return std::string("registry"); });
  engine::setHostBackend(&recorder);
  EXPECT_EQ(engine::hostCallText("a/B", "t", "()Ljava/lang/String;"), "from backend");
  engine::hostCall("x/Y", "v", "()V");
  // "x/Y" was never registered, yet it is recorded: the backend sees calls without the registry
  // filtering them first.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"a/B.t()Ljava/lang/String;", "x/Y.v()V"}));
  engine::setHostBackend(nullptr);
  EXPECT_EQ(engine::hostCallText("a/B", "t", "()Ljava/lang/String;"), "registry");
}
