// The director emptied and on the offscreen backend, its view (made once per process) at the
// game's design size: where engine, widget and screen tests and the benchmarks start from.
#pragma once

#include "engine/platform/Director.h"

inline engine::Director* resetOffscreenDirector(const char* viewTitle = "test") {
  engine::View::setBackendKind(engine::BackendKind::Offscreen);
  engine::Director* d = engine::Director::getInstance();
  d->reset();
  if (!d->getView()) d->setView(engine::View::create(viewTitle));
  d->getView()->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::ExactFit);
  d->getView()->setPixelSize(0, 0);
  d->setFrameObserver(nullptr);
  return d;
}
