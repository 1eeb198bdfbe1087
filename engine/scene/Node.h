// The scene graph node: transform, visibility, opacity, tint, z-order, tag, user data, children,
// actions and timers. Children draw in z order, then insertion order; negative z draws before the
// parent's own content.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Action;
class Renderer;

// Bumped whenever the shape of any scene graph changes (children added, removed, reordered,
// entering or leaving the running scene); the input dispatcher re-derives its priority order
// only then.
unsigned sceneGraphGeneration();

class Node : public Ref {
 public:
  static Node* create();
  virtual bool init() { return true; }
  ~Node() override;

  // Transform. Anchor is a fraction of the content size, default centre (0.5, 0.5).
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  // Scenes and layers place their origin, not their anchor, at the position.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  virtual void setContentSize(Size s);
  Size getContentSize() const { return contentSize_; }
  void setScale(float s) { setScaleX(s); setScaleY(s); }
  void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
  void setScaleX(float s);
  void setScaleY(float s);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setRotation(float degrees);  // clockwise
  float getRotation() const { return rotation_; }

  // Appearance. Opacity and colour multiply into children when cascading is on.
  void setVisible(bool v);
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t o);
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3B c);
  Color3B getColor() const { return color_; }
  void setCascadeOpacityEnabled(bool on);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool on);
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  // Identity.
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& getName() const { return name_; }
  void setUserData(void* d) { userData_ = d; }
  void* getUserData() const { return userData_; }

  // Children.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  const std::vector<Node*>& getChildren() const { return children_; }
  // Puts the children in drawing order (z, then insertion) if a change left them out of it;
  // drawing does this itself, anything else that walks them in that order calls it first.
  void sortChildren();
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return zOrder_; }
  void reorderChild(Node* child, int localZOrder);

  // Life in the running scene.
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  // Stops actions and timers of this node and its children.
  virtual void cleanup();

  // Actions (see action/Action.h).
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  int getNumberOfRunningActions() const;

  // Timers (see core/Scheduler.h); paused while the node is not running.
  template <typename T>
  void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                float delay = 0) {
    scheduleSelector(static_cast<SEL_SCHEDULE>(fn), interval, repeat, delay);
  }
  template <typename T>
  void scheduleOnce(void (T::*fn)(float), float delay) {
    scheduleSelector(static_cast<SEL_SCHEDULE>(fn), 0, 0, delay);
  }
  template <typename T>
  void unschedule(void (T::*fn)(float)) {
    unscheduleSelector(static_cast<SEL_SCHEDULE>(fn));
  }
  template <typename T>
  bool isScheduled(void (T::*fn)(float)) const {
    return isSelectorScheduled(static_cast<SEL_SCHEDULE>(fn));
  }
  void schedule(std::function<void(float)> fn, float interval, const std::string& key);
  void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  void scheduleSelector(SEL_SCHEDULE sel, float interval, unsigned repeat, float delay);
  void unscheduleSelector(SEL_SCHEDULE sel);
  bool isSelectorScheduled(SEL_SCHEDULE sel) const;
  // Per-frame update(dt) while running.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) {}

  // Geometry.
  Affine getNodeToParentTransform() const;
  Affine getNodeToWorldTransform() const;
  Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  Rect getBoundingBox() const;  // in the parent's space
  // Whether every ancestor (and this node) is visible.
  bool isVisibleInTree() const;

  // Drawing: visit() draws this node and its children; draw() is the node's own content.
  // `opacity` and `color` are what cascaded from the parents.
  virtual void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity,
                     Color3B parentColor);
  virtual void draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) {}

  // Damage: what this node draws has changed (every setter above calls it; subclasses call it
  // when their own drawing state changes). The next frame redraws where the node was and where
  // it is now, and where its children were and are.
  void markChanged();
  // Pixels this node's own draw() covered when last drawn (empty: nothing, or not drawn).
  const PixelBox& drawnBox() const { return drawn_; }
  // This node draws wherever `leader` is: a change to the leader counts as a change to it too.
  // One follower per leader; either side may go first.
  void setFollowing(Node* leader);
  // A node drawn by this one's draw() rather than as a child (a widget's pictures): its changes
  // reach this node as a child's would.
  void adoptRenderer(Node* renderer);
  void releaseRenderer(Node* renderer);
  // Changes to any node since the last frame (cleared by the director's frame).
  static bool anyChanges();
  static void clearChanges();
  // Forgets what this node and its subtree drew, adding it to the damage (removed, hidden).
  void forgetDrawn();

 protected:
  // Nodes drawn by draw() rather than as children forget theirs here too.
  virtual void forgetOwnedRenderers() {}

 public:
  Node() = default;

 protected:
  std::vector<Node*> children_;
  Node* parent_ = nullptr;

 private:
  Vec2 position_;
  Vec2 anchor_{0.5f, 0.5f};
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  bool ignoreAnchor_ = false;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool cascadeOpacity_ = false, cascadeColor_ = false;
  int tag_ = -1;
  std::string name_;
  void* userData_ = nullptr;
  int zOrder_ = 0;
  unsigned arrival_ = 0;   // insertion order among siblings
  unsigned nextArrival_ = 0;
  bool running_ = false;
  bool childrenDirty_ = false;
  // Damage state (see markChanged).
  bool changed_ = true;            // own drawing changed since the damage walk last saw it
  bool descendantChanged_ = false; // something below changed
  PixelBox drawn_;
  Node* owner_ = nullptr;          // the node that draws this one, when it is not a child
  Node* follower_ = nullptr;
  Node* leader_ = nullptr;
  bool ownsRenderers_ = false;
  void propagateChange();
  void measure(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity, Color3B parentColor);
};

}  // namespace engine
