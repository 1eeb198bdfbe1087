/*
 * Shows one of three pictures under an optional title and zooms them while pressed. Loading a
 * picture records its source, builds a node, swaps it into its slot, then lays out and picks the
 * visible picture. Press-state callbacks pick the picture again and start or end the zoom, which
 * is computed from the director's clock and applied by layoutRenderers() on each update. The
 * loaded flags, not the node pointers, tell whether a picture can be shown.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine::ui {

namespace {
constexpr float kZoomTime = 0.05f;
constexpr float kDefaultTitleSize = 20;
constexpr int kPictureZ = 0, kTitleZ = 1;
}  // namespace

Button* Button::create() {
  auto* b = new Button();
  if (!b->init()) {
    delete b;
    return nullptr;
  }
  b->autorelease();
  return b;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
  auto* b = new Button();
  if (!b->init(normal, pressed, disabled, type)) {
    delete b;
    return nullptr;
  }
  b->autorelease();
  return b;
}

bool Button::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
  if (!init()) return false;
  loadTextures(normal, pressed, disabled, type);
  return true;
}

Button::~Button() = default;

// An empty name gives no node; a name whose picture is missing gives an empty node with loaded
// false. The node comes back autoreleased.
Node* Button::makeRenderer(const Source& src, bool* loaded) const {
  *loaded = false;
  if (src.name.empty()) return nullptr;
  if (scale9Enabled_) {
    Scale9Sprite* s = src.type == TextureResType::Local ? Scale9Sprite::create(src.name, capInsets_)
                                                        : Scale9Sprite::createWithSpriteFrameName(src.name, capInsets_);
    *loaded = s && s->hasPicture();
    return s;
  }
  Sprite* s = src.type == TextureResType::Local ? Sprite::create(src.name) : Sprite::createWithSpriteFrameName(src.name);
  *loaded = s && s->hasPicture();
  return s;
}

void Button::replaceRenderer(Node*& slot, Node* fresh) {
  // The old node must leave the widget before the slot, its only pointer here, is overwritten.
  if (slot) removeProtectedRenderer(slot);
  slot = fresh;
  if (fresh) addProtectedRenderer(fresh, kPictureZ);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
  // Kept so that rebuildRenderers() can make the node again when scale-9 is switched.
  normalSrc_ = Source{name, type};
  replaceRenderer(normal_, makeRenderer(normalSrc_, &normalLoaded_));
  adaptSize();
  // A fresh node starts visible, so without this it would draw together with the picture already
  // shown.
  showState();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
  pressedSrc_ = Source{name, type};
  replaceRenderer(pressed_, makeRenderer(pressedSrc_, &pressedLoaded_));
  // Only the normal picture decides the button's size, so this one is just fitted to it.
  layoutRenderers(getCurrentZoom() - 1);
  showState();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
  disabledSrc_ = Source{name, type};
  replaceRenderer(disabled_, makeRenderer(disabledSrc_, &disabledLoaded_));
  layoutRenderers(getCurrentZoom() - 1);
  showState();
}

void Button::rebuildRenderers() {
  replaceRenderer(normal_, makeRenderer(normalSrc_, &normalLoaded_));
  replaceRenderer(pressed_, makeRenderer(pressedSrc_, &pressedLoaded_));
  replaceRenderer(disabled_, makeRenderer(disabledSrc_, &disabledLoaded_));
  adaptSize();
  showState();
}

void Button::setScale9Enabled(bool on) {
  if (on == scale9Enabled_) return;
  scale9Enabled_ = on;
  // The two modes use different node classes, so the existing nodes cannot be converted.
  rebuildRenderers();
}

void Button::setCapInsets(const Rect& insets) {
  capInsets_ = insets;
  // With scale-9 off the insets are only stored; makeRenderer() applies them once it is switched
  // on.
  if (!scale9Enabled_) return;
  for (Node* n : {normal_, pressed_, disabled_})
    if (auto* s = dynamic_cast<Scale9Sprite*>(n)) s->setCapInsets(insets);
}

void Button::setContentSize(Size s) {
  // A size set from outside ends automatic sizing; adaptSize() raises adapting_ so that its own
  // call does not.
  if (!adapting_) ignoreSize_ = false;
  Widget::setContentSize(s);
  layoutRenderers(getCurrentZoom() - 1);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  if (ignore) adaptSize();
  else layoutRenderers(getCurrentZoom() - 1);
}

void Button::adaptSize() {
  if (ignoreSize_ && normal_ && normalLoaded_) {
    adapting_ = true;
    setContentSize(normal_->getContentSize());
    adapting_ = false;
  }
  // Covers the case where the size was not taken from the picture and setContentSize() did not
  // run.
  layoutRenderers(getCurrentZoom() - 1);
}

// Places the pictures at the centre, fitted to the button (stretched, or nine-sliced), and
// applies the zoom to them and the title.
void Button::layoutRenderers(float zoom) {
  Size s = getContentSize();
  Vec2 centre(s.width / 2, s.height / 2);
  float z = 1 + zoom;
  for (Node* n : {normal_, pressed_, disabled_}) {
    if (!n) continue;
    n->setPosition(centre);
    if (auto* s9 = dynamic_cast<Scale9Sprite*>(n)) {
      // The nine-slice takes the button's size itself, so its corners keep their proportions and
      // the scale carries only the zoom.
      s9->setPreferredSize(s);
      n->setScale(z);
    } else {
      Size pic = n->getContentSize();
      // A 50 x 20 picture in a 100 x 40 button at zoom 0.1 gets scale 2 * 1.1 = 2.2 on both axes.
      // With automatic sizing, or an empty picture that would divide by zero, only the zoom
      // applies.
      bool fit = !ignoreSize_ && pic.width > 0 && pic.height > 0;
      n->setScale(fit ? s.width / pic.width * z : z, fit ? s.height / pic.height * z : z);
    }
  }
  if (title_) {
    title_->setPosition(centre);
    title_->setScale(z);
  }
}

void Button::showState() {
  Node* shown = normal_;
  bool grey = false;
  if (!bright_) {
    // Not being bright wins over being highlighted, so a disabled button never shows its pressed
    // picture.
    if (disabledLoaded_) shown = disabled_;
    else grey = true;
  } else if (highlighted_ && pressedLoaded_) {
    shown = pressed_;
  }
  for (Node* n : {normal_, pressed_, disabled_})
    if (n) n->setVisible(n == shown);
  // Also restores white, or the grey would remain after the button is enabled again.
  if (normal_) normal_->setColor(grey ? Color3B::gray() : Color3B::white());
}

float Button::getCurrentZoom() const {
  // A negative start means no zoom is running. Otherwise the value is interpolated: from 0 to 0.1,
  // 0.025 s in, t is 0.5 and the result 1.05.
  if (zoomStart_ < 0) return 1 + zoomTarget_;
  float t = float((Director::getInstance()->elapsedTime() - zoomStart_) / kZoomTime);
  t = std::clamp(t, 0.f, 1.f);
  return 1 + zoomFrom_ + (zoomTarget_ - zoomFrom_) * t;
}

void Button::zoomTo(float target, bool animate) {
  // Read before the fields change, so a release halfway through a press shrinks from the zoom
  // reached, say 0.05, without a jump.
  float current = getCurrentZoom() - 1;
  zoomFrom_ = animate ? current : target;
  zoomTarget_ = target;
  zoomStart_ = animate && current != target ? Director::getInstance()->elapsedTime() : -1;
  layoutRenderers(getCurrentZoom() - 1);
  if (zoomStart_ >= 0) scheduleUpdate();
}

// The zoom runs frame by frame until it arrives.
void Button::update(float) {
  // zoomTo() without animation can stop a running zoom but leaves the update scheduled; it is
  // dropped here.
  if (zoomStart_ < 0) {
    unscheduleUpdate();
    return;
  }
  // The clamp in getCurrentZoom() makes a late frame land exactly on the target before the update
  // stops.
  layoutRenderers(getCurrentZoom() - 1);
  if (Director::getInstance()->elapsedTime() - zoomStart_ >= kZoomTime) {
    zoomStart_ = -1;
    unscheduleUpdate();
  }
}

void Button::onPressStateChangedToNormal() {
  showState();
  zoomTo(0, pressedActionEnabled_);
}

void Button::onPressStateChangedToPressed() {
  showState();
  zoomTo(pressedActionEnabled_ ? zoomScale_ : 0, pressedActionEnabled_);
}

void Button::onPressStateChangedToDisabled() {
  showState();
  // Disabling returns to rest at once, even in mid-zoom.
  zoomTo(0, false);
}

void Button::draw(Renderer& r, const Affine& toWorld, uint8_t opacity, Color3B color) {
  Widget::draw(r, toWorld, opacity, color);
}

Label* Button::getTitleLabel() {
  if (!title_) {
    title_ = Label::createWithSystemFont("", titleFont_, kDefaultTitleSize);
    addProtectedRenderer(title_, kTitleZ);
    // Places the new label at the zoom in force, as it may be created during a press.
    layoutRenderers(getCurrentZoom() - 1);
  }
  return title_;
}

void Button::setTitleText(const std::string& text) { getTitleLabel()->setString(text); }
// The getters answer with defaults and do not create the label, unlike the setters.
std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }
void Button::setTitleColor(Color3B color) { getTitleLabel()->setColor(color); }
Color3B Button::getTitleColor() const { return title_ ? title_->getColor() : Color3B::white(); }
void Button::setTitleFontSize(float size) { getTitleLabel()->setSystemFontSize(size); }
float Button::getTitleFontSize() const { return title_ ? title_->getSystemFontSize() : kDefaultTitleSize; }

void Button::setTitleFontName(const std::string& font) {
  // Stored first so that a label created by the next call already has this font.
  titleFont_ = font;
  getTitleLabel()->setSystemFontName(font);
}

}  // namespace engine::ui
