// What the screen builds for each play type, and what it tells the host when it is built.
#include "app/Globals.h"
#include "tests/game/PlayFixture.h"

namespace {

class LayoutTest : public PlayFixture {
 protected:
  BoardLayer* openVersus(int stage0) {
    writeLevel(stage0);
    ex_cPlayType = 2;
    ex_nMultiProb[0] = int16_t(stage0);
    run(BoardLayer::createScene());
    return layer();
  }

  // Labels of the layer with their text.
  std::vector<engine::Label*> labelsSaying(const std::string& text) {
    std::vector<engine::Label*> found;
    for (engine::Node* n : layer()->getChildren())
      if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getString() == text) found.push_back(l);
    return found;
  }

  // The sprite drawn at a place, if any.
  engine::Sprite* spriteAt(float x, float y) {
    for (engine::Node* n : layer()->getChildren())
      if (auto* s = dynamic_cast<engine::Sprite*>(n);
          s && s->getPositionX() == x && s->getPositionY() == y)
        return s;
    return nullptr;
  }

  static bool showsFrame(engine::Sprite* s, const char* frame) {
    const engine::SpriteFrame* f = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame);
    return s && f && s->getTexture() == f->texture && s->getTextureRect().origin == f->rect.origin;
  }
};

TEST_F(LayoutTest, ReportsTheScreenByGroup) {
  const struct {
    int level;
    const char* name;
  } cases[] = {{0, "easyplay"}, {450, "normalplay"}, {900, "hardplay"}, {1350, "masterplay"},
               {1800, "addplay"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearLines();
    open(c.level);
    EXPECT_TRUE(traced(std::string("host doPlayScreen ") + c.name));
    EXPECT_FALSE(tracedPrefix("host doAlladOff"));
    engine::Director::getInstance()->reset();
  }
}

TEST_F(LayoutTest, SinglePlayPanelAtTheStartOfALevel) {
  BoardLayer* b = open(480);  // 8x8 with 8 colours: perfect 56
  EXPECT_EQ(b->m_pGridSizeLabel->getString(), "8   8");
  EXPECT_TRUE(b->m_pBestDigit10[5]->isVisible());
  EXPECT_TRUE(b->m_pBestDigit1[6]->isVisible());
  EXPECT_TRUE(b->m_pMoveDigit1[0]->isVisible());
  EXPECT_FALSE(b->m_pDimSprite->isVisible());
  EXPECT_FALSE(b->m_pDlgWindow->isVisible());
  EXPECT_FALSE(b->m_pPauseMenu->isVisible());
  EXPECT_FALSE(b->m_pResultMenu->isVisible());
  EXPECT_FALSE(b->m_pClearSprite->isVisible());
  EXPECT_EQ(b->m_nTotalStars, 0);
  EXPECT_EQ(b->m_pResultMenu->getChildrenCount(), 3u);
  EXPECT_NE(b->m_pShine, nullptr);
  EXPECT_EQ(b->m_pLoadingSprite, nullptr);
  EXPECT_TRUE(b->isScheduled(&BoardLayer::cb_boardTimer));
}

TEST_F(LayoutTest, VersusBuildsItsOwnNodesAndNoneOfSinglePlay) {
  ex_nPlayer1Win = 7;
  ex_nPlayer1Lose = 12;
  ex_cProb[1801] = 0;  // 1802 is the first extra level a win would open
  clearLines();
  BoardLayer* b = openVersus(3);
  EXPECT_TRUE(traced("host doAlladOff"));
  EXPECT_TRUE(traced("host doPlayScreen multiplay"));
  EXPECT_TRUE(traced("sound effect snd/net_intro.ogg"));
  EXPECT_EQ(ex_nProbIdx, 3);
  EXPECT_EQ(b->m_nAddmapOpenIdx, 2);
  EXPECT_EQ(b->m_board.m_nMaxGrid, 7);
  EXPECT_EQ(b->m_pTopMenu, nullptr);
  EXPECT_EQ(b->m_pClearSprite, nullptr);
  EXPECT_EQ(b->m_pShine, nullptr);
  EXPECT_EQ(b->m_pAddmapSprite, nullptr);
  EXPECT_EQ(b->m_pGetFreeText, nullptr);
  EXPECT_EQ(b->m_pResultMenu->getChildrenCount(), 2u);
  for (int p = 0; p < 2; ++p) {
    EXPECT_NE(b->m_pMiniCell5[p][24], nullptr);
    EXPECT_NE(b->m_pMiniCell6[p][35], nullptr);
    EXPECT_NE(b->m_pMiniCell7[p][48], nullptr);
    EXPECT_FALSE(b->m_pMiniCell7[p][0]->isVisible());
  }
  // The last cell of the opponent's 7x7 board.
  EXPECT_FLOAT_EQ(b->m_pMiniCell7[1][48]->getPositionX(), 480 - 192 + 9 * 6);
  EXPECT_FLOAT_EQ(b->m_pMiniCell7[1][48]->getPositionY(), 400 + 255 - 9 * 6);
  EXPECT_EQ(b->m_pScoreLabel[0]->getString(), "7");
  EXPECT_EQ(b->m_pScoreLabel[1]->getString(), "12");
  EXPECT_FLOAT_EQ(b->m_pScoreLabel[0]->getPositionX(), 14 + 17);
  EXPECT_FLOAT_EQ(b->m_pScoreLabel[1]->getPositionX(), 75 + 21.5f);
  EXPECT_TRUE(b->m_pMultiShine->getNumberOfRunningActions() > 0);
}

TEST_F(LayoutTest, OpponentNameAndFlags) {
  const struct {
    const char* name;
    const char* shown;
    float size;
  } cases[] = {{"", "Opponent", 24}, {"Quinn the long-named opponent!!", nullptr, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::snprintf(ex_szPlayer2Name, sizeof ex_szPlayer2Name, "%s", c.name);
    std::snprintf(ex_szPlayer1Flag, sizeof ex_szPlayer1Flag, "%s", "zz");  // no such flag
    ex_szPlayer2Flag[0] = 0;
    openVersus(0);
    std::vector<engine::Label*> l = labelsSaying(c.shown ? c.shown : c.name);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]->getSystemFontSize(), c.size);
    if (engine::SpriteFrameCache::instance().getSpriteFrameByName("none.png")) {
      EXPECT_TRUE(showsFrame(spriteAt(240 - 78, 400 + 290), "none.png"));
      EXPECT_TRUE(showsFrame(spriteAt(240 + 78, 400 + 290), "none.png"));
    }
    engine::Director::getInstance()->reset();
  }
}

TEST_F(LayoutTest, KnownFlagIsShown) {
  std::snprintf(ex_szPlayer1Flag, sizeof ex_szPlayer1Flag, "%s", "kr");
  openVersus(0);
  if (!engine::SpriteFrameCache::instance().getSpriteFrameByName("kr.png"))
    GTEST_SKIP() << "flag pictures not generated";
  EXPECT_TRUE(showsFrame(spriteAt(240 - 78, 400 + 290), "kr.png"));
}

}  // namespace
