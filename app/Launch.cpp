#include "app/Launch.h"

#include "app/StartLayer.h"

LaunchRequest g_launchRequest;

engine::Scene* createStartScene() { return StartLayer::createScene(); }

engine::Scene* createFirstScene() {
  // --level and --group open their screens once those screens exist.
  return createStartScene();
}
