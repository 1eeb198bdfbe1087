// A clipped view onto a larger inner container, dragged vertically, horizontally or both.
// Children added to the scroll view go into the inner container, whose lower-left corner sits
// at a position between (view - inner) and 0 on each axis; a new inner size shows the top left.
//
// Drag moves the container with the finger; with bounce on it may be pulled past an edge (at
// half the finger's speed) and springs back on release, with bounce off it stops at the edge.
// A release while moving (speed measured over the last 0.1 s of the drag) keeps the container
// going and slowing down (inertia). Time is the director's clock, so offscreen runs are exact.
#pragma once

#include <functional>

#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
 public:
  enum class Direction { None, Vertical, Horizontal, Both };
  enum class EventType {
    ScrollToTop, ScrollToBottom, ScrollToLeft, ScrollToRight,  // an edge was reached
    Scrolling,                                                 // the container moved
    BounceTop, BounceBottom, BounceLeft, BounceRight,          // springing back from an edge
    AutoscrollEnded,
  };
  using EventCallback = std::function<void(Ref* sender, EventType type)>;

  static ScrollView* create();
  bool init() override;
  ~ScrollView() override;

  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }

  Layout* getInnerContainer() const { return inner_; }
  // At least the view's size on each axis.
  void setInnerContainerSize(Size s);
  Size getInnerContainerSize() const;
  // Moves the container (clamped to its bounds).
  void setInnerContainerPosition(Vec2 p);
  Vec2 getInnerContainerPosition() const;
  // Lowest and highest container positions.
  Vec2 getMinContainerPosition() const;
  Vec2 getMaxContainerPosition() const;

  void setBounceEnabled(bool on) { bounceEnabled_ = on; }
  bool isBounceEnabled() const { return bounceEnabled_; }
  void setInertiaScrollEnabled(bool on) { inertiaEnabled_ = on; }
  bool isInertiaScrollEnabled() const { return inertiaEnabled_; }

  // Glides over `time` seconds; attenuated glides slow down towards the end.
  void scrollToTop(float time, bool attenuated);
  void scrollToBottom(float time, bool attenuated);
  void scrollToLeft(float time, bool attenuated);
  void scrollToRight(float time, bool attenuated);
  // 0 is the top (left), 100 the bottom (right).
  void scrollToPercentVertical(float percent, float time, bool attenuated);
  void scrollToPercentHorizontal(float percent, float time, bool attenuated);
  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  void stopAutoScroll();
  // A glide, inertia or spring-back in progress.
  bool isAutoScrolling() const { return autoScrolling_; }
  // A finger is dragging the container.
  bool isDragging() const { return dragging_; }

  void addEventListener(EventCallback cb) { eventCallback_ = std::move(cb); }

  // Children go into the inner container.
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void removeChild(Node* child, bool cleanup = true) override;
  // Empties the inner container (the container itself stays).
  void removeAllChildren(bool cleanup = true);

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

  void setContentSize(Size s) override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

 protected:
  ScrollView() = default;

  virtual void handlePressLogic(Touch* touch);
  virtual void handleMoveLogic(Touch* touch);
  virtual void handleReleaseLogic(Touch* touch);
  void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

 private:
  enum class Motion { None, Glide, Inertia };
  Vec2 axisMask() const;
  Vec2 clampToBounds(Vec2 p) const;
  // Position shown for an unresisted drag position (half the overshoot past an edge).
  Vec2 resisted(Vec2 raw) const;
  Vec2 unresisted(Vec2 shown) const;
  void placeContainer(Vec2 p);
  void startGlide(Vec2 target, float time, bool attenuated);
  void startSpringBack();
  void recordSample();
  Vec2 releaseVelocity() const;
  void fire(EventType type);

  Layout* inner_ = nullptr;
  Direction direction_ = Direction::Vertical;
  bool bounceEnabled_ = false;
  bool inertiaEnabled_ = true;
  bool dragging_ = false;
  Vec2 dragRaw_;
  bool autoScrolling_ = false;
  Motion motion_ = Motion::None;
  bool springBack_ = false;
  Vec2 glideFrom_, glideTo_;
  float glideTime_ = 0, glideElapsed_ = 0;
  bool glideAttenuated_ = false;
  Vec2 velocity_;
  // Recent drag positions with the clock time they were reached (a small ring).
  static constexpr int kSamples = 16;
  struct Sample { double time; Vec2 pos; };
  Sample samples_[kSamples];
  int sampleCount_ = 0, sampleNext_ = 0;
  float childFocusCancelOffset_ = 5;
  EventCallback eventCallback_;
};

}  // namespace engine::ui
