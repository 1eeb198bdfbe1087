// Timers for nodes and plain reference-counted objects. Timers fire in the order they were
// scheduled; a timer may unschedule itself (or others) inside its own call. The scheduler does not
// retain targets: a node unschedules everything in cleanup(), other targets in their destructor.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

using SEL_SCHEDULE = void (Ref::*)(float);
constexpr unsigned kRepeatForever = ~0u;

// Member-function timer selector: schedule_selector(BoardLayer::cb_boardTimer).
template <typename T>
SEL_SCHEDULE schedule_selector(void (T::*fn)(float)) {
  return static_cast<SEL_SCHEDULE>(fn);
}

class Scheduler {
 public:
  Scheduler();

  // First call after `delay` (or after `interval` when delay is 0); then every `interval` seconds
  // (every frame when 0); `repeat` extra calls after the first (kRepeatForever for no end).
  // Scheduling an existing (target, selector) again only updates its interval.
  void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat = kRepeatForever,
                float delay = 0, bool paused = false);
  void schedule(std::function<void(float)> callback, Ref* target, float interval, unsigned repeat,
                float delay, const std::string& key, bool paused = false);
  void unschedule(SEL_SCHEDULE selector, Ref* target);
  void unschedule(const std::string& key, Ref* target);
  void unscheduleAllForTarget(Ref* target);
  void unscheduleAll();
  bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;
  bool isScheduled(const std::string& key, Ref* target) const;
  void pauseTarget(Ref* target);
  void resumeTarget(Ref* target);

  // Per-frame callbacks run before timers (the action manager uses one).
  void scheduleUpdate(std::function<void(float)> callback, Ref* target);
  void unscheduleUpdate(Ref* target);

  void update(float dt);
  size_t timerCount() const;
  // Seconds until the next timer that is not paused is due (0: now or every frame; a large
  // number when there is none). Work posted from other threads is due now.
  double secondsUntilDue() const;

  // Hands work from another thread (a host callback) to the main thread: `fn` runs at the start
  // of the next update, in the order posted. Safe from any thread; kept across unscheduleAll().
  void performFunctionInMainThread(std::function<void()> fn);
  // Runs the posted functions now (main thread; update() does it too). Returns how many ran.
  int runFunctionsFromOtherThreads();
  // Work running on another thread that will post its result here: counted from when it is
  // handed out until its result has run, so a script's settle waits for it too.
  void beginBackgroundWork() { ++backgroundWork_; }
  void endBackgroundWork() { --backgroundWork_; }
  int backgroundWork() const { return backgroundWork_.load(); }

 private:
  struct Timer {
    Ref* target;
    SEL_SCHEDULE selector;
    std::function<void(float)> callback;
    std::string key;
    float interval, delay, elapsed;
    unsigned repeat, fired;
    bool useDelay, paused, dead;
  };
  struct Update {
    Ref* target;
    std::function<void(float)> callback;
    bool dead;
  };
  Timer* find(Ref* target, SEL_SCHEDULE selector, const std::string* key);
  const Timer* find(Ref* target, SEL_SCHEDULE selector, const std::string* key) const;
  void addTimer(Timer t);
  void sweep();

  std::vector<Timer> timers_;
  std::vector<Timer> added_;  // scheduled during update, appended afterwards
  std::vector<Update> updates_;
  std::vector<Update> addedUpdates_;  // scheduled during update, appended afterwards
  bool updating_ = false;
  bool anyDead_ = false;
  mutable std::mutex postedLock_;
  std::vector<std::function<void()>> posted_;
  std::atomic<int> backgroundWork_{0};
};

}  // namespace engine
