// Scenes, layers and colour layers. All three place their origin at their position and take the
// visible size as content size.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
};

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

// A filled rectangle (straight-alpha colour; opacity is the node's opacity).
class LayerColor : public Layer {
 public:
  static LayerColor* create(Color4B color);
  static LayerColor* create(Color4B color, float width, float height);
  bool initWithColor(Color4B color, float width, float height);
  void draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) override;
};

}  // namespace engine
