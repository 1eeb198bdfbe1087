// The play screen on a real level of the pack, driven by real touches: helpers to read the
// level's solution, to move a finger over cells and to look at the board as the player sees it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "game/BoardLayer.h"
#include "tests/support/PlayModes.h"
#include "puzzle/Catalog.h"
#include "puzzle/Level.h"
#include "tests/support/GameFixture.h"

// The four orthogonal steps (column, row).
constexpr int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

class BoardFixture : public GameFixture {
 protected:
  using Path = std::vector<int>;

  void SetUp() override {
    GameFixture::SetUp();
    savedSearch_ = engine::FileUtils::instance().searchPaths();
  }
  void TearDown() override {
    engine::FileUtils::instance().setSearchPaths(savedSearch_);
    if (!assets_.empty()) std::filesystem::remove_all(assets_);
    GameFixture::TearDown();
  }

  // A folder of level files searched before the pack (or, with `instead`, without it).
  void overlay(bool instead = false) {
    if (assets_.empty()) {
      char tmpl[] = "/tmp/tessalin-levels-XXXXXX";
      assets_ = mkdtemp(tmpl);
    }
    std::vector<std::string> paths{assets_};
    if (!instead) paths.insert(paths.end(), savedSearch_.begin(), savedSearch_.end());
    engine::FileUtils::instance().setSearchPaths(paths);
  }
  void writeLevelFile(int level, const std::vector<uint8_t>& bytes) {
    if (assets_.empty()) overlay();
    puzzle::CatalogEntry entry;
    ASSERT_TRUE(puzzle::catalogEntry(level, entry));
    std::filesystem::path file = std::filesystem::path(assets_) / entry.path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A level file from the solution path of each colour, cells listed from its start dot.
  static std::vector<uint8_t> craftLevel(int size, const std::vector<std::vector<int>>& paths) {
    std::vector<uint8_t> bytes(size_t(2 * size * size), 0xff);
    for (size_t k = 0; k < paths.size(); ++k)
      for (size_t i = 0; i < paths[k].size(); ++i) {
        bytes[2 * size_t(paths[k][i])] = uint8_t(k);
        bytes[2 * size_t(paths[k][i]) + 1] = uint8_t(i);
      }
    return bytes;
  }

  // Builds the play screen on `level` in single play; null (and a failure) when a level that
  // should be playable was refused.
  BoardLayer* open(int level, bool playable = true) {
    ex_cPlayType = kPlaySingle;
    ex_nProbIdx = int16_t(level);
    ex_cFlowLvl = static_cast<signed char>(level / 450);
    puzzle::CatalogEntry entry;
    if (playable && puzzle::catalogEntry(level, entry)) {
      EXPECT_FALSE(engine::FileUtils::instance().fullPathForFilename(entry.path).empty())
          << "the level pack has no " << entry.path;
    }
    engine::Scene* scene = BoardLayer::createScene();
    board = static_cast<BoardLayer*>(scene->getChildren().at(0));
    run(scene);
    loadSolution();
    if (playable && board->board().m_bLevelRefused) {
      ADD_FAILURE() << "level " << level << " was refused";
      return nullptr;
    }
    return board;
  }

  // Loads another level on the same screen, as the next-level button does.
  void reload(int level) {
    ex_nProbIdx = int16_t(level);
    board->read_data();
    board->flow_init();
    loadSolution();
  }

  // The solution paths of the loaded level, from its start dot to its end dot.
  void loadSolution() {
    n = board->board().gridSize();
    solution.assign(boardColours(), Path());
    for (int k = 0; k < boardColours(); ++k) {
      int16_t path[128];
      int length = puzzle::solutionPath(board->board().m_cLevelData, n, k, path, 128);
      solution[k].assign(path, path + length);
    }
  }

  // Fingers. Moves go in steps of at most 4 units, like a real drag.
  engine::Vec2 at(int cell) const { return board->cellCentre(cell); }
  void press(int cell) { driver.down(at(cell)); }
  void moveTo(int cell) { glide(at(cell)); }
  void glide(engine::Vec2 to) {
    engine::Vec2 from = driver.position();
    int steps = std::max(1, int(std::ceil(from.distance(to) / 4)));
    for (int k = 1; k <= steps; ++k) driver.move(from + (to - from) * (float(k) / steps));
  }
  void lift() { driver.up(); }
  // A whole stroke through the given cells.
  void stroke(const Path& cells) {
    if (cells.empty()) return;
    press(cells.front());
    for (size_t i = 1; i < cells.size(); ++i) moveTo(cells[i]);
    lift();
  }
  void drawSolution(int colour) {
    if (colour < int(solution.size())) stroke(solution[colour]);
    else ADD_FAILURE() << "no colour " << colour << " on this board";
  }
  Path prefix(int colour, int cells) const {
    if (colour >= int(solution.size()) || cells > int(solution[colour].size())) {
      ADD_FAILURE() << "no " << cells << " cells of colour " << colour;
      return Path{0};
    }
    return Path(solution[colour].begin(), solution[colour].begin() + cells);
  }

  // The loaded board's colour count, as the screen's model holds it.
  int boardColours() const { return board->board().colourCount(); }

  // What the board shows.
  int content(int cell) const { return board->board().m_nCell[cell].content; }
  int prev(int cell) const { return board->board().m_nCell[cell].prev; }
  int next(int cell) const { return board->board().m_nCell[cell].next; }
  bool covered(int cell) const { return board->view().sprites().m_pCellFill[cell]->isVisible(); }
  bool joined(int colour) const { return board->board().isJoined(colour); }
  int colourOf(int cell) const { return content(cell) < 0 ? -1 : content(cell) % 100; }
  bool isDot(int cell) const { return content(cell) >= 100; }
  int coveredCount() const {
    int c = 0;
    for (int i = 0; i < n * n; ++i) c += covered(i);
    return c;
  }
  // The chain of the flow that starts at the colour's start dot, following next links.
  Path chainFrom(int cell) const {
    Path p{cell};
    for (int c = next(cell); c >= 0 && int(p.size()) <= n * n; c = next(c)) p.push_back(c);
    return p;
  }
  // The flow of `colour` laid exactly along `cells`: linked, covered, of that colour.
  void expectFlow(int colour, const Path& cells) const {
    ASSERT_FALSE(cells.empty());
    for (size_t i = 0; i < cells.size(); ++i) {
      int c = cells[i];
      SCOPED_TRACE("cell " + std::to_string(c));
      EXPECT_EQ(colourOf(c), colour);
      EXPECT_TRUE(covered(c));
      EXPECT_EQ(prev(c), i == 0 ? -1 : cells[i - 1]);
      EXPECT_EQ(next(c), i + 1 == cells.size() ? -1 : cells[i + 1]);
    }
  }
  // Cells of no flow: empty (or a bare dot), unlinked, uncovered.
  void expectBare(const Path& cells) const {
    for (int c : cells) {
      SCOPED_TRACE("cell " + std::to_string(c));
      if (!isDot(c)) {
        EXPECT_EQ(content(c), -1);
      }
      EXPECT_EQ(prev(c), -1);
      EXPECT_EQ(next(c), -1);
      EXPECT_FALSE(covered(c));
      EXPECT_FALSE(board->view().sprites().m_pPipe[c]->isVisible());
      EXPECT_FALSE(board->view().sprites().m_pCorner[c]->isVisible());
    }
  }

  // Board geometry helpers.
  int col(int cell) const { return cell % n; }
  int row(int cell) const { return cell / n; }
  bool onBoard(int c, int r) const { return c >= 0 && r >= 0 && c < n && r < n; }
  // The cell `k` steps from `cell` in direction (dc, dr), or -1 off the board.
  int step(int cell, int dc, int dr, int k = 1) const {
    int c = col(cell) + dc * k, r = row(cell) + dr * k;
    return onBoard(c, r) ? r * n + c : -1;
  }
  // Solution colour of a cell, and whether the cell is a dot of the level.
  int solutionColour(int cell) const { return board->board().m_cLevelData[2 * cell]; }
  bool levelDot(int cell) const {
    const Path& p = solution[solutionColour(cell)];
    return cell == p.front() || cell == p.back();
  }
  int positionIn(int colour, int cell) const {
    const Path& p = solution[colour];
    for (size_t i = 0; i < p.size(); ++i)
      if (p[i] == cell) return int(i);
    return -1;
  }

  BoardLayer* board = nullptr;
  int n = 0;
  std::vector<Path> solution;

  // A 5x5 level whose last pair lies side by side at the end of a long way round: every pair
  // can be joined with eight cells left bare. Pack levels are too tight for that.
  static std::vector<uint8_t> shortcutLevel() {
    return craftLevel(5, {{0, 1, 2, 3, 4},
                          {5, 6, 7, 8, 9},
                          {10, 11, 12, 13, 14},
                          {15, 16, 17, 18, 19, 24, 23, 22, 21, 20}});
  }

 private:
  std::vector<std::string> savedSearch_;
  std::string assets_;
};
