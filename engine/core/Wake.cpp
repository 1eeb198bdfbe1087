/*
 * Holds one handler in an atomic pointer, loaded once per wake so test and call agree.
 */
#include "engine/core/Wake.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<void (*)()> g_handler{nullptr};
}

void wakeMainLoop() {
  if (auto* h = g_handler.load()) h();
}

void setWakeHandler(void (*handler)()) { g_handler.store(handler); }

}  // namespace engine
