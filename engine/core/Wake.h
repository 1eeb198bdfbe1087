// Waking the main loop from any thread: a window's loop sleeps while nothing changes, and work
// that arrives from elsewhere (an HTTP completion, a host message, a posted function) ends
// that sleep. The window backend installs the handler; without one, waking does nothing.
#pragma once

namespace engine {

void wakeMainLoop();
void setWakeHandler(void (*handler)());

}  // namespace engine
