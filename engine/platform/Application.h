// The application object the platform calls: before the surface exists, when launching is done,
// when the app goes to the background and comes back, and when it is destroyed.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/View.h"

namespace engine {

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();

  virtual void initGLContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // The desktop frame loop: launches, then runs frames until the director ends.
  // With a `driver` the clock is manual on either backend: it runs after the first frame and
  // drives input and time. The offscreen backend without a driver runs one frame and returns.
  int run(std::function<int()> driver = nullptr);
};

}  // namespace engine
