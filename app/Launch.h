// What the desktop command line asks the launch to open instead of the phone's first scene.
#pragma once

#include "engine/scene/Scene.h"

struct LaunchRequest {
  int level = -1;  // --level N: the play screen on level N
  int group = -1;  // --group G: the level map of group G
};
extern LaunchRequest g_launchRequest;

// The last launch step: the scene the game starts with (the phone's first scene unless the
// command line asks for a level or a group).
engine::Scene* createFirstScene();
