/*
 * Puts a fresh scene on the shared director and lets a test step time by hand, 1/60 s a frame
 * unless told otherwise; a derived SetUp has to call this one before it uses scene, which is null
 * until then.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/Director.h"
#include "engine/platform/Driver.h"
#include "tests/support/OffscreenDirector.h"

// The director on the offscreen backend, emptied before and after each test.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetOffscreenDirector();
    scene = engine::Scene::create();
    director()->runWithScene(scene);
  }
  void TearDown() override { director()->reset(); }

  static engine::Director* director() { return engine::Director::getInstance(); }
  void frame(float dt = 1.0f / 60) { director()->mainLoop(dt); }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) frame(dt);
  }

  engine::Scene* scene = nullptr;
  engine::Driver driver;
};
