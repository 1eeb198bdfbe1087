/*
 * Carries the frame loop and the life of the scenes. A replacement waits in next_, with a
 * reference held for it, until swapScene at the start of mainLoop makes it the running scene.
 * Drawing first walks the nodes to measure which pixels changed, then has the painter redraw those
 * boxes, and mainLoop shows them. redrawAll_, the nodes' change marks and the shared frame damage
 * carry pending work between frames, and needsFrame reads the same three.
 */
#include "engine/platform/Director.h"

#include <cxxabi.h>

#include <cstdlib>
#include <ctime>
#include <typeinfo>

#include "engine/core/Trace.h"
#include "engine/core/Wake.h"
#include "engine/platform/HttpClient.h"

namespace engine {

namespace {
// The screen's class name: the scene's name if it has one, else the class of its first child
// (every screen is a layer that is the only child of its scene).
std::string sceneName(Scene* s) {
  if (!s->getName().empty()) return s->getName();
  const Node* n = s->getChildren().empty() ? static_cast<const Node*>(s) : s->getChildren().front();
  int status = 0;
  // The demangler returns a malloc'ed buffer, hence std::free below, which also accepts the null
  // of a failed call.
  char* d = abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && d) ? d : typeid(*n).name();
  std::free(d);
  // Keeps what follows the last scope, so game::MenuLayer becomes MenuLayer.
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace

Director* Director::getInstance() {
  static Director* d = new Director();  // lives to process end; nodes reach it from destructors
  return d;
}

Director::Director() {
  // Keys no screen took move the focus; a real touch hides it.
  dispatcher_.setUnhandledKeyHandler([this](KeyCode k) { focus_.onKey(k); });
  dispatcher_.setTouchBeganObserver([this] { focus_.onPointer(); });
}

// Overwrites the mode set by an earlier setManualClock, so that call has to come after this one.
void Director::setView(std::unique_ptr<View> view) {
  view_ = std::move(view);
  // Whatever backend was asked for: a window that fell back to an image has no time of its own.
  manualClock_ = view_ && view_->kind() == BackendKind::Offscreen;
}

double Director::now() const {
  if (!manualClock_) return double(std::time(nullptr));
  if (clockAnchor_ < 0) clockAnchor_ = double(std::time(nullptr));
  return clockAnchor_ + time_;
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(480, 800); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

// Made on first use and entered by hand, because it has no parent scene to enter it. The reference
// taken here is given back in reset().
Node* Director::getOverlay() {
  if (!overlay_) {
    overlay_ = Node::create();
    overlay_->retain();
    overlay_->setAnchorPoint(Vec2(0, 0));
    overlay_->setContentSize(getVisibleSize());
    overlay_->onEnter();
  }
  return overlay_;
}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (running_) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  next_ = scene;
  swapScene();
}

// The last call before the boundary wins: a scene still waiting loses its reference and never
// enters. Asking again for the waiting scene takes no second reference.
void Director::replaceScene(Scene* scene) {
  if (!scene || scene == next_) return;
  scene->retain();
  if (next_) next_->release();
  next_ = scene;
}

void Director::swapScene() {
  if (!next_) return;
  Scene* old = running_;
  running_ = next_;
  // Cleared before the callbacks below, so a replaceScene made from onExit or onEnter waits for
  // the next swap. The reference passes to running_ without a retain or release.
  next_ = nullptr;
  if (old) {
    old->onExit();
    old->cleanup();
    old->release();
  }
  dispatcher_.setRoots(running_, overlay_);
  running_->onEnter();
  redrawAll_ = true;
  trace("scene %s", sceneName(running_).c_str());
}

void Director::mainLoop(float dt) {
  swapScene();
  // Set again each frame because getOverlay may have created the overlay since the last swap.
  dispatcher_.setRoots(running_, overlay_);
  actions_.update(dt);
  scheduler_.update(dt);
  HttpClient::instance().dispatchCompletions();
  focus_.update();
  // A scene replaced during this frame's timers takes over at the next boundary.
  if (drawScene() && view_) view_->present(frame_, lastWhole_ ? nullptr : lastBoxes_, lastWhole_ ? 0 : lastBoxCount_);
  // Drained after drawing, so objects autoreleased during the frame last until it has been shown.
  AutoreleasePool::instance().drain();
  time_ += dt;
  ++frames_;
  if (frameObserver_) frameObserver_();
}

namespace {
bool sameAffine(const Affine& a, const Affine& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}
const Color4B kClear(0, 0, 0, 255);  // also the colour of the bars around the design area
}  // namespace

bool Director::drawScene() {
  lastBoxCount_ = 0;
  lastWhole_ = false;
  if (!view_) return false;
  const int w = view_->pixelWidth(), h = view_->pixelHeight();
  bool everything = redrawAll_;
  if (frame_.width != w || frame_.height != h) {
    frame_ = Image(w, h);
    everything = true;
  }
  const Affine toPixel = view_->designToPixel();
  if (!sameAffine(toPixel, lastDesignToPixel_)) everything = true;
  Damage& damage = frameDamage();
  if (!everything && !Node::anyChanges() && damage.empty()) return false;
  Node::clearChanges();
  redrawAll_ = false;
  lastDesignToPixel_ = toPixel;

  // Measure what changed: old and new pixels of every changed node go to the damage.
  const PixelBox area = view_->designArea();
  Node* roots[2] = {running_, overlay_};
  measurer_.beginClipped(frame_, toPixel, area);
  measurer_.setMeasuring(true, everything);
  for (Node* root : roots)
    if (root) root->visit(measurer_, Affine::identity(), 255, Color3B::white());
  measurer_.setMeasuring(false);
  measurer_.endFrame();
  if (everything) damage.setWhole(PixelBox{0, 0, w, h});
  // Nodes may be marked as changed and still damage no pixels; then there is nothing to paint or
  // show.
  if (damage.empty()) return false;

  // Copied out before the clear, since the painter and then present in mainLoop read the boxes
  // from here.
  lastBoxCount_ = damage.count();
  lastWhole_ = damage.whole();
  std::copy(damage.boxes(), damage.boxes() + damage.count(), lastBoxes_);
  damage.clear();
  painter_.paint(frame_, toPixel, area, kClear, lastBoxes_, lastBoxCount_, roots, 2, true);
  return true;
}

void Director::drawWholeFrame(Image& out) {
  if (!view_) return;
  const int w = view_->pixelWidth(), h = view_->pixelHeight();
  if (out.width != w || out.height != h) out = Image(w, h);
  Node* roots[2] = {running_, overlay_};
  Renderer r;
  r.beginClipped(out, view_->designToPixel(), view_->designArea());
  r.clearBox(PixelBox{0, 0, w, h}, kClear);
  for (Node* root : roots)
    if (root) root->visit(r, Affine::identity(), 255, Color3B::white());
  r.endFrame();
}

void Director::recordWholeFrame(std::vector<DrawRecord>& out) {
  if (!view_) return;
  Renderer r;
  r.beginClipped(frame_, view_->designToPixel(), view_->designArea());
  r.setMeasuring(true, true);
  r.setRecording(&out);
  Node* roots[2] = {running_, overlay_};
  for (Node* root : roots)
    if (root) root->visit(r, Affine::identity(), 255, Color3B::white());
  r.setMeasuring(false);
  r.endFrame();
  // The measuring walk leaves damage that nobody painted; it is dropped, and the full redraw makes
  // up for it.
  frameDamage().clear();
  redrawAll_ = true;
}

// A timer that is due does not count here; a host has to ask secondsUntilDue as well.
bool Director::needsFrame() const {
  if (next_ || redrawAll_ || Node::anyChanges() || !frameDamage().empty()) return true;
  if (actions_.hasRunningActions()) return true;
  return false;
}

double Director::secondsUntilDue() const { return scheduler_.secondsUntilDue(); }

void Director::wake() { wakeMainLoop(); }

// The view, the clock mode and its anchor, and the frame observer outlive a reset. A waiting scene
// was never entered, so it is only released, without onExit or cleanup.
void Director::reset() {
  focus_.reset();
  if (next_) {
    next_->release();
    next_ = nullptr;
  }
  if (running_) {
    running_->onExit();
    running_->cleanup();
    running_->release();
    running_ = nullptr;
  }
  if (overlay_) {
    overlay_->onExit();
    overlay_->cleanup();
    overlay_->release();
    overlay_ = nullptr;
  }
  dispatcher_.setRoots(nullptr, nullptr);
  AutoreleasePool::instance().drain();
  scheduler_.unscheduleAll();
  dispatcher_.removeAllEventListeners();
  animating_ = true;
  ended_ = false;
  redrawAll_ = true;
  frameDamage().clear();
  time_ = 0;
  frames_ = 0;
}

}  // namespace engine
