/*
 * Builds a still scene from one layer: a dark backdrop with the game's name on it.
 */
#include "app/StartLayer.h"

#include "engine/platform/Director.h"
#include "engine/scene/Label.h"

using namespace engine;

Scene* StartLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(StartLayer::create());
  return scene;
}

StartLayer* StartLayer::create() { return createAutoreleased<StartLayer>(); }

bool StartLayer::init() {
  Layer::init();
  Size vs = Director::getInstance()->getVisibleSize();
  Vec2 o = Director::getInstance()->getVisibleOrigin();
  auto* bg = LayerColor::create(Color4B(14, 22, 48, 255));
  addChild(bg, -1);
  auto* title = Label::createWithSystemFont("Tessalin", "Noto Sans Bold", 56);
  // Adding the origin keeps the text centred when the visible area does not start at zero; 40 then
  // shifts it off the middle.
  title->setPosition(o.x + vs.width / 2, o.y + vs.height / 2 + 40);
  addChild(title);
  return true;
}
