// The rules of a single-play clear that do not need the screen: the star rating, the stars a
// replay can still add, the group bounds the next button and the unlocking respect, and the
// advertising weight of each group.
#pragma once

// 3 stars for the perfect count (side * side - colours), 2 within 30 % over it, else 1.
int rateStars(int side, int colours, int moves);

// Stars a clear adds to a level holding `prev` (0 open, 1..3 earned, 100/101 locked): a level's
// stars accumulate over replays up to 3.
int starsToAdd(int prev, int rating);

// The highest level index whose successor a clear may unlock, by group (ex_cFlowLvl).
int unlockLimit(int flowLvl, int addmapLockIdx);

// Whether level index `next` lies past the group being played (the next button then leaves).
bool pastGroup(int flowLvl, int next, int addmapLockIdx);

// What a press of the next button adds to the advertising counter.
int adWeight(int flowLvl);

// The host's name of the play screen by group; "multiplay" for versus.
const char* playScreenName(int playType, int flowLvl);
