#pragma once

#include <gtest/gtest.h>

#include "engine/platform/Director.h"
#include "tests/support/OffscreenDirector.h"

// The director on the offscreen backend with an empty running scene; one finger (id 0) and
// the manual clock.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetOffscreenDirector("t");
    scene = engine::Scene::create();
    director()->runWithScene(scene);
  }
  void TearDown() override { director()->reset(); }

  static engine::Director* director() { return engine::Director::getInstance(); }
  static engine::EventDispatcher* input() { return director()->getEventDispatcher(); }
  void frame() { director()->mainLoop(1 / 60.f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void down(engine::Vec2 p) { finger_ = p; input()->dispatchTouchBegan(0, p); }
  void moveTo(engine::Vec2 p) { finger_ = p; input()->dispatchTouchMoved(0, p); }
  void up() { input()->dispatchTouchEnded(0, finger_); }
  void cancel() { input()->dispatchTouchCancelled(0, finger_); }
  // Down, `steps` equal moves by `delta` in total (a frame after each when `timed`), up.
  void drag(engine::Vec2 from, engine::Vec2 delta, int steps = 10, bool timed = false) {
    down(from);
    for (int i = 1; i <= steps; ++i) {
      moveTo(from + delta * (float(i) / steps));
      if (timed) frame();
    }
    up();
  }
  void tap(engine::Vec2 p) { down(p); up(); }

  engine::Scene* scene = nullptr;
  engine::Vec2 finger_;
};
