/*
 * Drives everything timed on the main loop: update() runs the functions posted by other threads,
 * then the per-frame callbacks, then the interval timers. A timer is identified by its target plus
 * either a selector or a string key. While updating_ is set, new entries wait in added_ and
 * addedUpdates_ and removed ones are only marked dead, so the vectors being walked never shift
 * under a running callback; the end of update() merges and sweeps them. Only posted_ is guarded by
 * a lock, so the other lists belong to one thread.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Wake.h"

#include <algorithm>

namespace engine {

namespace {
// Float steps of 1/60 s must add up to a 0.1 s interval after six frames, not seven.
constexpr float kEpsilon = 1e-4f;
}

Scheduler::Scheduler() {
  timers_.reserve(256);
  added_.reserve(64);
  updates_.reserve(64);
  addedUpdates_.reserve(16);
}

// A non-null key looks only at callback timers; otherwise the selector decides. Dead entries are
// skipped, so a timer can be unscheduled and scheduled anew in the same frame. The pointer is good
// only until the list next grows or is swept.
Scheduler::Timer* Scheduler::find(Ref* target, SEL_SCHEDULE selector, const std::string* key) {
  for (auto* list : {&timers_, &added_}) {
    for (Timer& t : *list) {
      if (t.dead || t.target != target) continue;
      if (key ? (t.selector == nullptr && t.key == *key) : (t.selector == selector)) return &t;
    }
  }
  return nullptr;
}

const Scheduler::Timer* Scheduler::find(Ref* target, SEL_SCHEDULE selector,
                                        const std::string* key) const {
  return const_cast<Scheduler*>(this)->find(target, selector, key);
}

void Scheduler::addTimer(Timer t) {
  // Growing timers_ during update() could move the timer whose callback is running. A timer added
  // then gets its first time step in the next update().
  if (updating_) added_.push_back(std::move(t));
  else timers_.push_back(std::move(t));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused) {
  if (!target || !selector) return;
  // Scheduling again changes the interval only; the repeat count, delay, pause state and elapsed
  // time stay as they were.
  if (Timer* t = find(target, selector, nullptr)) {
    t->interval = interval;
    return;
  }
  // With a delay above 0, useDelay makes the first call wait for the delay in place of the
  // interval.
  addTimer(Timer{target, selector, nullptr, std::string(), interval, delay, 0.f, repeat, 0u,
                 delay > 0, paused, false});
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, float interval,
                         unsigned repeat, float delay, const std::string& key, bool paused) {
  if (!target || !callback) return;
  // The timer already stored under this key keeps its old callback; the one passed in is dropped
  // and only the interval is taken over.
  if (Timer* t = find(target, nullptr, &key)) {
    t->interval = interval;
    return;
  }
  addTimer(Timer{target, nullptr, std::move(callback), key, interval, delay, 0.f, repeat, 0u,
                 delay > 0, paused, false});
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
  // Only marks the timer, even outside an update; the entry is erased by the next sweep.
  if (Timer* t = find(target, selector, nullptr)) { t->dead = true; anyDead_ = true; }
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
  if (Timer* t = find(target, nullptr, &key)) { t->dead = true; anyDead_ = true; }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
  for (auto* list : {&timers_, &added_})
    for (Timer& t : *list)
      if (t.target == target) { t.dead = true; anyDead_ = true; }
  unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
  for (auto* list : {&timers_, &added_})
    for (Timer& t : *list) t.dead = true;
  for (Update& u : updates_) u.dead = true;
  for (Update& u : addedUpdates_) u.dead = true;
  anyDead_ = true;
  // Outside an update nothing is walking the lists, so they can be cleaned at once. During one,
  // the sweep at the end of update() does it. Posted functions are not affected.
  if (!updating_) sweep();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
  return find(target, selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
  return find(target, nullptr, &key) != nullptr;
}

// Reaches interval timers only; callbacks from scheduleUpdate() have no pause flag and keep
// running. A paused timer gains no elapsed time, so it resumes where it stopped.
void Scheduler::pauseTarget(Ref* target) {
  for (auto* list : {&timers_, &added_})
    for (Timer& t : *list)
      if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
  for (auto* list : {&timers_, &added_})
    for (Timer& t : *list)
      if (t.target == target) t.paused = false;
}

// Each target has at most one live callback. A second call replaces it outside an update and
// leaves it in place during one.
void Scheduler::scheduleUpdate(std::function<void(float)> callback, Ref* target) {
  for (auto* list : {&updates_, &addedUpdates_})
    for (Update& u : *list)
      if (!u.dead && u.target == target) {
        // Never replace a callback that may be running right now.
        if (!updating_) u.callback = std::move(callback);
        return;
      }
  // While updating, the running callback lives in updates_: it must not move.
  (updating_ ? addedUpdates_ : updates_).push_back(Update{target, std::move(callback), false});
}

void Scheduler::unscheduleUpdate(Ref* target) {
  for (auto* list : {&updates_, &addedUpdates_})
    for (Update& u : *list)
      if (u.target == target) { u.dead = true; anyDead_ = true; }
}

// Counts live interval timers, including those waiting in added_, but no per-frame callbacks.
size_t Scheduler::timerCount() const {
  size_t n = 0;
  for (auto* list : {&timers_, &added_})
    for (const Timer& t : *list) n += !t.dead;
  return n;
}

// Must not run while update() walks the lists, since erasing shifts the entries. remove_if keeps
// the order of the survivors, so timers go on firing in the order they were added.
void Scheduler::sweep() {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                timers_.end());
  added_.erase(std::remove_if(added_.begin(), added_.end(), [](const Timer& t) { return t.dead; }),
               added_.end());
  updates_.erase(
      std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
      updates_.end());
  addedUpdates_.erase(std::remove_if(addedUpdates_.begin(), addedUpdates_.end(),
                                     [](const Update& u) { return u.dead; }),
                      addedUpdates_.end());
  anyDead_ = false;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
  if (!fn) return;
  {
    std::lock_guard<std::mutex> lock(postedLock_);
    posted_.push_back(std::move(fn));
  }
  // Woken only after the function is queued and the lock released, so the loop finds the work and
  // does not block on the lock.
  wakeMainLoop();
}

int Scheduler::runFunctionsFromOtherThreads() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(postedLock_);
    ready.swap(posted_);
  }
  // Outside the lock: a function may post again (it runs next time).
  for (auto& fn : ready) fn();
  return int(ready.size());
}

// Tells the loop how long it may sleep: 0 with posted work, 1e9 with no active timer. Per-frame
// callbacks are not considered.
double Scheduler::secondsUntilDue() const {
  {
    std::lock_guard<std::mutex> g(postedLock_);
    if (!posted_.empty()) return 0;
  }
  double soonest = 1e9;
  for (const auto* list : {&timers_, &added_})
    for (const Timer& t : *list) {
      if (t.dead || t.paused) continue;
      float due = t.useDelay ? t.delay : t.interval;
      // Uses the same tolerance as update(), so the loop does not wait past the moment a timer
      // counts as due. An interval of 0.5 with 0.2 elapsed gives 0.2999; overdue timers give 0.
      soonest = std::min(soonest, std::max(0.0, double(due) - double(t.elapsed) - double(kEpsilon)));
    }
  return soonest;
}

void Scheduler::update(float dt) {
  // Runs before updating_ is set, so a timer scheduled by a posted function goes straight into
  // timers_ and already receives this dt.
  runFunctionsFromOtherThreads();
  updating_ = true;
  // Index loops: callbacks may schedule (into added_) or unschedule (mark dead) at any time.
  for (size_t i = 0; i < updates_.size(); ++i) {
    if (!updates_[i].dead) {
      auto& cb = updates_[i].callback;
      cb(dt);
    }
  }
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer* t = &timers_[i];
    if (t->dead || t->paused) continue;
    t->elapsed += dt;
    // A long frame may owe several calls; give them, but never spin without bound.
    for (int guard = 0; guard < 64 && !timers_[i].dead; ++guard) {
      t = &timers_[i];
      float due = t->useDelay ? t->delay : t->interval;
      if (t->elapsed + kEpsilon < due) break;
      float passed = (t->interval <= 0 && !t->useDelay) ? t->elapsed : due;
      // Keeps the remainder so that timers do not drift. With interval 0.1 and a dt of 0.25, the
      // callback runs twice, is told 0.1 each time, and 0.05 carries over. Every-frame timers
      // instead report all the time passed and restart from 0.
      t->elapsed = (t->interval <= 0 && !t->useDelay) ? 0.f : t->elapsed - due;
      t->useDelay = false;
      // fired is read before it is incremented, so repeat counts the calls after the first: 0
      // gives one call, 2 gives three.
      bool last = t->repeat != kRepeatForever && t->fired >= t->repeat;
      ++t->fired;
      // Marked dead before the call, so the callback can schedule the same selector or key again
      // and get a fresh timer.
      if (last) { t->dead = true; anyDead_ = true; }
      Ref* target = t->target;
      if (t->selector) {
        SEL_SCHEDULE sel = t->selector;
        (target->*sel)(passed);
      } else {
        // Unscheduling only marks the timer; it is erased after the loop, so the callback
        // stays alive through its own call.
        t->callback(passed);
      }
      if (t->interval <= 0) break;  // every-frame timers fire once per frame
    }
  }
  updating_ = false;
  // Merged before the sweep, so a timer both added and unscheduled during this update is erased as
  // well.
  for (Timer& t : added_) timers_.push_back(std::move(t));
  added_.clear();
  for (Update& u : addedUpdates_) updates_.push_back(std::move(u));
  addedUpdates_.clear();
  if (anyDead_) sweep();
}

}  // namespace engine
