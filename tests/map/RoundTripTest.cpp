// From the map into play and back: a cleared level comes back with its stars and opens the next.
#include "map/MapLayer.h"
#include "tests/game/PlayFixture.h"

namespace {

class MapRoundTripTest : public PlayFixture {
 protected:
  MapLayer* mapLayer() const {
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<MapLayer*>(s->getChildren().front());
  }
  static engine::Vec2 buttonPoint(int i) {
    return engine::Vec2(27 + 213 - (2 - i % 5) * 80.0f, 634 - 50 - (i / 5) * 94.0f);
  }
};

TEST_F(MapRoundTripTest, SolvedLevelShowsItsStarsAndTheNextLevelOpens) {
  writeLevel(0);
  writeLevel(1);
  ex_cFlowLvl = 0;
  run(MapLayer::createScene());
  ASSERT_NE(mapLayer(), nullptr);
  driver.tap(buttonPoint(0));
  frame();
  ASSERT_NE(layer(), nullptr);
  EXPECT_EQ(ex_nProbIdx, 0);

  solveAndSettle();
  ASSERT_EQ(ex_cProb.level(0), 3);
  // On to the next level on the same screen, then back to the map from its top bar.
  tapNode(resultButton(2));
  wait(0.5f);
  EXPECT_EQ(ex_nProbIdx, 1);
  tapNode(topButton(0));
  EXPECT_EQ(sceneAfterLeaving(), kMapScene);

  MapLayer* m = mapLayer();
  ASSERT_NE(m, nullptr);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(m->m_pStarOn[0][0][k]->isVisible()) << k;
  EXPECT_FALSE(m->m_pLock[0][1]->isVisible());
  EXPECT_TRUE(m->m_pLevelButton[0][1]->isTouchEnabled());
  EXPECT_EQ(ex_nSolvedIdx, 1);
  EXPECT_EQ(m->m_pStarLabel->getString(), "3");

  // And the level after it starts from here.
  ex_nProbIdx = -1;
  driver.tap(buttonPoint(1));
  frame();
  ASSERT_NE(layer(), nullptr);
  EXPECT_EQ(ex_nProbIdx, 1);
}

}  // namespace
