#include "game/Destinations.h"

#include "app/Launch.h"
#include "map/MapLayer.h"

engine::Scene* createLevelMapScene() { return MapLayer::createScene(); }

// The title screen takes this over once it exists.
engine::Scene* createTitleScene() { return createStartScene(); }
