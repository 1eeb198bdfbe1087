#include "game/Destinations.h"

#include "map/MapLayer.h"
#include "promo/CrossManager.h"
#include "promo/MoreLayer.h"
#include "promo/MoreManager.h"
#include "title/TitleLayer.h"

engine::Scene* createLevelMapScene() { return MapLayer::createScene(); }

engine::Scene* createTitleScene() { return TitleLayer::createScene(); }

// The more-games screen, when its manager is ready and the first draw says so, comes before the
// title, and then no promotion picture follows in this run.
engine::Scene* createAfterLogoScene() {
  if (MoreManager::getInstance()->isMoreViewOk()) {
    CrossManager::getInstance()->setCrossCDNEnable(false);
    return MoreLayer::createScene();
  }
  return createTitleScene();
}
