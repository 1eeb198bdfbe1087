// The director runs the frame loop: at each frame boundary it swaps in a replaced scene, steps the
// actions and timers, delivers HTTP completions, draws the running scene and the overlay, shows
// the frame and drains the autorelease pool.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/action/Action.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Event.h"
#include "engine/platform/FramePainter.h"
#include "engine/platform/View.h"
#include "engine/render/Damage.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/KeyboardFocus.h"

namespace engine {

class Director {
 public:
  static Director* getInstance();

  View* getView() const { return view_.get(); }
  void setView(std::unique_ptr<View> view);

  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }

  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Size getWinSize() const { return getVisibleSize(); }

  // The first scene runs at once; a replaced scene takes over at the next frame boundary.
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return running_; }
  bool hasPendingScene() const { return next_ != nullptr; }

  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Ends the application after the current frame.
  void end() { ended_ = true; }
  bool isEnded() const { return ended_; }

  Scheduler* getScheduler() { return &scheduler_; }
  ActionManager* getActionManager() { return &actions_; }
  EventDispatcher* getEventDispatcher() { return &dispatcher_; }
  // The focus that Tab and the arrow keys move over the buttons in view.
  KeyboardFocus* getKeyboardFocus() { return &focus_; }
  // Drawn above the running scene, survives scene changes (toasts).
  Node* getOverlay();

  // One frame of `dt` seconds (the loop calls it; tests and scripts too).
  void mainLoop(float dt);
  // Brings the frame buffer up to the current state without advancing time: only what changed
  // since the last frame is drawn again (everything after a resize, on the first frame and
  // when the scene changes). Returns false when nothing had changed and nothing was drawn.
  bool drawScene();
  // Draws the whole current state into `out` from scratch (the frame buffer as a full redraw
  // would leave it), touching none of the frame's own state.
  void drawWholeFrame(Image& out);
  const Image& frameBuffer() const { return frame_; }
  // What the last frame drew: the pixel boxes (none when it drew nothing) and whether they
  // were the whole frame.
  int lastFrameBoxCount() const { return lastBoxCount_; }
  const PixelBox* lastFrameBoxes() const { return lastBoxes_; }
  bool lastFrameWasWhole() const { return lastWhole_; }
  // The next frame draws everything.
  void redrawAll() { redrawAll_ = true; }
  // Lists every draw of the whole current frame, in order (benchmarks composite the same
  // list elsewhere); the next frame then draws everything.
  void recordWholeFrame(std::vector<DrawRecord>& out);
  // Called at the end of every frame of mainLoop, once it is shown (null: none).
  void setFrameObserver(std::function<void()> fn) { frameObserver_ = std::move(fn); }

  // For a host that draws on demand: whether a frame is wanted now (something changed, an
  // action is running, a scene is waiting), and else how long until a timer is due (seconds;
  // a large number when none is).
  bool needsFrame() const;
  double secondsUntilDue() const;
  // From any thread: work for the main thread has arrived (an HTTP completion, a host
  // message); a window's loop that sleeps wakes up.
  void wake();
  // Threads that draw a large frame; 0 (the default) lets the machine decide, 1 is one thread;
  // frames with fewer damaged pixels than `fromPixels` are drawn by one.
  void setRenderThreads(int n, long long fromPixels = FramePainter::kParallelPixels) {
    painter_.setThreads(n, fromPixels);
  }
  unsigned long frameCount() const { return frames_; }
  double elapsedTime() const { return time_; }

  // The manual clock: time passes only as frames are run by a test, a script or the driver.
  // The offscreen view always runs on it; a window does while a script drives it.
  bool isManualClock() const { return manualClock_; }
  void setManualClock(bool manual) { manualClock_ = manual; }
  // Seconds since the epoch. On the manual clock this is the wall clock when it was first asked
  // plus the time the frames have advanced since, so a script that waits five minutes sees five
  // minutes pass.
  double now() const;

  // Releases scenes, overlay, timers and listeners (process end, or between tests).
  void reset();

 private:
  Director();
  void swapScene();

  std::unique_ptr<View> view_;
  Scheduler scheduler_;
  ActionManager actions_;
  EventDispatcher dispatcher_;
  KeyboardFocus focus_;
  Renderer measurer_;
  FramePainter painter_;
  Image frame_;
  Affine lastDesignToPixel_;
  PixelBox lastBoxes_[Damage::kMaxBoxes];
  int lastBoxCount_ = 0;
  bool lastWhole_ = false;
  bool redrawAll_ = true;
  std::function<void()> frameObserver_;
  Scene* running_ = nullptr;
  Scene* next_ = nullptr;
  Node* overlay_ = nullptr;
  double interval_ = 1.0 / 60;
  double time_ = 0;
  unsigned long frames_ = 0;
  bool displayStats_ = false;
  bool animating_ = true;
  bool ended_ = false;
  bool manualClock_ = false;
  mutable double clockAnchor_ = -1;  // the wall clock at the first manual reading
};

}  // namespace engine
