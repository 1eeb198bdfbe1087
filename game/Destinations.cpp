#include "game/Destinations.h"

#include "app/Globals.h"
#include "map/MapLayer.h"

engine::Scene* createLevelMapScene() { return MapLayer::createScene(); }

// The level map of the easy group stands in for the title screen.
engine::Scene* createTitleScene() {
  ex_cFlowLvl = 0;
  return MapLayer::createScene();
}

engine::Scene* createAfterLogoScene() { return createTitleScene(); }
