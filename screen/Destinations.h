// Where a screen goes when it is left. A screen names the destination and nothing more; the
// shell, which knows every screen, fills in the scenes at launch, so no screen includes another.
#pragma once

#include "engine/scene/Scene.h"

struct SceneFactories {
  engine::Scene* (*agreement)() = nullptr;
  engine::Scene* (*consent)() = nullptr;
  engine::Scene* (*logo)() = nullptr;
  engine::Scene* (*title)() = nullptr;
  engine::Scene* (*moreGames)() = nullptr;
  engine::Scene* (*levelMap)() = nullptr;
  engine::Scene* (*play)() = nullptr;        // single play
  engine::Scene* (*versusPlay)() = nullptr;  // the play screen in a versus match
};
extern SceneFactories g_sceneFactories;

// The destination's new scene; null while no factory is set, which the director ignores.
engine::Scene* createAgreementScene();
engine::Scene* createConsentScene();
engine::Scene* createLogoScene();
engine::Scene* createTitleScene();
engine::Scene* createMoreGamesScene();
engine::Scene* createLevelMapScene();
engine::Scene* createPlayScene();
engine::Scene* createVersusPlayScene();
