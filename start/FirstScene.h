// The last launch step and its counterpart at process end.
#pragma once

#include "engine/scene/Scene.h"

// Runs the consent check and returns the first scene: the terms agreement on Korean devices
// that have not agreed, else the consent screen when the check asks for it, else the logo.
engine::Scene* createLaunchScene();

// Releases the managers that live for the whole process.
void releaseManagers();
