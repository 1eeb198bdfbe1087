// Screen tests: the real engine on the offscreen backend, a fresh data directory, the game state
// as launch leaves it, the screens' destinations filled in, the shared sheets and effects loaded,
// and every trace line recorded.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "globals/Globals.h"
#include "app/Launch.h"
#include "state/SaveFiles.h"
#include "bridge/PictureLanguage.h"
#include "state/Sound.h"
#include "engine/core/Trace.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/Driver.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrame.h"
#include "host/desktop/DesktopHost.h"
#include "start/GdprManager.h"
#include "tests/support/OffscreenDirector.h"

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tessalin-test-XXXXXX";
    dataDir_ = mkdtemp(tmpl);
    engine::FileUtils::instance().setWritablePath(dataDir_);
    resetSavePaths();
    engine::UserDefault::instance().reset();
    resetOffscreenDirector();
    engine::AudioEngine::instance().init(true);
    engine::setTraceSink([this](const std::string& line) { lines.push_back(line); });
    hostdesktop::Options host;
    host.dataDir = dataDir_;
    host.headless = true;
    host.country = country();
    host.lang = language();
    hostdesktop::install(host);
    followPictureLanguage();
    setConsentServer(consentServer());
    if (launchState()) initGameState();
    installSceneFactories();
    for (const char* sheet : kSharedSheets) engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    preloadAllEffects();
  }

  void TearDown() override {
    // Every frame a screen asks for must exist: a missing one draws nothing and is easy to miss.
    for (const auto& l : lines) EXPECT_NE(l.compare(0, 14, "frame missing "), 0) << l;
    GdprManager::purgeGdprManager();
    engine::Director::getInstance()->reset();
    hostdesktop::uninstall();
    engine::AudioEngine::instance().stopBackgroundMusic(true);
    engine::setTraceSink(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // Override to start from a state the test writes itself.
  virtual bool launchState() const { return true; }
  // What the desktop host reports as the device's country and language.
  virtual std::string country() const { return "us"; }
  virtual std::string language() const { return "en"; }
  // Base address of the consent service; none by default.
  virtual std::string consentServer() const { return ""; }

  // Runs a scene and lets its first frame pass.
  void run(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    driver.frame();
  }
  // Replaced scenes take over at the next frame boundary.
  void frame() { driver.frame(); }
  void wait(float seconds) { driver.wait(seconds); }

  bool traced(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  int tracedCount(const std::string& line) const {
    return int(std::count(lines.begin(), lines.end(), line));
  }
  bool tracedPrefix(const std::string& prefix) const {
    for (const auto& l : lines)
      if (l.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }

  std::string dataDir_;
  std::vector<std::string> lines;
  engine::Driver driver;
};
