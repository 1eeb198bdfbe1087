#include "game/Destinations.h"

#include "app/Launch.h"

// The level map and the title screen take these over once they exist.
engine::Scene* createLevelMapScene() { return createStartScene(); }
engine::Scene* createTitleScene() { return createStartScene(); }
