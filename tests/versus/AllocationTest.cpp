// Taking the other player's progress allocates nothing on the play screen: its every stroke
// arrives as one message, and nothing may be created while the player draws.
#include "tests/support/CountingAllocator.h"
#include "tests/versus/VersusFixture.h"

namespace {

using AllocationTest = VersusFixture;

TEST_F(AllocationTest, TakingProgressMessagesAllocatesNothing) {
  BoardLayer* b = openMatch();
  countdown();
  queueProgress(1, 1);  // the first mark and its pulse come once, before counting
  tick();
  for (int covered = 2; covered <= 36; ++covered) queueProgress(1, covered);
  counting::start();
  for (int i = 0; i < 35; ++i) b->cb_boardTimer(0.1f);
  EXPECT_EQ(counting::stop(), 0);
  EXPECT_EQ(shown(versusNodes(b).m_pMiniCell6[1]), 36);
  EXPECT_EQ(getMessageCount(), 0);
}

}  // namespace
