// The clock of the hint refill: seconds since the epoch, as the save files store it.
#pragma once

#include <cstdint>

// The engine's clock in whole seconds: the wall clock, or on the manual clock the time scripts
// and tests advance (they see five minutes pass when they wait five minutes).
int32_t itemClockNow();
