/*
 * Checks the map's rules against tables of inputs and expected results: which of fifteen logical
 * pages each of five physical pages shows, how far a swipe turned the ring, where play continues
 * in a level group, how a level button looks and reacts, and what the top bar prints. The tests
 * share no state. Each progress case edits its own new record before groupProgress reads it, so
 * the rows can be reordered or extended freely.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "globals/Globals.h"
#include "map/MapRules.h"

using namespace maprules;

namespace {

TEST(MapPages, EachPhysicalPageShowsTheNeighbourWithItsRemainder) {
  struct Case {
    int current;
    int shown[5];  // logical page on physical pages 0..4
  };
  // Physical page j shows the one page of current-2..current+2 whose remainder by 5 is j. With 13
  // in view the candidates are 11, 12, 13, 14 and 0, so page 0 lands on physical page 0 and 11 on
  // physical page 1. This stays unambiguous across the wrap because fifteen is a multiple of five.
  const Case cases[] = {
      {0, {0, 1, 2, 13, 14}},
      {1, {0, 1, 2, 3, 14}},
      {7, {5, 6, 7, 8, 9}},
      {13, {0, 11, 12, 13, 14}},
      {14, {0, 1, 12, 13, 14}},
  };
  for (const Case& c : cases)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(logicalPageOf(c.current, j), c.shown[j]) << c.current << "/" << j;

  // Whatever the page in view, the five physical pages show it and its two neighbours each way.
  for (int cur = 0; cur < kPageCount; ++cur) {
    // Sets ignore the order of the physical pages, and as the five expected pages differ, equality
    // also rules out one page being shown twice.
    std::set<int> shown, expected;
    for (int j = 0; j < 5; ++j) shown.insert(logicalPageOf(cur, j));
    for (int k = -2; k <= 2; ++k) expected.insert(stepPage(cur, k));
    EXPECT_EQ(shown, expected) << cur;
    EXPECT_EQ(logicalPageOf(cur, cur % 5), cur);
  }
}

TEST(MapPages, TurnDirectionAroundTheRingOfFive) {
  struct Case {
    int previous, now, step;
  };
  // The step is the short way round the ring, within -2..2. From 4 to 1 the plain difference is
  // -3, which plus 5 gives 2; from 3 to 1 it is already -2.
  const Case cases[] = {
      {0, 1, 1}, {3, 4, 1}, {4, 0, 1},     // forward, 4 -> 0 included
      {1, 0, -1}, {4, 3, -1}, {0, 4, -1},  // back, 0 -> 4 included
      {2, 2, 0}, {0, 0, 0},                // snapped back
      {1, 3, 2}, {4, 1, 2}, {3, 1, -2}, {0, 3, -2},  // a second swipe during the glide
  };
  for (const Case& c : cases) EXPECT_EQ(turnStep(c.previous, c.now), c.step) << c.previous << "->" << c.now;
}

TEST(MapPages, LogicalPagesWrapBothWays) {
  EXPECT_EQ(stepPage(14, 1), 0);
  EXPECT_EQ(stepPage(0, -1), 14);
  EXPECT_EQ(stepPage(0, -2), 13);
  EXPECT_EQ(stepPage(13, 2), 0);
  EXPECT_EQ(stepPage(6, 0), 6);
}

// A level record as a fresh install leaves it, then edited per case.
ProbRecord freshProb() {
  ProbRecord prob;
  prob.setDefaults();
  return prob;
}

TEST(MapProgress, FirstLevelStillToPlayOfEachGroup) {
  struct Case {
    const char* what;
    int group;
    void (*edit)(ProbRecord&);
    // Counted from the group's first level: level 700 in the group starting at 450 gives 250.
    int offset;
    // Index over all groups. With no level left to play, groups 0 to 3 give the index just past
    // their end, while the extra group gives its own start, 1800.
    int solvedIdx;
    // Offset of the first extra level not yet granted; 450 means that the whole group has been
    // granted.
    int addmapLockIdx;  // -1: not a concern of the group
  };
  const Case cases[] = {
      {"fresh easy", 0, [](ProbRecord&) {}, 0, 0, -1},
      {"fresh normal", 1, [](ProbRecord&) {}, 0, 450, -1},
      {"fresh hard: nothing open", 2, [](ProbRecord&) {}, 0, 1350, -1},
      {"fresh master: nothing open", 3, [](ProbRecord&) {}, 0, 1800, -1},
      {"fresh extra", 4, [](ProbRecord&) {}, 0, 1800, 1},
      {"easy, 37 solved",
       0,
       [](ProbRecord& p) {
         for (int i = 0; i < 37; ++i) p.setLevel(i, 1 + i % 3);
         p.setLevel(37, kProbOpen);
       },
       37, 37, -1},
      {"normal, an open level after a gap of locks",
       1,
       [](ProbRecord& p) {
         p.setLevel(450, 3);
         // Levels 451 to 699 stay locked here, so the search has to pass over locks instead of
         // stopping at the first one.
         p.setLevel(700, kProbOpen);
       },
       250, 700, -1},
      {"easy, all cleared",
       0,
       [](ProbRecord& p) {
         for (int i = 0; i < 450; ++i) p.setLevel(i, 2);
       },
       0, 450, -1},
      {"master, cleared then locked",
       3,
       [](ProbRecord& p) {
         // Solved levels do not count as still to play: with the rest locked the result is the
         // same as for a fresh master group.
         for (int i = 1350; i < 1400; ++i) p.setLevel(i, 3);
       },
       0, 1800, -1},
      {"extra, 60 solved, the next granted but locked",
       4,
       [](ProbRecord& p) {
         for (int i = 1800; i < 1860; ++i) p.setLevel(i, 1);
         // In the extra group a granted level that is still locked is the next to play, so the
         // offset is 60 although nothing is open. Two granted levels after the 60 solved ones put
         // the first ungranted one at 62.
         p.setLevel(1860, kProbLocked);
         p.setLevel(1861, kProbLocked);
       },
       60, 1860, 62},
      {"extra, an open level among solved ones",
       4,
       [](ProbRecord& p) {
         for (int i = 1800; i < 1830; ++i) p.setLevel(i, 3);
         p.setLevel(1830, kProbOpen);
         p.setLevel(1831, kProbLocked);
       },
       30, 1830, 32},
      {"extra, every level granted and solved",
       4,
       [](ProbRecord& p) {
         for (int i = 1800; i < 2250; ++i) p.setLevel(i, 2);
       },
       0, 1800, 450},
      {"extra, granted to the end, last one open",
       4,
       [](ProbRecord& p) {
         for (int i = 1800; i < 2249; ++i) p.setLevel(i, 3);
         p.setLevel(2249, kProbOpen);
       },
       449, 2249, 450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbRecord prob = freshProb();
    c.edit(prob);
    Progress p = groupProgress(c.group, prob);
    EXPECT_EQ(p.offset, c.offset);
    EXPECT_EQ(p.solvedIdx, c.solvedIdx);
    if (c.addmapLockIdx >= 0) {
      EXPECT_EQ(p.addmapLockIdx, c.addmapLockIdx);
    }
  }
}

TEST(MapButtons, StateDecidesLookAndTouch) {
  struct Case {
    signed char v;
    bool extra;
    bool lock, addmapLock, number;
    // -1 goes with a lock; 0 is an open level without stars yet.
    int stars;
    // Levels that can be played react only on the page in view, but the lock of a level waiting to
    // be granted reacts on the side pages too.
    bool touchInView, touchOutOfView;
  };
  const Case cases[] = {
      {100, false, true, false, false, -1, false, false},
      {100, true, true, false, false, -1, false, false},
      {101, true, true, true, false, -1, true, true},
      // Only the extra group has levels waiting to be granted; elsewhere 101 stays shut.
      {101, false, true, false, false, -1, false, false},
      {0, false, false, false, true, 0, true, false},
      {1, false, false, false, true, 1, true, false},
      {2, true, false, false, true, 2, true, false},
      {3, false, false, false, true, 3, true, false},
  };
  for (const Case& c : cases) {
    // to_string promotes the signed char to int, so the trace shows 100 and not a character.
    SCOPED_TRACE(std::to_string(c.v) + (c.extra ? " extra" : ""));
    ButtonLook look = buttonLook(c.v, c.extra);
    EXPECT_EQ(look.lock, c.lock);
    EXPECT_EQ(look.addmapLock, c.addmapLock);
    EXPECT_EQ(look.number, c.number);
    EXPECT_EQ(look.stars, c.stars);
    EXPECT_EQ(buttonTouchable(c.v, c.extra, true), c.touchInView);
    EXPECT_EQ(buttonTouchable(c.v, c.extra, false), c.touchOutOfView);
  }
}

TEST(MapTopBar, SizeLabelFollowsTheCatalogueByPage) {
  struct Case {
    int group;
    const char* text[3];  // pages 0-4, 5-9, 10-14
    float labelDx[3];
  };
  const Case cases[] = {
      {0, {"5   5", "6   6", "7   7"}, {-30, -30, -30}},
      {1, {"8   8", "9   9", "10   10"}, {20, 20, 30}},
      {2, {"11   11", "12   12", "12   12"}, {-10, -10, -10}},
      {3, {"13   13", "14   14", "14   14"}, {30, 30, 30}},
      {4, {"14   14", "14   14", "14   14"}, {38, 38, 38}},
  };
  for (const Case& c : cases)
    for (int page = 0; page < kPageCount; ++page) {
      SCOPED_TRACE(std::to_string(c.group) + " page " + std::to_string(page));
      SizeLabel s = sizeLabel(c.group, page);
      EXPECT_STREQ(s.text, c.text[page / 5]);
      EXPECT_EQ(s.labelDx, c.labelDx[page / 5]);
      // Two-digit sizes are wider and move the sign further: "9   9" has 5 characters and gets 1,
      // "10   10" has 7 and gets 2.5. Both offsets are exact in a float, so plain equality works.
      EXPECT_EQ(s.signDx - s.labelDx, std::strlen(s.text) > 5 ? 2.5f : 1.0f);
    }
}

TEST(MapTopBar, StarTotalIsCappedInTheLabel) {
  struct Case {
    int32_t total;
    const char* text;
  };
  // 99999 and 100000 sit on either side of the cap, so an off-by-one there would show.
  const Case cases[] = {{0, "0"}, {57, "57"}, {99999, "99999"}, {100000, "99999"}, {123456, "99999"}};
  for (const Case& c : cases) {
    char out[16];
    starText(c.total, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.total;
  }
}

}  // namespace
