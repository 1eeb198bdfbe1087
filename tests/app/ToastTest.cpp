/*
 * Checks that a toast stays clear of the controls on several screens and lets taps through to what
 * lies beneath it. A launch request and a country pick the first scene, the toast is shown over
 * it, and both are measured as boxes in world coordinates. The toast hangs in the director's
 * overlay and the controls in the running scene, so the two are looked up separately.
 */
#include <string>
#include <vector>

#include "app/Launch.h"
#include "engine/scene/Menu.h"
#include "engine/ui/Button.h"
#include "tests/support/GameFixture.h"

namespace {

// Taking the smaller corner and the absolute difference keeps the size positive for a mirrored
// node: corners at x 100 and 40 give a box from 40, 60 wide.
engine::Rect worldBox(const engine::Node* node) {
  engine::Size size = node->getContentSize();
  engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
  engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Every control a player can see: menu items and buttons shown on screen.
void collectControls(const engine::Node* node, std::vector<const engine::Node*>& out) {
  // A hidden node ends the walk for its whole subtree, since its children are not shown either.
  if (!node->isVisible()) return;
  if (dynamic_cast<const engine::MenuItem*>(node) || dynamic_cast<const engine::ui::Button*>(node))
    out.push_back(node);
  for (const engine::Node* child : node->getChildren()) collectControls(child, out);
}

// The longest toast the desktop shows: an address it could not open, two lines.
const char kLongToast[] = "https://play.google.com/store/apps/details?id=com.quenral.tessalin";

class ToastTest : public GameFixture {
 protected:
  std::string country() const override { return "de"; }  // the consent notice is due there
  void TearDown() override {
    // The request is a global, so it is reset to keep one test's level from opening in the next.
    g_launchRequest = LaunchRequest();
    GameFixture::TearDown();
  }
  // Gives an empty box when no toast is up; callers check the height before relying on it.
  engine::Rect toastBox() {
    const auto& toasts = engine::Director::getInstance()->getOverlay()->getChildren();
    return toasts.empty() ? engine::Rect() : worldBox(toasts.front());
  }
};

TEST_F(ToastTest, ItCoversNoControlOnAnyScreen) {
  struct Case {
    const char* screen;
    const char* country;
    LaunchRequest request;
    std::vector<engine::Vec2> taps;  // what opens the screen's dialog, if any
  };
  // In each request a number of 0 or more picks a level to play or a map group, in that order, and
  // -1 leaves that choice out. With both at -1 the country decides which notice comes first.
  const Case cases[] = {
      {"play screen", "de", {0, -1}, {}},
      {"pause menu", "de", {0, -1}, {{440, 678}}},
      {"level map", "de", {-1, 0}, {}},
      {"level map, extra group", "de", {-1, 4}, {}},
      {"consent notice", "de", {-1, -1}, {}},
      {"terms agreement", "kr", {-1, -1}, {}},
  };
  for (const Case& c : cases) {
    engine::Director::getInstance()->reset();
    GdprManager::purgeGdprManager();
    hostdesktop::Options host;
    host.dataDir = dataDir_;
    host.headless = true;
    host.country = c.country;
    host.lang = "en";
    hostdesktop::install(host);
    g_launchRequest = c.request;
    run(createFirstScene());
    wait(0.5f);
    for (engine::Vec2 p : c.taps) {
      driver.tap(p);
      wait(0.5f);
    }
    hostdesktop::showToast(kLongToast);
    frame();
    engine::Rect toast = toastBox();
    ASSERT_GT(toast.size.height, 0) << c.screen;
    // The design height is 800, so the toast's top edge must lie within 20 units of the screen's.
    EXPECT_GE(toast.maxY(), 780) << c.screen << ": along the top edge";
    std::vector<const engine::Node*> controls;
    collectControls(engine::Director::getInstance()->getRunningScene(), controls);
    // An empty list would let the overlap loop pass without testing anything.
    EXPECT_FALSE(controls.empty()) << c.screen;
    for (const engine::Node* control : controls) {
      engine::Rect box = worldBox(control);
      EXPECT_FALSE(box.intersects(toast))
          << c.screen << ": control at (" << box.midX() << ", " << box.midY() << ") size "
          << box.size.width << " x " << box.size.height << " under the toast";
    }
  }
}

TEST_F(ToastTest, ATapOnTheToastReachesTheScreenUnderIt) {
  // The pause button moved under where the toast is, so the toast lies right over a control.
  g_launchRequest.level = 0;
  run(createFirstScene());
  hostdesktop::showToast("Unable to connect to network.");
  frame();
  engine::Rect toast = toastBox();
  engine::Node* pause = nullptr;
  std::vector<const engine::Node*> controls;
  collectControls(engine::Director::getInstance()->getRunningScene(), controls);
  for (const engine::Node* c : controls)
    if (worldBox(c).containsPoint(engine::Vec2(440, 678))) pause = const_cast<engine::Node*>(c);
  ASSERT_NE(pause, nullptr);
  // A node's position is given in its parent's space, so the toast's centre is converted through
  // the parent, not the button itself.
  engine::Vec2 local = pause->getParent()->convertToNodeSpace(engine::Vec2(toast.midX(), toast.midY()));
  pause->setPosition(local);
  // Drops earlier lines so that only this tap can supply the button sound.
  lines.clear();
  driver.tap(engine::Vec2(toast.midX(), toast.midY()));
  wait(0.1f);
  EXPECT_TRUE(traced("sound effect snd/button.ogg")) << "the press went to the pause button";
}

}  // namespace
