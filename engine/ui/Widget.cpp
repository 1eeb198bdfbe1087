#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/platform/Director.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

Widget* Widget::create() {
  auto* w = new Widget();
  if (!w->init()) {
    delete w;
    return nullptr;
  }
  w->autorelease();
  return w;
}

bool Widget::init() {
  if (!Node::init()) return false;
  // A widget's pictures and labels fade and tint with it.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  touchListener_ = EventListenerTouchOneByOne::create();
  touchListener_->retain();
  touchListener_->setSwallowTouches(true);
  touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  updateListener();
  return true;
}

Widget::~Widget() {
  if (touchListener_) {
    if (listenerAdded_) Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_);
    // The dispatcher may still hold the listener until its next purge; it must not call back.
    touchListener_->onTouchBegan = nullptr;
    touchListener_->onTouchMoved = nullptr;
    touchListener_->onTouchEnded = nullptr;
    touchListener_->onTouchCancelled = nullptr;
    touchListener_->release();
  }
  for (Node* r : renderers_) {
    releaseRenderer(r);
    r->release();
  }
}

void Widget::onEnter() {
  Node::onEnter();
  updateListener();
}

void Widget::onExit() {
  abandonTouch();
  Node::onExit();
  updateListener();
}

// The listener will not hear the end of a touch it holds once it is switched off or leaves the
// scene, so end it here: containers that took part in it must not wait for it for ever.
// A container abandoned this way settles as after a cancel (a page view picks its page).
void Widget::abandonTouch() {
  if (!activeTouch_) return;
  RefPtr<Widget> keep(this);
  onTouchCancelled(activeTouch_, nullptr);
  activeTouch_ = nullptr;
}

// The listener is registered while the widget runs; its enabled flag follows the touch flag, so
// that a widget turned off in the middle of a touch simply stops hearing it.
void Widget::updateListener() {
  if (!touchListener_) return;
  EventDispatcher* d = Director::getInstance()->getEventDispatcher();
  bool want = isRunning();
  if (want && !listenerAdded_) {
    d->addEventListenerWithSceneGraphPriority(touchListener_, this);
    listenerAdded_ = true;
  } else if (!want && listenerAdded_) {
    d->removeEventListener(touchListener_);
    listenerAdded_ = false;
  }
  touchListener_->setEnabled(touchEnabled_);
}

void Widget::setTouchEnabled(bool on) {
  if (on == touchEnabled_) return;
  touchEnabled_ = on;
  if (!on) {
    abandonTouch();
    setHighlighted(false);
  }
  updateListener();
}

void Widget::setEnabled(bool on) {
  enabled_ = on;
  setBright(on);
}

bool Widget::isAncestorsEnabled() const {
  for (Node* n = getParent(); n; n = n->getParent())
    if (auto* w = dynamic_cast<Widget*>(n); w && !w->isEnabled()) return false;
  return true;
}

void Widget::setBright(bool bright) {
  bright_ = bright;
  if (bright_) {
    brightStyle_ = BrightStyle::None;
    setBrightStyle(highlighted_ ? BrightStyle::Highlight : BrightStyle::Normal);
  } else {
    onPressStateChangedToDisabled();
  }
}

void Widget::setBrightStyle(BrightStyle style) {
  if (brightStyle_ == style) return;
  brightStyle_ = style;
  if (style == BrightStyle::Normal) onPressStateChangedToNormal();
  else if (style == BrightStyle::Highlight) onPressStateChangedToPressed();
}

void Widget::setHighlighted(bool on) {
  if (on == highlighted_) return;
  highlighted_ = on;
  if (bright_) setBrightStyle(on ? BrightStyle::Highlight : BrightStyle::Normal);
  else onPressStateChangedToDisabled();
}

void Widget::interruptTouch() {
  touchInterrupted_ = true;
  setHighlighted(false);
}

void Widget::setSwallowTouches(bool on) {
  if (touchListener_) touchListener_->setSwallowTouches(on);
}

bool Widget::isSwallowTouches() const { return touchListener_ && touchListener_->isSwallowTouches(); }

bool Widget::hitTest(Vec2 worldPoint) const {
  Size s = getContentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::isClippingParentContainsPoint(Vec2 worldPoint) const {
  for (Node* n = getParent(); n; n = n->getParent()) {
    auto* layout = dynamic_cast<Layout*>(n);
    if (layout && layout->isClippingEnabled() && !layout->getClippingRect().containsPoint(worldPoint))
      return false;
  }
  return true;
}

// Plain nodes between widgets (a group node on a page) do not cut the chain to the container.
Widget* Widget::getWidgetParent() const {
  for (Node* n = getParent(); n; n = n->getParent())
    if (auto* w = dynamic_cast<Widget*>(n)) return w;
  return nullptr;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  if (!touchEnabled_ || !enabled_ || !isAncestorsEnabled() || !isVisibleInTree()) return false;
  Vec2 p = touch->getLocation();
  if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
  RefPtr<Widget> keep(this);  // a callback may remove the widget
  touchBeganPosition_ = p;
  touchInterrupted_ = false;
  activeTouch_ = touch;
  setHighlighted(true);
  if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::Began, this, touch);
  pushDownEvent();
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  if (touch != activeTouch_) return;  // abandoned
  RefPtr<Widget> keep(this);
  touchMovePosition_ = touch->getLocation();
  setHighlighted(!touchInterrupted_ && hitTest(touchMovePosition_));
  if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::Moved, this, touch);
  moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  if (touch != activeTouch_) return;
  activeTouch_ = nullptr;
  RefPtr<Widget> keep(this);
  touchEndPosition_ = touch->getLocation();
  if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::Ended, this, touch);
  bool released = highlighted_ && !touchInterrupted_;
  setHighlighted(false);
  if (released) releaseUpEvent();
  else cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
  if (touch != activeTouch_) return;
  activeTouch_ = nullptr;
  RefPtr<Widget> keep(this);
  touchEndPosition_ = touch->getLocation();
  // Containers hear the cancel too, so a page view still settles on a page.
  if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::Canceled, this, touch);
  setHighlighted(false);
  cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
  propagateTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent() {
  if (touchCallback_) touchCallback_(this, TouchEventType::Began);
}

void Widget::moveEvent() {
  if (touchCallback_) touchCallback_(this, TouchEventType::Moved);
}

void Widget::releaseUpEvent() {
  if (touchCallback_) touchCallback_(this, TouchEventType::Ended);
  if (clickCallback_) clickCallback_(this);
}

void Widget::cancelUpEvent() {
  if (touchCallback_) touchCallback_(this, TouchEventType::Canceled);
}

void Widget::addProtectedRenderer(Node* renderer, int z) {
  if (!renderer || std::find(renderers_.begin(), renderers_.end(), renderer) != renderers_.end()) return;
  renderer->retain();
  renderer->setLocalZOrder(z);
  auto at = std::upper_bound(renderers_.begin(), renderers_.end(), z,
                             [](int zz, const Node* n) { return zz < n->getLocalZOrder(); });
  renderers_.insert(at, renderer);
  adoptRenderer(renderer);
}

void Widget::removeProtectedRenderer(Node* renderer) {
  auto it = std::find(renderers_.begin(), renderers_.end(), renderer);
  if (it == renderers_.end()) return;
  renderers_.erase(it);
  releaseRenderer(renderer);
  renderer->release();
}

void Widget::forgetOwnedRenderers() {
  for (Node* n : renderers_) n->forgetDrawn();
}

void Widget::draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) {
  for (Node* n : renderers_) n->visit(r, toWorld, opacity, color);
}

}  // namespace engine::ui
