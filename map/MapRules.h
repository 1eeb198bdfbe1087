// The level map's arithmetic, kept apart from the screen so each rule can be checked alone:
// which logical page each of the five physical pages shows, which way a turn went, where a
// group's progress stands, and how a level's state shows on its button.
#pragma once

#include <cstdint>

#include "globals/SaveRecords.h"
#include "puzzle/Catalog.h"

namespace maprules {

constexpr int kPageCount = 15;      // logical pages of one group
constexpr int kPhysicalPages = 5;   // pages the pager really holds
constexpr int kButtonsPerPage = 30;  // 6 rows of 5
constexpr int kGroupCount = puzzle::kGroupCount;
constexpr int kExtraGroup = puzzle::kGroupExtra;

// The logical page among current - 2 .. current + 2 (mod 15) that physical page `physical`
// shows: the one whose number mod 5 is `physical`.
int logicalPageOf(int currentPage, int physical);

// How far the pager went around the ring of five between two resting pages: +1 or +2 forward,
// -1 or -2 back, 0 when it came back to the same page. A second swipe during the glide can carry
// it two pages in one turn.
int turnStep(int previous, int now);

// The logical page one step forward or back around the ring of 15.
int stepPage(int page, int step);

// A group's first level index: 0, 450, 900, 1350 or 1800.
int groupBase(int group);

struct Progress {
  int offset;              // offset of the first level still to play, 0 when none
  int16_t solvedIdx;       // the progress mark
  int16_t addmapLockIdx;   // extra group: offset of the first level not granted yet, else -1
};
// Where a group's progress stands: the first open level (in the extra group also the first
// locked or not yet granted one).
Progress groupProgress(int group, const ProbRecord& prob);

// How a level's state shows on its button.
struct ButtonLook {
  bool lock;        // "lock.png"
  bool addmapLock;  // "lock_addmap.png" (extra group only)
  bool number;
  int stars;        // filled stars, 0..3; the rest are empty; -1: no stars at all
  bool touchableAnywhere;  // an extra level not granted yet can be tapped for its pop-up
  bool touchableInView;    // may be tapped while its page is in view
};
ButtonLook buttonLook(signed char v, bool extraGroup);
bool buttonTouchable(signed char v, bool extraGroup, bool inView);

// Board side of a logical page of a group, from the level catalogue.
int pageBoardSize(int group, int page);

// The size label of a page: its text ("5   5") and x of the label and of its "x" sign relative
// to the screen's centre.
struct SizeLabel {
  char text[16];
  float labelDx;
  float signDx;
};
SizeLabel sizeLabel(int group, int page);

// The total star label: the count, or "99999" from 100000 on.
void starText(int32_t total, char* out, int outSize);

}  // namespace maprules
