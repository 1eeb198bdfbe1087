#include "app/AppDelegate.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/Globals.h"
#include "app/Launch.h"
#include "app/SaveFiles.h"
#include "app/Sound.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "start/FirstScene.h"

using namespace engine;

const char* const kSharedSheets[5] = {"gfx/common.plist", "gfx/title2.plist", "gfx/title3.plist",
                                      "gfx/map.plist", "gfx/mapboard.plist"};

void initGameState() {
  // Defaults.
  std::memset(ex_cInfo, 0, sizeof ex_cInfo);
  ex_cInfo[1] = 1;
  ex_cInfo[2] = 5;
  for (int i = 0; i < kProbCount; ++i) ex_cProb[i] = i < 4 * kGroupSize ? kProbLocked : kProbAddmapHidden;
  ex_cProb[450] = ex_cProb[0] = ex_cProb[1800] = kProbOpen;
  ex_nYoutube = 0;

  // Save files; a missing one is written at once so that both exist after the first launch.
  if (!infoRead()) infoWrite();
  if (!probRead()) probWrite();

  if (static_cast<signed char>(ex_cInfo[9]) < 0 || static_cast<signed char>(ex_cInfo[9]) > 19) ex_cInfo[9] = 0;

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  std::snprintf(today, sizeof today, "%.2d%.2d", local.tm_mon + 1, local.tm_mday);
  std::memcpy(ex_szToday, today, 4);
  ex_szToday[4] = 0;

  if (!attendRead()) {
    // First run: the file holds today's date, but both daily rewards are still offered.
    std::memcpy(ex_cAttendDay, ex_szToday, 4);
    std::memcpy(ex_cAttendDay + 4, ex_szToday, 4);
    attendWrite();
    ex_cAttendDay[0] = 0;
    ex_cAttendDay[4] = 0;
  }
}

void AppDelegate::initGLContextAttrs() {
  View::setSurfaceAttributes(SurfaceAttributes{8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
  Director* director = Director::getInstance();
  if (!director->getView()) director->setView(View::create("Tessalin"));
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);
  director->getView()->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);

  initGameState();

  for (const char* sheet : kSharedSheets) SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
  preloadAllEffects();

  director->runWithScene(createFirstScene());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  Director::getInstance()->stopAnimation();
  AudioEngine::instance().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
  ex_bCall = 1;
  Director::getInstance()->startAnimation();
  AudioEngine::instance().resumeBackgroundMusic();
}

AppDelegate::~AppDelegate() {
  for (const char* sheet : kSharedSheets) SpriteFrameCache::instance().removeSpriteFramesFromFile(sheet);
  releaseManagers();
}
