#include "app/Launch.h"

#include "globals/Globals.h"
#include "game/BoardLayer.h"
#include "map/MapLayer.h"
#include "map/MapRules.h"
#include "promo/MoreLayer.h"
#include "screen/Destinations.h"
#include "start/AgreeLayer.h"
#include "start/FirstScene.h"
#include "start/GdprLayer.h"
#include "start/LogoLayer.h"
#include "title/TitleLayer.h"
#include "versus/VersusPlay.h"

LaunchRequest g_launchRequest;

void installSceneFactories() {
  g_sceneFactories.agreement = &AgreeLayer::createScene;
  g_sceneFactories.consent = &GdprLayer::createScene;
  g_sceneFactories.logo = &LogoLayer::createScene;
  g_sceneFactories.title = &TitleLayer::createScene;
  g_sceneFactories.moreGames = &MoreLayer::createScene;
  g_sceneFactories.levelMap = &MapLayer::createScene;
  g_sceneFactories.play = [] { return BoardLayer::createScene(); };
  g_sceneFactories.versusPlay = &VersusPlay::createScene;
}

engine::Scene* createFirstScene() {
  // --level N: single play on level N whatever its lock state; nothing is saved for it.
  if (g_launchRequest.level >= 0 && g_launchRequest.level < kProbCount) {
    ex_cPlayType = kPlaySingle;
    ex_nProbIdx = int16_t(g_launchRequest.level);
    ex_cFlowLvl = static_cast<signed char>(g_launchRequest.level / kGroupSize);
    // The progress marks the level map would have set on the way in, so that the next-level
    // button and the host report behave as after a tap on the map.
    maprules::Progress progress = maprules::groupProgress(ex_cFlowLvl, ex_cProb);
    ex_nSolvedIdx = progress.solvedIdx;
    if (ex_cFlowLvl == maprules::kExtraGroup) ex_cAddmapLockIdx = progress.addmapLockIdx;
    return createPlayScene();
  }
  // --group G: the level map of group G.
  if (g_launchRequest.group >= 0 && g_launchRequest.group < puzzle::kGroupCount) {
    ex_cPlayType = kPlaySingle;
    ex_cFlowLvl = static_cast<signed char>(g_launchRequest.group);
    return createLevelMapScene();
  }
  return createLaunchScene();
}
