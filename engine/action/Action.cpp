/*
 * Animates nodes over time and runs the actions that do it. The manager steps its live entries
 * once per update; an interval turns its elapsed time into a fraction t from 0 to 1 and passes it
 * to update(), which sets the node's property from values captured in startWithTarget().
 * Composites own their children by retain() and drive them through update(), apart from
 * RepeatForever, which steps its inner action. An action must therefore be started before it is
 * stepped. Call-backs may remove actions in the middle of a step, so composites test cancelled_
 * and the manager delays its clean-up.
 */
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Hands the reference from new to the autorelease pool. Whoever keeps the action must retain() it,
// as the composites and the manager do.
template <typename T>
T* adopt(T* a) {
  a->autorelease();
  return a;
}
}  // namespace

// ---- interval ----

void ActionInterval::startWithTarget(Node* target) {
  // Overrides call this before capturing their own start values. It also rewinds the clock, so the
  // same action can be run again, as the repeats do.
  Action::startWithTarget(target);
  elapsed_ = 0;
  firstTick_ = true;
}

void ActionInterval::step(float dt) {
  // The first step only shows the starting state and ignores its dt, so a long frame before the
  // start doesn't eat into the animation. With duration 0.2 and steps of 0.1, t goes 0, 0.5, 1.
  if (firstTick_) {
    firstTick_ = false;
    elapsed_ = 0;
  } else {
    elapsed_ += dt;
  }
  // A duration of zero gives t = 1 at once, which also avoids dividing by zero.
  float t = duration_ > 0 ? std::min(1.f, std::max(0.f, elapsed_ / duration_)) : 1.f;
  update(t);
}

// ---- move ----

MoveTo* MoveTo::create(float d, Vec2 to) {
  auto* a = new MoveTo();
  a->initWithDuration(d);
  a->to_ = to;
  return adopt(a);
}
void MoveTo::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); from_ = t->getPosition(); }
void MoveTo::update(float t) {
  if (target_) target_->setPosition(from_ + (to_ - from_) * t);
}
FiniteTimeAction* MoveTo::reverse() const { return MoveTo::create(duration_, to_); }
FiniteTimeAction* MoveTo::clone() const { return MoveTo::create(duration_, to_); }

MoveBy* MoveBy::create(float d, Vec2 delta) {
  auto* a = new MoveBy();
  a->initWithDuration(d);
  a->delta_ = delta;
  return adopt(a);
}
void MoveBy::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  start_ = previous_ = t->getPosition();
}
void MoveBy::update(float t) {
  if (!target_) return;
  // Relative, so that another action moving the node at the same time adds up.
  Vec2 cur = target_->getPosition();
  // Any shift since the last update came from elsewhere and moves the start with it. With start 0
  // and delta 10, t = 0.5 puts the node at 5; if another action moves it to 8, start becomes 3 and
  // the move ends at 13.
  start_ = start_ + (cur - previous_);
  Vec2 next = start_ + delta_ * t;
  target_->setPosition(next);
  previous_ = next;
}
FiniteTimeAction* MoveBy::reverse() const { return MoveBy::create(duration_, Vec2(-delta_.x, -delta_.y)); }
FiniteTimeAction* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }

// ---- scale ----

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
  auto* a = new ScaleTo();
  a->initWithDuration(d);
  a->toX_ = sx;
  a->toY_ = sy;
  return adopt(a);
}
void ScaleTo::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  fromX_ = t->getScaleX();
  fromY_ = t->getScaleY();
}
void ScaleTo::update(float t) {
  if (target_) target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}
FiniteTimeAction* ScaleTo::reverse() const { return ScaleTo::create(duration_, toX_, toY_); }
FiniteTimeAction* ScaleTo::clone() const { return ScaleTo::create(duration_, toX_, toY_); }

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
  auto* a = new ScaleBy();
  a->initWithDuration(d);
  a->byX_ = sx;
  a->byY_ = sy;
  return adopt(a);
}
void ScaleBy::startWithTarget(Node* t) {
  // The base captures the current scale first, as the goal is derived from it: scale 2 with factor
  // 1.5 gives goal 3.
  ScaleTo::startWithTarget(t);
  toX_ = fromX_ * byX_;
  toY_ = fromY_ * byY_;
}
FiniteTimeAction* ScaleBy::reverse() const {
  // The inverse factor undoes the scaling, so 2 becomes 0.5. A factor of 0 has no inverse and
  // stays 0.
  return ScaleBy::create(duration_, byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
}
FiniteTimeAction* ScaleBy::clone() const { return ScaleBy::create(duration_, byX_, byY_); }

// ---- rotate ----

RotateTo* RotateTo::create(float d, float deg) {
  auto* a = new RotateTo();
  a->initWithDuration(d);
  a->to_ = deg;
  return adopt(a);
}
void RotateTo::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  from_ = std::fmod(t->getRotation(), 360.f);
  // From 350 to 10 the difference is -340, which the lines below turn into +20. The node then ends
  // at 370, the same direction as 10, without spinning back through almost a full turn.
  delta_ = std::fmod(to_ - from_, 360.f);
  // The short way round.
  if (delta_ > 180) delta_ -= 360;
  if (delta_ < -180) delta_ += 360;
}
void RotateTo::update(float t) {
  if (target_) target_->setRotation(from_ + delta_ * t);
}
FiniteTimeAction* RotateTo::reverse() const { return RotateTo::create(duration_, to_); }
FiniteTimeAction* RotateTo::clone() const { return RotateTo::create(duration_, to_); }

RotateBy* RotateBy::create(float d, float deg) {
  auto* a = new RotateBy();
  a->initWithDuration(d);
  a->by_ = deg;
  return adopt(a);
}
void RotateBy::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  // Unlike RotateTo, the angle isn't reduced to one turn, so a by_ of 720 makes two full turns.
  start_ = t->getRotation();
}
void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + by_ * t);
}
FiniteTimeAction* RotateBy::reverse() const { return RotateBy::create(duration_, -by_); }
FiniteTimeAction* RotateBy::clone() const { return RotateBy::create(duration_, by_); }

// ---- fade ----

FadeTo* FadeTo::create(float d, uint8_t o) {
  auto* a = new FadeTo();
  a->initWithDuration(d);
  a->to_ = o;
  return adopt(a);
}
void FadeTo::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  from_ = t->getOpacity();
}
void FadeTo::update(float t) {
  // Adding 0.5 before the cast rounds to the nearest step instead of truncating: halfway from 0 to
  // 255 gives 128.
  if (target_) target_->setOpacity(uint8_t(from_ + (float(to_) - from_) * t + 0.5f));
}
FiniteTimeAction* FadeTo::reverse() const { return FadeTo::create(duration_, from_); }
FiniteTimeAction* FadeTo::clone() const { return FadeTo::create(duration_, to_); }

FadeIn* FadeIn::create(float d) {
  auto* a = new FadeIn();
  a->initWithDuration(d);
  a->to_ = 255;
  return adopt(a);
}
FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(duration_); }
FiniteTimeAction* FadeIn::clone() const { return FadeIn::create(duration_); }
FadeOut* FadeOut::create(float d) {
  auto* a = new FadeOut();
  a->initWithDuration(d);
  a->to_ = 0;
  return adopt(a);
}
FiniteTimeAction* FadeOut::reverse() const { return FadeIn::create(duration_); }
FiniteTimeAction* FadeOut::clone() const { return FadeOut::create(duration_); }

// ---- delay ----

DelayTime* DelayTime::create(float d) {
  auto* a = new DelayTime();
  a->initWithDuration(d);
  return adopt(a);
}
FiniteTimeAction* DelayTime::reverse() const { return DelayTime::create(duration_); }
FiniteTimeAction* DelayTime::clone() const { return DelayTime::create(duration_); }

// ---- sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Sequence();
  float total = 0;
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->actions_.push_back(a);
    total += a->getDuration();
    // ends_ holds each child's end time from the start of the sequence and keeps the same index as
    // actions_, because null entries are skipped in both. Durations 1 and 2 give ends 1 and 3.
    s->ends_.push_back(total);
  }
  s->initWithDuration(total);
  return adopt(s);
}
Sequence::~Sequence() {
  for (auto* a : actions_) a->release();
}
void Sequence::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  // -1 means no child has started. The first one starts in update(), and later ones only when
  // their predecessor has ended, so each captures its start values from the state the previous one
  // left.
  current_ = -1;
  currentStart_ = 0;
}
void Sequence::stop() {
  // Only the current child can still be running: earlier ones were stopped as they ended, and
  // after the last one current_ equals the size, which this test excludes.
  if (current_ >= 0 && current_ < int(actions_.size())) actions_[current_]->stop();
  ActionInterval::stop();
}
// One call may pass several children when the frame is long. With durations 1 and 2, t = 0.5 gives
// now = 1.5: the first child is driven to its end and stopped, then the second starts at 1 and
// gets 0.5 / 2 = 0.25.
void Sequence::update(float t) {
  float now = t * duration_;
  if (t >= 1) now = duration_;
  // Finish every action whose end has passed, in order, then advance the current one.
  while (true) {
    if (current_ < 0) {
      if (actions_.empty()) return;
      current_ = 0;
      currentStart_ = 0;
      actions_[0]->startWithTarget(target_);
    }
    FiniteTimeAction* a = actions_[current_];
    float end = ends_[current_];
    float local = now - currentStart_;
    if (now >= end) {
      // Drive it to its end: instants fire, intervals reach t = 1.
      if (auto* iv = dynamic_cast<ActionInterval*>(a)) {
        // Children are driven by update() rather than step(), so their own elapsed_ stays at 0 and
        // the sequence alone keeps the time.
        if (!iv->isDone() || iv->getElapsed() < iv->getDuration()) iv->update(1.f);
      } else {
        a->step(0);
      }
      // The child's call-back may have cancelled the whole sequence; going on would start the next
      // child after its removal.
      if (cancelled_) return;
      a->stop();
      if (current_ + 1 >= int(actions_.size())) {
        current_ = int(actions_.size());
        return;
      }
      // The next child starts at the planned end, not at now, so the time overshot counts towards
      // it.
      currentStart_ = end;
      ++current_;
      actions_[current_]->startWithTarget(target_);
      continue;
    }
    if (auto* iv = dynamic_cast<ActionInterval*>(a)) {
      iv->update(a->getDuration() > 0 ? local / a->getDuration() : 1.f);
    } else {
      a->step(0);
    }
    return;
  }
}
FiniteTimeAction* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> r;
  // Both the order and the children are reversed, so the last movement is undone first.
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) r.push_back((*it)->reverse());
  return Sequence::create(r);
}
FiniteTimeAction* Sequence::clone() const {
  std::vector<FiniteTimeAction*> r;
  for (auto* a : actions_) r.push_back(a->clone());
  return Sequence::create(r);
}

// ---- spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Spawn();
  float longest = 0;
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->actions_.push_back(a);
    // The spawn lasts as long as its longest child; shorter ones finish early and are then left
    // alone.
    longest = std::max(longest, a->getDuration());
  }
  s->done_.assign(s->actions_.size(), 0.f);
  s->initWithDuration(longest);
  return adopt(s);
}
Spawn::~Spawn() {
  for (auto* a : actions_) a->release();
}
void Spawn::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  for (size_t i = 0; i < actions_.size(); ++i) {
    actions_[i]->startWithTarget(t);
    done_[i] = 0;
  }
}
void Spawn::stop() {
  for (auto* a : actions_) a->stop();
  ActionInterval::stop();
}
// Children share one clock but have their own fractions. With durations 1 and 4, t = 0.5 gives now
// = 2: the first reaches 1 and is marked done, the second gets 0.5.
void Spawn::update(float t) {
  float now = t >= 1 ? duration_ : t * duration_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    FiniteTimeAction* a = actions_[i];
    // A negative mark keeps a finished child from being driven again, so an instant fires once per
    // run and an ended interval stops writing to the node.
    if (done_[i] < 0) continue;  // finished
    if (auto* iv = dynamic_cast<ActionInterval*>(a)) {
      float d = iv->getDuration();
      float local = d > 0 ? std::min(1.f, now / d) : 1.f;
      iv->update(local);
      if (local >= 1) done_[i] = -1;
    } else {
      a->step(0);
      done_[i] = -1;
    }
    if (cancelled_) return;
  }
}
FiniteTimeAction* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> r;
  for (auto* a : actions_) r.push_back(a->reverse());
  return Spawn::create(r);
}
FiniteTimeAction* Spawn::clone() const {
  std::vector<FiniteTimeAction*> r;
  for (auto* a : actions_) r.push_back(a->clone());
  return Spawn::create(r);
}

// ---- repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  auto* r = new Repeat();
  r->inner_ = action;
  // The action is used at once, so it must not be null.
  action->retain();
  r->times_ = times;
  r->initWithDuration(action->getDuration() * times);
  return adopt(r);
}
Repeat::~Repeat() {
  if (inner_) inner_->release();
}
void Repeat::startWithTarget(Node* t) {
  ActionInterval::startWithTarget(t);
  total_ = 0;
  inner_->startWithTarget(t);
}
void Repeat::stop() {
  inner_->stop();
  ActionInterval::stop();
}
// total_ counts finished rounds. With an inner duration of 2 and three times, t = 0.75 gives now =
// 4.5: two rounds are completed, and the third gets (4.5 - 4) / 2 = 0.25.
void Repeat::update(float t) {
  float d = inner_->getDuration();
  float now = t * duration_;
  auto drive = [&](float local) {
    if (auto* iv = dynamic_cast<ActionInterval*>(inner_)) iv->update(local);
    else inner_->step(0);
  };
  // A round without duration is over as soon as it is driven, so all the rounds run in this single
  // call, and the division below is left out.
  while (total_ < times_ && (d <= 0 || now >= (total_ + 1) * d)) {
    drive(1.f);
    if (cancelled_) return;
    inner_->stop();
    ++total_;
    // Restarting captures fresh start values, so relative actions build on the round before.
    if (total_ < times_) inner_->startWithTarget(target_);
    if (d <= 0 && total_ >= times_) return;
  }
  if (total_ < times_ && d > 0) drive((now - total_ * d) / d);
}
FiniteTimeAction* Repeat::reverse() const { return Repeat::create(inner_->reverse(), times_); }
FiniteTimeAction* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }

RepeatForever* RepeatForever::create(ActionInterval* action) {
  auto* r = new RepeatForever();
  r->inner_ = action;
  action->retain();
  return adopt(r);
}
RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}
void RepeatForever::startWithTarget(Node* t) {
  Action::startWithTarget(t);
  inner_->startWithTarget(t);
}
void RepeatForever::step(float dt) {
  inner_->step(dt);
  // The inner step may have run a call-back that removed this action, so it must not start another
  // round.
  if (cancelled_) return;
  if (inner_->isDone()) {
    // Carry the overshoot into the next round so long runs keep their rhythm.
    float over = inner_->getElapsed() - inner_->getDuration();
    inner_->startWithTarget(target_);
    // The first step after a start ignores its dt. This empty one uses it up, so that the
    // overshoot in the next line counts: a round of 1 that reached 1.05 passes on 0.05.
    inner_->step(0);
    if (over > 0) inner_->step(over);
  }
}
RepeatForever* RepeatForever::reverse() const {
  // The cast relies on the reverse of an interval being an interval too, which holds for the ones
  // defined here.
  return RepeatForever::create(static_cast<ActionInterval*>(inner_->reverse()));
}

// ---- instants ----

CallFunc* CallFunc::create(std::function<void()> fn) {
  auto* a = new CallFunc();
  a->fn_ = std::move(fn);
  return adopt(a);
}
FiniteTimeAction* CallFunc::reverse() const { return CallFunc::create(fn_); }
FiniteTimeAction* CallFunc::clone() const { return CallFunc::create(fn_); }

Show* Show::create() { return adopt(new Show()); }
void Show::execute() { if (target_) target_->setVisible(true); }
FiniteTimeAction* Show::reverse() const { return Hide::create(); }
FiniteTimeAction* Show::clone() const { return Show::create(); }
Hide* Hide::create() { return adopt(new Hide()); }
void Hide::execute() { if (target_) target_->setVisible(false); }
FiniteTimeAction* Hide::reverse() const { return Show::create(); }
FiniteTimeAction* Hide::clone() const { return Hide::create(); }
RemoveSelf* RemoveSelf::create() { return adopt(new RemoveSelf()); }
void RemoveSelf::execute() { if (target_) target_->removeFromParent(true); }
// Removal has no opposite, so the reverse removes the node as well.
FiniteTimeAction* RemoveSelf::reverse() const { return RemoveSelf::create(); }
FiniteTimeAction* RemoveSelf::clone() const { return RemoveSelf::create(); }

// ---- manager ----

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  action->retain();
  action->startWithTarget(target);
  Entry e{action, target, paused, false};
  // update() holds a reference into actions_ while stepping, and growing the vector could
  // invalidate it. Actions added by a call-back wait in added_ and get their first step in the
  // next update.
  if (updating_) added_.push_back(e);
  else actions_.push_back(e);
}

void ActionManager::removeAction(Action* action) {
  for (auto* list : {&actions_, &added_})
    for (Entry& e : *list)
      if (e.action == action && !e.dead) { e.dead = true; e.action->cancel(); }
  if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  bool any = false;
  for (auto* list : {&actions_, &added_})
    for (Entry& e : *list)
      if (e.target == target && !e.dead) { e.dead = true; e.action->cancel(); any = true; }
  if (any && !updating_) sweep();
}

// Removes only the first live match, looking at the waiting actions last; others with the same tag
// go on.
void ActionManager::removeActionByTag(int tag, Node* target) {
  for (auto* list : {&actions_, &added_})
    for (Entry& e : *list)
      if (e.target == target && !e.dead && e.action->getTag() == tag) {
        e.dead = true;
        e.action->cancel();
        if (!updating_) sweep();
        return;
      }
}

// The pointer returned carries no extra reference, so retain it to keep it beyond the action's
// removal.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (auto* list : {&actions_, &added_})
    for (const Entry& e : *list)
      if (e.target == target && !e.dead && e.action->getTag() == tag) return e.action;
  return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  int n = 0;
  for (auto* list : {&actions_, &added_})
    for (const Entry& e : *list) n += (e.target == target && !e.dead);
  return n;
}

// Affects only the entries present now; an action added later follows its own paused argument.
void ActionManager::pauseTarget(Node* target) {
  for (auto* list : {&actions_, &added_})
    for (Entry& e : *list)
      if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  for (auto* list : {&actions_, &added_})
    for (Entry& e : *list)
      if (e.target == target) e.paused = false;
}

// Moves the live entries forward in their order and cuts off the rest: dead A, B, dead C, D
// becomes B, D. Must not run while update() walks the list.
void ActionManager::sweep() {
  auto dropDead = [](std::vector<Entry>& v) {
    size_t w = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].dead) {
        // stop() must come before release(), which may destroy the action.
        v[i].action->stop();
        v[i].action->release();
      } else {
        v[w++] = v[i];
      }
    }
    v.resize(w);
  };
  dropDead(actions_);
  dropDead(added_);
}

bool ActionManager::hasRunningActions() const {
  for (const auto* list : {&actions_, &added_})
    for (const Entry& e : *list)
      if (!e.dead && !e.paused) return true;
  return false;
}

void ActionManager::update(float dt) {
  updating_ = true;
  for (size_t i = 0; i < actions_.size(); ++i) {
    Entry& e = actions_[i];
    if (e.dead || e.paused) continue;
    e.action->step(dt);
    // step() may have run call-backs that removed this very action.
    if (!actions_[i].dead && actions_[i].action->isDone()) actions_[i].dead = true;
  }
  updating_ = false;
  // Waiting entries are merged before the sweep, so any that were removed while waiting are
  // dropped here too, together with the actions that finished in this pass.
  for (Entry& e : added_) actions_.push_back(e);
  added_.clear();
  sweep();
}

}  // namespace engine
