// Actions change a node over time: move, scale, rotate, fade, delay, sequence, spawn, repeat,
// repeat-forever, call-back, show/hide. Every finite action has reverse().
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// Declared but not defined: this header only passes and stores Node pointers, so code that calls
// into a node has to include the real definition itself.
class Node;

// The contract a runner relies on: startWithTarget() once, step() each frame until isDone(), then
// stop(). The target is kept as a plain pointer with no retain here, so this class does not keep
// the node alive.
class Action : public Ref {
 public:
  // Clears the cancel flag as well as setting the target, so an action that was cancelled earlier
  // can be started again. Overrides have to reach this base version, or target_ stays null.
  virtual void startWithTarget(Node* target) {
    target_ = target;
    cancelled_ = false;
  }
  virtual void stop() { target_ = nullptr; }
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;
  // Null before the first start and again after stop().
  Node* getTarget() const { return target_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  // Set when the action is removed while it runs (a call-back stopped it): composite actions
  // stop stepping their children at once.
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }

 protected:
  Node* target_ = nullptr;
  // Stays -1 until setTag() is called, so untagged actions all share this value.
  int tag_ = -1;
  bool cancelled_ = false;
};

// duration_ stays 0 unless a subclass sets it. There is no update() at this level, so code holding
// a FiniteTimeAction pointer drives instants and intervals alike through step() and isDone().
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  virtual FiniteTimeAction* reverse() const = 0;
  virtual FiniteTimeAction* clone() const = 0;

 protected:
  float duration_ = 0;
};

// Runs over `duration`; update(t) receives progress 0..1.
class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  // Both halves matter for a zero duration: 0 >= 0 is already true before the first step, and
  // firstTick_ keeps the action from counting as done until that flag is cleared.
  bool isDone() const override { return elapsed_ >= duration_ && !firstTick_; }
  virtual void update(float t) = 0;
  float getElapsed() const { return elapsed_; }

 protected:
  // Negative durations, and NaN, fail the test and become 0; for example -2 gives a zero-length
  // action rather than one that starts past its end.
  void initWithDuration(float d) { duration_ = d > 0 ? d : 0; }
  float elapsed_ = 0;
  bool firstTick_ = true;
};

class ActionInstant : public FiniteTimeAction {
 public:
  // The time step is ignored. done_ is set before execute(), so if the effect leads back into
  // step(), it does not run a second time.
  void step(float) override { if (!done_) { done_ = true; execute(); } }
  bool isDone() const override { return done_; }
  // Resetting done_ lets the same instant fire again after a restart; without it, a second run
  // would finish with no effect.
  void startWithTarget(Node* target) override { Action::startWithTarget(target); done_ = false; }
  virtual void execute() = 0;

 protected:
  bool done_ = false;
};

// create() receives neither a node nor a starting point, so from_ cannot be known until
// startWithTarget() supplies the node.
class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, Vec2 to);
  void startWithTarget(Node* t) override;
  void update(float t) override;
  FiniteTimeAction* reverse() const override;  // a MoveTo back to where it started is unknown: MoveTo(to)
  FiniteTimeAction* clone() const override;
 protected:
  Vec2 from_, to_;
};

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  void startWithTarget(Node* t) override;
  void update(float t) override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 protected:
  Vec2 delta_, start_, previous_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
  static ScaleTo* create(float duration, float sx, float sy);
  void startWithTarget(Node* t) override;
  void update(float t) override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 protected:
  float fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
};

class ScaleBy : public ScaleTo {
 public:
  // Declared again because any create() in this class hides the ScaleTo overloads; with only the
  // three-argument form, a uniform ScaleBy::create(d, s) would not compile.
  static ScaleBy* create(float duration, float s) { return create(duration, s, s); }
  static ScaleBy* create(float duration, float sx, float sy);
  // update() is inherited from ScaleTo, which cannot see byX_ and byY_. The factors can therefore
  // take effect only through the from and to fields that ScaleTo owns.
  void startWithTarget(Node* t) override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 private:
  float byX_ = 1, byY_ = 1;
};

class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* t) override;
  void update(float t) override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 private:
  float from_ = 0, to_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* t) override;
  void update(float t) override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 private:
  float by_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  // Opacity is one byte, 0 to 255. An integer outside that range is narrowed at the call, so 256
  // arrives as 0.
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* t) override;
  void update(float t) override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 protected:
  uint8_t from_ = 255, to_ = 255;
};
// Start and update come from FadeTo. The create() here hides the one that takes an opacity, so
// callers give only a duration.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
};
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  // Nothing to change on the node: the wait is just elapsed_ growing to duration_ in
  // ActionInterval.
  void update(float) override {}
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
};

// Runs its actions one after another.
class Sequence : public ActionInterval {
 public:
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  // The argument list needs no terminator, and a trailing nullptr does not compile because A*
  // cannot be deduced from it. Each argument must convert to FiniteTimeAction*, which rules out
  // RepeatForever.
  template <typename... A>
  static Sequence* create(FiniteTimeAction* first, A*... rest) {
    return create(std::vector<FiniteTimeAction*>{first, rest...});
  }
  ~Sequence() override;
  void startWithTarget(Node* t) override;
  void stop() override;
  void update(float t) override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 private:
  // A vector of raw pointers releases nothing by itself; a reference held on a child needs an
  // explicit release().
  std::vector<FiniteTimeAction*> actions_;
  // Durations of 1, 0.5 and 2 seconds give 1, 1.5 and 3.5.
  std::vector<float> ends_;  // cumulative end times
  // -1 is no valid index and means that no child is current yet.
  int current_ = -1;
  float currentStart_ = 0;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  template <typename... A>
  static Spawn* create(FiniteTimeAction* first, A*... rest) {
    return create(std::vector<FiniteTimeAction*>{first, rest...});
  }
  ~Spawn() override;
  void startWithTarget(Node* t) override;
  void stop() override;
  void update(float t) override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 private:
  std::vector<FiniteTimeAction*> actions_;
  // These are times, not flags like ActionInstant::done_. With children of 1 s and 3 s the spawn
  // lasts 3 s, so progress 0.5 means local time 1.5 s, already past the end of the first child.
  std::vector<float> done_;  // local time already given to each
};

class Repeat : public ActionInterval {
 public:
  // Accepts instants as well as intervals. The count is unsigned, so a negative argument turns
  // into a huge one.
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* t) override;
  void stop() override;
  void update(float t) override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 private:
  FiniteTimeAction* inner_ = nullptr;
  unsigned times_ = 1, total_ = 0;
};

// Derives from Action directly because it has no duration. That keeps it out of Sequence, Spawn
// and Repeat, which take only finite actions; since isDone() stays false, it has to be removed or
// stopped from outside.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;
  void startWithTarget(Node* t) override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  RepeatForever* reverse() const;
 private:
  ActionInterval* inner_ = nullptr;
};

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  // An empty function is skipped, as calling it would throw std::bad_function_call. The function
  // gets no target or time, so it must capture what it needs.
  void execute() override { if (fn_) fn_(); }
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
 private:
  std::function<void()> fn_;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  void execute() override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
};
class Hide : public ActionInstant {
 public:
  static Hide* create();
  void execute() override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
};
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  void execute() override;
  FiniteTimeAction* reverse() const override;
  FiniteTimeAction* clone() const override;
};

// Runs every node's actions; the director steps it once per frame before the timers.
class ActionManager {
 public:
  ActionManager() { actions_.reserve(256); }
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  int getNumberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  void update(float dt);
  // Counts entries in actions_ whatever their paused or dead flags say, and leaves out those still
  // waiting in added_.
  size_t size() const { return actions_.size(); }
  // An action that is not paused is under way (it moves something every frame).
  bool hasRunningActions() const;

 private:
  // Copying or erasing an Entry changes no reference count, so retain() and release() have to be
  // paired by hand around these lists.
  struct Entry { Action* action; Node* target; bool paused; bool dead; };
  void sweep();
  std::vector<Entry> actions_;
  std::vector<Entry> added_;
  bool updating_ = false;
};

}  // namespace engine
