/*
 * Builds the scene, layer and colour-layer nodes, which are placed by their origin and take the
 * visible size the director reports at creation. A colour layer keeps its colour and alpha in the
 * node's tint and opacity, and draws from the values handed to draw().
 */
#include "engine/scene/Scene.h"

#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }
bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setContentSize(Director::getInstance()->getVisibleSize());
  return true;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }
bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setContentSize(Director::getInstance()->getVisibleSize());
  return true;
}

LayerColor* LayerColor::create(Color4B color) {
  Size s = Director::getInstance()->getVisibleSize();
  return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(Color4B color, float w, float h) {
  auto* l = new LayerColor();
  if (!l->initWithColor(color, w, h)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

bool LayerColor::initWithColor(Color4B c, float w, float h) {
  // Layer::init() sets the visible size, so it has to run before the requested size replaces it.
  Layer::init();
  setContentSize(Size(w, h));
  setColor(Color3B(c.r, c.g, c.b));
  setOpacity(c.a);
  return true;
}

void LayerColor::draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) {
  Size s = getContentSize();
  r.fillRect(Rect(0, 0, s.width, s.height), toWorld, Color4B(color, opacity));
}

}  // namespace engine
