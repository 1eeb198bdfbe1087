// Where a screen goes when it is left. A screen names the destination and nothing more; the
// shell, which knows every screen, fills in the scenes at launch, so no screen includes another.
#pragma once

#include "engine/scene/Scene.h"

struct SceneFactories {
  engine::Scene* (*levelMap)() = nullptr;
  engine::Scene* (*play)() = nullptr;
  engine::Scene* (*title)() = nullptr;
};
extern SceneFactories g_sceneFactories;

// The destination's new scene; null while no factory is set, which the director ignores.
engine::Scene* createLevelMapScene();
engine::Scene* createPlayScene();
engine::Scene* createTitleScene();
