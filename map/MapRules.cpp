/*
 * Works out which level page each pager slot shows and how a stored level state becomes a button,
 * a progress mark or a label. Nothing is kept between calls: level states come from the ProbRecord
 * passed in, board sizes from the catalogue. buttonTouchable takes its answer from buttonLook, so
 * look and touch follow one table.
 */
#include "map/MapRules.h"

#include <cstdio>

#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "puzzle/Catalog.h"

namespace maprules {

int logicalPageOf(int currentPage, int physical) {
  // Five neighbouring pages leave five different remainders by 5, even across the wrap, because 15
  // is a multiple of 5. With page 0 current, slot 4 matches at k = -1: page 14.
  for (int k = -2; k <= 2; ++k) {
    int page = stepPage(currentPage, k);
    if (page % kPhysicalPages == physical) return page;
  }
  return -1;
}

int turnStep(int previous, int now) {
  // From 4 to 0 gives 1, one page forward; from 0 to 4 gives 4, which becomes -1.
  int d = ((now - previous) % kPhysicalPages + kPhysicalPages) % kPhysicalPages;
  return d <= kPhysicalPages / 2 ? d : d - kPhysicalPages;
}

int stepPage(int page, int step) { return ((page + step) % kPageCount + kPageCount) % kPageCount; }

int groupBase(int group) { return puzzle::groupFirst(group); }

Progress groupProgress(int group, const ProbRecord& prob) {
  const int base = groupBase(group);
  const bool extra = group == kExtraGroup;
  // These values stand when no level is found: offset 0 and a mark one past the group, or on the
  // extra group's base.
  Progress p{0, int16_t(extra ? base : base + kGroupSize), -1};
  int found = -1;
  for (int o = 0; o < kGroupSize; ++o) {
    signed char v = prob.level(base + o);
    if (v == kProbOpen || (extra && v > 99)) {
      found = o;
      break;
    }
  }
  if (found >= 0) {
    p.offset = found;
    p.solvedIdx = int16_t(base + found);
  }
  if (extra) p.addmapLockIdx = int16_t(firstHiddenAddmap(prob, p.offset));
  return p;
}

ButtonLook buttonLook(signed char v, bool extraGroup) {
  if (v == kProbAddmapHidden && extraGroup) return {true, true, false, -1, true, true};
  // 101 outside the extra group cannot come from the game; it stays as closed as a lock.
  if (v == kProbLocked || v == kProbAddmapHidden) return {true, false, false, -1, false, false};
  int stars = v < 0 ? 0 : v > 3 ? 3 : v;
  return {false, false, true, stars, false, true};
}

bool buttonTouchable(signed char v, bool extraGroup, bool inView) {
  ButtonLook look = buttonLook(v, extraGroup);
  return look.touchableAnywhere || (inView && look.touchableInView);
}

int pageBoardSize(int group, int page) {
  puzzle::CatalogEntry e;
  if (!puzzle::catalogEntry(groupBase(group) + page * kButtonsPerPage, e)) return 0;
  return e.size;
}

SizeLabel sizeLabel(int group, int page) {
  SizeLabel s{};
  int n = pageBoardSize(group, page);
  std::snprintf(s.text, sizeof s.text, "%d   %d", n, n);
  switch (group) {
    case 0: s.labelDx = -30; break;
    case 1: s.labelDx = n >= 10 ? 30 : 20; break;
    case 2: s.labelDx = -10; break;
    case 3: s.labelDx = 30; break;
    default: s.labelDx = 38; break;
  }
  // The sign sits between the two numbers; two-digit numbers push it a little further right.
  s.signDx = s.labelDx + (n >= 10 ? 2.5f : 1.0f);
  return s;
}

void starText(int32_t total, char* out, int outSize) {
  if (total >= 100000)
    std::snprintf(out, size_t(outSize), "99999");
  else
    std::snprintf(out, size_t(outSize), "%d", int(total));
}

}  // namespace maprules
