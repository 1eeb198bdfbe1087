// The data-protection notice asked before the game starts. While the IP check is in flight it
// turns a wait indicator; then it shows the notice, or goes straight on when none is needed.
#pragma once

#include <cstdint>

#include "engine/input/Event.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class GdprLayer : public engine::LayerColor {
 public:
  enum { kTagAgree = 32, kTagClose = 33, kTagLearnMore = 34 };

  static engine::Scene* createScene();
  static GdprLayer* create();
  bool init() override;

  void cb_gdprmenu_touched(engine::Ref* sender);
  void cb_GdprTimer(float dt);
  void cb_ExitTimer(float dt);
  void keyReleased(engine::KeyCode key, engine::Event* event);

  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;
  engine::Sprite* m_pLoadingSprite = nullptr;
  engine::Menu* m_pGdprMenu = nullptr;
  engine::EventListenerKeyboard* m_pKeyListener = nullptr;
  int16_t m_nLoadingAngle = 0;

 private:
  void buildNotice();
  void removeKeyListener();
  void quit();
};
