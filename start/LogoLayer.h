// The maker's logo for one second, then the next screen.
#pragma once

#include "engine/scene/Scene.h"

class LogoLayer : public engine::LayerColor {
 public:
  static engine::Scene* createScene();
  static LogoLayer* create();
  bool init() override;

  void cb_LogoTimer(float dt);

  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;
};
