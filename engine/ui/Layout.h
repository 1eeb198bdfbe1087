// A container widget with absolute placement: children keep the positions they are given.
// Optionally fills its rectangle with a colour and clips its children to it. Its anchor is the
// lower-left corner. Subclasses arrange children in doLayout(), which runs before drawing (and
// before touch handling in the page and scroll views) whenever the layout is marked dirty.
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

class Layout : public Widget {
 public:
  enum class BackGroundColorType { None, Solid };

  static Layout* create();
  bool init() override;

  void setClippingEnabled(bool on) { if (on != clippingEnabled_) { clippingEnabled_ = on; markChanged(); } }
  bool isClippingEnabled() const { return clippingEnabled_; }
  // The clipping rectangle in world (design) units: the bounding box of the content rectangle.
  Rect getClippingRect() const;

  void setBackGroundColorType(BackGroundColorType type) { backGroundColorType_ = type; markChanged(); }
  BackGroundColorType getBackGroundColorType() const { return backGroundColorType_; }
  void setBackGroundColor(Color3B color) { backGroundColor_ = color; markChanged(); }
  Color3B getBackGroundColor() const { return backGroundColor_; }
  void setBackGroundColorOpacity(uint8_t opacity) { backGroundColorOpacity_ = opacity; markChanged(); }
  uint8_t getBackGroundColorOpacity() const { return backGroundColorOpacity_; }

  void setContentSize(Size s) override;

  // Marks the layout for arranging before the next draw.
  void requestDoLayout() { doLayoutDirty_ = true; markChanged(); }
  bool isLayoutDirty() const { return doLayoutDirty_; }
  // Arranges now.
  void forceDoLayout() { doLayoutDirty_ = true; doLayout(); }

  void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity,
             Color3B parentColor) override;
  void draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) override;

 protected:
  Layout() = default;
  // Absolute layout has nothing to arrange; it only clears the dirty flag.
  virtual void doLayout();

  bool clippingEnabled_ = false;
  BackGroundColorType backGroundColorType_ = BackGroundColorType::None;
  Color3B backGroundColor_{255, 255, 255};
  uint8_t backGroundColorOpacity_ = 255;
  bool doLayoutDirty_ = true;
  // Set while a descendant widget owns the current touch and hands it up through
  // interceptTouchEvent; the container's own handlers then leave the touch alone.
  bool isInterceptTouch_ = false;
};

}  // namespace engine::ui
