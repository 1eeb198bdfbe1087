#include "engine/ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

// The finger id of a tap made by the keyboard: never one the mouse or a script uses.
constexpr int kKeyboardTouchId = 9;
constexpr float kRingWidth = 3;   // design units
constexpr float kRingGap = 2;     // between the button's edge and the ring
constexpr float kRowTolerance = 14;  // centres closer than this in height share a reading row
const Color4B kRingColour(255, 214, 10, 255);
const Color4B kRingEdge(20, 24, 40, 255);

bool ancestorsVisible(const Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

Vec2 centre(const Rect& r) { return Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2); }

bool isDirection(KeyCode k) {
  return k == KeyCode::Left || k == KeyCode::Right || k == KeyCode::Up || k == KeyCode::Down;
}

}  // namespace

Rect KeyboardFocus::worldBounds(const Node* n) {
  if (auto* item = dynamic_cast<const MenuItem*>(n)) return item->rect();
  Size s = n->getContentSize();
  Affine t = n->getNodeToWorldTransform();
  Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(s.width, 0)), t.apply(Vec2(0, s.height)),
                     t.apply(Vec2(s.width, s.height))};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void KeyboardFocus::collect(Node* n) {
  if (!n->isVisible() || !n->isRunning()) return;
  if (auto* item = dynamic_cast<MenuItem*>(n)) {
    auto* menu = dynamic_cast<Menu*>(item->getParent());
    if (item->isEnabled() && menu && menu->isEnabled()) candidates_.push_back(n);
    return;  // an item's pictures are not buttons of their own
  }
  if (auto* w = dynamic_cast<ui::Widget*>(n)) {
    // Containers (page and scroll views) are not buttons; what they hold may be.
    bool button = dynamic_cast<ui::Layout*>(w) == nullptr && w->isTouchEnabled() &&
                  w->isEnabled() && w->isAncestorsEnabled();
    if (button && w->isClippingParentContainsPoint(centre(worldBounds(w)))) candidates_.push_back(n);
  }
  for (Node* child : n->getChildren()) collect(child);
}

// Whether a tap at `point` would reach the candidate: no listener in front of it that would
// take the touch first. A menu in front takes it only over one of its items, a widget only
// inside itself; any other swallowing listener takes what falls inside its node.
bool KeyboardFocus::reachable(Node* candidate, Vec2 point) const {
  Node* owner = dynamic_cast<MenuItem*>(candidate) ? candidate->getParent() : candidate;
  bool reached = false;
  Director::getInstance()->getEventDispatcher()->visitTouchListeners(
      [&](EventListenerTouchOneByOne& l) {
        Node* n = l.getAssociatedNode();
        if (n == owner) return reached = true, false;
        if (!l.isEnabled() || !l.isSwallowTouches() || !n || !ancestorsVisible(n)) return true;
        if (auto* menu = dynamic_cast<Menu*>(n)) return !(menu->isEnabled() && menu->itemAt(point));
        if (auto* w = dynamic_cast<ui::Widget*>(n))
          return !(w->isTouchEnabled() && w->isEnabled() && w->hitTest(point));
        return !worldBounds(n).containsPoint(point);
      });
  return reached;
}

const std::vector<Node*>& KeyboardFocus::candidates() {
  candidates_.clear();
  Director* d = Director::getInstance();
  if (Scene* s = d->getRunningScene()) collect(s);
  // A button can be tapped when its centre is on the screen and nothing in front takes the tap
  // (a slide-out panel parked beside the screen, the title under a dialog).
  Rect screen(d->getVisibleOrigin().x, d->getVisibleOrigin().y, d->getVisibleSize().width,
              d->getVisibleSize().height);
  auto covered = [this, &screen](Node* n) {
    Vec2 c = centre(worldBounds(n));
    return !screen.containsPoint(c) || !reachable(n, c);
  };
  candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(), covered),
                    candidates_.end());
  // Reading order: rows from the top, then left to right. A row is every button whose centre
  // lies within a small height of the row's highest one, so slightly uneven rows stay rows.
  std::stable_sort(candidates_.begin(), candidates_.end(), [](Node* a, Node* b) {
    return centre(worldBounds(a)).y > centre(worldBounds(b)).y;
  });
  std::size_t rowStart = 0;
  for (std::size_t i = 1; i <= candidates_.size(); ++i) {
    if (i < candidates_.size() && centre(worldBounds(candidates_[rowStart])).y -
                                          centre(worldBounds(candidates_[i])).y <= kRowTolerance)
      continue;
    std::stable_sort(candidates_.begin() + long(rowStart), candidates_.begin() + long(i),
                     [](Node* a, Node* b) {
                       return centre(worldBounds(a)).x < centre(worldBounds(b)).x;
                     });
    rowStart = i;
  }
  return candidates_;
}

bool KeyboardFocus::onKey(KeyCode key) {
  bool navigation = key == KeyCode::Tab || key == KeyCode::BackTab || isDirection(key);
  bool press = key == KeyCode::Enter || key == KeyCode::Space;
  if (!navigation && !press) return false;
  candidates();
  if (candidates_.empty()) return false;
  bool known = std::find(candidates_.begin(), candidates_.end(), focused_) != candidates_.end();
  if (!shown_ || !known) {
    // The first key shows where the focus is; it does not move it yet.
    if (press && !shown_) return false;
    focused_ = shown_ ? successor() : candidates_.front();
    shown_ = true;
    place();
    if (!press) return true;
  } else if (navigation) {
    move(key);
    place();
    return true;
  }
  tap();
  return true;
}

void KeyboardFocus::move(KeyCode key) {
  auto at = std::find(candidates_.begin(), candidates_.end(), focused_);
  std::size_t i = std::size_t(at - candidates_.begin()), n = candidates_.size();
  if (key == KeyCode::Tab) {
    focused_ = candidates_[(i + 1) % n];
    return;
  }
  if (key == KeyCode::BackTab) {
    focused_ = candidates_[(i + n - 1) % n];
    return;
  }
  // The nearest button whose centre lies that way, across the line rather than along it
  // weighing double, so that Down from a row picks the button under it.
  Vec2 from = centre(worldBounds(focused_));
  Vec2 dir = key == KeyCode::Left ? Vec2(-1, 0) : key == KeyCode::Right ? Vec2(1, 0)
             : key == KeyCode::Up ? Vec2(0, 1) : Vec2(0, -1);
  Node* best = nullptr;
  float bestCost = 0;
  for (Node* c : candidates_) {
    if (c == focused_) continue;
    Vec2 d = centre(worldBounds(c)) - from;
    float along = d.x * dir.x + d.y * dir.y;
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    if (along <= 1) continue;
    float cost = along + 2 * across;
    if (!best || cost < bestCost) best = c, bestCost = cost;
  }
  if (best) focused_ = best;
}

void KeyboardFocus::tap() {
  Vec2 p = centre(worldBounds(focused_));
  EventDispatcher* d = Director::getInstance()->getEventDispatcher();
  tapping_ = true;
  d->dispatchTouchBegan(kKeyboardTouchId, p);
  d->dispatchTouchEnded(kKeyboardTouchId, p);
  tapping_ = false;
}

// The button that takes over from one that went: its sibling now where it was (a switch that
// shows its other state as another button of its menu), otherwise the first. The old parent
// is only compared, never touched: it may be gone with its screen.
Node* KeyboardFocus::successor() const {
  for (Node* c : candidates_)
    if (c->getParent() == lastParent_ && worldBounds(c).containsPoint(lastCentre_)) return c;
  return candidates_.front();
}

void KeyboardFocus::onPointer() {
  if (!tapping_) hide();
}

void KeyboardFocus::hide() {
  shown_ = false;
  for (LayerColor* r : ring_)
    if (r) r->setVisible(false);
}

void KeyboardFocus::update() {
  if (!shown_) return;
  candidates();
  if (candidates_.empty()) {
    for (LayerColor* r : ring_)
      if (r) r->setVisible(false);
    return;
  }
  if (std::find(candidates_.begin(), candidates_.end(), focused_) == candidates_.end())
    focused_ = successor();
  place();
}

// The ring: a bright band with a thin dark edge on both sides, so that it shows on light and
// dark buttons alike. Eight plain rectangles in the overlay, made once.
void KeyboardFocus::place() {
  Node* overlay = Director::getInstance()->getOverlay();
  if (!ring_[0]) {
    for (int i = 0; i < 8; ++i) {
      ring_[i] = LayerColor::create(i < 4 ? kRingEdge : kRingColour, 0, 0);
      overlay->addChild(ring_[i], 1 << 20);
    }
  }
  // A button at the screen's edge keeps its whole ring in view: the ring is pulled inside.
  Rect r = worldBounds(focused_);
  lastCentre_ = centre(r);
  lastParent_ = focused_->getParent();
  Director* d = Director::getInstance();
  const float margin = kRingGap + kRingWidth + 1;
  const float left = d->getVisibleOrigin().x + margin, bottom = d->getVisibleOrigin().y + margin;
  const float right = d->getVisibleOrigin().x + d->getVisibleSize().width - margin;
  const float top = d->getVisibleOrigin().y + d->getVisibleSize().height - margin;
  const float x0 = std::max(r.origin.x, left), y0 = std::max(r.origin.y, bottom);
  const float x1 = std::min(r.origin.x + r.size.width, right);
  const float y1 = std::min(r.origin.y + r.size.height, top);
  if (x1 > x0 && y1 > y0) r = Rect(x0, y0, x1 - x0, y1 - y0);
  auto band = [&](LayerColor* const* side, float inset, float w) {
    float x0 = r.origin.x - kRingGap - inset - w, y0 = r.origin.y - kRingGap - inset - w;
    float x1 = r.origin.x + r.size.width + kRingGap + inset + w;
    float y1 = r.origin.y + r.size.height + kRingGap + inset + w;
    side[0]->setPosition(x0, y0), side[0]->setContentSize(Size(x1 - x0, w));  // bottom
    side[1]->setPosition(x0, y1 - w), side[1]->setContentSize(Size(x1 - x0, w));  // top
    side[2]->setPosition(x0, y0), side[2]->setContentSize(Size(w, y1 - y0));  // left
    side[3]->setPosition(x1 - w, y0), side[3]->setContentSize(Size(w, y1 - y0));  // right
  };
  band(ring_, -1, kRingWidth + 2);      // the dark edge, one unit outside and inside the band
  band(ring_ + 4, 0, kRingWidth);
  for (LayerColor* l : ring_) l->setVisible(true);
}

void KeyboardFocus::reset() {
  for (LayerColor*& r : ring_) r = nullptr;
  candidates_.clear();
  focused_ = nullptr;
  lastCentre_ = Vec2();
  lastParent_ = nullptr;
  shown_ = false;
}

}  // namespace engine
