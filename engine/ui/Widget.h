// Touchable nodes. A widget owns one one-by-one touch listener (swallowing by default) that is
// live while the widget is running, touch enabled, enabled and visible, and only claims touches
// that start inside its content rectangle and inside every clipping container above it.
//
// A widget inside a container widget (page view, scroll view) also hands its touch to the
// container through interceptTouchEvent, so dragging across a button still scrolls the page; the
// container then takes the button's highlight away and the release becomes a cancel.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/Event.h"
#include "engine/scene/Node.h"

namespace engine::ui {

// Where a picture comes from: a file in the assets, or a frame of a loaded sprite sheet.
enum class TextureResType { Local, Plist };

class Widget : public Node {
 public:
  using TextureResType = ui::TextureResType;  // also reachable as Widget::TextureResType
  enum class TouchEventType { Began, Moved, Ended, Canceled };
  enum class BrightStyle { None, Normal, Highlight };
  using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
  using ClickCallback = std::function<void(Ref* sender)>;

  static Widget* create();
  bool init() override;
  ~Widget() override;

  // Touch on/off. Off, the widget neither claims touches nor is seen by its containers; a touch
  // it holds at that moment ends as a cancel, for it and its containers.
  virtual void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  // A disabled widget (or one with a disabled widget ancestor) ignores touches; it also turns
  // its bright flag off, which buttons show with their disabled picture.
  virtual void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  bool isAncestorsEnabled() const;
  void setBright(bool bright);
  bool isBright() const { return bright_; }
  void setBrightStyle(BrightStyle style);
  BrightStyle getBrightStyle() const { return brightStyle_; }
  // Pressed look while a finger is on the widget.
  void setHighlighted(bool on);
  bool isHighlighted() const { return highlighted_; }
  // A container took this widget's touch over (a drag across it): the pressed look goes and
  // stays off, and the release becomes a cancel.
  void interruptTouch();
  bool isTouchInterrupted() const { return touchInterrupted_; }

  void setSwallowTouches(bool on);
  bool isSwallowTouches() const;
  // Whether this widget's touches are also handed to its containers (on by default).
  void setPropagateTouchEvents(bool on) { propagateTouchEvents_ = on; }
  bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

  // Began, Moved, Ended (released over the widget) or Canceled (released elsewhere, or the drag
  // was taken over by a container). The click follows Ended.
  void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
  void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }

  // World point inside the content rectangle.
  virtual bool hitTest(Vec2 worldPoint) const;
  // World point inside the clipping rectangle of every clipping layout above this widget.
  bool isClippingParentContainsPoint(Vec2 worldPoint) const;
  // The nearest ancestor that is a widget, or null.
  Widget* getWidgetParent() const;

  Vec2 getTouchBeganPosition() const { return touchBeganPosition_; }
  Vec2 getTouchMovePosition() const { return touchMovePosition_; }
  Vec2 getTouchEndPosition() const { return touchEndPosition_; }

  // Edges of the bounding box in the parent's space.
  float getLeftBoundary() const { return getBoundingBox().minX(); }
  float getRightBoundary() const { return getBoundingBox().maxX(); }
  float getBottomBoundary() const { return getBoundingBox().minY(); }
  float getTopBoundary() const { return getBoundingBox().maxY(); }

  // The handlers of the widget's own listener. Containers override them; a subclass that
  // replaces a container's handling calls Widget's (or Layout's) version for the widget part.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  void onEnter() override;
  void onExit() override;
  void draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) override;
  void forgetOwnedRenderers() override;

 protected:
  Widget() = default;

  // A descendant's touch, offered to each container on the way up; the default passes it on.
  virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
  void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

  virtual void onPressStateChangedToNormal() {}
  virtual void onPressStateChangedToPressed() {}
  virtual void onPressStateChangedToDisabled() {}

  void pushDownEvent();
  void moveEvent();
  void releaseUpEvent();
  void cancelUpEvent();

  // Internal pictures (a button's states, an image view's sprite): drawn as the widget's own
  // content, under its children, and not part of getChildren(), in z order. The widget keeps a
  // reference.
  void addProtectedRenderer(Node* renderer, int z = 0);
  void removeProtectedRenderer(Node* renderer);

  EventListenerTouchOneByOne* touchListener_ = nullptr;
  bool touchEnabled_ = false;
  bool enabled_ = true;
  bool bright_ = true;
  bool highlighted_ = false;
  bool touchInterrupted_ = false;
  bool propagateTouchEvents_ = true;
  BrightStyle brightStyle_ = BrightStyle::None;
  Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;
  TouchCallback touchCallback_;
  ClickCallback clickCallback_;
  std::vector<Node*> renderers_;

 private:
  void updateListener();
  void abandonTouch();
  bool listenerAdded_ = false;
  Touch* activeTouch_ = nullptr;  // the touch this widget claimed, until it ends
};

}  // namespace engine::ui
