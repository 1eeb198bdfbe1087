// Which scene comes next: the screens' destinations and the scene the game starts with. The one
// place that knows every screen.
#pragma once

#include "engine/platform/View.h"
#include "engine/scene/Scene.h"

// What the desktop command line asks the launch to open instead of the phone's first scene.
struct LaunchRequest {
  int level = -1;  // --level N: the play screen on level N
  int group = -1;  // --group G: the level map of group G
  bool colourMarks = false;  // --colour-marks: switch the colour marks on (and keep them on)
  // How the design area meets the screen: the phone fills it exactly; a desktop window of any
  // shape keeps the design's proportions, with bars around it.
  engine::ResolutionPolicy policy = engine::ResolutionPolicy::ExactFit;
};
extern LaunchRequest g_launchRequest;

// Fills in the scene of each destination a screen may leave to (screen/Destinations.h).
void installSceneFactories();

// The last launch step: the scene the game starts with (the phone's first scene unless the
// command line asks for a level or a group).
engine::Scene* createFirstScene();
