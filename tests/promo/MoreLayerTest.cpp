// The more-games screen built from a ready manager: layout in both orientations, installed
// badges, the random choice of twelve, and where each button leads.
#include <set>

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "promo/MoreLayer.h"
#include "tests/promo/PromoFixture.h"

namespace {

using namespace engine;

// Opens the more-games scene on a manager already filled from the loopback service, then checks
// node geometry, icon states and the traced host, sound and scene lines. A test first calls
// connectMore, then open(), which runs a new scene and hands back its layer. iconItem and button
// find widgets in that layer by tag, and tap turns a widget's rectangle into a touch through the
// driver. The layer belongs to the running scene, so a test that opens another one fetches its
// pointers again.
class MoreLayerTest : public PromoFixture {
 protected:
  // The cast is unchecked: it relies on the MoreLayer being the first child of the running scene.
  MoreLayer* open() {
    run(MoreLayer::createScene());
    return static_cast<MoreLayer*>(Director::getInstance()->getRunningScene()->getChildren().front());
  }
  // Walks from plate to menu to item, taking the first child at both steps. A missing plate, menu
  // or item gives null, so callers assert before using the result.
  static MenuItemSprite* iconItem(MoreLayer* layer, int k) {
    Node* plate = layer->getChildByTag(MoreLayer::kPlateTag + k);
    if (!plate || plate->getChildren().empty()) return nullptr;
    Node* menu = plate->getChildren().front();
    return menu->getChildren().empty() ? nullptr : static_cast<MenuItemSprite*>(menu->getChildren().front());
  }
  // Looks exactly one level down, among the children of the layer's children, and returns the
  // first match or null.
  static MenuItem* button(MoreLayer* layer, int tag) {
    for (Node* child : layer->getChildren())
      if (Node* b = child->getChildByTag(tag)) return static_cast<MenuItem*>(b);
    return nullptr;
  }
  // Touches the centre of the item, which must not be null: a rectangle at (10, 20) of 40 x 30 is
  // tapped at (30, 35).
  void tap(MenuItem* item) {
    Rect r = item->rect();
    driver.tap(Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
  }
};

TEST_F(MoreLayerTest, PlatesFollowTheLayoutOfEachOrientation) {
  struct Case {
    int orientation;
    int k;
    float x, y;  // bottom-left corner of the scaled plate, design units
    float scale;
  };
  // Portrait rows hold three plates, landscape rows six. Portrait icon 4 is column 1 of row 1, so
  // its corner is at 22.56 + 157.44 = 180 and 131.2 + 143.2 = 274.4; landscape icon 7 is column 1
  // of row 1 as well.
  const Case cases[] = {
      {1, 0, 22.56f, 131.2f, 1.0f},
      {1, 2, 22.56f + 2 * 157.44f, 131.2f, 1.0f},
      {1, 4, 22.56f + 157.44f, 131.2f + 143.2f, 1.0f},
      {1, 11, 22.56f + 2 * 157.44f, 131.2f + 3 * 143.2f, 1.0f},  // rows count from the bottom
      {0, 0, 14.4f, 200.0f, 0.6f},
      {0, 5, 14.4f + 5 * 76.32f, 200.0f, 0.6f},
      {0, 7, 14.4f + 76.32f, 200.0f + 228.0f, 0.6f},
  };
  for (int orientation : {1, 0}) {
    connectMore(moreList(12), "us", 0, orientation);
    ASSERT_TRUE(more()->m_bReady);
    MoreLayer* layer = open();
    for (const Case& c : cases) {
      if (c.orientation != orientation) continue;
      SCOPED_TRACE("orientation " + std::to_string(orientation) + " icon " + std::to_string(c.k));
      auto* plate = static_cast<Sprite*>(layer->getChildByTag(MoreLayer::kPlateTag + c.k));
      ASSERT_NE(plate, nullptr);
      ASSERT_TRUE(plate->hasPicture());
      Size ps = plate->getContentSize();
      EXPECT_NEAR(plate->getScale(), c.scale, 1e-4);
      // The table holds corners while the node's position is its centre, so half the scaled size
      // is added: a plate 100 wide at scale 0.6 has its centre 30 right of the corner.
      EXPECT_NEAR(plate->getPositionX(), c.x + c.scale * ps.width / 2, 1e-3);
      EXPECT_NEAR(plate->getPositionY(), c.y + c.scale * ps.height / 2, 1e-3);
      MenuItemSprite* item = iconItem(layer, c.k);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 1.0f));
      // The plate's unscaled size is right here, because a child is placed in its parent's own
      // coordinates.
      EXPECT_EQ(item->getPosition(), Vec2(ps.width / 2, ps.height));
    }
  }
}

TEST_F(MoreLayerTest, InstalledApplicationsAreDimmedAndCarryTheBadge) {
  // Installs the odd numbers 01 to 19, ten of the twenty applications in the list.
  for (int i = 1; i <= 20; i += 2) {
    char package[32];
    std::snprintf(package, sizeof package, "com.quenral.sample%02d", i);
    nativeInstallPackage(package);
  }
  connectMore(moreList(20));
  ASSERT_TRUE(more()->m_bReady);
  MoreLayer* layer = open();
  EXPECT_TRUE(traced("scene MoreLayer"));
  EXPECT_TRUE(traced("host doAlladOff"));
  int installed = 0;
  for (int k = 0; k < MoreManager::kIconsShown; ++k) {
    const _IconInfo& icon = layer->m_aIconInfo[k];
    // Reads the number behind the common prefix: "com.quenral.sample07" gives 7, which is odd and
    // so expected as installed.
    int number = std::atoi(icon.package.c_str() + std::strlen("com.quenral.sample"));
    bool expectInstalled = number % 2 == 1;
    SCOPED_TRACE(icon.package);
    EXPECT_EQ(icon.state, expectInstalled ? 1 : 0);
    MenuItemSprite* item = iconItem(layer, k);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNormalImage()->getOpacity(), expectInstalled ? 75 : 255);
    EXPECT_EQ(item->getSelectedImage()->getColor(), Color3B(125, 147, 185));
    auto* badge = static_cast<Sprite*>(item->getChildByTag(MoreLayer::kBadgeTag));
    // Fails both ways, for an installed application without a badge and for a badge on one that is
    // not installed.
    ASSERT_EQ(badge != nullptr, expectInstalled);
    if (badge) {
      ++installed;
      EXPECT_TRUE(badge->hasPicture());
      EXPECT_EQ(badge->getAnchorPoint(), Vec2(0.5f, 0.0f));
      EXPECT_EQ(badge->getPosition(), Vec2(item->getContentSize().width / 2, 0));
    }
  }
  // Holds for any random choice: with ten applications not installed, at least two of the twelve
  // shown are.
  EXPECT_GT(installed, 0);
  EXPECT_TRUE(driver.shot(::testing::TempDir() + "/more-portrait.png"));
}

TEST_F(MoreLayerTest, TwelveOfTwentyInANewOrderEachTime) {
  connectMore(moreList(20));
  ASSERT_TRUE(more()->m_bReady);
  std::vector<std::vector<std::string>> shown;
  for (int visit = 0; visit < 5; ++visit) {
    MoreLayer* layer = open();
    std::vector<std::string> packages;
    for (const _IconInfo& icon : layer->m_aIconInfo) packages.push_back(icon.package);
    std::set<std::string> distinct(packages.begin(), packages.end());
    // The set drops repeats, so twelve distinct names mean that no application appears twice on
    // one screen.
    EXPECT_EQ(distinct.size(), 12u);
    for (const std::string& p : packages) EXPECT_EQ(p.rfind("com.quenral.sample", 0), 0u) << p;
    shown.push_back(packages);
    Director::getInstance()->reset();
  }
  bool changed = false;
  // One visit that differs from the first is enough, so a chance repeat among the five does not
  // fail the test.
  for (size_t i = 1; i < shown.size(); ++i) changed = changed || shown[i] != shown[0];
  EXPECT_TRUE(changed);
}

TEST_F(MoreLayerTest, ButtonsOpenTheStoreTheRecommendationsOrGoBack) {
  connectMore(moreList(12));
  ASSERT_TRUE(more()->m_bReady);
  MoreLayer* layer = open();

  tap(iconItem(layer, 3));
  EXPECT_TRUE(traced("host doGameCall " + layer->m_aIconInfo[3].package));
  EXPECT_TRUE(traced("sound effect snd/button.ogg"));
  tap(button(layer, MoreLayer::kMoreTag));
  EXPECT_TRUE(traced("host doRecommand"));
  // Two in total: one from the icon and one from the more button.
  EXPECT_EQ(tracedCount("sound effect snd/button.ogg"), 2);

  struct Case {
    const char* how;
    int tag;  // 0: the back key
  };
  for (const Case c : {Case{"start", MoreLayer::kStartTag}, Case{"close", MoreLayer::kCloseTag}, Case{"back", 0}}) {
    SCOPED_TRACE(c.how);
    // The case before has left for the title, so the layer is opened anew.
    layer = open();
    // Cleared after opening, so the checks below see just what the press itself caused.
    lines.clear();
    if (c.tag)
      tap(button(layer, c.tag));
    else
      driver.key(KeyCode::Back);
    frame();
    EXPECT_TRUE(traced("scene TitleLayer"));
    EXPECT_EQ(tracedCount("sound effect snd/button.ogg"), 0);
  }
}

TEST_F(MoreLayerTest, TheCloseButtonSitsInsideTheScreensCorner) {
  // Drawn in the corner, but none of it touches the top or the right edge, where a window's or
  // a phone's rounded corner would cut it.
  constexpr int kClear = 3;  // pixels of the frame
  for (int orientation : {1, 0}) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    connectMore(moreList(12), "us", 0, orientation);
    ASSERT_TRUE(more()->m_bReady);
    MoreLayer* layer = open();
    MenuItem* close = button(layer, MoreLayer::kCloseTag);
    ASSERT_NE(close, nullptr);
    Director::getInstance()->drawScene();
    // Kept as a copy, so the second drawing cannot change it; the pixels that differ are then the
    // button's.
    const Image with = Director::getInstance()->frameBuffer();
    close->setVisible(false);
    Director::getInstance()->drawScene();
    const Image without = Director::getInstance()->frameBuffer();
    int inCorner = 0, atEdge = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        if (with.at(x, y) == without.at(x, y)) continue;
        if (x >= with.width - 100 && y < 100) ++inCorner;
        if (x >= with.width - kClear || y < kClear) ++atEdge;
      }
    // Without this a button that draws nothing would pass the edge check. The corner has 100 x 100
    // pixels, so over 5% of them must change.
    EXPECT_GT(inCorner, 500);
    EXPECT_EQ(atEdge, 0);
    Director::getInstance()->reset();
  }
}

TEST_F(MoreLayerTest, StartButtonPulses) {
  connectMore(moreList(12));
  MoreLayer* layer = open();
  MenuItem* start = button(layer, MoreLayer::kStartTag);
  ASSERT_NE(start, nullptr);
  float g = start->getScale();
  wait(0.35f);
  // The pulse is measured against the starting scale g: 3% larger after 0.35 s, and back at g by
  // 0.71 s.
  EXPECT_NEAR(start->getScale(), g * 1.03f, 1e-3);
  wait(0.36f);
  EXPECT_NEAR(start->getScale(), g, 1e-3);
}

}  // namespace
