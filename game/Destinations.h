// Where screens lead: the scene factories shared by the screens that leave to them.
#pragma once

#include "engine/scene/Scene.h"

engine::Scene* createLevelMapScene();
engine::Scene* createTitleScene();
// What follows the logo.
engine::Scene* createAfterLogoScene();
