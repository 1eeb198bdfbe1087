/*
 * Moves one inner container, whose position is the whole scroll state, from three sources: a
 * finger's drag, a timed glide and the coasting after a release. Touches arrive through the view's
 * own handlers or, when they start on a child, through interceptTouchEvent, and both end in the
 * same press, move and release steps. The release picks what follows, and update then advances it
 * frame by frame unless a finger is dragging. Drags, jumps, glides and coasting set the position
 * through placeContainer, which derives the scroll events from the change, while a resize sets it
 * directly and fires none.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Director.h"

namespace engine::ui {

namespace {
constexpr float kVelocityWindow = 0.1f;   // seconds of drag that set the release speed
// Applied as a power of the frame time, so the speed lost does not depend on the frame rate: after
// half a second 1000 units per second has become 1000 * 0.05^0.5, about 224.
constexpr float kInertiaDecay = 0.05f;    // fraction of the speed left after one second
constexpr float kOvershootDecay = 1e-6f;  // the same past an edge, where it dies fast
constexpr float kStopSpeed = 10.f;        // units per second below which motion ends
// Kept above kStopSpeed, so a coast that does start is not ended by its first short step.
constexpr float kStartSpeed = 20.f;       // slower releases do not coast
constexpr float kSpringTime = 0.3f;       // seconds to spring back to an edge
constexpr float kResistance = 0.5f;       // past an edge the container follows at this rate

double now() { return Director::getInstance()->elapsedTime(); }
}  // namespace

ScrollView* ScrollView::create() {
  auto* s = new ScrollView();
  if (!s->init()) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

bool ScrollView::init() {
  if (!Layout::init()) return false;
  setClippingEnabled(true);
  setTouchEnabled(true);
  // The container has to exist before any child is added or any bound is computed, since those
  // methods use inner_ without a check.
  inner_ = Layout::create();
  inner_->retain();  // ours even if someone detaches it through Node's interface
  // The qualified call matters: this class's own addChild forwards to inner_ and would try to put
  // the container inside itself.
  Layout::addChild(inner_, 0, -1);
  return true;
}

ScrollView::~ScrollView() {
  if (inner_) inner_->release();
}

void ScrollView::onEnter() {
  // update drives glides and coasting, so these advance only between onEnter and onExit.
  Layout::onEnter();
  scheduleUpdate();
}

void ScrollView::onExit() {
  unscheduleUpdate();
  Layout::onExit();
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int z) { inner_->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }

void ScrollView::removeChild(Node* child, bool cleanup) {
  // Callers add children through the scroll view, but their parent is the container, so removal
  // has to look there first. Other nodes, the container included, go to Layout's version.
  if (child && child->getParent() == inner_) inner_->removeChild(child, cleanup);
  else Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) { inner_->removeAllChildren(cleanup); }

void ScrollView::setContentSize(Size s) {
  Layout::setContentSize(s);
  // May be called before init has created the container. Afterwards the old inner size is applied
  // again so that it grows to at least the new view, which also returns the view to the top left.
  if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(Size s) {
  Size view = getContentSize();
  inner_->setContentSize(Size(std::max(s.width, view.width), std::max(s.height, view.height)));
  // A glide still running would carry on towards a target computed for the old size.
  stopAutoScroll();
  // Show the top left: left edges together, top edges together.
  inner_->setPosition(Vec2(0, view.height - inner_->getContentSize().height));
}

Size ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::setInnerContainerPosition(Vec2 p) { placeContainer(clampToBounds(p)); }

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

Vec2 ScrollView::getMinContainerPosition() const {
  Size view = getContentSize(), in = inner_->getContentSize();
  // With a view 100 high and an inner container 300 high the lowest y is -200, which shows the
  // top, and y = 0 shows the bottom. The cap at 0 keeps the minimum from exceeding the maximum, as
  // std::clamp requires.
  return Vec2(std::min(0.f, view.width - in.width), std::min(0.f, view.height - in.height));
}

Vec2 ScrollView::getMaxContainerPosition() const { return Vec2(0, 0); }

// Factors that cancel movement on axes the direction does not allow; None cancels both, so a drag
// leaves the container where it is.
Vec2 ScrollView::axisMask() const {
  switch (direction_) {
    case Direction::Vertical: return Vec2(0, 1);
    case Direction::Horizontal: return Vec2(1, 0);
    case Direction::Both: return Vec2(1, 1);
    case Direction::None: break;
  }
  return Vec2(0, 0);
}

Vec2 ScrollView::clampToBounds(Vec2 p) const {
  Vec2 lo = getMinContainerPosition(), hi = getMaxContainerPosition();
  return Vec2(std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y));
}

// Scales only the part beyond the limit. With lo = -200 and k = 0.5, -240 becomes -220; with k =
// 2, -220 becomes -240 again, which is how unresisted reverses resisted.
static float resistAxis(float v, float lo, float hi, float k) {
  if (v < lo) return lo + (v - lo) * k;
  if (v > hi) return hi + (v - hi) * k;
  return v;
}

Vec2 ScrollView::resisted(Vec2 raw) const {
  Vec2 lo = getMinContainerPosition(), hi = getMaxContainerPosition();
  return Vec2(resistAxis(raw.x, lo.x, hi.x, kResistance), resistAxis(raw.y, lo.y, hi.y, kResistance));
}

Vec2 ScrollView::unresisted(Vec2 shown) const {
  Vec2 lo = getMinContainerPosition(), hi = getMaxContainerPosition();
  return Vec2(resistAxis(shown.x, lo.x, hi.x, 1 / kResistance),
              resistAxis(shown.y, lo.y, hi.y, 1 / kResistance));
}

void ScrollView::fire(EventType type) {
  if (eventCallback_) eventCallback_(this, type);
}

void ScrollView::placeContainer(Vec2 p) {
  Vec2 old = inner_->getPosition();
  // A container held at an edge does not move, so it sends no Scrolling event either.
  if (p == old) return;
  inner_->setPosition(p);
  // A listener may drop the last reference to this view, and the code below still uses its
  // members.
  RefPtr<ScrollView> keep(this);
  fire(EventType::Scrolling);
  Vec2 lo = getMinContainerPosition(), hi = getMaxContainerPosition();
  Vec2 mask = axisMask();
  if (mask.y != 0) {
    // Fires on the crossing only: with lo.y = -200, a step from -190 to -205 reports the top,
    // while -205 to -210 and the way back to -200 do not.
    if (p.y <= lo.y && old.y > lo.y) fire(EventType::ScrollToTop);
    if (p.y >= hi.y && old.y < hi.y) fire(EventType::ScrollToBottom);
  }
  if (mask.x != 0) {
    if (p.x >= hi.x && old.x < hi.x) fire(EventType::ScrollToLeft);
    if (p.x <= lo.x && old.x > lo.x) fire(EventType::ScrollToRight);
  }
}

void ScrollView::startGlide(Vec2 target, float time, bool attenuated) {
  motion_ = Motion::Glide;
  autoScrolling_ = true;
  springBack_ = false;
  // Starts from wherever the container is now, so a glide can replace another motion without a
  // jump.
  glideFrom_ = inner_->getPosition();
  glideTo_ = target;
  glideTime_ = time;
  glideElapsed_ = 0;
  glideAttenuated_ = attenuated;
  velocity_ = Vec2();
}

void ScrollView::startSpringBack() {
  Vec2 p = inner_->getPosition();
  Vec2 target = clampToBounds(p);
  // Nothing to do when the container is within its bounds; the current motion state is then left
  // as it was.
  if (target == p) return;
  startGlide(target, kSpringTime, true);
  springBack_ = true;
  // The side is read from the overshoot: y below its minimum means pulled past the top, x above
  // its maximum past the left. Pulled past a corner, two events fire.
  if (p.y < target.y) fire(EventType::BounceTop);
  if (p.y > target.y) fire(EventType::BounceBottom);
  if (p.x > target.x) fire(EventType::BounceLeft);
  if (p.x < target.x) fire(EventType::BounceRight);
}

void ScrollView::stopAutoScroll() {
  motion_ = Motion::None;
  autoScrolling_ = false;
  springBack_ = false;
  velocity_ = Vec2();
}

void ScrollView::scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0, time, attenuated); }
void ScrollView::scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100, time, attenuated); }
void ScrollView::scrollToLeft(float time, bool attenuated) { scrollToPercentHorizontal(0, time, attenuated); }
void ScrollView::scrollToRight(float time, bool attenuated) { scrollToPercentHorizontal(100, time, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
  float lo = getMinContainerPosition().y;
  // The vertical scale is reversed because the top is the lowest y: with lo = -200, 0 percent
  // gives -200, 25 gives -150 and 100 gives 0. The x position is kept.
  Vec2 target(inner_->getPositionX(), lo * (1 - std::clamp(percent, 0.f, 100.f) / 100));
  if (time <= 0) {
    // Ends a running motion first, otherwise the next update would move the container away from
    // the place jumped to.
    stopAutoScroll();
    placeContainer(clampToBounds(target));
  } else {
    startGlide(clampToBounds(target), time, attenuated);
  }
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
  float lo = getMinContainerPosition().x;
  // The left edge is x = 0, so here the percentage multiplies directly: with lo = -200, 25 percent
  // gives -50.
  Vec2 target(lo * std::clamp(percent, 0.f, 100.f) / 100, inner_->getPositionY());
  if (time <= 0) {
    stopAutoScroll();
    placeContainer(clampToBounds(target));
  } else {
    startGlide(clampToBounds(target), time, attenuated);
  }
}

void ScrollView::jumpToTop() { scrollToPercentVertical(0, 0, false); }
void ScrollView::jumpToBottom() { scrollToPercentVertical(100, 0, false); }
void ScrollView::jumpToLeft() { scrollToPercentHorizontal(0, 0, false); }
void ScrollView::jumpToRight() { scrollToPercentHorizontal(100, 0, false); }
void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
void ScrollView::jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }

// Samples are (clock time, container position); moves within one frame share a time, so they
// overwrite the last sample instead of filling the ring.
void ScrollView::recordSample() {
  double t = now();
  Vec2 p = inner_->getPosition();
  if (sampleCount_ > 0) {
    // The newest sample sits just before sampleNext_; adding kSamples first keeps the index from
    // going negative when sampleNext_ is 0.
    Sample& last = samples_[(sampleNext_ + kSamples - 1) % kSamples];
    if (last.time == t) {
      last.pos = p;
      return;
    }
  }
  samples_[sampleNext_] = Sample{t, p};
  sampleNext_ = (sampleNext_ + 1) % kSamples;
  if (sampleCount_ < kSamples) ++sampleCount_;
}

// The container only moves on touch moves, so its position at time s is the last sample at or
// before s. Speed = distance covered in the last window / window (or since the press when the
// drag was shorter). A finger that stopped before lifting gives no speed.
Vec2 ScrollView::releaseVelocity() const {
  if (sampleCount_ == 0) return Vec2();
  double t = now();
  const Sample& newest = samples_[(sampleNext_ + kSamples - 1) % kSamples];
  const Sample* ref = nullptr;
  // Walks from the newest sample back and stops at the first one old enough; if none is, ref ends
  // on the oldest one kept.
  for (int i = 0; i < sampleCount_; ++i) {
    const Sample& s = samples_[(sampleNext_ + kSamples - 1 - i) % kSamples];
    ref = &s;
    if (s.time <= t - kVelocityWindow) break;
  }
  // A reference 0.15 s old still counts as 0.1 s, so 30 units give 300 per second; a press only
  // 0.05 s ago with the same distance gives 600.
  double span = std::min<double>(kVelocityWindow, t - ref->time);
  // Press and release at the same clock time would otherwise divide by zero.
  if (span <= 0) return Vec2();
  Vec2 d = newest.pos - ref->pos;
  return Vec2(float(d.x / span), float(d.y / span));
}

void ScrollView::handlePressLogic(Touch*) {
  stopAutoScroll();
  dragging_ = true;
  // Catching the container in mid-bounce must not make it jump: shown at -220 with the edge at
  // -200, the drag starts from -240, which resisted maps back to -220.
  dragRaw_ = unresisted(inner_->getPosition());
  sampleCount_ = 0;
  sampleNext_ = 0;
  recordSample();
}

void ScrollView::handleMoveLogic(Touch* touch) {
  if (!dragging_) return;
  Vec2 mask = axisMask();
  Vec2 d = touch->getLocation() - touch->getPreviousLocation();
  // The drag position is summed without resistance and resisted as a whole; resisting the shown
  // position again on each move would shrink the overshoot repeatedly.
  dragRaw_ = dragRaw_ + Vec2(d.x * mask.x, d.y * mask.y);
  Vec2 shown;
  if (bounceEnabled_) {
    shown = resisted(dragRaw_);
  } else {
    // At an edge the finger's way back starts at once.
    dragRaw_ = clampToBounds(dragRaw_);
    shown = dragRaw_;
  }
  placeContainer(shown);
  recordSample();
}

void ScrollView::handleReleaseLogic(Touch*) {
  if (!dragging_) return;
  dragging_ = false;
  recordSample();
  Vec2 p = inner_->getPosition();
  // An overshoot takes priority over inertia, and springs back even when inertia is off.
  if (clampToBounds(p) != p) {
    startSpringBack();
    return;
  }
  if (!inertiaEnabled_) return;
  Vec2 mask = axisMask();
  Vec2 v = releaseVelocity();
  v = Vec2(v.x * mask.x, v.y * mask.y);
  if (v.length() < kStartSpeed) return;
  motion_ = Motion::Inertia;
  autoScrolling_ = true;
  velocity_ = v;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  bool claimed = Layout::onTouchBegan(touch, event);
  // When a child already reports this touch through interceptTouchEvent, handling it here too
  // would apply the drag twice.
  if (claimed && !isInterceptTouch_) handlePressLogic(touch);
  return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  Layout::onTouchMoved(touch, event);
  if (!isInterceptTouch_) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  Layout::onTouchEnded(touch, event);
  if (!isInterceptTouch_) handleReleaseLogic(touch);
  isInterceptTouch_ = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
  Layout::onTouchCancelled(touch, event);
  // A cancel settles like a release, so a container left past an edge still springs back.
  if (!isInterceptTouch_) handleReleaseLogic(touch);
  isInterceptTouch_ = false;
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  Vec2 p = touch->getLocation();
  switch (event) {
    case TouchEventType::Began:
      isInterceptTouch_ = true;
      touchBeganPosition_ = p;
      handlePressLogic(touch);
      break;
    case TouchEventType::Moved:
      touchMovePosition_ = p;
      // Once interrupted, the child's later moves all scroll, even if the finger returns near its
      // start. Travel before the takeover is not made up: after steps of 3 and 3 units only the
      // second moves the container.
      if (sender->isTouchInterrupted() ||
          (p - sender->getTouchBeganPosition()).length() > childFocusCancelOffset_) {
        sender->interruptTouch();
        handleMoveLogic(touch);
      }
      break;
    case TouchEventType::Ended:
    case TouchEventType::Canceled:
      touchEndPosition_ = p;
      handleReleaseLogic(touch);
      // A child that swallows the touch keeps it from this view's own listener, so the flag must
      // be cleared here. Otherwise it stays set so that the view's own end handler skips the
      // release, and that handler clears it.
      if (sender->isSwallowTouches()) isInterceptTouch_ = false;
      break;
  }
}

void ScrollView::update(float dt) {
  if (dragging_ || motion_ == Motion::None || dt <= 0) return;
  RefPtr<ScrollView> keep(this);
  if (motion_ == Motion::Glide) {
    glideElapsed_ += dt;
    float t = glideTime_ > 0 ? std::min(1.f, glideElapsed_ / glideTime_) : 1.f;
    // The attenuated curve is a cubic ease-out: halfway through the time, 1 - 0.5^3 = 0.875 of the
    // distance is covered.
    float f = glideAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    placeContainer(t >= 1 ? glideTo_ : glideFrom_ + (glideTo_ - glideFrom_) * f);
    if (t >= 1) {
      // The state is cleared before the event, so a listener that starts a new glide from it does
      // not have that glide stopped here.
      stopAutoScroll();
      fire(EventType::AutoscrollEnded);
    }
    return;
  }
  // Inertia: coast and slow down; past an edge slow down much harder (bounce) or stop there.
  Vec2 p = inner_->getPosition() + velocity_ * dt;
  Vec2 clamped = clampToBounds(p);
  float keepIn = std::pow(kInertiaDecay, dt), keepOut = std::pow(kOvershootDecay, dt);
  if (bounceEnabled_) {
    // Each axis slows by itself, so overshooting vertically does not brake the horizontal motion.
    velocity_.x *= p.x != clamped.x ? keepOut : keepIn;
    velocity_.y *= p.y != clamped.y ? keepOut : keepIn;
  } else {
    if (p.x != clamped.x) velocity_.x = 0;
    if (p.y != clamped.y) velocity_.y = 0;
    velocity_ = velocity_ * keepIn;
    p = clamped;
  }
  placeContainer(p);
  if (velocity_.length() < kStopSpeed) {
    stopAutoScroll();
    // After an overshoot the spring-back runs first, and AutoscrollEnded comes when that glide
    // finishes.
    if (clampToBounds(inner_->getPosition()) != inner_->getPosition()) startSpringBack();
    else fire(EventType::AutoscrollEnded);
  }
}

}  // namespace engine::ui
