#include "game/ItemClock.h"

#include <ctime>

#include "engine/platform/Director.h"
#include "engine/platform/View.h"

int32_t itemClockNow() {
  if (engine::View::backendKind() != engine::BackendKind::Offscreen)
    return int32_t(std::time(nullptr));
  static const int32_t anchor = int32_t(std::time(nullptr));
  return anchor + int32_t(engine::Director::getInstance()->elapsedTime());
}
