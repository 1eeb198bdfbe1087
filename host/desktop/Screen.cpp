// The parts of the desktop host that live on screen and on the game clock.
#include <memory>
#include <string>

#include "engine/core/Trace.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "host/desktop/DesktopInternal.h"

namespace hostdesktop {
namespace {

constexpr float kToastSeconds = 2.0f;
// Toasts sit in the band along the top edge: every screen keeps its controls below it (the
// highest are the back and pause buttons, whose tops reach about 90 units under the edge), so
// a toast never hides a button, and it has no touch listener, so touches go to what is under it.
constexpr float kToastWidth = 440;   // design units; longer texts wrap
constexpr float kToastFontSize = 18;
constexpr float kToastPadding = 9;
constexpr float kToastTopGap = 6;    // between the visible top edge and the box
const char kToastKey[] = "toast";
int g_laterCount = 0;  // each delayed call gets its own key, so none replaces another

// Owner of the host's own timers: the scheduler wants a target, and these timers belong to no
// scene, so they survive scene changes as the phone's host does.
struct TimerOwner : engine::Ref {};
TimerOwner* timerOwner() {
  static TimerOwner* owner = new TimerOwner();
  return owner;
}

engine::Node* g_toast = nullptr;  // retained while shown

void removeToast() {
  if (!g_toast) return;
  engine::Node* toast = g_toast;
  g_toast = nullptr;
  engine::Director::getInstance()->getScheduler()->unschedule(kToastKey, timerOwner());
  toast->removeFromParent();
  toast->release();
}

}  // namespace

void showToast(const std::string& text) {
  engine::trace("toast %s", text.c_str());
  removeToast();  // a new toast replaces the one on screen, as on the phone

  engine::Director* director = engine::Director::getInstance();
  engine::Node* overlay = director->getOverlay();
  if (!overlay) return;
  engine::Label* label = engine::Label::createWithSystemFont(
      text, "Noto Sans", kToastFontSize, engine::Size(), engine::TextHAlign::Center);
  if (!label) return;
  engine::Size size = label->getContentSizeNow();
  if (size.width > kToastWidth) {
    label->setDimensions(kToastWidth, 0);
    size = label->getContentSizeNow();
  }
  engine::LayerColor* box = engine::LayerColor::create(
      engine::Color4B(32, 32, 32, 220), size.width + 2 * kToastPadding,
      size.height + 2 * kToastPadding);
  if (!box) return;
  label->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
  box->addChild(label);

  engine::Size visible = director->getVisibleSize();
  engine::Vec2 origin = director->getVisibleOrigin();
  box->setPosition(origin.x + (visible.width - box->getContentSize().width) / 2,
                   origin.y + visible.height - kToastTopGap - box->getContentSize().height);
  overlay->addChild(box);
  box->retain();
  g_toast = box;
  director->getScheduler()->schedule([](float) { removeToast(); }, timerOwner(), 0, 0,
                                     kToastSeconds, kToastKey);
}

void clearToast() { removeToast(); }

void runLater(float seconds, std::function<void()> fn) {
  auto shared = std::make_shared<std::function<void()>>(std::move(fn));
  engine::Director::getInstance()->getScheduler()->schedule(
      [shared](float) { (*shared)(); }, timerOwner(), 0, 0, seconds,
      "later" + std::to_string(++g_laterCount));
}

void cancelLater() {
  engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
  for (; g_laterCount > 0; --g_laterCount)
    scheduler->unschedule("later" + std::to_string(g_laterCount), timerOwner());
}

}  // namespace hostdesktop
