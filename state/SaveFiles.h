// The three save files: raw byte images of ex_cInfo, ex_cProb and ex_cAttendDay in the writable
// directory. Each function returns 1 on success and 0 on failure.
#pragma once

#include "globals/SaveRecords.h"

int infoRead();
int infoWrite();
int probRead();
int probWrite();
int attendRead();
int attendWrite();

// The offset in the extra group of the first level not granted yet (101), from offset `from`
// on; kGroupSize when there is none.
int firstHiddenAddmap(const ProbRecord& prob, int from);

// Opens the next extra-map level (from a daily reward or every twenty stars): the first level
// still 101 becomes open, or locked when an earlier extra level is still open; tells the host and
// writes ex_cProb. Returns the offset granted (1..449), or 0 when nothing was left.
int grantAddmapLevel();

// Forget the built paths and what was said about them (tests that switch the writable directory).
void resetSavePaths();
