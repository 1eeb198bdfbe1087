#include "screen/Destinations.h"

SceneFactories g_sceneFactories;

namespace {
engine::Scene* make(engine::Scene* (*factory)()) { return factory ? factory() : nullptr; }
}  // namespace

engine::Scene* createLevelMapScene() { return make(g_sceneFactories.levelMap); }
engine::Scene* createPlayScene() { return make(g_sceneFactories.play); }
engine::Scene* createTitleScene() { return make(g_sceneFactories.title); }
