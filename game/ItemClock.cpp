/*
 * Narrows the engine director's clock to the refill's 32-bit seconds.
 */
#include "game/ItemClock.h"

#include "engine/platform/Director.h"

int32_t itemClockNow() { return int32_t(engine::Director::getInstance()->now()); }
