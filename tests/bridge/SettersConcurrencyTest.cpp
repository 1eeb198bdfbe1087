// The native setters called from a host thread while the main thread takes messages, as during
// every match. Built twice: into the bridge tests and into the ThreadSanitizer binary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "globals/Globals.h"
#include "bridge/Language.h"
#include "bridge/MessageQueue.h"
#include "bridge/NativeSetters.h"

#ifndef SETTERS_SUITE
#define SETTERS_SUITE SettersConcurrency
#endif

namespace {
std::string opponentName(int match) { return "opponent " + std::to_string(match); }

// A failed assertion returns early; the host thread still has to be joined.
struct Joined {
  std::thread& thread;
  ~Joined() {
    if (thread.joinable()) thread.join();
  }
};
}  // namespace

// Each match: the own record, the opponent's name, then the match itself ('c'). Whoever takes
// a 'c' must find that match's record, name and stages, never the next match's.
TEST(SETTERS_SUITE, MatchDataArrivesWithItsMessage) {
  constexpr int kMatches = 2000;
  messageClear();
  std::atomic<bool> go{false}, done{false};
  std::thread host([&] {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kMatches; ++i) {
      setMultiPlayMyScore(i, i + 1);
      setMultiPlayOppName(opponentName(i).c_str());
      const char country[] = {char('a' + i % 26), char('a' + i / 26 % 26)};
      setMultiPlayOppScore(country, 2, i + 2, i + 3, i % 150, (i + 1) % 150, (i + 2) % 150);
      if (i % 64 == 0) std::this_thread::yield();
    }
    done = true;
  });
  Joined joined{host};
  go = true;

  int expected = 0;
  // Bounded: the host stops after its last match, and then the queue only drains.
  while (!done.load() || getMessageCount() > 0) {
    if (getMessageCount() < 1) {
      std::this_thread::yield();
      continue;
    }
    getMessage();
    ASSERT_EQ(ex_cMultiPlayMsg[0], 'c');
    const int i = expected;
    ASSERT_EQ(ex_nPlayer2Win, i + 2) << "match " << i;
    ASSERT_EQ(ex_nPlayer2Lose, i + 3);
    ASSERT_EQ(std::string(ex_szPlayer2Name), opponentName(i));
    ASSERT_EQ(ex_szPlayer2Flag[0], 'a' + i % 26);
    ASSERT_EQ(ex_szPlayer2Flag[1], 'a' + i / 26 % 26);
    ASSERT_EQ(ex_nPlayer1Win, i);
    ASSERT_EQ(ex_nPlayer1Lose, i + 1);
    ASSERT_EQ(ex_nMultiProb[0], i % 150);
    ASSERT_EQ(ex_nMultiProb[2], (i + 2) % 150);
    ++expected;
  }
  host.join();
  EXPECT_EQ(expected, kMatches);
}

// Language reports empty the queue from the host thread; the messages that survive are whole,
// and once the host is quiet the main thread holds the last report.
TEST(SETTERS_SUITE, LanguageReportsWhileMessagesFlow) {
  struct Report {
    const char* country;
    const char* language;
    int index;
  };
  const Report reports[] = {{"kr", "ko", kLangKorean}, {"jp", "ja", kLangJapanese},
                            {"de", "de_DE", kLangGerman}};
  constexpr int kReports = 3000;
  messageClear();
  std::atomic<bool> done{false};
  std::thread host([&] {
    char message[kMessageSize];
    std::memset(message, 'k', sizeof message);
    for (int i = 0; i < kReports; ++i) {
      const Report& r = reports[i % 3];
      setMultiPlayMessage(message, kMessageSize);
      setCountryLang(r.country, int(std::strlen(r.country)), r.language, int(std::strlen(r.language)));
      setMultiPlayReStart(i, i, i);
    }
    done = true;
  });
  Joined joined{host};
  while (!done.load() || getMessageCount() > 0) {
    getMessage();
    const unsigned char kind = ex_cMultiPlayMsg[0];
    if (kind == 'k')
      for (int b = 0; b < kMessageSize; ++b) ASSERT_EQ(ex_cMultiPlayMsg[b], 'k') << b;
    else
      ASSERT_TRUE(kind == 0 || kind == 's') << int(kind);
    ASSERT_NE(langText(kMsgError), nullptr);
  }
  host.join();
  messageClear();
  const Report& last = reports[(kReports - 1) % 3];
  EXPECT_EQ(ex_cLanguage, last.index);
  EXPECT_STREQ(ex_szPlayer1Flag, last.country);
  EXPECT_EQ(ex_nMultiProb[0], kReports - 1);
}
