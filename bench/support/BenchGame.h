// The game as launch leaves it, once per benchmark process: the offscreen engine, a scratch
// data directory, the save files, the shared sheets and the effects.
#pragma once

#include <stdlib.h>

#include "app/AppDelegate.h"
#include "app/SaveFiles.h"
#include "app/Sound.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"

inline void startEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  char tmpl[] = "/tmp/tessalin-bench-XXXXXX";
  engine::FileUtils::instance().setWritablePath(mkdtemp(tmpl));
  resetSavePaths();
  engine::View::setBackendKind(engine::BackendKind::Offscreen);
  engine::Director* d = engine::Director::getInstance();
  if (!d->getView()) d->setView(engine::View::create("bench"));
  d->getView()->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::ExactFit);
  engine::AudioEngine::instance().init(true);
  initGameState();
  for (const char* sheet : kSharedSheets) engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
  preloadAllEffects();
}
