// Built twice: into the bridge tests and into a ThreadSanitizer binary of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "globals/Globals.h"
#include "bridge/MessageQueue.h"

// The ThreadSanitizer build names its suite apart, so the two runs stay two CTest tests.
#ifndef QUEUE_SUITE
#define QUEUE_SUITE QueueConcurrency
#endif

TEST(QUEUE_SUITE, HostThreadAppendsWhileMainTakesOnePerTick) {
  constexpr int kCount = 10000;
  messageClear();
  std::atomic<bool> go{false};
  std::thread host([&] {
    while (!go.load()) std::this_thread::yield();
    char message[kMessageSize] = {'m'};
    for (int i = 0; i < kCount; ++i) {
      // More than the queue holds: a full queue would drop, so the host waits for room here.
      while (getMessageCount() >= kMaxQueuedMessages) std::this_thread::yield();
      std::memcpy(message + 1, &i, sizeof i);
      message[kMessageSize - 1] = char(i);  // the far end must travel too
      setMultiPlayMessage(message, kMessageSize);
      if (i % 64 == 0) std::this_thread::yield();
    }
  });
  go = true;

  int expected = 0;
  long ticks = 0;
  while (expected < kCount) {
    ++ticks;
    if (getMessageCount() < 1) {
      std::this_thread::yield();
      continue;
    }
    getMessage();  // one message per tick, as the screens take them
    ASSERT_EQ(ex_cMultiPlayMsg[0], 'm') << "tick " << ticks;
    int sequence;
    std::memcpy(&sequence, ex_cMultiPlayMsg + 1, sizeof sequence);
    ASSERT_EQ(sequence, expected) << "out of order or repeated";
    ASSERT_EQ(ex_cMultiPlayMsg[kMessageSize - 1], static_cast<unsigned char>(expected));
    ++expected;
  }
  host.join();
  EXPECT_EQ(getMessageCount(), 0);
  getMessage();
  EXPECT_EQ(ex_cMultiPlayMsg[0], 0);
}

TEST(QUEUE_SUITE, ClearFromAnotherThreadNeverTearsAMessage) {
  messageClear();
  std::atomic<bool> done{false};
  std::thread host([&] {
    char message[kMessageSize];
    std::memset(message, 'k', sizeof message);
    for (int i = 0; i < 5000; ++i) {
      setMultiPlayMessage(message, kMessageSize);
      if (i % 100 == 0) messageClear();
    }
    done = true;
  });
  while (!done.load() || getMessageCount() > 0) {
    getMessage();
    if (ex_cMultiPlayMsg[0] == 0) continue;
    for (int i = 0; i < kMessageSize; ++i) ASSERT_EQ(ex_cMultiPlayMsg[i], 'k') << i;
  }
  host.join();
}
