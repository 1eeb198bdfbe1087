/*
 * Puts arranging off behind doLayoutDirty_: a size change only raises the flag, and visit() calls
 * the virtual doLayout() before anything is drawn. With clipping on, visit() then wraps
 * Widget::visit() in a pushed and popped clip rectangle. draw() fills the background before the
 * widget's own drawing, so that lies on top.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine::ui {

Layout* Layout::create() {
  auto* l = new Layout();
  if (!l->init()) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

bool Layout::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2(0, 0));
  return true;
}

void Layout::setContentSize(Size s) {
  Widget::setContentSize(s);
  doLayoutDirty_ = true;
  markChanged();
}

void Layout::doLayout() { doLayoutDirty_ = false; }

// Takes the extremes of all four corners, since a rotation can make any of them the outermost: a
// 100 x 100 square turned by 45 degrees gives a box about 141 wide.
static Rect boundsOf(const Affine& t, Size s) {
  Vec2 p[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}), t.apply({s.width, s.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Layout::getClippingRect() const { return boundsOf(getNodeToWorldTransform(), getContentSize()); }

void Layout::visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity, Color3B parentColor) {
  // Measuring goes on into a hidden layout: the node forgets what it drew.
  if (!isVisible() && !r.isMeasuring()) return;
  if (doLayoutDirty_) doLayout();
  if (!clippingEnabled_) {
    Widget::visit(r, parentToWorld, parentOpacity, parentColor);
    return;
  }
  r.pushClip(boundsOf(parentToWorld * getNodeToParentTransform(), getContentSize()));
  Widget::visit(r, parentToWorld, parentOpacity, parentColor);
  r.popClip();
}

void Layout::draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) {
  if (backGroundColorType_ == BackGroundColorType::Solid) {
    Size s = getContentSize();
    // Opacity is rounded by adding 127 while the colours round down: opacities 100 and 127 give
    // 12827 / 255 = 50, not 49.
    Color4B c(uint8_t(unsigned(backGroundColor_.r) * color.r / 255),
              uint8_t(unsigned(backGroundColor_.g) * color.g / 255),
              uint8_t(unsigned(backGroundColor_.b) * color.b / 255),
              uint8_t((unsigned(backGroundColorOpacity_) * opacity + 127) / 255));
    r.fillRect(Rect(0, 0, s.width, s.height), toWorld, c);
  }
  Widget::draw(r, toWorld, opacity, color);
}

}  // namespace engine::ui
