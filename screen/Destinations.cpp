/*
 * Each create function hands its own slot of the shared table to one helper, which calls the
 * factory or yields null. The slot is read at call time, so a factory set later takes effect on
 * the next call.
 */
#include "screen/Destinations.h"

SceneFactories g_sceneFactories;

namespace {
engine::Scene* make(engine::Scene* (*factory)()) { return factory ? factory() : nullptr; }
}  // namespace

engine::Scene* createAgreementScene() { return make(g_sceneFactories.agreement); }
engine::Scene* createConsentScene() { return make(g_sceneFactories.consent); }
engine::Scene* createLogoScene() { return make(g_sceneFactories.logo); }
engine::Scene* createTitleScene() { return make(g_sceneFactories.title); }
engine::Scene* createMoreGamesScene() { return make(g_sceneFactories.moreGames); }
engine::Scene* createLevelMapScene() { return make(g_sceneFactories.levelMap); }
engine::Scene* createPlayScene() { return make(g_sceneFactories.play); }
engine::Scene* createVersusPlayScene() { return make(g_sceneFactories.versusPlay); }
