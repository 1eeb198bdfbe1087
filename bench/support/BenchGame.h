// The game as launch leaves it, once per benchmark process: the offscreen engine, a scratch
// data directory, the save files, the shared sheets and the effects.
#pragma once

#include <stdlib.h>

#include "app/AppDelegate.h"
#include "app/Launch.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "tests/support/OffscreenDirector.h"

inline void startEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  char tmpl[] = "/tmp/tessalin-bench-XXXXXX";
  engine::FileUtils::instance().setWritablePath(mkdtemp(tmpl));
  resetSavePaths();
  resetOffscreenDirector("bench");
  engine::AudioEngine::instance().init(true);
  initGameState();
  installSceneFactories();
  for (const char* sheet : kSharedSheets) engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
  preloadAllEffects();
}
