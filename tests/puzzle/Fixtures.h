// Small boards for the puzzle tests, written as rows of colour digits.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/Level.h"

namespace fixtures {

// A board of dots only: each pair is (first cell, second cell) of the next colour.
inline puzzle::Puzzle dots(int size, std::initializer_list<std::pair<int, int>> pairs) {
  puzzle::Puzzle p;
  p.size = size;
  for (auto [a, b] : pairs) {
    p.dot[p.colours][0] = int16_t(a);
    p.dot[p.colours][1] = int16_t(b);
    ++p.colours;
  }
  return p;
}

// Builds a level from rows of colour digits (hex). Each colour must form a path that does not
// touch itself, so its ends are the cells with one same-coloured neighbour; the steps run from
// the first end in reading order.
inline puzzle::Level levelFromRows(const std::vector<std::string>& rows) {
  puzzle::Level level;
  const int n = int(rows.size());
  level.size = n;
  auto colourAt = [&](int r, int c) {
    char ch = rows[size_t(r)][size_t(c)];
    return ch <= '9' ? ch - '0' : ch - 'a' + 10;
  };
  for (int i = 0; i < n * n; ++i) {
    level.colour[i] = int8_t(colourAt(i / n, i % n));
    level.step[i] = -1;
  }
  auto sameNeighbours = [&](int i, int* out) {
    int r = i / n, c = i % n, m = 0;
    const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
    for (int d = 0; d < 4; ++d) {
      int rr = r + dr[d], cc = c + dc[d];
      if (rr >= 0 && rr < n && cc >= 0 && cc < n && level.colour[rr * n + cc] == level.colour[i])
        out[m++] = rr * n + cc;
    }
    return m;
  };
  for (int i = 0; i < n * n; ++i) {
    int around[4];
    if (level.step[i] >= 0 || sameNeighbours(i, around) != 1) continue;
    int cell = i, step = 0;
    while (cell >= 0) {
      level.step[cell] = int8_t(step++);
      int m = sameNeighbours(cell, around), next = -1;
      for (int j = 0; j < m; ++j)
        if (level.step[around[j]] < 0) next = around[j];
      cell = next;
    }
  }
  return level;
}

inline std::vector<uint8_t> bytesOf(const puzzle::Level& level) {
  std::vector<uint8_t> bytes(size_t(puzzle::levelFileSize(level.size)));
  puzzle::writeLevel(level, bytes.data(), bytes.size());
  return bytes;
}

// A 5x5 board with four colours and exactly one solution.
inline puzzle::Level uniqueFive() {
  return levelFromRows({"22233", "20223", "20023", "22013", "11113"});
}

// One colour from corner to corner of a 3x3 board: the snake can run by rows or by columns.
inline puzzle::Level ambiguousThree() {
  puzzle::Level level;
  level.size = 3;
  const int order[9] = {0, 1, 2, 5, 4, 3, 6, 7, 8};
  for (int s = 0; s < 9; ++s) {
    level.colour[order[s]] = 0;
    level.step[order[s]] = int8_t(s);
  }
  return level;
}

}  // namespace fixtures
