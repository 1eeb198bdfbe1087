// The keyboard focus over a screen's buttons: which ones it can reach, the order Tab and the
// arrows take, Enter pressing as a tap, and the ring that shows it.
#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/ui/Button.h"
#include "tests/ui/UiFixture.h"

using namespace engine;

namespace {

class KeyboardFocusTest : public UiFixture {
 protected:
  KeyboardFocus* focus() { return director()->getKeyboardFocus(); }

  // A 100 x 40 item centred at (x, y) whose presses are logged under its name.
  MenuItem* item(const std::string& name, float x, float y) {
    MenuItem* i = MenuItem::create([this, name](Ref*) { pressed.push_back(name); });
    i->setContentSize(Size(100, 40));
    i->setPosition(x, y);
    i->setName(name);
    return i;
  }
  Menu* menu(Node* parent, const std::vector<MenuItem*>& items) {
    Menu* m = Menu::createWithArray(items);
    m->setPosition(0, 0);
    parent->addChild(m);
    return m;
  }
  void key(KeyCode k) {
    input()->dispatchKey(k, true);
    input()->dispatchKey(k, false);
    frame();
  }
  std::string focused() const {
    Node* n = director()->getKeyboardFocus()->focused();
    return n && director()->getKeyboardFocus()->isShown() ? n->getName() : "";
  }
  std::vector<std::string> order() {
    std::vector<std::string> names;
    for (Node* n : focus()->candidates()) names.push_back(n->getName());
    return names;
  }

  std::vector<std::string> pressed;
};

// Two rows of two and one button under them; the layout of a title screen in small.
TEST_F(KeyboardFocusTest, TabWalksInReadingOrderAndTheArrowsGoToTheNearestThatWay) {
  menu(scene, {item("c", 360, 400), item("a", 120, 600), item("b", 360, 603),
               item("e", 240, 200), item("d", 120, 400)});
  frame();
  EXPECT_EQ(order(), (std::vector<std::string>{"a", "b", "d", "c", "e"}));
  EXPECT_EQ(focused(), "");
  struct Step {
    KeyCode key;
    const char* then;
  } steps[] = {
      {KeyCode::Tab, "a"},  // the first key shows the focus where it is
      {KeyCode::Tab, "b"},       {KeyCode::Tab, "d"},        {KeyCode::BackTab, "b"},
      {KeyCode::Down, "c"},      {KeyCode::Left, "d"},       {KeyCode::Down, "e"},
      {KeyCode::Down, "e"},      {KeyCode::Up, "d"},         {KeyCode::Up, "a"},
      {KeyCode::Right, "b"},     {KeyCode::BackTab, "a"},    {KeyCode::BackTab, "e"},
      {KeyCode::Tab, "a"},
  };
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(focused(), s.then) << "after key " << int(s.key);
  }
  EXPECT_TRUE(pressed.empty());
}

TEST_F(KeyboardFocusTest, EnterTapsTheFocusedButtonAndATouchHidesTheRing) {
  menu(scene, {item("a", 120, 600), item("b", 360, 600)});
  ui::Button* widget = ui::Button::create();
  widget->ignoreContentAdaptWithSize(false);
  widget->setContentSize(Size(100, 40));
  widget->setPosition(Vec2(240, 300));
  widget->setName("w");
  widget->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType t) {
    if (t == ui::Widget::TouchEventType::Ended) pressed.push_back("w");
  });
  scene->addChild(widget);
  frame();
  key(KeyCode::Enter);  // nothing has the focus yet: Enter alone does nothing
  EXPECT_TRUE(pressed.empty());
  key(KeyCode::Tab);
  key(KeyCode::Enter);
  key(KeyCode::Tab);
  key(KeyCode::Space);
  key(KeyCode::Tab);
  key(KeyCode::Enter);
  EXPECT_EQ(pressed, (std::vector<std::string>{"a", "b", "w"}));
  EXPECT_TRUE(focus()->isShown());  // its own taps leave it in place

  // The ring is drawn around the focused button: its band just outside the button's edge.
  const Image& f = director()->frameBuffer();
  auto at = [&](float x, float y) {
    Color4B c = f.colorAt(int(x * f.width / 480), int((800 - y) * f.height / 800));
    return std::vector<int>{c.r, c.g, c.b};
  };
  EXPECT_EQ(at(240, 300 + 20 + 3.5f), (std::vector<int>{255, 214, 10}));
  tap(Vec2(10, 10));  // the player's own touch, on nothing
  frame();
  EXPECT_FALSE(focus()->isShown());
  EXPECT_NE(at(240, 300 + 20 + 3.5f), (std::vector<int>{255, 214, 10}));
}

// A close button in the screen's corner: its ring is pulled inside the screen, not cut off.
TEST_F(KeyboardFocusTest, TheRingOfAButtonAtTheScreensEdgeStaysInView) {
  menu(scene, {item("corner", 430, 780)});  // reaches past the right edge
  frame();
  key(KeyCode::Tab);
  ASSERT_EQ(focused(), "corner");
  const Image& f = director()->frameBuffer();
  auto at = [&](float x, float y) {
    Color4B c = f.colorAt(int(x * f.width / 480), int((800 - y) * f.height / 800));
    return std::vector<int>{c.r, c.g, c.b};
  };
  const std::vector<int> ring{255, 214, 10};
  EXPECT_EQ(at(478, 780), ring);     // the right side, inside the edge
  EXPECT_EQ(at(430, 797.5f), ring);  // the top side, inside the edge
  EXPECT_EQ(at(430, 760 - 3.5f), ring);  // the bottom side where it always was
}

TEST_F(KeyboardFocusTest, OnlyButtonsATapCouldReachAreFocused) {
  Menu* title = menu(scene, {item("open", 120, 600), item("hidden", 360, 600),
                             item("disabled", 120, 400), item("aside", 560, 400)});
  title->getChildByName("hidden")->setVisible(false);
  static_cast<MenuItem*>(title->getChildByName("disabled"))->setEnabled(false);
  Menu* off = menu(scene, {item("menu-off", 240, 200)});
  off->setEnabled(false);
  frame();
  EXPECT_EQ(order(), (std::vector<std::string>{"open"}));

  // A dialog over the screen takes every touch: only its own buttons can be reached.
  LayerColor* dialog = LayerColor::create(Color4B(0, 0, 0, 128));
  auto* blocker = EventListenerTouchOneByOne::create();
  blocker->setSwallowTouches(true);
  blocker->onTouchBegan = [](Touch*, Event*) { return true; };
  input()->addEventListenerWithSceneGraphPriority(blocker, dialog);
  scene->addChild(dialog, 5);
  menu(dialog, {item("yes", 300, 300), item("no", 180, 300)});
  frame();
  EXPECT_EQ(order(), (std::vector<std::string>{"no", "yes"}));
  key(KeyCode::Tab);
  EXPECT_EQ(focused(), "no");
  key(KeyCode::Enter);
  EXPECT_EQ(pressed, (std::vector<std::string>{"no"}));

  // The dialog goes: the focus moves to what can be reached again.
  dialog->removeFromParent();
  frame();
  EXPECT_EQ(focused(), "open");
}

// A switch shows its other state as another item of its menu in the same place: the focus
// stays on the switch. A button of something else that comes up there does not take it.
TEST_F(KeyboardFocusTest, TheFocusStaysOnASwitchThatShowsItsOtherState) {
  MenuItem* on = item("on", 240, 400);
  MenuItem* off = item("off", 240, 400);
  off->setVisible(false);
  menu(scene, {item("first", 120, 600), on, off});
  frame();
  key(KeyCode::Tab);
  key(KeyCode::Tab);
  ASSERT_EQ(focused(), "on");
  on->setVisible(false);
  off->setVisible(true);
  frame();
  EXPECT_EQ(focused(), "off");

  LayerColor* other = LayerColor::create(Color4B(0, 0, 0, 0));
  scene->addChild(other);
  menu(other, {item("elsewhere", 240, 400)});
  off->setVisible(false);
  frame();
  EXPECT_EQ(focused(), "first");
}

TEST_F(KeyboardFocusTest, AKeyThatAScreenTookNeverMovesTheFocus) {
  menu(scene, {item("a", 120, 600), item("b", 360, 600)});
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [](KeyCode k, Event* e) {
    if (k == KeyCode::Right) e->stopPropagation();
  };
  input()->addEventListenerWithSceneGraphPriority(keys, scene);
  frame();
  key(KeyCode::Tab);
  key(KeyCode::Right);
  EXPECT_EQ(focused(), "a");
  key(KeyCode::Tab);
  EXPECT_EQ(focused(), "b");
}

}  // namespace
