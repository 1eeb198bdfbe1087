#include "engine/platform/Application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/platform/Director.h"

namespace engine {

namespace {
Application* g_app = nullptr;
}

Application::Application() { g_app = this; }
Application::~Application() {
  if (g_app == this) g_app = nullptr;
}
Application* Application::getInstance() { return g_app; }

int Application::run(std::function<int()> driver) {
  initGLContextAttrs();
  if (!applicationDidFinishLaunching()) return 1;
  Director* d = Director::getInstance();
  View* v = d->getView();
  if (!v) return 1;

  d->setManualClock(v->kind() == BackendKind::Offscreen || driver);
  if (d->isManualClock()) {
    // Manual clock: the first frame puts the first scene on screen, the driver does the rest
    // (in a window too, which then shows the scripted run as it goes).
    d->mainLoop(0);
    return driver ? driver() : 0;
  }

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  float slept = 0;  // seconds the loop last slept waiting for a timer
  EventDispatcher* input = d->getEventDispatcher();
  while (!d->isEnded()) {
    ViewEvent e;
    while (v->pollEvent(e)) {
      switch (e.type) {
        case ViewEvent::Type::Quit: d->end(); break;
        case ViewEvent::Type::TouchDown: input->dispatchTouchBegan(0, e.point); break;
        case ViewEvent::Type::TouchMove: input->dispatchTouchMoved(0, e.point); break;
        case ViewEvent::Type::TouchUp: input->dispatchTouchEnded(0, e.point); break;
        case ViewEvent::Type::KeyDown: input->dispatchKey(KeyCode(e.key), true); break;
        case ViewEvent::Type::KeyUp: input->dispatchKey(KeyCode(e.key), false); break;
        case ViewEvent::Type::Background: applicationDidEnterBackground(); break;
        case ViewEvent::Type::Foreground: applicationWillEnterForeground(); break;
        default: break;
      }
    }
    if (d->isEnded()) break;
    if (!d->isAnimating()) {
      v->waitEvent(100);
      last = Clock::now();
      continue;
    }
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // After a stall (debugger, suspended machine) do not replay the lost time at once; time
    // the loop chose to sleep until a timer was due is time that passed, though.
    d->mainLoop(std::min(dt, 0.25f + slept));
    slept = 0;
    if (d->isEnded()) break;
    auto next = now + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double>(d->getAnimationInterval()));
    auto after = Clock::now();
    if (after < next) std::this_thread::sleep_for(next - after);
    if (d->needsFrame()) continue;
    // Still: nothing to draw until input, a timer, a completion or a host message. Sleep in
    // the window's event wait, which any of them ends.
    double due = d->secondsUntilDue();
    double waited = std::chrono::duration<double>(Clock::now() - now).count();
    double rest = due - waited;
    if (rest <= 0) continue;
    const double kLongest = 3600;
    int ms = int(std::ceil(std::min(rest, kLongest) * 1000));
    v->waitEvent(ms);
    if (due < kLongest) slept = float(std::min(rest, kLongest));
  }
  return 0;
}

}  // namespace engine
