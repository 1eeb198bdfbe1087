// The --script text: every line is checked; a script of fingers and keys only is also run on
// the offscreen backend, where each drag must stay within a bounded number of moves.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/input/Event.h"
#include "engine/platform/Director.h"
#include "engine/platform/Driver.h"
#include "engine/scene/Scene.h"

namespace {

long g_moves = 0;

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  using namespace engine;
  View::setBackendKind(BackendKind::Offscreen);
  Director* director = Director::getInstance();
  director->reset();
  if (!director->getView()) director->setView(View::create("fuzz"));
  director->getView()->setDesignResolutionSize(480, 800, ResolutionPolicy::ExactFit);
  Scene* scene = Scene::create();
  Node* node = Node::create();
  scene->addChild(node);
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [](Touch*, Event*) { return true; };
  listener->onTouchMoved = [](Touch*, Event*) { ++g_moves; };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
  director->runWithScene(scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUpOnce();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (engine::checkScriptText(text, "fuzz", &error) != 0) {
    if (error.rfind("fuzz:", 0) != 0) __builtin_trap();  // a refusal names its line
    return 0;
  }
  // Waits take game or real time and shots write files: only fingers and keys are run.
  for (const char* skip : {"wait", "shot", "sleep", "settle", "await"})
    if (text.find(skip) != std::string::npos) return 0;
  engine::Driver driver;
  g_moves = 0;
  if (engine::runScriptText(text, "fuzz", driver, &error) != 0) __builtin_trap();
  driver.up();
  // No frame runs here, and the frame is what releases the touches' autoreleased objects.
  engine::AutoreleasePool::instance().drain();
  // A point is at most a window size off the window: no segment needs more than ~700 moves.
  if (g_moves > 1000 * long(size)) __builtin_trap();
  return 0;
}
