#include "start/FirstScene.h"

#include <cstring>

#include "globals/Globals.h"
#include "promo/CrossManager.h"
#include "promo/MoreManager.h"
#include "screen/Destinations.h"
#include "start/GdprManager.h"

engine::Scene* createLaunchScene() {
  // Exactly the two bytes: "KR" or an unknown (empty) country is not Korea here.
  const bool korea = std::strncmp(ex_szPlayer1Flag, "kr", 2) == 0;
  GdprManager* gdpr = GdprManager::getInstance();
  gdpr->checkGdprOn();
  if (!ex_cInfo.agreed() && korea) return createAgreementScene();
  if (gdpr->m_bCheckingIp || gdpr->m_bShowGdpr) return createConsentScene();
  return createLogoScene();
}

void releaseManagers() {
  CrossManager::purgeCrossManager();
  MoreManager::closeInstance();
  GdprManager::purgeGdprManager();
}
