/*
 * Checks the bridge without the desktop host's behaviour: calls with no host installed must do
 * nothing, and calls with a small recording backend show the exact arguments that cross over. Each
 * recorder lives in its test body and is handed over as a plain pointer, so the fixture takes it
 * out again at the end.
 */
#include <string>
#include <vector>

#include "BridgeCallTable.h"
#include "BridgeFixture.h"
#include "engine/platform/HostCall.h"
#include "host/desktop/DesktopHost.h"

namespace {

// Records texts of every call, answering none of them.
struct TextRecorder : engine::HostBackend {
  std::vector<std::string> texts;
  bool call(const char*, const char*, const char* signature, const engine::HostArg* args,
            int count, std::string*) override {
    // Arguments that do not fit the signature are not recorded, so a test that counts the texts
    // also checks the signature.
    if (!engine::hostArgsMatch(signature, args, count, nullptr)) return false;
    for (int i = 0; i < count; ++i)
      if (args[i].kind == engine::HostArg::Kind::Text) texts.push_back(args[i].text);
    return true;
  }
};

class BridgeCallsTest : public BridgeTest {
 protected:
  void TearDown() override {
    // The recorder was a local of the test body and is already gone here, so its pointer must not
    // stay registered for the next call.
    engine::setHostBackend(nullptr);
    BridgeTest::TearDown();
  }
};

}  // namespace

TEST_F(BridgeCallsTest, WithoutAHostEveryCallIsANoOp) {
  hostdesktop::uninstall();
  for (const BridgeCallCase& c : bridgeCallCases()) c.call();
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(getMessageCount(), 0);
  EXPECT_EQ(gdpr_getDeviceCountry(), "");
  EXPECT_EQ(cross_getDeviceCountry(), "");
  EXPECT_EQ(cross_getDeviceLanguage(), "");
}

TEST_F(BridgeCallsTest, AnalyticsEventIsJoinedAndCutTo63Bytes) {
  TextRecorder recorder;
  engine::setHostBackend(&recorder);
  const std::string long40(40, 'a');
  const std::string b61(61, 'b');
  struct Case {
    const char* category;
    const char* action;
    const char* label;
    std::string sent;
  };
  // The long case is 40 + 1 + 40 = 81 bytes, cut to 40 letters, the comma and 22 letters. In the
  // last case 61 letters and a comma fill 62 bytes; the two-byte character would need bytes 63 and
  // 64, so it goes whole and 62 remain.
  const Case cases[] = {
      {"MAINMENU", "NOTI_CROSS", "SHOW", "MAINMENU,NOTI_CROSS,SHOW"},
      {"", "", "", ",,"},
      {nullptr, "A", nullptr, ",A,"},
      {long40.c_str(), long40.c_str(), "x", (long40 + "," + long40).substr(0, 63)},
      // A cut never leaves half a character: "é" would straddle byte 63.
      {b61.c_str(), "\xc3\xa9", "", b61 + ","},
  };
  for (const Case& c : cases) {
    recorder.texts.clear();
    doGooanalytics(c.category, c.action, c.label);
    ASSERT_EQ(recorder.texts.size(), 1u);
    EXPECT_EQ(recorder.texts[0], c.sent);
    EXPECT_LE(recorder.texts[0].size(), 63u);
  }
}

TEST_F(BridgeCallsTest, GridMoveSendsExactly52Bytes) {
  struct Recorder : engine::HostBackend {
    int size = -1;
    bool call(const char*, const char*, const char*, const engine::HostArg* args, int count,
              std::string*) override {
      if (count == 1 && args[0].kind == engine::HostArg::Kind::Bytes) size = args[0].size;
      return true;
    }
  } recorder;
  engine::setHostBackend(&recorder);
  doGridMove(sampleGridMove());
  EXPECT_EQ(recorder.size, kMessageSize);
  // Back to the "no bytes seen" mark, so that -1 after the null call shows that no byte array was
  // sent.
  recorder.size = -1;
  doGridMove(nullptr);
  EXPECT_EQ(recorder.size, -1);
}
