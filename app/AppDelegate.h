// The application object: launch sequence, background/foreground and teardown.
#pragma once

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
 public:
  AppDelegate();
  ~AppDelegate() override;

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

// What the engine is told about this game before anything else: the name of its data folder,
// the HTTP user agent and the font rules. The application object applies them when it is made.
void applyEngineSettings();

// The five sheets every screen may draw from, loaded at launch for the whole process.
extern const char* const kSharedSheets[5];

// Launch steps 4 to 8 (defaults, save files, today's date, attendance), apart from the engine;
// tests call it directly.
void initGameState();
