#include "game/ClearRules.h"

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

int unlockLimit(int flowLvl, int addmapLockIdx) {
  switch (flowLvl) {
    case 0: return 448;
    case 1: return 898;
    case 2: return 1348;
    case 3: return 1798;
    default: return 1798 + addmapLockIdx;
  }
}

bool pastGroup(int flowLvl, int next, int addmapLockIdx) {
  switch (flowLvl) {
    case 0: return next > 449;
    case 1: return next > 899;
    case 2: return next > 1349;
    case 3: return next > 1799;
    default: return next > 2249 || next > 1799 + addmapLockIdx;
  }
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
  if (playType == 2) return "multiplay";
  switch (flowLvl) {
    case 0: return "easyplay";
    case 1: return "normalplay";
    case 2: return "hardplay";
    case 3: return "masterplay";
    default: return "addplay";
  }
}
