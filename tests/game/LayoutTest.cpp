// What the screen builds for each play type, and what it tells the host when it is built.
#include <cstdlib>

#include "globals/Globals.h"
#include "screen/Destinations.h"
#include "tests/game/PlayFixture.h"

namespace {

// Level numbers and design-space positions in these tests are literal, and the lookups below
// search the children of whichever layer is on screen.
class LayoutTest : public PlayFixture {
 protected:
  // The scene builder takes no arguments, so the play type and the problem number go into globals
  // before it runs. The level is written first as well, so it is there when the screen is built.
  BoardLayer* openVersus(int stage0) {
    writeLevel(stage0);
    ex_cPlayType = kPlayVersus;
    ex_nMultiProb[0] = int16_t(stage0);
    run(createVersusPlayScene());
    return layer();
  }

  // Labels of the layer with their text.
  std::vector<engine::Label*> labelsSaying(const std::string& text) {
    // Looks at direct children only and wants the whole text to match, so a label nested in a menu
    // or another node is not found.
    std::vector<engine::Label*> found;
    for (engine::Node* n : layer()->getChildren())
      if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getString() == text) found.push_back(l);
    return found;
  }

  // The sprite drawn at a place, if any.
  engine::Sprite* spriteAt(float x, float y) {
    // The comparison is exact, so callers must pass the very coordinates the layout uses. The
    // first match in child order wins; with none the result is null, which showsFrame takes as
    // false.
    for (engine::Node* n : layer()->getChildren())
      if (auto* s = dynamic_cast<engine::Sprite*>(n);
          s && s->getPositionX() == x && s->getPositionY() == y)
        return s;
    return nullptr;
  }

  // Whether any sprite of the layer shows the frame.
  bool anyShows(const char* frame) {
    // Hidden sprites count too, so a false result says more than "not visible": no direct child
    // carries the frame. Children that are not sprites become null in the cast and are passed over
    // by showsFrame.
    for (engine::Node* n : layer()->getChildren())
      if (showsFrame(dynamic_cast<engine::Sprite*>(n), frame)) return true;
    return false;
  }

  static bool showsFrame(engine::Sprite* s, const char* frame) {
    const engine::SpriteFrame* f = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame);
    // Frames of one sheet share a texture, so the corner of the texture rectangle tells them
    // apart. A null sprite or a frame name absent from the cache gives false.
    return s && f && s->getTexture() == f->texture && s->getTextureRect().origin == f->rect.origin;
  }
};

TEST_F(LayoutTest, ReportsTheScreenByGroup) {
  // Each case opens the first level of its group; the groups start 450 levels apart.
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
  EXPECT_EQ(singleNodes(b).m_pGridSizeLabel->getString(), "8   8");
  // The perfect count is 8 * 8 cells less one per colour, 64 - 8 = 56, so the tens sprite 5 and
  // the ones sprite 6 must be the visible ones.
  EXPECT_TRUE(singleNodes(b).m_pBestDigit10[5]->isVisible());
  EXPECT_TRUE(singleNodes(b).m_pBestDigit1[6]->isVisible());
  EXPECT_TRUE(singleNodes(b).m_pMoveDigit1[0]->isVisible());
  EXPECT_FALSE(b->nodes().m_pDimSprite->isVisible());
  EXPECT_FALSE(b->nodes().m_pDlgWindow->isVisible());
  EXPECT_FALSE(b->nodes().m_pPauseMenu->isVisible());
  EXPECT_FALSE(b->nodes().m_pResultMenu->isVisible());
  EXPECT_FALSE(singleNodes(b).m_pClearSprite->isVisible());
  EXPECT_EQ(singleMode(b).totalStars(), 0);
  EXPECT_EQ(b->nodes().m_pResultMenu->getChildrenCount(), 3u);
  EXPECT_NE(singleNodes(b).m_pShine, nullptr);
  EXPECT_EQ(dynamic_cast<const VersusPlay*>(&b->mode()), nullptr);
  EXPECT_FALSE(anyShows("loading.png"));
  EXPECT_TRUE(b->isScheduled(&BoardLayer::cb_boardTimer));
}

TEST_F(LayoutTest, VersusBuildsItsOwnNodesAndNoneOfSinglePlay) {
  ex_nPlayer1Win = 7;
  ex_nPlayer1Lose = 12;
  ex_cProb.setLevel(1801, 0);  // 1802 is the first extra level a win would open
  clearLines();
  BoardLayer* b = openVersus(3);
  EXPECT_TRUE(traced("host doAlladOff"));
  EXPECT_TRUE(traced("host doPlayScreen multiplay"));
  EXPECT_TRUE(traced("sound effect snd/net_intro.ogg"));
  EXPECT_EQ(ex_nProbIdx, 3);
  // Index 2 is level 1802 counted from the extra group's start at 1800.
  EXPECT_EQ(versusMode(b).addmapOpenIdx(), 2);
  EXPECT_EQ(b->board().m_nMaxGrid, 7);
  EXPECT_EQ(b->nodes().m_pTopMenu, nullptr);
  EXPECT_EQ(dynamic_cast<const SinglePlay*>(&b->mode()), nullptr);
  for (const char* frame : {"clear.png", "shine.png", "addmap.png", "star01.png"})
    EXPECT_FALSE(anyShows(frame)) << frame;
  EXPECT_TRUE(anyShows("loading.png"));
  EXPECT_EQ(b->nodes().m_pGetFreeText, nullptr);
  EXPECT_EQ(b->nodes().m_pResultMenu->getChildrenCount(), 2u);
  for (int p = 0; p < 2; ++p) {
    // Each player has a miniature board for each of the three sizes, whatever the level's own
    // size. The indices are the last cells: 5 * 5 - 1 = 24, 6 * 6 - 1 = 35 and 7 * 7 - 1 = 48.
    EXPECT_NE(versusNodes(b).m_pMiniCell5[p][24], nullptr);
    EXPECT_NE(versusNodes(b).m_pMiniCell6[p][35], nullptr);
    EXPECT_NE(versusNodes(b).m_pMiniCell7[p][48], nullptr);
    EXPECT_FALSE(versusNodes(b).m_pMiniCell7[p][0]->isVisible());
  }
  // The last cell of the opponent's 7x7 board.
  EXPECT_FLOAT_EQ(versusNodes(b).m_pMiniCell7[1][48]->getPositionX(), 480 - 192 + 9 * 6);
  // Cell 48 is column 6, row 6, with cells 9 units apart. Rows run downwards while y grows
  // upwards, so x is 288 + 54 = 342 and y is 655 - 54 = 601.
  EXPECT_FLOAT_EQ(versusNodes(b).m_pMiniCell7[1][48]->getPositionY(), 400 + 255 - 9 * 6);
  EXPECT_EQ(versusNodes(b).m_pScoreLabel[0]->getString(), "7");
  EXPECT_EQ(versusNodes(b).m_pScoreLabel[1]->getString(), "12");
  EXPECT_FLOAT_EQ(versusNodes(b).m_pScoreLabel[0]->getPositionX(), 14 + 17);
  EXPECT_FLOAT_EQ(versusNodes(b).m_pScoreLabel[1]->getPositionX(), 75 + 21.5f);
  EXPECT_TRUE(versusNodes(b).m_pMultiShine->getNumberOfRunningActions() > 0);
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
    // An unknown code and an empty one must both end in the same fallback picture. Without that
    // picture in the cache there is nothing to compare, so only the name is checked.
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

namespace {
class GridLineTest : public PlayFixture {};

// In a small window a one-unit line covers part of a pixel; every line of the grid must still
// come out the same: the same number of pixels, of the same colours.
TEST_F(GridLineTest, EveryGridLineHasTheSameThicknessInASmallWindow) {
  int level = -1;
  // Takes the first catalogue level of size 14 and stops there; entries that cannot be read are
  // skipped.
  for (int i = 0; i < kProbCount && level < 0; ++i) {
    puzzle::CatalogEntry e;
    if (puzzle::catalogEntry(i, e) && e.size == 14) level = i;
  }
  ASSERT_GE(level, 0);
  // All three widths are below the 480 design units, so one unit covers less than a pixel: 300 /
  // 480 = 0.625, for instance. The height keeps the 3:5 shape of 480 by 800.
  for (int side : {300, 371, 437}) {
    SCOPED_TRACE(side);
    engine::Director* d = engine::Director::getInstance();
    d->getView()->setPixelSize(side, side * 5 / 3);
    d->getView()->setDesignResolutionSize(480, 800, engine::ResolutionPolicy::ShowAll);
    BoardLayer* b = open(level);
    ASSERT_NE(b, nullptr);
    for (auto& pair : b->view().sprites().m_pDot)
      for (engine::Sprite* dot : pair)
        if (dot) dot->setVisible(false);  // only lines and the board's ground
    for (engine::Sprite* line : b->view().sprites().m_pLineH)
      if (line) line->setVisible(false);
    // Draws once more after the sprites are hidden, so the pixels read below no longer contain
    // them.
    frame();
    const engine::Image& f = d->frameBuffer();
    const engine::Affine toPixel = d->getView()->designToPixel();
    // A row through the middle of a cell, so no horizontal line crosses it.
    const engine::Vec2 mid = b->convertToWorldSpace(b->cellCentre(14 * 7 + 3));
    const int y = int(toPixel.apply(mid).y);
    // Per line: how many pixels it darkens or lightens visibly, and by how much in all (the
    // board's ground varies by a step or two, which is no line).
    std::vector<int> widths, inks;
    // Fourteen columns have 13 lines between them.
    for (int i = 0; i < 13; ++i) {
      engine::Node* line = b->view().sprites().m_pLineV[i];
      // A line's position is relative to its parent, so it goes through world space before it
      // becomes a pixel.
      const float x = toPixel.apply(line->getParent()->convertToWorldSpace(line->getPosition())).x;
      // The ground is sampled five pixels to the left, outside the three pixels either side that
      // are measured, so the line itself cannot colour it. Only one 8-bit channel is compared.
      const int ground = int((f.at(int(x) - 5, y) >> 8) & 255);
      int width = 0, ink = 0;
      for (int px = int(x) - 3; px <= int(x) + 3; ++px) {
        const int diff = std::abs(int((f.at(px, y) >> 8) & 255) - ground);
        if (diff > 6) {
          ++width;
          ink += diff;
        }
      }
      // Without this, lines that were all missing would have equal widths of 0 and pass the
      // comparison below.
      ASSERT_GT(width, 0) << "line " << i << " shows";
      widths.push_back(width);
      inks.push_back(ink);
    }
    for (int i = 1; i < 13; ++i) {
      EXPECT_EQ(widths[i], widths[0]) << "line " << i;
      EXPECT_NEAR(inks[i], inks[0], inks[0] / 10 + 2) << "line " << i;
    }
  }
}
}  // namespace
