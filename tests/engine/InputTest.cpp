/*
 * Sends touches, keys and the return to the foreground to the event dispatcher and checks which
 * listeners hear them and in what order. Callbacks append to a log, input is played, and the log
 * is compared, often whole, so that an extra or misplaced call fails the test. The log lives as
 * long as the fixture, so a test that plays several touches either clears it in between or expects
 * the sum. The menu tests build on the same fixture, with a one-item menu in front of the plain
 * listeners.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class InputTest : public EngineFixture {
 protected:
  // A listener on a fresh node at z; records began/moved/ended with its name.
  EventListenerTouchOneByOne* listen(const std::string& name, int z, bool claim, bool swallow,
                                     Node* parent = nullptr) {
    Node* n = Node::create();
    (parent ? parent : scene)->addChild(n, z);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The name and the claim are captured by value because they are parameters that end with
    // listen(). The returned value is the claim: false means this listener gets no further events
    // of the touch.
    l->onTouchBegan = [this, name, claim](Touch*, Event*) {
      log.push_back(name + ".began");
      return claim;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
    l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    // Plain pointers that keep nothing alive; tests use nodes.back() to reach the node that the
    // latest listen() made.
    nodes.push_back(n);
    return l;
  }
  // One down, one move and one up, so a claimant logs exactly three entries and a listener that
  // declines logs one.
  void stroke() {
    driver.down(Vec2(10, 10));
    driver.move(Vec2(20, 10));
    driver.up();
  }
  std::vector<std::string> log;
  std::vector<Node*> nodes;
};

// The listener added second hears first because z 5 lies in front of z 0. Since it claims and
// swallows, the one behind does not even get a began.
TEST_F(InputTest, FrontMostListenerHearsFirstAndASwallowingClaimStopsTheRest) {
  listen("back", 0, true, true);
  listen("front", 5, true, true);
  stroke();
  EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.moved", "front.ended"}));
}

// Swallowing counts only together with a claim: the front listener has it switched on but returns
// false, so the touch still goes on to the one behind.
TEST_F(InputTest, ADeclinedTouchFallsThroughAndOnlyClaimantsGetMoves) {
  listen("back", 0, true, true);
  listen("front", 5, false, true);
  stroke();
  EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "back.moved", "back.ended"}));
}

// With both claiming, each phase goes to both, front first, before the next phase starts.
TEST_F(InputTest, ANonSwallowingClaimLetsOthersClaimToo) {
  listen("back", 0, true, true);
  listen("front", 5, true, false);
  stroke();
  EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "front.moved", "back.moved",
                                           "front.ended", "back.ended"}));
}

// Order follows the drawing of the tree: a child at z 0 is drawn over its parent and a child at z
// -1 under it. Nobody claims, so each is asked once and no ended follows.
TEST_F(InputTest, ChildrenAreInFrontOfTheirParentAndNegativeZBehindIt) {
  listen("parent", 0, false, true);
  Node* parent = nodes.back();
  listen("child", 0, false, true, parent);
  listen("under", -1, false, true, parent);
  driver.tap(Vec2(1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"child.began", "parent.began", "under.began"}));
}

TEST_F(InputTest, DisabledListenersAndListenersOffTheSceneHearNothing) {
  auto* a = listen("a", 0, true, true);
  a->setEnabled(false);
  // Built by hand because listen() puts its node in the scene, and this test needs one that is
  // outside it.
  auto* off = EventListenerTouchOneByOne::create();
  off->onTouchBegan = [this](Touch*, Event*) {
    log.push_back("off.began");
    return true;
  };
  Node* loose = Node::create();  // never added to the scene
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(off, loose);
  stroke();
  EXPECT_TRUE(log.empty());
  // Enabling is enough to hear again; the listener kept its registration while it was off.
  a->setEnabled(true);
  stroke();
  EXPECT_EQ(log.front(), "a.began");
  director()->getEventDispatcher()->removeEventListener(off);
}

TEST_F(InputTest, ListenerRemovedDuringItsOwnCallbackIsSafe) {
  auto* l = listen("a", 0, true, true);
  // Replaces the callback from listen(), so it has to write its own log entry. After the removal
  // the same touch delivers no ended and the second stroke delivers nothing, which leaves two
  // entries for two strokes.
  l->onTouchMoved = [this, l](Touch*, Event*) {
    log.push_back("a.moved");
    director()->getEventDispatcher()->removeEventListener(l);
  };
  stroke();
  stroke();
  EXPECT_EQ(log, (std::vector<std::string>{"a.began", "a.moved"}));
}

TEST_F(InputTest, KeyboardListenersHearReleasedKeysWhenEnabled) {
  Node* n = Node::create();
  scene->addChild(n);
  auto* k = EventListenerKeyboard::create();
  int backs = 0;
  // The comparison adds 1 for Back and 0 for any other key. The second Back arrives while the
  // listener is disabled, so the count stays at 1.
  k->onKeyReleased = [&](KeyCode c, Event*) { backs += c == KeyCode::Back; };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(k, n);
  driver.key(KeyCode::Back);
  k->setEnabled(false);
  driver.key(KeyCode::Back);
  EXPECT_EQ(backs, 1);
}

// Foreground listeners hear only the foreground, on running nodes while enabled; a keyboard
// listener beside them hears none of it, and they hear no key.
TEST_F(InputTest, ForegroundListenersHearTheReturnOnlyOnRunningEnabledNodes) {
  std::vector<std::string> heard;
  auto add = [&](const std::string& name, Node* parent) {
    Node* n = Node::create();
    if (parent) parent->addChild(n);
    auto* l = EventListenerForeground::create();
    l->onForeground = [&heard, name] { heard.push_back(name); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    nodes.push_back(n);
    return l;
  };
  add("running", scene);
  add("disabled", scene)->setEnabled(false);
  Node* off = Node::create();
  // No scene holds this node, so the test keeps its own reference until the release at the end;
  // its child, which carries the listener, depends on it too.
  off->retain();
  add("off the scene", off);
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [&heard](KeyCode, Event*) { heard.push_back("key"); };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
  auto* removed = add("removed", scene);
  director()->getEventDispatcher()->removeEventListener(removed);

  // Of the four foreground listeners one is disabled, one hangs under a node outside the scene and
  // one has been removed, which leaves a single call.
  director()->getEventDispatcher()->dispatchForeground();
  EXPECT_EQ(heard, (std::vector<std::string>{"running"}));
  heard.clear();
  driver.key(KeyCode::Back);
  EXPECT_EQ(heard, (std::vector<std::string>{"key"}));
  off->release();
}

// ---- menus ----

class MenuTest : public InputTest {
 protected:
  void SetUp() override {
    // Has to come first: it creates the scene that the menu joins below.
    InputTest::SetUp();
    // Items are 100 x 50 empty-picture nodes; the menu at the origin.
    item = MenuItem::create([this](Ref* r) { pressed.push_back(static_cast<Node*>(r)->getTag()); });
    // There is no picture to take a size from, so without this the item would have no area to
    // press.
    item->setContentSize(Size(100, 50));
    item->setPosition(200, 300);  // covers 150..250 x 275..325
    item->setTag(3);
    menu = Menu::create(item);
    menu->setPosition(0, 0);
    // At z 1 the menu is asked before listeners that the tests add at z 0, so what reaches those
    // is what the menu let through.
    scene->addChild(menu, 1);
  }
  MenuItem* item = nullptr;
  Menu* menu = nullptr;
  std::vector<int> pressed;
};

TEST_F(MenuTest, PressAndReleaseOnTheItemActivatesItOnce) {
  driver.down(Vec2(200, 300));
  EXPECT_TRUE(item->isSelected());
  EXPECT_TRUE(pressed.empty()) << "only on release";
  driver.up();
  EXPECT_FALSE(item->isSelected());
  EXPECT_EQ(pressed, std::vector<int>{3});
}

// The first press is released off the item and activates nothing. The second leaves and comes back
// to (210, 310), inside 150..250 x 275..325, before release, so the two presses together give one
// activation.
TEST_F(MenuTest, DraggingOffTheItemCancelsAndBackOnRearms) {
  driver.down(Vec2(200, 300));
  driver.move(Vec2(400, 300));
  EXPECT_FALSE(item->isSelected());
  driver.up();
  EXPECT_TRUE(pressed.empty());
  driver.down(Vec2(200, 300));
  driver.move(Vec2(400, 300));
  driver.move(Vec2(210, 310));
  driver.up();
  EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(MenuTest, DisabledMenusItemsAndHiddenMenusIgnoreTouchesAndLetThemThrough) {
  listen("below", 0, true, true);
  struct Case { const char* what; bool menuOn, itemOn, visible; };
  const Case cases[] = {{"menu disabled", false, true, true},
                        {"item disabled", true, false, true},
                        {"menu hidden", true, true, false}};
  for (const Case& c : cases) {
    log.clear();
    // All three switches are set in each round, which also undoes the one turned off in the round
    // before.
    menu->setEnabled(c.menuOn);
    item->setEnabled(c.itemOn);
    menu->setVisible(c.visible);
    driver.tap(Vec2(200, 300));
    EXPECT_TRUE(pressed.empty()) << c.what;
    // A tap gives the layer below a began and an ended, hence two entries.
    EXPECT_EQ(log.size(), 2u) << c.what << ": the touch reaches the layer below";
  }
}

TEST_F(MenuTest, TouchOutsideEveryItemIsNotClaimed) {
  listen("below", 0, true, true);
  driver.tap(Vec2(10, 10));
  EXPECT_EQ(log, (std::vector<std::string>{"below.began", "below.ended"}));
}

TEST_F(MenuTest, CallbackMayReplaceTheScene) {
  item->setCallback([this](Ref*) {
    Scene* next = Scene::create();
    // This runs inside the menu's own touch handling, so the swap is only noted here; the menu and
    // its scene stay in place until the next frame.
    director()->replaceScene(next);
    pressed.push_back(1);
  });
  driver.tap(Vec2(200, 300));
  EXPECT_EQ(director()->getRunningScene(), scene) << "replacement waits for the frame boundary";
  frame();
  // scene still holds the old pointer and is compared, not followed.
  EXPECT_NE(director()->getRunningScene(), scene);
}

TEST_F(MenuTest, TwoPictureItemShowsThePressedPictureWhileHeld) {
  Sprite* normal = Sprite::create();
  Sprite* sel = Sprite::create();
  // Only the normal picture gets a size. The item takes its 80 x 40 from it, and with the menu at
  // the origin the item's position is also where the press goes.
  normal->setTextureRect(Rect(0, 0, 80, 40));
  auto* two = MenuItemSprite::create(normal, sel, [](Ref*) {});
  two->setPosition(100, 600);
  menu->addChild(two);
  EXPECT_EQ(two->getContentSize(), Size(80, 40));
  EXPECT_TRUE(normal->isVisible());
  EXPECT_FALSE(sel->isVisible());
  driver.down(Vec2(100, 600));
  EXPECT_FALSE(normal->isVisible());
  EXPECT_TRUE(sel->isVisible());
  driver.up();
  EXPECT_TRUE(normal->isVisible());
}

}  // namespace

namespace {

TEST_F(InputTest, AListenerReaddedDuringItsOwnCallbackHearsEachTouchOnce) {
  auto* l = listen("a", 0, true, true);
  Node* other = Node::create();
  scene->addChild(other);
  // Moving a listener to another node from inside its callback (a widget re-parented mid-touch).
  l->onTouchEnded = [this, l, other](Touch*, Event*) {
    log.push_back("a.ended");
    auto* d = director()->getEventDispatcher();
    d->removeEventListener(l);
    d->addEventListenerWithSceneGraphPriority(l, other);
  };
  // Compared again after the stroke: removing and adding inside the callback must leave one
  // registration, not zero or two.
  size_t before = director()->getEventDispatcher()->listenerCount();
  stroke();
  EXPECT_EQ(director()->getEventDispatcher()->listenerCount(), before);
  log.clear();
  stroke();
  EXPECT_EQ(log, (std::vector<std::string>{"a.began", "a.moved", "a.ended"}));
  EXPECT_EQ(l->getAssociatedNode(), other);
}

}  // namespace

namespace {

// Each step changes the tree and taps again. The listeners are never registered anew, so the order
// has to come from where their nodes stand now; a node taken out of the scene drops out of the
// order.
TEST_F(InputTest, PriorityFollowsTheSceneGraphAsItChanges) {
  listen("a", 0, false, true);
  listen("b", 5, false, true);
  Node* b = nodes.back();
  driver.tap(Vec2(1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"b.began", "a.began"}));
  log.clear();
  b->setLocalZOrder(-1);
  driver.tap(Vec2(1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"a.began", "b.began"}));
  log.clear();
  listen("c", 10, false, true);
  Node* c = nodes.back();
  driver.tap(Vec2(1, 1));
  EXPECT_EQ(log.front(), "c.began");
  log.clear();
  c->removeFromParent();
  driver.tap(Vec2(1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"a.began", "b.began"}));
}

// A sibling moved to the top of its z (reorderChild) is drawn last, so it hears first, even
// before a frame has drawn the new order.
TEST_F(InputTest, PriorityIsTheDrawingOrderBeforeTheNextFrame) {
  listen("a", 0, false, true);
  Node* a = nodes.back();
  listen("b", 0, false, true);
  frame();
  // Both nodes have z 0, and b, added later, was on top. Reordering a to the same z makes it the
  // last of its z, so it moves in front of b.
  scene->reorderChild(a, 0);
  EventDispatcher* input = director()->getEventDispatcher();
  // Goes straight to the dispatcher, so no frame runs between the reorder and the touch.
  input->dispatchTouchBegan(0, Vec2(1, 1));
  input->dispatchTouchEnded(0, Vec2(1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"a.began", "b.began"}));
}

}  // namespace
