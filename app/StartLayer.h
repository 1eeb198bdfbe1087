#pragma once

#include "engine/scene/Scene.h"

// A plain placeholder screen: the game's name on the dark background.
class StartLayer : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static StartLayer* create();
  bool init() override;
};
