// The play screen on levels written for the test: each level is a "snake" whose colours follow
// one another along the rows (left to right, then right to left), so the test knows every
// solution path and can draw it with the finger.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/BoardLayer.h"
#include "tests/support/PlayModes.h"
#include "game/ItemClock.h"
#include "puzzle/Catalog.h"
#include "tests/support/GameFixture.h"

class PlayFixture : public GameFixture {
 protected:
  // Where the screen's exits lead: the top back button to the level map, every other exit to the
  // title screen.
  static constexpr const char* kMapScene = "MapLayer";
  static constexpr const char* kTitleScene = "TitleLayer";

  void SetUp() override {
    GameFixture::SetUp();
    // Globals the launch does not reset between tests of one process.
    ex_cPlayType = kPlaySingle;
    ex_nSolvedIdx = -1;
    ex_cAddmapLockIdx = 0;
    levels_ = dataDir_ + "/levels";
    savedPaths_ = engine::FileUtils::instance().searchPaths();
    std::vector<std::string> paths = savedPaths_;
    paths.insert(paths.begin(), levels_);  // ahead of the real pack, so the paths stay known
    engine::FileUtils::instance().setSearchPaths(paths);
  }
  void TearDown() override {
    engine::FileUtils::instance().setSearchPaths(savedPaths_);
    GameFixture::TearDown();
  }

  // The cells of colour k in path order, for a level of side n and c colours.
  static std::vector<int> snakePath(int n, int c, int k) {
    std::vector<int> order;
    for (int r = 0; r < n; ++r)
      for (int i = 0; i < n; ++i) order.push_back(r * n + (r % 2 == 0 ? i : n - 1 - i));
    const int cells = n * n, base = cells / c, extra = cells % c;
    int start = 0;
    for (int j = 0; j < k; ++j) start += base + (j < extra ? 1 : 0);
    const int length = base + (k < extra ? 1 : 0);
    return std::vector<int>(order.begin() + start, order.begin() + start + length);
  }

  void writeLevel(int probIdx) {
    puzzle::CatalogEntry e;
    ASSERT_TRUE(puzzle::catalogEntry(probIdx, e));
    std::vector<char> bytes(e.size * e.size * 2);
    for (int k = 0; k < e.colours; ++k) {
      std::vector<int> path = snakePath(e.size, e.colours, k);
      for (size_t s = 0; s < path.size(); ++s) {
        bytes[2 * path[s]] = char(k);
        bytes[2 * path[s] + 1] = char(s);
      }
    }
    std::filesystem::path file = std::filesystem::path(levels_) / e.path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }

  // Opens single play on a level (and writes the level after it, for the next button).
  BoardLayer* open(int probIdx) {
    writeLevel(probIdx);
    if (probIdx + 1 < kProbCount) writeLevel(probIdx + 1);
    ex_cPlayType = kPlaySingle;
    ex_nProbIdx = int16_t(probIdx);
    ex_cFlowLvl = static_cast<signed char>(probIdx / kGroupSize);
    run(BoardLayer::createScene());
    return layer();
  }

  BoardLayer* layer() const {
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<BoardLayer*>(s->getChildren().front());
  }

  // The loaded board's side and colour count, as the screen's model holds them.
  int boardSide() const { return layer()->board().gridSize(); }
  int boardColours() const { return layer()->board().colourCount(); }

  // Draws colour k from its first dot to its second with the finger.
  void drawColour(int k) {
    BoardLayer* b = layer();
    std::vector<engine::Vec2> points;
    for (int cell : snakePath(boardSide(), boardColours(), k)) points.push_back(b->cellCentre(cell));
    driver.drag(points);
  }

  // Solves the board; each redraw of colour 0 costs its length again in moves.
  void solve(int redraws = 0) {
    for (int i = 0; i < redraws; ++i) drawColour(0);
    for (int k = 0; k < boardColours(); ++k) drawColour(k);
  }

  // Solves, then lets the clear timer and the three star flights run.
  void solveAndSettle(int redraws = 0) {
    solve(redraws);
    wait(2.0f);
  }

  // Taps a node where it is on the screen.
  void tapNode(engine::Node* n) {
    ASSERT_NE(n, nullptr);
    driver.tap(n->getParent()->convertToWorldSpace(n->getPosition()));
    frame();
  }

  engine::Node* resultButton(int tag) { return layer()->nodes().m_pResultMenu->getChildByTag(tag); }
  engine::Node* topButton(int tag) { return layer()->nodes().m_pTopMenu->getChildByTag(tag); }
  engine::Node* pauseButton(int tag) { return layer()->nodes().m_pPauseMenu->getChildByTag(tag); }

  int visibleStars() {
    int n = 0;
    for (engine::Sprite* s : singleNodes(layer()).m_pStar) n += s->isVisible() ? 1 : 0;
    return n;
  }

  // Runs the replacement 0.4 s after leaving, then the swap.
  std::string sceneAfterLeaving() {
    wait(0.5f);
    frame();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->compare(0, 6, "scene ") == 0) return it->substr(6);
    return "";
  }

  void clearLines() { lines.clear(); }

  std::string levels_;
  std::vector<std::string> savedPaths_;
};
