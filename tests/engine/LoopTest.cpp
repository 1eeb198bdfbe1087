// The window's frame loop when nothing moves: it sleeps instead of drawing sixty frames a
// second, and wakes for a due timer and for work posted from another thread. Runs on SDL's
// offscreen video driver, so no display is needed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <thread>

#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "tests/support/OffscreenDirector.h"

using namespace engine;

namespace {

class StillApp : public Application {
 public:
  explicit StillApp(std::function<void(Scene*)> arrange) : arrange_(std::move(arrange)) {}
  bool applicationDidFinishLaunching() override {
    Director* d = Director::getInstance();
    d->setView(View::create("loop"));
    if (!d->getView() || d->getView()->kind() != BackendKind::Sdl) return false;
    d->getView()->setDesignResolutionSize(480, 800, ResolutionPolicy::ShowAll);
    Scene* s = Scene::create();
    s->addChild(LayerColor::create(Color4B(20, 40, 60, 255), 480, 800));
    arrange_(s);
    d->runWithScene(s);
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}

 private:
  std::function<void(Scene*)> arrange_;
};

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Director* d = Director::getInstance();
    d->reset();
    View::setBackendKind(BackendKind::Sdl);
  }
  void TearDown() override {
    Director::getInstance()->reset();
    View::setBackendKind(BackendKind::Offscreen);
    resetOffscreenDirector();
    unsetenv("SDL_VIDEODRIVER");
  }
  // Runs the window loop until the director ends; false when no window could be opened.
  bool runLoop(std::function<void(Scene*)> arrange) {
    StillApp app(std::move(arrange));
    return app.run() == 0;
  }
};

TEST_F(LoopTest, AStillWindowSleepsUntilItsTimerIsDue) {
  unsigned long framesWhenDue = 0;
  const bool ran = runLoop([&](Scene* s) {
    s->scheduleOnce(
        [&](float) {
          framesWhenDue = Director::getInstance()->frameCount();
          Director::getInstance()->end();
        },
        0.3f, "due");
  });
  if (!ran) GTEST_SKIP() << "no SDL offscreen video driver";
  EXPECT_GT(framesWhenDue, 0u) << "the timer fired";
  // Sixty frames a second would have run eighteen by then; a sleeping loop runs the first
  // frames and the one where the timer is due.
  EXPECT_LT(framesWhenDue, 10u);
}

TEST_F(LoopTest, WorkPostedFromAnotherThreadWakesASleepingWindow) {
  std::thread poster;
  bool woke = false;
  const bool ran = runLoop([&](Scene* s) {
    // Once the loop is still (no timer at all: it would sleep for an hour), post from a thread.
    s->scheduleOnce(
        [&](float) {
          poster = std::thread([&] {
            Director::getInstance()->getScheduler()->performFunctionInMainThread([&] {
              woke = true;
              Director::getInstance()->end();
            });
          });
        },
        0.05f, "post");
  });
  if (poster.joinable()) poster.join();
  if (!ran) GTEST_SKIP() << "no SDL offscreen video driver";
  EXPECT_TRUE(woke);
}

}  // namespace
