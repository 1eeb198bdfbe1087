#include "puzzle/Deduction.h"

namespace puzzle {

namespace {

// The board as a player sees it while solving: pipes already drawn are chains of cells joined
// by taken edges. A chain that holds a dot has that dot's colour; a chain drawn between two
// empty cells (a corner, say) has no colour yet. Each chain end knows the chain's other end and
// its colour, so a loop or a join of two colours is refused at once. A cell needs two edges, a
// dot one; a cell with all it needs closes its other edges.
class Deducer {
 public:
  explicit Deducer(const Puzzle& p) {
    n_ = p.size;
    cells_ = n_ * n_;
    colours_ = p.colours;
    for (int c = 0; c < cells_; ++c) {
      int r = c / n_, k = c % n_;
      need_[c] = 2;
      deg_[c] = 0;
      mate_[c] = c;
      col_[c] = -1;
      queued_[c] = false;
      nb_[c][0] = r > 0 ? c - n_ : -1;
      nb_[c][1] = k + 1 < n_ ? c + 1 : -1;
      nb_[c][2] = r + 1 < n_ ? c + n_ : -1;
      nb_[c][3] = k > 0 ? c - 1 : -1;
      for (int d = 0; d < 4; ++d) edge_[c][d] = nb_[c][d] < 0 ? kOff : kUnknown;
    }
    for (int k = 0; k < colours_; ++k)
      for (int e = 0; e < 2; ++e) {
        int c = p.dot[k][e];
        if (c < 0 || c >= cells_ || need_[c] == 1) {
          valid_ = false;
          return;
        }
        need_[c] = 1;
        col_[c] = k;
        dot_[k][e] = c;
      }
  }

  Deduction run(int8_t* colour) {
    Deduction result;
    result.cells = cells_;
    if (!valid_) {
      result.contradiction = true;
      result.undecided = cells_;
      if (colour)
        for (int c = 0; c < cells_; ++c) colour[c] = -1;
      return result;
    }
    for (int c = 0; c < cells_; ++c) push(c);
    propagate();
    // Look ahead only when the plain moves are used up, and go back to them after every find.
    while (!contradiction_) {
      bool progress = false;
      for (int c = 0; c < cells_ && !contradiction_; ++c) {
        if (!isOpenEnd(c)) continue;
        int ways[4], m = 0;
        for (int d = 0; d < 4; ++d)
          if (canJoin(c, d)) ways[m++] = d;
        if (m < 2) continue;
        bool bad[4];
        for (int i = 0; i < m; ++i) bad[i] = !survives(c, ways[i]);
        bool dropped = false;
        for (int i = 0; i < m; ++i)
          if (bad[i]) {
            dropWay(c, ways[i]);
            dropped = true;
          }
        if (dropped) {
          ++result.lookahead;
          progress = true;
          propagate();
        }
      }
      if (!progress) break;
    }
    result.contradiction = contradiction_;
    result.undecided = settleCount(colour);
    return result;
  }

 private:
  static constexpr int kUnknown = 0, kOn = 1, kOff = 2;
  static int back(int d) { return (d + 2) & 3; }

  bool isEmpty(int c) const { return need_[c] == 2 && deg_[c] == 0; }
  bool isOpenEnd(int c) const { return deg_[c] == need_[c] - 1; }

  // The edge from c in direction d can still be taken.
  bool canJoin(int c, int d) const {
    if (edge_[c][d] != kUnknown) return false;
    int x = nb_[c][d];
    if (deg_[c] >= need_[c] || deg_[x] >= need_[x] || mate_[c] == x) return false;
    return col_[c] < 0 || col_[x] < 0 || col_[c] == col_[x];
  }

  void set(int& slot, int value) {
    if (trying_) trail_[trailSize_++] = {&slot, slot};
    slot = value;
  }

  void push(int c) {
    if (trying_ || queued_[c] || deg_[c] >= need_[c]) return;
    queued_[c] = true;
    queue_[queueSize_++] = c;
  }
  // A change at c can give a move to c and to each of its neighbours.
  void touch(int c) {
    push(c);
    for (int d = 0; d < 4; ++d)
      if (nb_[c][d] >= 0) push(nb_[c][d]);
  }

  void setEdge(int c, int d, int state) {
    set(edge_[c][d], state);
    set(edge_[nb_[c][d]][back(d)], state);
  }

  void closeCell(int c) {
    for (int d = 0; d < 4; ++d)
      if (edge_[c][d] == kUnknown) {
        setEdge(c, d, kOff);
        push(nb_[c][d]);
      }
  }

  bool turnOn(int c, int d) {
    if (!canJoin(c, d)) return false;
    int x = nb_[c][d];
    int merged = col_[c] >= 0 ? col_[c] : col_[x];
    int mc = mate_[c], mx = mate_[x];
    setEdge(c, d, kOn);
    set(deg_[c], deg_[c] + 1);
    set(deg_[x], deg_[x] + 1);
    set(mate_[mc], mx);
    set(mate_[mx], mc);
    set(col_[mc], merged);
    set(col_[mx], merged);
    if (deg_[c] == need_[c]) closeCell(c);
    if (deg_[x] == need_[x]) closeCell(x);
    if (!trying_) {
      touch(c);
      touch(x);
      touch(mc);
      touch(mx);
    }
    return true;
  }

  void dropWay(int c, int d) {
    setEdge(c, d, kOff);
    touch(c);
    touch(nb_[c][d]);
  }

  // Rules 1 and 2 until nothing changes.
  void propagate() {
    while (queueSize_ > 0 && !contradiction_) {
      int c = queue_[--queueSize_];
      queued_[c] = false;
      if (deg_[c] >= need_[c]) continue;
      if (isEmpty(c)) {
        // Unknown edges lead to cells that still need one: empty cells or open ends.
        int ds[4], m = 0;
        for (int d = 0; d < 4; ++d)
          if (edge_[c][d] == kUnknown) ds[m++] = d;
        if (m < 2) contradiction_ = true;
        else if (m == 2 && !(turnOn(c, ds[0]) && turnOn(c, ds[1]))) contradiction_ = true;
        continue;
      }
      int ways[4], m = 0, join = -1;
      for (int d = 0; d < 4; ++d) {
        if (!canJoin(c, d)) continue;
        ways[m++] = d;
        int x = nb_[c][d];
        if (col_[c] >= 0 && col_[x] == col_[c] && isOpenEnd(x)) join = d;
      }
      if (join >= 0) turnOn(c, join);
      else if (m == 0) contradiction_ = true;
      else if (m == 1) turnOn(c, ways[0]);
    }
    if (contradiction_) {
      while (queueSize_ > 0) queued_[queue_[--queueSize_]] = false;
    }
  }

  // Rule 3: takes the way from c in direction d on trial and looks at the board after it.
  bool survives(int c, int d) {
    int x = nb_[c][d];
    int mc = mate_[c], mx = mate_[x];
    trying_ = true;
    trailSize_ = 0;
    turnOn(c, d);
    bool ok = !deadEndAround(c) && !deadEndAround(x) && !deadEndAround(mc) && !deadEndAround(mx) &&
              coloursCanMeet();
    while (trailSize_ > 0) {
      --trailSize_;
      *trail_[trailSize_].slot = trail_[trailSize_].old;
    }
    trying_ = false;
    return ok;
  }

  // A move only closes edges at its two cells and recolours the two ends of the joined chain,
  // so a new dead end can only sit at one of those or next to them.
  bool deadEndAround(int c) const {
    if (isDeadEnd(c)) return true;
    for (int d = 0; d < 4; ++d)
      if (nb_[c][d] >= 0 && isDeadEnd(nb_[c][d])) return true;
    return false;
  }

  // An empty cell with fewer than two ways in, or an open end with no way on.
  bool isDeadEnd(int c) const {
    if (deg_[c] >= need_[c]) return false;
    int ways = 0;
    if (isEmpty(c)) {
      for (int d = 0; d < 4; ++d) ways += edge_[c][d] == kUnknown;
      return ways < 2;
    }
    for (int d = 0; d < 4; ++d) ways += canJoin(c, d);
    return ways == 0;
  }

  // Every unfinished colour's tips still meet through empty cells and colourless pipes. Those
  // cells carry no colour, so one pass splits them into regions for all colours at once; a
  // colourless pipe links the regions at its two ends. Two tips meet when they touch or border
  // a common region.
  bool coloursCanMeet() const {
    int region[kMaxCells];
    int stack[kMaxCells];
    for (int c = 0; c < cells_; ++c) region[c] = -1;
    int regions = 0;
    for (int s = 0; s < cells_; ++s) {
      if (region[s] >= 0 || !isPassable(s)) continue;
      int top = 0;
      region[s] = regions;
      stack[top++] = s;
      while (top) {
        int x = stack[--top];
        if (deg_[x] == 1 && region[mate_[x]] < 0) {
          region[mate_[x]] = regions;
          stack[top++] = mate_[x];
        }
        for (int d = 0; d < 4; ++d) {
          int y = nb_[x][d];
          if (edge_[x][d] == kUnknown && region[y] < 0 && isPassable(y)) {
            region[y] = regions;
            stack[top++] = y;
          }
        }
      }
      ++regions;
    }
    for (int k = 0; k < colours_; ++k) {
      int t0 = mate_[dot_[k][0]], t1 = mate_[dot_[k][1]];
      if (t0 == dot_[k][1]) continue;  // joined already
      int near[4], m = 0;
      bool met = false;
      for (int d = 0; d < 4 && !met; ++d) {
        if (edge_[t0][d] != kUnknown) continue;
        int y = nb_[t0][d];
        if (y == t1) met = true;
        else if (isPassable(y)) near[m++] = region[y];
      }
      for (int d = 0; d < 4 && !met; ++d) {
        if (edge_[t1][d] != kUnknown) continue;
        int y = nb_[t1][d];
        if (!isPassable(y)) continue;
        for (int i = 0; i < m && !met; ++i) met = near[i] == region[y];
      }
      if (!met) return false;
    }
    return true;
  }

  // An empty cell or an end of a pipe of no colour yet: any flow may pass.
  bool isPassable(int c) const { return col_[c] < 0 && deg_[c] < need_[c]; }

  // Cells on a pipe drawn from a dot with both their edges; fills colour if asked.
  int settleCount(int8_t* colour) const {
    bool seen[kMaxCells] = {};
    if (colour)
      for (int c = 0; c < cells_; ++c) colour[c] = -1;
    int decided = 0;
    for (int k = 0; k < colours_; ++k)
      for (int e = 0; e < 2; ++e) {
        int prev = -1, c = dot_[k][e];
        while (c >= 0 && !seen[c]) {
          seen[c] = true;
          if (colour) colour[c] = int8_t(k);
          if (deg_[c] == need_[c]) ++decided;
          int next = -1;
          for (int d = 0; d < 4; ++d)
            if (edge_[c][d] == kOn && nb_[c][d] != prev) next = nb_[c][d];
          prev = c;
          c = next;
        }
      }
    return cells_ - decided;
  }

  struct Saved {
    int* slot;
    int old;
  };

  int n_ = 0, cells_ = 0, colours_ = 0;
  bool valid_ = true, contradiction_ = false;
  int need_[kMaxCells], deg_[kMaxCells], mate_[kMaxCells], col_[kMaxCells];
  int nb_[kMaxCells][4], edge_[kMaxCells][4];
  int dot_[kMaxColours][2] = {};
  int queue_[kMaxCells];
  bool queued_[kMaxCells];
  int queueSize_ = 0;
  // One trial move changes at most two cells' degrees, mates and colours and closes at most six
  // edges on each side.
  Saved trail_[64];
  int trailSize_ = 0;
  bool trying_ = false;
};

}  // namespace

Deduction deduce(const Puzzle& puzzle, int8_t* colour) {
  if (puzzle.size < kMinSize || puzzle.size > kMaxSize || puzzle.colours < 0 ||
      puzzle.colours > kMaxColours) {
    Deduction d;
    d.contradiction = true;
    return d;
  }
  Deducer deducer(puzzle);
  return deducer.run(colour);
}

}  // namespace puzzle
