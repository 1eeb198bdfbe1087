// Which clock the director runs on, by view and by whether a driver runs the frames.
#include <string>

#include "EngineFixture.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

// A window that needs no display: it shows nothing and never has events.
class QuietWindow : public View {
 public:
  BackendKind kind() const override { return BackendKind::Sdl; }
  int pixelWidth() const override { return 48; }
  int pixelHeight() const override { return 80; }
  bool pollEvent(ViewEvent&) override { return false; }
  void present(const Image&, const PixelBox*, int) override {}
};

class WindowApp : public Application {
 public:
  bool applicationDidFinishLaunching() override {
    Director* d = Director::getInstance();
    d->setView(std::make_unique<QuietWindow>());
    d->runWithScene(Scene::create());
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

class ClockTest : public EngineFixture {
 protected:
  void TearDown() override {
    // Later tests expect the offscreen view back.
    director()->reset();
    director()->setView(View::create("test"));
    EngineFixture::TearDown();
  }
};

TEST_F(ClockTest, OffscreenTimeIsWhatTheFramesAdvance) {
  ASSERT_TRUE(director()->isManualClock());
  const double start = director()->now();
  EXPECT_GT(start, 1.0e9);  // seconds since the epoch, not since start-up
  driver.wait(300.0f);
  EXPECT_NEAR(director()->now() - start, 300.0, 0.01);
}

TEST_F(ClockTest, AWindowRunsOnItsOwnClockUnlessAScriptDrivesIt) {
  director()->setView(std::make_unique<QuietWindow>());
  EXPECT_FALSE(director()->isManualClock());

  WindowApp app;
  bool manual = false;
  double advanced = 0;
  const int rc = app.run([&] {
    manual = director()->isManualClock();
    const double start = director()->now();
    driver.wait(300.0f);
    advanced = director()->now() - start;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(manual);
  EXPECT_NEAR(advanced, 300.0, 0.01);
}

}  // namespace
