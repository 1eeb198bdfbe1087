// The level map driven by real touches, keys and the clock. The view is 480 x 800 at the
// origin, so the pager spans y 0..634 and the page in view starts at x 27.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "engine/platform/Director.h"
#include "engine/render/Texture.h"
#include "map/MapLayer.h"
#include "map/UIPageViewRotate.h"
#include "title/TitleLayer.h"
#include "tests/support/GameFixture.h"

using namespace engine;

namespace {

const Vec2 kBackButton(40, 678);
const Vec2 kOkButton(240, 400 - 210 + 50);

class MapLayerTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ex_nSolvedIdx = -1;
    ex_cAddmapLockIdx = 0;
    ex_nProbIdx = -1;
  }

  MapLayer* open(int group) {
    ex_cFlowLvl = static_cast<signed char>(group);
    run(MapLayer::createScene());
    return layer();
  }
  MapLayer* layer() const {
    Scene* s = Director::getInstance()->getRunningScene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<MapLayer*>(s->getChildren().front());
  }
  std::string runningScene() const {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->compare(0, 6, "scene ") == 0) return it->substr(6);
    return "";
  }

  void expectTitle() {
    EXPECT_EQ(runningScene(), "TitleLayer");
    Scene* s = Director::getInstance()->getRunningScene();
    ASSERT_TRUE(s && !s->getChildren().empty());
    EXPECT_NE(dynamic_cast<TitleLayer*>(s->getChildren().front()), nullptr);
  }

  // Level button i of the page in view, in screen units.
  static Vec2 buttonPoint(int i) { return Vec2(27 + 213 - (2 - i % 5) * 80.0f, 634 - 50 - (i / 5) * 94.0f); }
  // Drags on the strip under the buttons, clear of every button, and lets the glide end.
  void dragBy(float dx) {
    const Vec2 from(dx < 0 ? 420 : 60, 40);
    driver.drag({from, from + Vec2(dx, 0)});
    wait(0.3f);
  }
  void turnForward() { dragBy(-200); }
  void turnBack() { dragBy(150); }

  static int firstNumber(MapLayer* m, int physical) { return std::stoi(m->m_pNumberLabel[physical][0]->getString()); }
  // Every physical page shows the logical page the ring puts there, state and all.
  void expectPagesFollow(MapLayer* m) {
    const int inView = m->m_nCurPage % 5;
    EXPECT_EQ(m->m_nPhysPage, inView);
    EXPECT_EQ(m->m_pPageView->getCurPageIndex(), inView);
    for (int j = 0; j < 5; ++j) {
      const int logical = maprules::logicalPageOf(m->m_nCurPage, j);
      for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("physical " + std::to_string(j) + " button " + std::to_string(i));
        const int number = logical * 30 + i + 1;
        const signed char v = ex_cProb.level(m->m_nGroupBase + number - 1);
        EXPECT_EQ(m->m_pNumberLabel[j][i]->getString(), std::to_string(number));
        EXPECT_EQ(m->m_pLock[j][i]->isVisible(), v >= 100);
        EXPECT_EQ(m->m_pNumberLabel[j][i]->isVisible(), v < 100);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(m->m_pStarOn[j][i][k]->isVisible(), v < 100 && k < v);
        if (j == inView) {
          EXPECT_EQ(m->m_pLevelButton[j][i]->isTouchEnabled(), v != 100);
        } else if (v != 101) {
          EXPECT_FALSE(m->m_pLevelButton[j][i]->isTouchEnabled());
        }
      }
    }
    EXPECT_NEAR(m->m_pPageMarker->getPositionX(), 240 - 168 + 24 * m->m_nCurPage, 0.01f);
    EXPECT_EQ(m->m_pSizeLabel->getString(), maprules::sizeLabel(m->m_nGroup, m->m_nCurPage).text);
    // The page in view rests centred with its neighbours beside it.
    for (int k = -2; k <= 2; ++k)
      EXPECT_NEAR(m->m_pPage[(inView + k + 5) % 5]->getPositionX(), 27 + 426 * k, 0.01f);
  }
};

TEST_F(MapLayerTest, OpensOnThePageOfTheFirstLevelStillToPlay) {
  struct Case {
    const char* what;
    int group;
    void (*edit)();
    int page;
    int solvedIdx;
    int addmapLockIdx;  // -1: untouched
  };
  const Case cases[] = {
      {"fresh easy", 0, [] {}, 0, 0, -1},
      {"easy after 100 levels",
       0,
       [] {
         for (int i = 0; i < 100; ++i) ex_cProb.setLevel(i, 3);
         ex_cProb.setLevel(100, 0);
       },
       3, 100, -1},
      {"normal, open on the last page",
       1,
       [] {
         for (int i = 450; i < 899; ++i) ex_cProb.setLevel(i, 1);
         ex_cProb.setLevel(899, 0);
       },
       14, 899, -1},
      {"hard: nothing to play yet", 2, [] {}, 0, 1350, -1},
      {"master, all cleared",
       3,
       [] {
         for (int i = 1350; i < 1800; ++i) ex_cProb.setLevel(i, 2);
       },
       0, 1800, -1},
      {"extra, 45 solved then not granted",
       4,
       [] {
         for (int i = 1800; i < 1845; ++i) ex_cProb.setLevel(i, 3);
       },
       1, 1845, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    initGameState();
    c.edit();
    ex_cAddmapLockIdx = -1;
    MapLayer* m = open(c.group);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_nCurPage, c.page);
    EXPECT_EQ(ex_nSolvedIdx, c.solvedIdx);
    EXPECT_EQ(ex_cAddmapLockIdx, c.addmapLockIdx);
    expectPagesFollow(m);
  }
  EXPECT_TRUE(traced("music play snd/stage_select.ogg"));
}

TEST_F(MapLayerTest, ButtonsShowLocksNumbersAndStars) {
  ex_cProb.setLevel(0, 3);
  ex_cProb.setLevel(1, 2);
  ex_cProb.setLevel(2, 1);
  ex_cProb.setLevel(3, 0);
  ex_cProb.setLevel(31, 2);  // on the next page
  MapLayer* m = open(0);
  struct Case {
    int physical, button;
    bool lock, number;
    int filled, empty;
    bool touchable;
  };
  const Case cases[] = {
      {0, 0, false, true, 3, 0, true},  {0, 1, false, true, 2, 1, true},
      {0, 2, false, true, 1, 2, true},  {0, 3, false, true, 0, 3, true},
      {0, 4, true, false, 0, 0, false}, {0, 29, true, false, 0, 0, false},
      {1, 1, false, true, 2, 1, false},  // cleared, but not on the page in view
      {1, 2, true, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.physical) + "/" + std::to_string(c.button));
    const int j = c.physical, i = c.button;
    EXPECT_EQ(m->m_pLock[j][i]->isVisible(), c.lock);
    EXPECT_EQ(m->m_pAddmapLock[j][i], nullptr);  // only the extra group has them
    EXPECT_EQ(m->m_pNumberLabel[j][i]->isVisible(), c.number);
    int filled = 0, empty = 0;
    for (int k = 0; k < 3; ++k) {
      filled += m->m_pStarOn[j][i][k]->isVisible();
      empty += m->m_pStarOff[j][i][k]->isVisible();
    }
    EXPECT_EQ(filled, c.filled);
    EXPECT_EQ(empty, c.empty);
    EXPECT_EQ(m->m_pLevelButton[j][i]->isTouchEnabled(), c.touchable);
  }
  EXPECT_EQ(m->m_pNumberLabel[0][0]->getString(), "1");
  EXPECT_EQ(m->m_pNumberLabel[1][1]->getString(), "32");
}

TEST_F(MapLayerTest, ExtraGroupShowsItsExtraLocks) {
  ex_cProb.setLevel(1800, 2);
  ex_cProb.setLevel(1801, 0);
  ex_cProb.setLevel(1802, 100);  // granted, waiting for 1801
  MapLayer* m = open(4);
  struct Case {
    int button;
    bool lock, addmapLock, number;
  };
  for (Case c : {Case{0, false, false, true}, Case{1, false, false, true}, Case{2, true, false, false},
                 Case{3, true, true, false}}) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(m->m_pLock[0][c.button]->isVisible(), c.lock);
    EXPECT_EQ(m->m_pAddmapLock[0][c.button]->isVisible(), c.addmapLock);
    EXPECT_EQ(m->m_pNumberLabel[0][c.button]->isVisible(), c.number);
  }
  // Not-yet-granted levels answer taps for their pop-up even off the page in view.
  EXPECT_TRUE(m->m_pLevelButton[1][0]->isTouchEnabled());
  EXPECT_FALSE(m->m_pLevelButton[0][2]->isTouchEnabled());
  EXPECT_EQ(ex_cAddmapLockIdx, 3);
}

TEST_F(MapLayerTest, DraggingTurnsBothWaysAroundTheRing) {
  // A mix of states, so that refilled pages show whether they took the right levels.
  for (int i = 0; i < 450; ++i) ex_cProb.setLevel(i, static_cast<signed char>(i % 5 == 4 ? 100 : i % 4));
  MapLayer* m = open(0);
  ASSERT_EQ(m->m_nCurPage, 0);

  // Back from the first page to the last: numbers 421 to 450.
  turnBack();
  EXPECT_EQ(m->m_nCurPage, 14);
  EXPECT_EQ(firstNumber(m, m->m_nPhysPage), 421);
  EXPECT_EQ(m->m_pSizeLabel->getString(), "7   7");
  expectPagesFollow(m);
  // And on forward from the last page to the first.
  turnForward();
  EXPECT_EQ(m->m_nCurPage, 0);
  EXPECT_EQ(firstNumber(m, m->m_nPhysPage), 1);
  expectPagesFollow(m);

  // Once round forward and once round back, every page in place after every turn.
  const std::vector<int> expectedBySteps = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0};
  for (int step = 0; step < 15; ++step) {
    SCOPED_TRACE("forward " + std::to_string(step));
    lines.clear();
    turnForward();
    EXPECT_EQ(m->m_nCurPage, expectedBySteps[step]);
    EXPECT_EQ(tracedCount("sound effect snd/page.ogg"), 1);
    expectPagesFollow(m);
  }
  for (int step = 0; step < 15; ++step) {
    SCOPED_TRACE("back " + std::to_string(step));
    turnBack();
    EXPECT_EQ(m->m_nCurPage, (14 - step + 15) % 15);
    expectPagesFollow(m);
  }
  EXPECT_EQ(m->m_nCurPage, 0);
}

// A second swipe before the first glide has ended can carry the pager two pages in one turn;
// whatever it does, the pages, marker and size label must follow the page in view.
TEST_F(MapLayerTest, ASecondSwipeDuringTheGlideKeepsThePagesInStep) {
  for (int i = 0; i < 450; ++i) ex_cProb.setLevel(i, static_cast<signed char>(i % 5 == 4 ? 100 : i % 4));
  MapLayer* m = open(0);
  int twoPageTurns = 0;
  for (float dx : {-320.f, -320.f, 320.f, 320.f, 320.f, -320.f}) {
    SCOPED_TRACE("swipes of " + std::to_string(dx));
    const int before = m->m_nCurPage;
    const std::vector<Vec2> swipe = {Vec2(dx < 0 ? 420 : 100, 300), Vec2(dx < 0 ? 100 : 420, 300)};
    driver.drag(swipe);
    wait(0.05f);
    driver.drag(swipe);
    wait(1.0f);
    int moved = (m->m_nCurPage - before + 15) % 15;
    twoPageTurns += moved == 2 || moved == 13;
    expectPagesFollow(m);
  }
  EXPECT_GT(twoPageTurns, 0) << "the swipes never reached the two-page case";
}

TEST_F(MapLayerTest, ShortDragGlidesBackAndChangesNothing) {
  MapLayer* m = open(0);
  for (float dx : {-186.0f, 132.0f}) {
    SCOPED_TRACE(dx);
    lines.clear();
    dragBy(dx);
    EXPECT_EQ(m->m_nCurPage, 0);
    EXPECT_EQ(tracedCount("sound effect snd/page.ogg"), 1);
    EXPECT_TRUE(m->m_pLevelButton[0][0]->isTouchEnabled());
    expectPagesFollow(m);
  }
  // Just past the thresholds the page turns.
  dragBy(-188);
  EXPECT_EQ(m->m_nCurPage, 1);
  dragBy(134);
  EXPECT_EQ(m->m_nCurPage, 0);
}

TEST_F(MapLayerTest, TappingAnOpenOrClearedLevelOpensThePlayScreen) {
  struct Case {
    const char* what;
    int group;
    int turns;  // forward turns before the tap
    int button;
    int probIdx, grid, colours;
  };
  const Case cases[] = {
      {"open level 1", 0, 0, 0, 0, 5, 4},
      {"cleared level 32 on the next page", 0, 1, 1, 31, 5, 5},
      {"normal level 1", 1, 0, 0, 450, 8, 7},
      {"easy level 421 on the last page", 0, 14, 0, 420, 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    initGameState();
    ex_cProb.setLevel(31, 3);
    ex_cProb.setLevel(420, 0);
    ex_cPlayType = kPlayVersus;
    MapLayer* m = open(c.group);
    for (int t = 0; t < c.turns; ++t) turnForward();
    lines.clear();
    driver.tap(buttonPoint(c.button));
    EXPECT_EQ(ex_nProbIdx, c.probIdx);
    EXPECT_EQ(ex_cPlayType, kPlaySingle);
    EXPECT_TRUE(traced("music stop"));
    EXPECT_TRUE(m->m_bLeaving);
    frame();
    EXPECT_EQ(runningScene(), "BoardLayer");
    // The play screen lays out the level the button named.
    EXPECT_TRUE(tracedPrefix("board " + std::to_string(c.grid) + " " + std::to_string(c.colours) + " "));
  }
}

TEST_F(MapLayerTest, LockedLevelsCannotBeStarted) {
  ex_cProb.setLevel(5, 100);
  ex_cProb.setLevel(30, 0);  // open, on the page to the right, whose first column peeks in
  MapLayer* m = open(0);
  lines.clear();
  driver.tap(buttonPoint(5));
  driver.tap(Vec2(476, buttonPoint(0).y));
  // Even a button whose touch switch is on does not start a locked level.
  m->m_pLevelButton[0][5]->setTouchEnabled(true);
  driver.tap(buttonPoint(5));
  wait(0.3f);
  EXPECT_EQ(ex_nProbIdx, -1);
  EXPECT_FALSE(m->m_bLeaving);
  EXPECT_FALSE(traced("music stop"));
  EXPECT_EQ(layer(), m);
}

// A tap on a locked level still glides the page back with its sound, and shakes the lock so
// the player sees why nothing opened. A drag that happens to start there does not.
TEST_F(MapLayerTest, ATapOnALockedLevelShakesItsLock) {
  MapLayer* m = open(0);
  ASSERT_EQ(ex_cProb.level(5), 100);
  Sprite* lock = m->m_pLock[0][5];
  const Vec2 rest = lock->getPosition();
  lines.clear();
  driver.tap(buttonPoint(5));
  float widest = 0;
  for (int f = 0; f < 60; ++f) {
    frame();
    widest = std::max(widest, std::abs(lock->getPositionX() - rest.x));
  }
  EXPECT_TRUE(traced("sound effect snd/page.ogg"));
  EXPECT_GE(widest, 3.0f);
  EXPECT_EQ(lock->getPosition(), rest);
  EXPECT_EQ(layer(), m);
  EXPECT_FALSE(m->m_bLeaving);

  // Open levels and short drags leave every lock still.
  driver.drag({buttonPoint(6), buttonPoint(6) + Vec2(-60, 0)});
  wait(0.35f);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(m->m_pLock[0][i]->getPosition(), rest) << "button " << i;
}

TEST_F(MapLayerTest, NotYetGrantedExtraLevelShowsThePopUp) {
  ex_cProb.setLevel(1800, 1);
  ex_cProb.setLevel(1801, 0);
  MapLayer* m = open(4);
  ASSERT_EQ(ex_cProb.level(1802), 101);
  lines.clear();
  driver.tap(buttonPoint(2));
  EXPECT_TRUE(m->popupShown());
  EXPECT_TRUE(m->m_pDimSprite->isVisible());
  EXPECT_TRUE(traced("sound effect snd/error.ogg"));
  EXPECT_EQ(ex_nProbIdx, 1802);
  EXPECT_FALSE(m->m_pPageView->isEnabled());

  // While it is up no page turns, no level starts and the dimmed back button is shut.
  dragBy(-250);
  EXPECT_EQ(m->m_nCurPage, 0);
  driver.tap(buttonPoint(1));
  driver.tap(kBackButton);
  frame();
  EXPECT_EQ(layer(), m);
  EXPECT_FALSE(traced("music stop"));

  // The back key closes it first; only a second press leaves.
  driver.key(KeyCode::Back);
  EXPECT_FALSE(m->popupShown());
  EXPECT_FALSE(m->m_pDimSprite->isVisible());
  EXPECT_TRUE(m->m_pPageView->isEnabled());
  frame();
  EXPECT_EQ(layer(), m);

  // OK closes it too, with the button sound.
  driver.tap(buttonPoint(2));
  ASSERT_TRUE(m->popupShown());
  lines.clear();
  driver.tap(kOkButton);
  EXPECT_FALSE(m->popupShown());
  EXPECT_TRUE(traced("sound effect snd/button.ogg"));
  dragBy(-250);
  EXPECT_EQ(m->m_nCurPage, 1);

  driver.key(KeyCode::Back);
  frame();
  EXPECT_TRUE(traced("music stop"));
  expectTitle();
}

// The pages on either side of the one in view show a sliver at the screen edges; a not yet
// granted extra level there answers a tap, and it must answer for itself.
TEST_F(MapLayerTest, ATapOnANeighboursSliverActsForThatPagesLevel) {
  struct Case {
    const char* what;
    Vec2 point;
    int probIdx;
  };
  const Case cases[] = {
      {"right edge: first button of the next page", Vec2(476, 584), 1830},
      {"left edge: last column of the last page", Vec2(4, 584), 2224},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    initGameState();
    ASSERT_EQ(ex_cProb.level(1800), 0);
    ASSERT_EQ(ex_cProb.level(c.probIdx), 101);
    MapLayer* m = open(4);
    lines.clear();
    driver.tap(c.point);
    frame();
    EXPECT_EQ(ex_nProbIdx, c.probIdx);
    EXPECT_TRUE(m->popupShown());
    EXPECT_TRUE(traced("sound effect snd/error.ogg"));
    EXPECT_FALSE(m->m_bLeaving);
    EXPECT_EQ(layer(), m);
  }
}

// The pages beside the one in view reach the screen only as slivers at its edges. While the
// pages rest, their numbers, stars and extra-lock badges are not drawn there; while the pages
// move, under the finger or in a glide, everything is. The level states stay as they are.
class MapSliverTest : public MapLayerTest {
 protected:
  // Of the details the level states call for on physical page j: how many are drawn in full,
  // how many not at all.
  struct Details {
    int due = 0, full = 0, none = 0;
  };
  static Details detailsOf(MapLayer* m, int j) {
    Details d;
    auto count = [&d](const Node* n) {
      if (!n || !n->isVisible()) return;
      ++d.due;
      d.full += n->getOpacity() == 255;
      d.none += n->getOpacity() == 0;
    };
    for (int i = 0; i < 30; ++i) {
      count(m->m_pNumberLabel[j][i]);
      for (int k = 0; k < 3; ++k) {
        count(m->m_pStarOn[j][i][k]);
        count(m->m_pStarOff[j][i][k]);
      }
      count(m->m_pAddmapLock[j][i]);
    }
    return d;
  }
  void expectDetails(MapLayer* m, bool moving) {
    for (int j = 0; j < 5; ++j) {
      SCOPED_TRACE("physical page " + std::to_string(j));
      const Details d = detailsOf(m, j);
      ASSERT_GT(d.due, 0);
      if (moving || j == m->m_nPhysPage)
        EXPECT_EQ(d.full, d.due);
      else
        EXPECT_EQ(d.none, d.due);
    }
  }

  // The pager's columns at the left and right screen edges, x < 12 and x >= 468.
  static std::vector<uint32_t> edgePixels() {
    Director::getInstance()->drawScene();
    const Image& f = Director::getInstance()->frameBuffer();
    std::vector<uint32_t> px;
    const int edge = f.width * 12 / 480, top = f.height * (800 - 634) / 800;
    for (int y = top; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (x < edge || x >= f.width - edge) px.push_back(f.at(x, y));
    return px;
  }
};

TEST_F(MapSliverTest, NeighbourPagesShowTheirDetailsOnlyWhileThePagesMove) {
  // Cleared levels with stars, open ones and not yet granted extra levels with their badges.
  for (int i = 1800; i < 2250; ++i) ex_cProb.setLevel(i, static_cast<signed char>(i % 7 == 6 ? 101 : i % 4));
  MapLayer* m = open(4);
  ASSERT_EQ(m->m_nCurPage, 0);
  const Vec2 strip(420, 40);  // under the buttons
  {
    SCOPED_TRACE("at rest");
    expectDetails(m, false);
  }
  {
    SCOPED_TRACE("the finger's first step");
    driver.down(strip);
    driver.move(strip + Vec2(-8, 0));
    expectDetails(m, true);
  }
  {
    SCOPED_TRACE("held still mid-drag");
    wait(0.5f);
    expectDetails(m, true);
  }
  {
    SCOPED_TRACE("gliding on after the release");
    driver.move(strip + Vec2(-220, 0));
    driver.up();
    wait(0.1f);
    ASSERT_TRUE(m->m_pPageView->isAutoScrolling());
    expectDetails(m, true);
  }
  {
    SCOPED_TRACE("at rest on the next page");
    wait(0.2f);
    ASSERT_EQ(m->m_nCurPage, 1);
    expectDetails(m, false);
    expectPagesFollow(m);
  }
  {
    SCOPED_TRACE("a finger caught the glide and drags on when it ends");
    driver.drag({strip, strip + Vec2(-220, 0)});
    wait(0.02f);
    driver.down(strip);
    driver.move(strip + Vec2(-30, 0));
    wait(0.3f);
    EXPECT_FALSE(m->m_pPageView->isAutoScrolling());
    expectDetails(m, true);
    driver.up();
    wait(0.3f);
    expectDetails(m, false);
    expectPagesFollow(m);
  }
  {
    SCOPED_TRACE("snapped back after a short drag");
    const int page = m->m_nCurPage;
    dragBy(60);
    EXPECT_EQ(m->m_nCurPage, page);
    expectDetails(m, false);
    expectPagesFollow(m);
  }
}

// What the player sees at the edges: at rest the slivers look the same whatever the stars of the
// neighbouring pages; once a drag brings those pages in, their stars show.
TEST_F(MapSliverTest, EdgeSliversAtRestDoNotShowTheNeighboursStars) {
  auto openWith = [this](signed char neighbours) {
    initGameState();
    for (int i = 30; i < 450; ++i) ex_cProb.setLevel(i, neighbours);  // pages 1 to 14
    return open(0);
  };
  openWith(3);
  std::vector<uint32_t> threeStars = edgePixels();
  openWith(0);
  std::vector<uint32_t> noStars = edgePixels();
  EXPECT_TRUE(threeStars == noStars);

  // The same comparison sees the stars while the pages are held mid-drag.
  for (signed char v : {3, 0}) {
    openWith(v);
    driver.down(Vec2(420, 40));
    driver.move(Vec2(380, 40));
    (v == 3 ? threeStars : noStars) = edgePixels();
    driver.up();
  }
  EXPECT_FALSE(threeStars == noStars);
}

TEST_F(MapLayerTest, BackButtonAndBackKeyLeaveTheMap) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "key" : "button");
    MapLayer* m = open(1);
    lines.clear();
    if (key)
      driver.key(KeyCode::Back);
    else
      driver.tap(kBackButton);
    EXPECT_TRUE(traced("music stop"));
    EXPECT_EQ(m->m_pKeyListener, nullptr);
    frame();
    expectTitle();
  }
}

TEST_F(MapLayerTest, TopBarShowsTheStarTotalAndTheGroup) {
  struct Case {
    int group;
    int32_t stars;
    const char* starText;
    const char* size;
    float sizeX;
  };
  const Case cases[] = {
      {0, 57, "57", "5   5", 210},       {1, 99999, "99999", "8   8", 260},
      {2, 100000, "99999", "11   11", 230}, {3, 123456, "99999", "13   13", 270},
      {4, 0, "0", "14   14", 278},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    ex_cInfo.setTotalStars(c.stars);
    MapLayer* m = open(c.group);
    EXPECT_EQ(m->m_pStarLabel->getString(), c.starText);
    EXPECT_EQ(m->m_pSizeLabel->getString(), c.size);
    EXPECT_EQ(m->m_pSizeLabel->getPositionX(), c.sizeX);
    EXPECT_EQ(m->m_pSizeX->getPositionX(), c.sizeX + (c.group >= 2 ? 2.5f : 1.0f));
    EXPECT_EQ(m->m_pGroupText->getPositionX(), c.group == 0 || c.group == 2 ? 130 : 150);
    EXPECT_EQ(m->m_pDlgWindow != nullptr, c.group == 4);
  }
}

TEST_F(MapLayerTest, GroupRequestAtLaunchOpensThatGroupsMap) {
  struct Case {
    int group;
    const char* scene;
  };
  for (Case c : {Case{0, "MapLayer"}, Case{3, "MapLayer"}, Case{4, "MapLayer"}, Case{5, "LogoLayer"},
                 Case{-1, "LogoLayer"}}) {
    SCOPED_TRACE(c.group);
    ex_cFlowLvl = 0;
    g_launchRequest = LaunchRequest();
    g_launchRequest.group = c.group;
    lines.clear();
    run(createFirstScene());
    EXPECT_EQ(runningScene(), c.scene);
    if (MapLayer* m = layer()) {
      EXPECT_EQ(m->m_nGroup, c.group);
      EXPECT_EQ(ex_cFlowLvl, c.group);
      EXPECT_EQ(ex_cPlayType, kPlaySingle);
    }
  }
  g_launchRequest = LaunchRequest();
}

}  // namespace
