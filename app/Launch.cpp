#include "app/Launch.h"

#include "app/Globals.h"
#include "app/StartLayer.h"
#include "map/MapLayer.h"

LaunchRequest g_launchRequest;

engine::Scene* createStartScene() { return StartLayer::createScene(); }

engine::Scene* createFirstScene() {
  // --group G: the level map of group G.
  if (g_launchRequest.group >= 0 && g_launchRequest.group < kProbCount / kGroupSize) {
    ex_cPlayType = 1;
    ex_cFlowLvl = static_cast<signed char>(g_launchRequest.group);
    return MapLayer::createScene();
  }
  // --level opens its screen once that screen exists.
  return createStartScene();
}
