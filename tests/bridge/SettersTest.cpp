/*
 * Checks what the setters store in the player globals and which of them also queue a message.
 * Names and own records are only stored, while a made match stores its data and then queues a 'c'.
 */
#include <string>

#include "BridgeFixture.h"
#include "bridge/NativeSetters.h"

using SettersTest = BridgeTest;

TEST_F(SettersTest, OpponentNameKeepsAtMost31Bytes) {
  struct Case {
    std::string name, kept;
  };
  const std::string forty(40, 'n');
  const Case cases[] = {
      {forty, forty.substr(0, 31)},
      {std::string(31, 'x'), std::string(31, 'x')},
      {"Kim", "Kim"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Old contents without a terminator show whether the setter ends the name itself. At most 31
    // bytes are kept, so byte 31 must be zero.
    std::memset(ex_szPlayer2Name, 'Z', sizeof ex_szPlayer2Name);
    setMultiPlayOppName(c.name.c_str());
    EXPECT_EQ(std::string(ex_szPlayer2Name), c.kept);
    EXPECT_EQ(ex_szPlayer2Name[31], '\0');
  }
  setMultiPlayOppName(nullptr);
  EXPECT_STREQ(ex_szPlayer2Name, "");
  EXPECT_EQ(getMessageCount(), 0);  // a name is no message
}

TEST_F(SettersTest, MatchMadeStoresEverythingThenQueuesC) {
  struct Case {
    std::string country;
    const char* flag;
  };
  const Case cases[] = {{"jp", "jp"}, {"", ""}, {"abcd", ""}, {"usa", "usa"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    // The old flag must not survive: an empty or four-byte country clears the opponent's flag,
    // unlike the player's own, which setCountryLang would keep.
    std::strcpy(ex_szPlayer2Flag, "xx");
    setMultiPlayOppScore(c.country.data(), int(c.country.size()), 12, 5, 10, 20, 149);
    EXPECT_STREQ(ex_szPlayer2Flag, c.flag);
    EXPECT_EQ(ex_nPlayer2Win, 12);
    EXPECT_EQ(ex_nPlayer2Lose, 5);
    EXPECT_EQ(ex_nMultiProb[0], 10);
    EXPECT_EQ(ex_nMultiProb[1], 20);
    EXPECT_EQ(ex_nMultiProb[2], 149);
    EXPECT_EQ(take(), 'c');
    EXPECT_EQ(getMessageCount(), 0);
  }
}

TEST_F(SettersTest, OwnRecordQueuesNothing) {
  setMultiPlayMyScore(40, 2);
  EXPECT_EQ(ex_nPlayer1Win, 40);
  EXPECT_EQ(ex_nPlayer1Lose, 2);
  EXPECT_EQ(getMessageCount(), 0);
}

TEST_F(SettersTest, MalformedUtf8NameAndCountryKeepTheTraceReadable) {
  const char name[] = "\xff\xfe" "Ana\xc3";
  setMultiPlayOppName(name);
  setMultiPlayOppScore("\xe4\xb8", 2, 1, 1, 0, 0, 0);
  setCountryLang("\x80\x81", 2, "ko", 2);
  engine::trace("versus %s %s %s", ex_szPlayer2Name, ex_szPlayer2Flag, ex_szPlayer1Flag);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "versus ??Ana? ?? ??");
}
