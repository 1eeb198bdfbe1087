// Colour marks: every colour's dots carry a shape of their own that still reads, and still
// differs from every other colour's, when the board is seen without one kind of cone; with the
// marks off the screen draws exactly what it drew before they existed, and switching them
// changes nothing but the marks.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "state/ColourMarks.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/Dichromacy.h"

using namespace engine;
namespace dc = dichromacy;

namespace {

constexpr int kExtraLevel = 1800;  // 14 x 14, sixteen colours
constexpr int kEasyLevel = 0;      // 5 x 5

class ColourMarksTest : public PlayFixture {
 protected:
  Image render() {
    Director::getInstance()->drawScene();
    return Director::getInstance()->frameBuffer();
  }

  // Where a node's centre falls in the frame, in pixels.
  void toPixel(const Node* n, int& x, int& y) {
    const Image& f = Director::getInstance()->frameBuffer();
    Vec2 p = n->getParent()->convertToWorldSpace(n->getPosition());
    x = int(std::lround(p.x * f.width / 480.0f));
    y = int(std::lround((800 - p.y) * f.height / 800.0f));
  }

  // The M key switches the marks; pressed only when they are not already as wanted.
  void setMarks(bool on) {
    if ((ex_bColourMarks != 0) != on) driver.key(KeyCode::M);
    ASSERT_EQ(ex_bColourMarks != 0, on);
  }

  static std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// The pixels around one dot where the mark stands out from the dot beneath it, as seen with
// one kind of dichromacy: the same frame with and without marks, both simulated.
struct MarkMask {
  static constexpr int kRadius = 10;  // inside the dot's disc on the 14 x 14 board
  static constexpr int kSide = 2 * kRadius + 1;
  bool on[kSide][kSide] = {};
  int count = 0;
  double meanDistance = 0;
};

MarkMask markMask(const Image& withMarks, const Image& without, int cx, int cy) {
  // A pixel belongs to the mark when it is clearly another colour than the dot was there.
  constexpr double kMarkDistance = 12;
  MarkMask m;
  double sum = 0;
  for (int dy = -MarkMask::kRadius; dy <= MarkMask::kRadius; ++dy)
    for (int dx = -MarkMask::kRadius; dx <= MarkMask::kRadius; ++dx) {
      if (dx * dx + dy * dy > MarkMask::kRadius * MarkMask::kRadius) continue;
      double d = dc::ciede2000(dc::toLab(dc::pixel(withMarks, cx + dx, cy + dy)),
                               dc::toLab(dc::pixel(without, cx + dx, cy + dy)));
      if (d < kMarkDistance) continue;
      m.on[dy + MarkMask::kRadius][dx + MarkMask::kRadius] = true;
      ++m.count;
      sum += d;
    }
  m.meanDistance = m.count ? sum / m.count : 0;
  return m;
}

// How much two marks' shapes differ: the share of their pixels that only one of them covers,
// at the best alignment within a pixel either way (dots sit at fractional positions).
double shapeDifference(const MarkMask& a, const MarkMask& b) {
  double best = 1;
  for (int sy = -1; sy <= 1; ++sy)
    for (int sx = -1; sx <= 1; ++sx) {
      int both = 0, either = 0;
      for (int y = 0; y < MarkMask::kSide; ++y)
        for (int x = 0; x < MarkMask::kSide; ++x) {
          const int bx = x + sx, by = y + sy;
          const bool pb = bx >= 0 && by >= 0 && bx < MarkMask::kSide && by < MarkMask::kSide &&
                          b.on[by][bx];
          both += a.on[y][x] && pb;
          either += a.on[y][x] || pb;
        }
      if (either) best = std::min(best, 1.0 - double(both) / either);
    }
  return best;
}

TEST_F(ColourMarksTest, EveryColourReadsApartThroughEachKindOfDichromacy) {
  colourMarksWrite(false);
  BoardLayer* b = open(kExtraLevel);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(boardSide(), 14);
  ASSERT_EQ(boardColours(), 16);
  const Image plain = render();
  setMarks(true);
  const Image marked = render();

  for (dc::Kind kind : dc::kKinds) {
    SCOPED_TRACE(dc::name(kind));
    const Image seenPlain = dc::simulate(kind, plain), seenMarked = dc::simulate(kind, marked);
    MarkMask masks[16][2];
    for (int k = 0; k < 16; ++k)
      for (int e = 0; e < 2; ++e) {
        int x = 0, y = 0;
        toPixel(b->view().sprites().m_pDot[k][e], x, y);
        masks[k][e] = markMask(seenMarked, seenPlain, x, y);
        // Big enough to see and clearly apart from its dot.
        EXPECT_GE(masks[k][e].count, 25) << "colour " << k;
        EXPECT_GE(masks[k][e].meanDistance, 30) << "colour " << k;
      }
    // Of similar weight: none so slight that it is lost beside the others.
    std::vector<int> counts;
    for (int k = 0; k < 16; ++k) counts.push_back(masks[k][0].count);
    std::nth_element(counts.begin(), counts.begin() + 8, counts.end());
    const int median = counts[8];
    for (int k = 0; k < 16; ++k)
      EXPECT_GE(masks[k][0].count, median * 0.6) << "colour " << k << " against " << median;
    for (int k = 0; k < 16; ++k) {
      EXPECT_LT(shapeDifference(masks[k][0], masks[k][1]), 0.25) << "the two dots of colour " << k;
      for (int j = k + 1; j < 16; ++j)
        for (int e = 0; e < 2; ++e)
          EXPECT_GT(shapeDifference(masks[k][e], masks[j][1 - e]), 0.3)
              << "colours " << k << " and " << j;
    }
  }
}

TEST_F(ColourMarksTest, MarksOffDrawTheFrameAsBefore) {
  // A flow drawn half way, so heads and washes show as well as dots.
  for (int level : {kEasyLevel, kExtraLevel}) {
    SCOPED_TRACE(level);
    colourMarksWrite(false);
    BoardLayer* b = open(level);
    ASSERT_NE(b, nullptr);
    std::vector<int> path = snakePath(boardSide(), boardColours(), 0);
    driver.down(b->cellCentre(path[0]));
    driver.move(b->cellCentre(path[1]));
    frame();
    const Image off = render();

    setMarks(true);
    const Image on = render();
    EXPECT_NE(on.pixels, off.pixels) << "the marks show";
    setMarks(false);
    EXPECT_EQ(render().pixels, off.pixels) << "on and off again";

    // As if the marks had never been built.
    for (int k = 0; k < BoardLayer::kMaxColor; ++k) {
      for (Sprite* m : b->view().sprites().m_pDotMark[k]) m->removeFromParent();
      b->view().sprites().m_pHeadMark[k]->removeFromParent();
    }
    EXPECT_EQ(render().pixels, off.pixels) << "without marks at all";
    driver.up();
  }
}

TEST_F(ColourMarksTest, TheHeadShowsItsColoursMarkFaintlyInsideThePipesEnd) {
  for (int level : {kEasyLevel, kExtraLevel}) {
    SCOPED_TRACE(level);
    colourMarksWrite(true);
    BoardLayer* b = open(level);
    ASSERT_NE(b, nullptr);
    std::vector<int> path = snakePath(boardSide(), boardColours(), 0);
    ASSERT_GE(path.size(), 3u);
    driver.down(b->cellCentre(path[0]));
    driver.move(b->cellCentre(path[1]));
    driver.move(b->cellCentre(path[2]));
    frame();
    render();
    Sprite* head = b->view().sprites().m_pHeadMark[0];
    EXPECT_TRUE(head->isVisible());
    EXPECT_EQ(head->getPosition(), b->cellCentre(path[2]));
    EXPECT_LT(head->getOpacity(), 255);
    // Another colour's mark: each head has the picture of its own colour.
    EXPECT_NE(b->view().sprites().m_pHeadMark[1]->getTextureRect().origin, head->getTextureRect().origin);

    // Its pixels follow the head and stay inside the head's disc, the round end of the pipe.
    const Image with = render();
    head->setVisible(false);
    const Image without = render();
    head->setVisible(true);
    int hx = 0, hy = 0;
    toPixel(b->view().sprites().m_pFlowHead[0], hx, hy);
    Sprite* end = b->view().sprites().m_pFlowHead[0];
    const double r = end->getContentSize().width * end->getScaleX() / 2 * with.width / 480.0;
    int inside = 0, outside = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        if (with.at(x, y) == without.at(x, y)) continue;
        const double dx = x + 0.5 - hx, dy = y + 0.5 - hy;
        (dx * dx + dy * dy <= r * r ? inside : outside)++;
      }
    EXPECT_GT(inside, 0.1 * M_PI * r * r) << "big enough to see";
    EXPECT_EQ(outside, 0);
    driver.up();
  }
}

// The same play with marks off and on: the same trace (sounds, saves, host calls), the same
// save files and every other node in the same place.
TEST_F(ColourMarksTest, SwitchingChangesNothingButTheMarks) {
  struct Run {
    std::vector<std::string> lines;
    std::map<std::string, std::string> files;
    std::vector<std::string> nodes;
  };
  const std::string saves[] = {"tessalinInfo.dat", "flowprob.dat", "flowattend.dat"};
  std::map<std::string, std::string> start;
  for (const std::string& f : saves) start[f] = fileBytes(dataDir_ + "/" + f);

  auto play = [&](bool pressM) {
    for (const auto& [name, bytes] : start)
      std::ofstream(dataDir_ + "/" + name, std::ios::binary) << bytes;
    initGameState();
    lines.clear();
    BoardLayer* b = open(kEasyLevel);
    if (pressM) {
      driver.key(KeyCode::M);
      EXPECT_EQ(ex_bColourMarks, 1);
      EXPECT_TRUE(b->view().sprites().m_pDotMark[0][0]->isVisible());
    }
    drawColour(0);
    drawColour(0);  // drawn again: the old flow is erased first
    solveAndSettle();
    Run r;
    r.lines = lines;
    for (const std::string& f : saves) r.files[f] = fileBytes(dataDir_ + "/" + f);
    for (Node* n : b->getChildren()) {
      std::ostringstream o;
      o << n->getPositionX() << "," << n->getPositionY() << " " << n->getScaleX() << " "
        << n->isVisible() << " " << int(n->getOpacity());
      bool mark = false;
      for (Sprite* m : b->view().sprites().m_pHeadMark) mark |= n == m;
      if (!mark) r.nodes.push_back(o.str());
    }
    return r;
  };
  colourMarksWrite(false);
  const Run off = play(false);
  const Run on = play(true);
  EXPECT_EQ(on.lines, off.lines);
  EXPECT_EQ(on.files, off.files);
  EXPECT_EQ(on.nodes, off.nodes);
  EXPECT_TRUE(engine::UserDefault::instance().getBoolForKey(kColourMarksKey));
}

TEST_F(ColourMarksTest, TheMKeySwitchesAndTheStoreRemembers) {
  // A store that never heard of the marks: off.
  EXPECT_EQ(ex_bColourMarks, 0);
  BoardLayer* b = open(kEasyLevel);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->view().sprites().m_pDotMark[0][0]->isVisible());
  for (int expected : {1, 0, 1}) {
    driver.key(KeyCode::M);
    EXPECT_EQ(ex_bColourMarks, expected);
    EXPECT_EQ(b->view().sprites().m_pDotMark[0][1]->isVisible(), expected == 1);
    EXPECT_EQ(b->view().sprites().m_pHeadMark[0]->isVisible(), expected == 1);
    // Read back from the file, as the next launch does.
    UserDefault::instance().reset();
    EXPECT_EQ(UserDefault::instance().getBoolForKey(kColourMarksKey), expected == 1);
  }
  // The next launch and the next board start with what was chosen last.
  ex_bColourMarks = 0;
  initGameState();
  EXPECT_EQ(ex_bColourMarks, 1);
  b = open(kEasyLevel);
  EXPECT_TRUE(b->view().sprites().m_pDotMark[3][0]->isVisible());
}

}  // namespace

// The simulation the marks are judged by, checked against published numbers.
TEST(DichromacyTest, ColourDistanceMatchesTheTabledPairs) {
  // CIEDE2000 test data (Sharma, Wu and Dalal 2005), including the hue turns across 0 and 180.
  struct Case { dc::Lab a, b; double expected; };
  const Case cases[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
      {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
      {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
      {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
      {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(dc::ciede2000(c.a, c.b), c.expected, 5e-4);
    EXPECT_NEAR(dc::ciede2000(c.b, c.a), c.expected, 5e-4) << "symmetric";
  }
}

TEST(DichromacyTest, SimulationMeasuresTheFlowColoursAsPlayersReport) {
  // Pairs of flow colours that run together without one kind of cone.
  struct Case { dc::Kind kind; int a, b; double distance; };
  const Case cases[] = {
      {dc::Kind::Protanopia, 4, 13, 1.0},    // orange, clay
      {dc::Kind::Protanopia, 2, 11, 1.7},    // yellow, yellow-green
      {dc::Kind::Protanopia, 3, 13, 2.1},    // green, clay
      {dc::Kind::Protanopia, 3, 4, 3.1},     // green, orange
      {dc::Kind::Deuteranopia, 2, 11, 1.0},  // yellow, yellow-green
      {dc::Kind::Deuteranopia, 8, 14, 2.6},  // sky, white-pink
      {dc::Kind::Deuteranopia, 0, 13, 3.0},  // red, clay
  };
  for (const Case& c : cases) {
    const auto& x = g_FlowColor[c.a];
    const auto& y = g_FlowColor[c.b];
    EXPECT_NEAR(dc::seenDistance(c.kind, {double(x.r), double(x.g), double(x.b)},
                                 {double(y.r), double(y.g), double(y.b)}),
                c.distance, 0.05)
        << dc::name(c.kind) << " " << c.a << " " << c.b;
  }
  // Greys stay grey.
  const dc::Rgb grey = dc::simulate(dc::Kind::Deuteranopia, dc::Rgb{128, 128, 128});
  EXPECT_NEAR(grey.r, 128, 1);
  EXPECT_NEAR(grey.b, 128, 1);
}
