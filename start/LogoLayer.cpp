/*
 * Shows a centred picture on a plain layer for one second, then hands over to the more-games
 * screen or the title. MoreManager is asked when the timer fires, not when the layer is built.
 */
#include "start/LogoLayer.h"

#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "screen/Pictures.h"
#include "screen/Destinations.h"
#include "promo/CrossManager.h"
#include "promo/MoreManager.h"

using namespace engine;

Scene* LogoLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(LogoLayer::create());
  return scene;
}

LogoLayer* LogoLayer::create() { return createAutoreleased<LogoLayer>(); }

bool LogoLayer::init() {
  m_visibleSize = Director::getInstance()->getVisibleSize();
  m_visibleOrigin = Director::getInstance()->getVisibleOrigin();
  if (!initWithColor(Color4B(250, 250, 250, 255), m_visibleSize.width, m_visibleSize.height)) return false;
  Sprite* logo = Sprite::create(pic::kCIQuenral.name);
  logo->setPosition(m_visibleOrigin.x + m_visibleSize.width / 2, m_visibleOrigin.y + m_visibleSize.height / 2);
  addChild(logo);
  schedule(&LogoLayer::cb_LogoTimer, 1.0f);
  return true;
}

void LogoLayer::cb_LogoTimer(float) {
  // schedule repeats every second; stopping it here keeps the scene from being replaced twice.
  unschedule(&LogoLayer::cb_LogoTimer);
  if (MoreManager::getInstance()->isMoreViewOk()) {
    // The more-games screen comes first; the title's promotion pop-up stays off this time.
    CrossManager::getInstance()->setCrossCDNEnable(false);
    Director::getInstance()->replaceScene(createMoreGamesScene());
    // Without this return the title would replace the more-games screen just chosen.
    return;
  }
  Director::getInstance()->replaceScene(createTitleScene());
}
