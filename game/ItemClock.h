// The clock of the hint refill: seconds since the epoch, as the save files store it.
#pragma once

#include <cstdint>

// Wall-clock seconds. With the offscreen backend the game runs on the manual clock, so this is
// the wall clock at the first call plus the time the driver has advanced since: scripts and
// tests see five minutes pass when they wait five minutes.
int32_t itemClockNow();
