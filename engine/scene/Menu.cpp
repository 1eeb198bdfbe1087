/*
 * Builds clickable items out of pictures and routes touches to them. A menu registers one touch
 * listener; touchBegan picks an item and starts tracking, touchMoved shifts the pressed state as
 * the finger moves, and touchEnded or touchCancelled ends the tracking, the former running the
 * item's callback. While tracking_ is set, selected_ is the item under the finger, or null when
 * the finger is off every usable item. Items answer selected(), unselected() and setEnabled() by
 * choosing which of their child pictures is visible.
 */
#include "engine/scene/Menu.h"

#include <algorithm>

#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"

namespace engine {

// ---- items ----

MenuItem* MenuItem::create(Callback cb) {
  auto* m = new MenuItem();
  m->initWithCallback(std::move(cb));
  m->autorelease();
  return m;
}

bool MenuItem::initWithCallback(Callback cb) {
  callback_ = std::move(cb);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

void MenuItem::activate() {
  if (!enabled_) return;
  // Keep the item alive through a callback that tears its screen down.
  retain();
  if (callback_) callback_(this);
  release();
}

// Takes the upright box around the four transformed corners, so a rotated item reacts to more than
// its picture: a 100 x 100 item turned by 45 degrees gets a box about 141 wide and high.
Rect MenuItem::rect() const {
  Affine t = getNodeToWorldTransform();
  Size s = getContentSize();
  Vec2 p[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}), t.apply({s.width, s.height})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback cb) {
  return create(normal, selected, nullptr, std::move(cb));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
  auto* m = new MenuItemSprite();
  m->initWithSprites(normal, selected, disabled, std::move(cb));
  m->autorelease();
  return m;
}

bool MenuItemSprite::initWithSprites(Node* normal, Node* selected, Node* disabled, Callback cb) {
  initWithCallback(std::move(cb));
  setNormalImage(normal);
  setSelectedImage(selected);
  if (disabled) {
    disabled_ = disabled;
    disabled->setAnchorPoint(Vec2(0, 0));
    disabled->setPosition(0, 0);
    addChild(disabled);
  }
  updateImages();
  return true;
}

// The item holds plain pointers to its pictures; the child list owns them. The old picture
// therefore leaves through removeChild, and setting null keeps the previous content size.
void MenuItemSprite::setNormalImage(Node* n) {
  if (n == normal_) return;
  if (normal_) removeChild(normal_, true);
  normal_ = n;
  if (n) {
    n->setAnchorPoint(Vec2(0, 0));
    n->setPosition(0, 0);
    addChild(n);
    setContentSize(n->getContentSize());
  }
  updateImages();
}

void MenuItemSprite::setSelectedImage(Node* n) {
  if (n == selected_img_) return;
  if (selected_img_) removeChild(selected_img_, true);
  selected_img_ = n;
  if (n) {
    n->setAnchorPoint(Vec2(0, 0));
    n->setPosition(0, 0);
    addChild(n);
  }
  updateImages();
}

// At most one picture shows. A missing one falls back to the normal picture: a disabled item
// without a disabled picture has dis false and sel false, so normal_ stays visible even if
// selected_ is still true.
void MenuItemSprite::updateImages() {
  bool sel = selected_ && enabled_;
  bool dis = !enabled_ && disabled_;
  if (normal_) normal_->setVisible(!dis && !(sel && selected_img_));
  if (selected_img_) selected_img_->setVisible(!dis && sel);
  if (disabled_) disabled_->setVisible(dis);
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImages();
}
void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImages();
}
void MenuItemSprite::setEnabled(bool on) {
  MenuItem::setEnabled(on);
  updateImages();
}

namespace {
Sprite* picture(const std::string& name, bool frame) {
  // An empty name means no picture; the setters accept the null.
  if (name.empty()) return nullptr;
  return frame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback cb) {
  auto* m = new MenuItemImage();
  m->initWithSprites(picture(normal, false), picture(selected, false), nullptr, std::move(cb));
  m->autorelease();
  return m;
}

MenuItemImage* MenuItemImage::createWithFrames(const std::string& normal, const std::string& selected,
                                               Callback cb) {
  auto* m = new MenuItemImage();
  m->initWithSprites(picture(normal, true), picture(selected, true), nullptr, std::move(cb));
  m->autorelease();
  return m;
}

// ---- menu ----

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* m = new Menu();
  m->initWithArray(items);
  m->autorelease();
  return m;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  setIgnoreAnchorPointForPosition(true);
  setContentSize(Director::getInstance()->getVisibleSize());
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  for (MenuItem* it : items)
    if (it) addChild(it);
  listener_ = EventListenerTouchOneByOne::create();
  // The menu keeps its own reference, given back in the destructor. The callbacks capture a plain
  // this, so the listener must be unregistered before the menu is gone.
  listener_->retain();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
  return true;
}

Menu::~Menu() {
  if (listener_) {
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_->release();
  }
}

void Menu::onEnter() { Node::onEnter(); }

void Menu::onExit() {
  // Leaving the scene mid-touch releases the pressed item; with tracking_ cleared, later move or
  // end events of that touch do nothing.
  if (tracking_ && selected_) selected_->unselected();
  tracking_ = false;
  selected_ = nullptr;
  Node::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
  // Forget the item before the base class releases it, which may destroy it. tracking_ stays set,
  // so the finger can still slide onto another item.
  if (child == selected_) selected_ = nullptr;
  Node::removeChild(child, cleanup);
}

MenuItem* Menu::itemForTouch(Vec2 world) const {
  // Searches from the back of the child list, so where items overlap the one later in draw order
  // wins.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(world)) return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch* t) {
  // One touch at a time: a second finger is refused while the first is tracked. Returning false
  // leaves the touch unclaimed.
  if (tracking_ || !enabled_ || !isRunning() || !isVisibleInTree()) return false;
  selected_ = itemForTouch(t->getLocation());
  if (!selected_) return false;
  tracking_ = true;
  selected_->selected();
  return true;
}

void Menu::touchMoved(Touch* t) {
  if (!tracking_) return;
  MenuItem* cur = itemForTouch(t->getLocation());
  if (cur == selected_) return;
  if (selected_) selected_->unselected();
  // May become null when the finger leaves; tracking goes on, so coming back, or reaching another
  // item, presses again.
  selected_ = cur;
  if (selected_) selected_->selected();
}

void Menu::touchEnded(Touch* t) {
  if (!tracking_) return;
  // Tracking state is cleared before the callback runs, because the callback may remove the item
  // or tear down the whole menu.
  tracking_ = false;
  MenuItem* item = selected_;
  selected_ = nullptr;
  if (!item) return;
  item->unselected();
  // A menu disabled while the finger was down does not fire.
  if (enabled_ && item->isEnabled()) item->activate();
}

void Menu::touchCancelled(Touch*) {
  if (!tracking_) return;
  tracking_ = false;
  if (selected_) selected_->unselected();
  selected_ = nullptr;
}

void Menu::alignItemsVertically(float padding) {
  // Starting at minus one padding cancels the extra one the loop adds. Heights 40 and 20 with
  // padding 5 give h = 65, so y starts at 32.5 and the items land at 12.5 and -22.5, the first on
  // top.
  float h = -padding;
  for (Node* c : children_) h += c->getContentSize().height * c->getScaleY() + padding;
  float y = h / 2;
  for (Node* c : children_) {
    float ch = c->getContentSize().height * c->getScaleY();
    c->setPosition(0, y - ch / 2);
    y -= ch + padding;
  }
}

void Menu::alignItemsHorizontally(float padding) {
  float w = -padding;
  for (Node* c : children_) w += c->getContentSize().width * c->getScaleX() + padding;
  // Same scheme from left to right: widths 40 and 20 with padding 5 start at -32.5 and place the
  // items at -12.5 and 22.5.
  float x = -w / 2;
  for (Node* c : children_) {
    float cw = c->getContentSize().width * c->getScaleX();
    c->setPosition(x + cw / 2, 0);
    x += cw + padding;
  }
}

}  // namespace engine
