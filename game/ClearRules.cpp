#include "game/ClearRules.h"

#include "globals/Globals.h"
#include "puzzle/Catalog.h"

using puzzle::groupFirst;
using puzzle::groupLast;
using puzzle::kGroupExtra;

int rateStars(int side, int colours, int moves) {
  const int perfect = side * side - colours;
  if (moves == perfect) return 3;
  // Single precision on purpose: the 30 % margin is tested exactly as the float sum.
  const float perfectF = float(perfect);
  if (perfectF + perfectF * 0.3f >= float(moves)) return 2;
  return 1;
}

int starsToAdd(int prev, int rating) {
  if (prev >= 3) return 0;
  if (prev == 2) return 1;
  if (prev == 1 && rating >= 2) return 2;
  return rating;
}

namespace {
// The last extra level within reach: as far as extra levels have been granted.
int extraReach(int addmapLockIdx) { return groupFirst(kGroupExtra) - 1 + addmapLockIdx; }
}  // namespace

int unlockLimit(int flowLvl, int addmapLockIdx) {
  // The last level of a group has no successor in it to open.
  if (flowLvl >= 0 && flowLvl < kGroupExtra) return groupLast(flowLvl) - 1;
  return extraReach(addmapLockIdx) - 1;
}

bool pastGroup(int flowLvl, int next, int addmapLockIdx) {
  if (flowLvl >= 0 && flowLvl < kGroupExtra) return next > groupLast(flowLvl);
  return next > groupLast(kGroupExtra) || next > extraReach(addmapLockIdx);
}

int adWeight(int flowLvl) {
  switch (flowLvl) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    default: return 3;
  }
}

const char* playScreenName(int playType, int flowLvl) {
  if (playType == kPlayVersus) return "multiplay";
  switch (flowLvl) {
    case 0: return "easyplay";
    case 1: return "normalplay";
    case 2: return "hardplay";
    case 3: return "masterplay";
    default: return "addplay";
  }
}
