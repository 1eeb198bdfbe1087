// Where the play screen goes when it is left.
#pragma once

#include "engine/scene/Scene.h"

engine::Scene* createLevelMapScene();
engine::Scene* createTitleScene();
