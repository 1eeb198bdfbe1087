#include "app/Launch.h"

#include "app/Globals.h"
#include "app/StartLayer.h"
#include "game/BoardLayer.h"
#include "map/MapLayer.h"

LaunchRequest g_launchRequest;

engine::Scene* createStartScene() { return StartLayer::createScene(); }

engine::Scene* createFirstScene() {
  // --level N: single play on level N whatever its lock state; nothing is saved for it.
  if (g_launchRequest.level >= 0 && g_launchRequest.level < kProbCount) {
    ex_cPlayType = 1;
    ex_nProbIdx = int16_t(g_launchRequest.level);
    ex_cFlowLvl = static_cast<signed char>(g_launchRequest.level / kGroupSize);
    return BoardLayer::createScene();
  }
  // --group G: the level map of group G.
  if (g_launchRequest.group >= 0 && g_launchRequest.group < kProbCount / kGroupSize) {
    ex_cPlayType = 1;
    ex_cFlowLvl = static_cast<signed char>(g_launchRequest.group);
    return MapLayer::createScene();
  }
  return createStartScene();
}
