/*
 * Implements the scene tree: ownership of children, their order, transforms, timers and actions,
 * and the two walks that put a frame on screen. Setters flag a node through markChanged, which
 * also flags the path up to the root. When the renderer is measuring, visit() hands over to
 * measure(), which follows those flags, clears them and collects the old and new pixel areas as
 * damage; otherwise visit() paints, skipping nodes whose last measured area is culled. Measuring
 * thus has to precede painting for drawn_ to be current.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/platform/Director.h"
#include "engine/render/Damage.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Bumped when children, their order or the running state change. It may wrap around, so only a
// difference between two readings means something.
unsigned g_generation = 0;
inline void graphChanged() { ++g_generation; }
bool g_anyChanges = true;
}  // namespace

bool Node::anyChanges() { return g_anyChanges; }
void Node::clearChanges() { g_anyChanges = false; }

void Node::propagateChange() {
  // Stops at the first ancestor already flagged, relying on the rule that everything above a
  // flagged node is flagged too. A renderer without a parent passes the change to its owner
  // instead.
  for (Node* p = parent_ ? parent_ : owner_; p && !p->descendantChanged_; p = p->parent_ ? p->parent_ : p->owner_)
    p->descendantChanged_ = true;
}

void Node::markChanged() {
  g_anyChanges = true;
  changed_ = true;
  propagateChange();
  // A follower has to be measured again whenever its leader changes, even if nothing was set on
  // the follower itself.
  if (follower_ && follower_ != this) follower_->markChanged();
}

// Keeps the link one to one and both ends in step. If B follows A and C then follows A, B's
// leader_ becomes null before A points to C. Passing null ends the following.
void Node::setFollowing(Node* leader) {
  if (leader_) leader_->follower_ = nullptr;
  leader_ = leader;
  if (leader_) {
    if (leader_->follower_) leader_->follower_->leader_ = nullptr;
    leader_->follower_ = this;
  }
  markChanged();
}

void Node::adoptRenderer(Node* renderer) {
  if (!renderer) return;
  // The owner is a link for change reports, not a parent: the renderer is not retained and does
  // not join children_.
  renderer->owner_ = this;
  ownsRenderers_ = true;
  renderer->markChanged();
}

void Node::releaseRenderer(Node* renderer) {
  if (!renderer || renderer->owner_ != this) return;
  // Must run while the renderer can still be reached, so that the pixels it left behind are
  // repainted.
  renderer->forgetDrawn();
  renderer->owner_ = nullptr;
}

// Hands the last drawn area of the whole subtree to the damage, so that whatever lies beneath gets
// repainted. The box is emptied afterwards, so a second call adds nothing for it.
void Node::forgetDrawn() {
  if (!drawn_.empty()) {
    frameDamage().add(drawn_);
    drawn_ = PixelBox{};
    // Removing a child does not mark the parent, so the need for a new frame is recorded here.
    g_anyChanges = true;
  }
  changed_ = descendantChanged_ = false;
  for (Node* c : children_) c->forgetDrawn();
  forgetOwnedRenderers();
}

unsigned sceneGraphGeneration() { return g_generation; }

Node* Node::create() { return createAutoreleased<Node>(); }

Node::~Node() {
  // Both ends of the following link are plain pointers and must not outlive the node, nor may
  // actions, timers or listeners that target it.
  if (leader_) leader_->follower_ = nullptr;
  if (follower_) follower_->leader_ = nullptr;
  Director* d = Director::getInstance();
  d->getActionManager()->removeAllActionsFromTarget(this);
  d->getScheduler()->unscheduleAllForTarget(this);
  d->getEventDispatcher()->removeEventListenersForTarget(this);
  for (Node* c : children_) {
    // A child may survive through someone else's reference, so its parent pointer is cleared
    // before the release.
    c->parent_ = nullptr;
    c->release();
  }
}

// Setters mark the node changed only when the value does change: a timer that sets what is
// already there costs no frame.
template <typename T>
inline bool assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

void Node::setPosition(Vec2 p) { if (assign(position_, p)) markChanged(); }
void Node::setAnchorPoint(Vec2 a) { if (assign(anchor_, a)) markChanged(); }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { if (assign(ignoreAnchor_, ignore)) markChanged(); }
void Node::setContentSize(Size s) { if (assign(contentSize_, s)) markChanged(); }
void Node::setScaleX(float s) { if (assign(scaleX_, s)) markChanged(); }
void Node::setScaleY(float s) { if (assign(scaleY_, s)) markChanged(); }
void Node::setRotation(float degrees) { if (assign(rotation_, degrees)) markChanged(); }
void Node::setVisible(bool v) { if (assign(visible_, v)) markChanged(); }
void Node::setOpacity(uint8_t o) { if (assign(opacity_, o)) markChanged(); }
void Node::setColor(Color3B c) { if (assign(color_, c)) markChanged(); }
void Node::setCascadeOpacityEnabled(bool on) { if (assign(cascadeOpacity_, on)) markChanged(); }
void Node::setCascadeColorEnabled(bool on) { if (assign(cascadeColor_, on)) markChanged(); }

// The short forms keep the z order and tag the child already has; the null checks are needed
// because the arguments are read before the full form tests the child.
void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : -1); }
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int z, int tag) {
  // A child that already has a parent is ignored, not moved; it has to be removed from the old one
  // first.
  if (!child || child->parent_ || child == this) return;
  child->retain();
  child->parent_ = this;
  child->zOrder_ = z;
  child->tag_ = tag;
  // Arrival numbers break ties between equal z orders, so such siblings draw in the order they
  // were added.
  child->arrival_ = nextArrival_++;
  children_.push_back(child);
  childrenDirty_ = true;
  graphChanged();
  child->markChanged();
  // Entering comes last, once the child is fully linked. Under a parent that is not running it
  // waits for the parent's own onEnter.
  if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool doCleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  if (running_) child->onExit();
  // Without cleanup, actions and timers that onExit paused stay registered and resume when the
  // child enters again.
  if (doCleanup) child->cleanup();
  child->forgetDrawn();
  child->parent_ = nullptr;
  children_.erase(it);
  graphChanged();
  // Gives back the reference taken in addChild. It comes last because it may destroy the child.
  child->release();
}

void Node::removeChildByTag(int tag, bool doCleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
  std::vector<Node*> old;
  // The list is emptied first, so a child that calls removeFromParent from its onExit finds
  // nothing to erase and the loop is not disturbed.
  old.swap(children_);
  graphChanged();
  for (Node* c : old) {
    if (running_) c->onExit();
    if (doCleanup) c->cleanup();
    c->forgetDrawn();
    c->parent_ = nullptr;
    c->release();
  }
}

void Node::removeFromParent(bool doCleanup) {
  if (parent_) parent_->removeChild(this, doCleanup);
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  if (z == zOrder_) return;
  zOrder_ = z;
  // The arrival number is kept, so among equal z orders the node takes its place by age. The list
  // itself is sorted at the next walk.
  if (parent_) parent_->childrenDirty_ = true;
  graphChanged();
  markChanged();
}

void Node::reorderChild(Node* child, int z) {
  if (!child || child->parent_ != this) return;
  child->zOrder_ = z;
  // A fresh arrival number puts the child above its equals even when z stays the same: with
  // arrivals 1 and 2, reordering the first gives it 3 and it draws last.
  child->arrival_ = nextArrival_++;
  childrenDirty_ = true;
  graphChanged();
  child->markChanged();
}

void Node::sortChildren() {
  if (!childrenDirty_) return;
  // Insertion sort: stable, allocation-free, and the list is almost always nearly sorted.
  for (size_t i = 1; i < children_.size(); ++i) {
    Node* n = children_[i];
    size_t j = i;
    while (j > 0 && (children_[j - 1]->zOrder_ > n->zOrder_ ||
                     (children_[j - 1]->zOrder_ == n->zOrder_ && children_[j - 1]->arrival_ > n->arrival_))) {
      children_[j] = children_[j - 1];
      --j;
    }
    // The node drops into the gap left by the shifted ones: z orders 0, 0, -1 become -1, 0, 0, and
    // the two zeros keep their order.
    children_[j] = n;
  }
  childrenDirty_ = false;
}

void Node::onEnter() {
  // Set before the children enter, and in onExit cleared after they have left, so a child finds
  // its parent running in both calls.
  running_ = true;
  graphChanged();
  Director* d = Director::getInstance();
  d->getScheduler()->resumeTarget(this);
  d->getActionManager()->resumeTarget(this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
}

void Node::onExit() {
  Director* d = Director::getInstance();
  d->getScheduler()->pauseTarget(this);
  d->getActionManager()->pauseTarget(this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
  running_ = false;
  graphChanged();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  for (Node* c : children_) c->cleanup();
}

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // On a node that is not running the action is added paused; onEnter resumes it. The timers below
  // follow the same rule.
  Director::getInstance()->getActionManager()->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
  return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
int Node::getNumberOfRunningActions() const {
  return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleSelector(SEL_SCHEDULE sel, float interval, unsigned repeat, float delay) {
  Director::getInstance()->getScheduler()->schedule(sel, this, interval, repeat, delay, !running_);
}
void Node::unscheduleSelector(SEL_SCHEDULE sel) { Director::getInstance()->getScheduler()->unschedule(sel, this); }
bool Node::isSelectorScheduled(SEL_SCHEDULE sel) const {
  return Director::getInstance()->getScheduler()->isScheduled(sel, const_cast<Node*>(this));
}
void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
  Director::getInstance()->getScheduler()->schedule(std::move(fn), this, interval, kRepeatForever, 0, key,
                                                    !running_);
}
void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
  // No repeats and no interval: the callback runs once after the delay.
  Director::getInstance()->getScheduler()->schedule(std::move(fn), this, 0, 0, delay, key, !running_);
}
void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }
void Node::scheduleUpdate() {
  // No paused flag is passed here, so the callback itself checks running_ to keep update() from a
  // node outside the running scene.
  Director::getInstance()->getScheduler()->scheduleUpdate(
      [this](float dt) {
        if (running_) update(dt);
      },
      this);
}
void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

Affine Node::getNodeToParentTransform() const {
  // parent <- translate(position) * rotate * scale * translate(-anchor in points)
  Vec2 ap(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
  // The rightmost factor acts first. With size 100 x 50, anchor (0.5, 0.5), scale 2 and position
  // (200, 100), the local origin goes to (-50, -25), then (-100, -50), then (100, 50). Factors
  // that would change nothing are skipped.
  Affine t = Affine::translation(position_.x, position_.y);
  if (rotation_ != 0) t = t * Affine::rotation(rotation_);
  if (scaleX_ != 1 || scaleY_ != 1) t = t * Affine::scaling(scaleX_, scaleY_);
  if (!ignoreAnchor_ && (ap.x != 0 || ap.y != 0)) t = t * Affine::translation(-ap.x, -ap.y);
  return t;
}

Affine Node::getNodeToWorldTransform() const {
  Affine t = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const {
  // The box is in the parent's space, and grows to enclose the corners when the node is rotated.
  Affine t = getNodeToParentTransform();
  Vec2 p[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
               t.apply({contentSize_.width, contentSize_.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

void Node::visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity, Color3B parentColor) {
  if (r.isMeasuring()) {
    measure(r, parentToWorld, parentOpacity, parentColor);
    return;
  }
  if (!visible_) return;
  sortChildren();
  Affine world = parentToWorld * getNodeToParentTransform();
  // Multiplies two 0..255 values and rounds to the nearest; 255 leaves the other unchanged, as in
  // (128 * 255 + 127) / 255 = 128. The sum is at most 65152, so the result fits a byte.
  uint8_t op = uint8_t((unsigned(opacity_) * parentOpacity + 127) / 255);
  Color3B col(uint8_t((unsigned(color_.r) * parentColor.r + 127) / 255),
              uint8_t((unsigned(color_.g) * parentColor.g + 127) / 255),
              uint8_t((unsigned(color_.b) * parentColor.b + 127) / 255));
  // Without cascading the children start again from full opacity, which also drops what the
  // ancestors passed down.
  uint8_t childOp = cascadeOpacity_ ? op : 255;
  Color3B childCol = cascadeColor_ ? col : Color3B::white();
  size_t i = 0;
  // Children with negative z go beneath the node's own content. Stopping at the first other one
  // needs the list sorted; the loop after draw() continues from the same index.
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
    children_[i]->visit(r, world, childOp, childCol);
  // drawn_ is renewed only when the node itself changes, so it may miss pixels of a changed
  // renderer it owns; such a node is not culled. Children are visited either way, since drawn_
  // does not speak for them.
  if (ownsRenderers_ || !r.culls(drawn_)) draw(r, world, op, col);
  for (; i < children_.size(); ++i) children_[i]->visit(r, world, childOp, childCol);
}

// The damage walk: enters only where something changed; a changed node is measured with its
// whole subtree, and its old and new pixels go to the frame's damage.
void Node::measure(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity, Color3B parentColor) {
  // A change in an ancestor counts as well: moving a parent moves this node's pixels though
  // nothing was set here.
  const bool changed = changed_ || r.insideChange();
  if (!changed && !descendantChanged_) return;
  changed_ = descendantChanged_ = false;
  if (!visible_) {
    // A hidden node gives up its old area once; the subtree's flags are cleared along with it.
    forgetDrawn();
    return;
  }
  sortChildren();
  Affine world = parentToWorld * getNodeToParentTransform();
  uint8_t op = uint8_t((unsigned(opacity_) * parentOpacity + 127) / 255);
  Color3B col(uint8_t((unsigned(color_.r) * parentColor.r + 127) / 255),
              uint8_t((unsigned(color_.g) * parentColor.g + 127) / 255),
              uint8_t((unsigned(color_.b) * parentColor.b + 127) / 255));
  uint8_t childOp = cascadeOpacity_ ? op : 255;
  Color3B childCol = cascadeColor_ ? col : Color3B::white();
  // Makes the descendants measure themselves even without flags of their own. Both early returns
  // come before this, so it stays paired with leaveChange.
  if (changed) r.enterChange();
  size_t i = 0;
  for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
    children_[i]->visit(r, world, childOp, childCol);
  // The node's own pixels, apart from what it measures for a node it encloses. draw() runs on
  // an unchanged node too, for the changed renderers it may draw.
  const PixelBox outer = r.takeMeasured();
  draw(r, world, op, col);
  const PixelBox now = r.takeMeasured();
  // Puts back what was set aside before draw(), so an enclosing node's measurement is not lost.
  r.addMeasured(outer);
  if (changed) {
    // Both areas are needed: a picture moved from x 10..30 to 40..60 must be erased at the first
    // and painted at the second.
    frameDamage().add(drawn_);
    frameDamage().add(now);
    drawn_ = now;
  }
  for (; i < children_.size(); ++i) children_[i]->visit(r, world, childOp, childCol);
  if (changed) r.leaveChange();
}

}  // namespace engine
