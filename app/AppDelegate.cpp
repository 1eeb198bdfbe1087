#include "app/AppDelegate.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "state/ColourMarks.h"
#include "globals/Globals.h"
#include "app/Launch.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/MessageQueue.h"
#include "bridge/PictureLanguage.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/SpriteFrame.h"
#include "start/FirstScene.h"
#include "title/TitleLayer.h"
#include "assetnames/AssetNames.h"
#include "assetnames/Fonts.h"

namespace sheet = tessalin::assets::sheet;
using namespace engine;

const char* const kSharedSheets[5] = {sheet::kCommon.plist, sheet::kTitle2.plist, sheet::kTitle3.plist,
                                      sheet::kMap.plist, sheet::kMapboard.plist};

namespace {
// The scheduler's handle for the per-frame store of what host threads sent.
class HostUpdatePump : public Ref {};
Ref* hostUpdatePump() {
  static Ref* pump = new HostUpdatePump();  // lives to process end, like the director
  return pump;
}
}  // namespace

void applyEngineSettings() {
  FileUtils::instance().setDataFolderName("tessalin");
  HttpClient::instance().setUserAgent("Tessalin");
  setFontRules(tessalin::assets::gameFontRules());
}

void initGameState() {
  // Defaults.
  ex_cInfo.setDefaults();
  ex_cProb.setDefaults();
  TitleLayer::resetVisits();

  // Save files; a missing one is written at once so that both exist after the first launch.
  if (!infoRead()) infoWrite();
  if (!probRead()) probWrite();

  if (ex_cInfo.addmapStars() > 19) ex_cInfo.setAddmapStars(0);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[16];
  std::snprintf(today, sizeof today, "%.2d%.2d", local.tm_mon + 1, local.tm_mday);
  std::memcpy(ex_szToday, today, 4);
  ex_szToday[4] = 0;

  colourMarksRead();

  if (!attendRead()) {
    // First run: the file holds today's date, but both daily rewards are still offered.
    ex_cAttendDay.setHintDay(ex_szToday);
    ex_cAttendDay.setAddmapDay(ex_szToday);
    attendWrite();
    ex_cAttendDay.offerBothRewards();
  }
}

AppDelegate::AppDelegate() { applyEngineSettings(); }

void AppDelegate::initGLContextAttrs() {
  View::setSurfaceAttributes(SurfaceAttributes{8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
  Director* director = Director::getInstance();
  // The engine's thread is the one that may write the globals host callbacks set.
  bindMainThread();
  director->getScheduler()->scheduleUpdate([](float) { applyHostUpdates(); }, hostUpdatePump());
  if (!director->getView()) director->setView(View::create("Tessalin"));
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);
  director->getView()->setDesignResolutionSize(480, 800, g_launchRequest.policy);

  initGameState();
  if (g_launchRequest.colourMarks) colourMarksWrite(true);
  // The pictures follow the language the host reported (or the one the game starts with).
  followPictureLanguage();

  for (const char* sheet : kSharedSheets) SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
  preloadAllEffects();

  installSceneFactories();
  director->runWithScene(createFirstScene());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  Director::getInstance()->stopAnimation();
  AudioEngine::instance().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
  // The play screen hears it and acts on its next tick; other screens do not listen.
  Director::getInstance()->getEventDispatcher()->dispatchForeground();
  Director::getInstance()->startAnimation();
  AudioEngine::instance().resumeBackgroundMusic();
}

AppDelegate::~AppDelegate() {
  Director::getInstance()->getScheduler()->unscheduleUpdate(hostUpdatePump());
  for (const char* sheet : kSharedSheets) SpriteFrameCache::instance().removeSpriteFramesFromFile(sheet);
  releaseManagers();
}
