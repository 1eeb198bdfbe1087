/*
 * Checks the queue that carries match messages from the setters to the game. The setters append,
 * and getMessage moves the oldest message into ex_cMultiPlayMsg, whose first byte is its kind; 0
 * there means nothing was waiting. The tests cover size limits, order, clearing and a full queue.
 */
#include <algorithm>
#include <string>

#include "BridgeFixture.h"
#include "bridge/Language.h"
#include "bridge/NativeSetters.h"

using QueueTest = BridgeTest;

TEST_F(QueueTest, MessageSizeDecidesWhatIsQueued) {
  struct Case {
    int length;
    bool queued;
  };
  // 52 bytes is the longest message accepted. One byte more and the message is refused whole, not
  // cut.
  const Case cases[] = {{53, false}, {200, false}, {52, true}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    messageClear();
    std::string bytes(size_t(c.length), '\0');
    for (int i = 0; i < c.length; ++i) bytes[size_t(i)] = char('A' + i % 26);
    setMultiPlayMessage(bytes.data(), c.length);
    ASSERT_EQ(getMessageCount(), c.queued ? 1 : 0);
    if (!c.queued) continue;
    // Fills the buffer with a value no message here contains, so the zeros expected after a short
    // message must have been written by getMessage.
    std::memset(ex_cMultiPlayMsg, 0xEE, sizeof ex_cMultiPlayMsg);
    getMessage();
    for (int i = 0; i < kMessageSize; ++i) {
      unsigned char want = i < c.length ? static_cast<unsigned char>(bytes[size_t(i)]) : 0;
      ASSERT_EQ(ex_cMultiPlayMsg[i], want) << "byte " << i;
    }
  }
}

TEST_F(QueueTest, MatchThenMessageAreTakenInOrderOnConsecutiveTicks) {
  setMultiPlayOppScore("kr", 2, 10, 4, 1, 2, 3);
  char progress[kMessageSize] = {'m', 2};
  setMultiPlayMessage(progress, kMessageSize);
  ASSERT_EQ(getMessageCount(), 2);
  EXPECT_EQ(take(), 'c');
  for (int i = 1; i < kMessageSize; ++i) EXPECT_EQ(ex_cMultiPlayMsg[i], 0) << i;
  EXPECT_EQ(take(), 'm');
  EXPECT_EQ(ex_cMultiPlayMsg[1], 2);
  EXPECT_EQ(getMessageCount(), 0);
}

TEST_F(QueueTest, TakingFromAnEmptyQueueOnlyClearsTheKind) {
  char message[kMessageSize];
  // No byte is zero, so after the second, empty take it shows that only the first byte was cleared
  // and the rest is still the old message.
  for (int i = 0; i < kMessageSize; ++i) message[i] = char(i + 1);
  setMultiPlayMessage(message, kMessageSize);
  getMessage();
  getMessage();
  EXPECT_EQ(ex_cMultiPlayMsg[0], 0);
  for (int i = 1; i < kMessageSize; ++i) EXPECT_EQ(ex_cMultiPlayMsg[i], i + 1) << i;
}

TEST_F(QueueTest, ClearEmptiesAndTheQueueStaysUsable) {
  for (int i = 0; i < 5; ++i) queueMessageKind('m');
  messageClear();
  EXPECT_EQ(getMessageCount(), 0);
  EXPECT_EQ(take(), 0);
  queueMessageKind('o');
  EXPECT_EQ(take(), 'o');
}

TEST_F(QueueTest, LanguageReportDiscardsQueuedMessages) {
  queueMessageKind('c');
  queueMessageKind('m');
  setLanguage(kLangGerman, nullptr);
  EXPECT_EQ(getMessageCount(), 0);
  EXPECT_EQ(take(), 0);
}

TEST_F(QueueTest, AFullQueueDropsNewMessagesWithOneTraceLinePerRun) {
  // Bytes 1..2 number the messages, so the kept ones show which were dropped.
  auto send = [](int n) {
    // The number is split into low and high byte: 9000 becomes 40 and 35, and 40 | 35 << 8 gives
    // 9000 again.
    char message[kMessageSize] = {'m', char(n & 255), char(n >> 8)};
    setMultiPlayMessage(message, kMessageSize);
  };
  for (int n = 0; n < kMaxQueuedMessages + 500; ++n) send(n);
  queueMessageKind('c');
  EXPECT_EQ(getMessageCount(), kMaxQueuedMessages);
  auto drops = [this] {
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("message dropped queue-full", 0) == 0; });
  };
  // 501 messages were refused, the 500 extra ones and the 'c', yet they form one unbroken run and
  // so leave one line.
  EXPECT_EQ(drops(), 1);

  // The oldest stay; taking one makes room for exactly one more.
  EXPECT_EQ(take(), 'm');
  EXPECT_EQ(ex_cMultiPlayMsg[1] | ex_cMultiPlayMsg[2] << 8, 0);
  // 9000 takes the place just freed and ends the run of drops; 9001 is refused and starts a new
  // run, hence the second trace line.
  send(9000);
  send(9001);
  EXPECT_EQ(getMessageCount(), kMaxQueuedMessages);
  EXPECT_EQ(drops(), 2);
  for (int n = 1; n < kMaxQueuedMessages; ++n) {
    ASSERT_EQ(take(), 'm') << n;
    ASSERT_EQ(ex_cMultiPlayMsg[1] | ex_cMultiPlayMsg[2] << 8, n);
  }
  EXPECT_EQ(take(), 'm');
  EXPECT_EQ(ex_cMultiPlayMsg[1] | ex_cMultiPlayMsg[2] << 8, 9000);
  EXPECT_EQ(take(), 0);
}

TEST_F(QueueTest, RestartStoresStagesBeforeItsMessage) {
  setMultiPlayReStart(149, 0, 70000);
  EXPECT_EQ(take(), 's');
  EXPECT_EQ(ex_nMultiProb[0], 149);
  EXPECT_EQ(ex_nMultiProb[1], 0);
  // 70000 does not fit in 16 bits and wraps to 70000 - 65536 = 4464.
  EXPECT_EQ(ex_nMultiProb[2], int16_t(70000));  // kept as 16 bits
}
