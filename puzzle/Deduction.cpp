#include "puzzle/Deduction.h"

#include <algorithm>

namespace puzzle {

const char* techniqueName(int technique) {
  static const char* const kNames[kTechniqueCount] = {"glance",   "lookahead", "regions",
                                                      "corridor", "chain",     "two-step"};
  return technique >= 0 && technique < kTechniqueCount ? kNames[technique] : "?";
}

double humanGrade(const Deduction& d) {
  if (!d.solved()) return double(kTechniqueCount) + d.undecidedShare();
  // Glance boards differ in how long their chain of moves runs before the last cell falls.
  if (d.technique <= kGlance) {
    double waves = std::max(0, d.glanceWaves - 1);
    return waves / (waves + 8.0);
  }
  double uses = d.uses[d.technique];
  return double(d.technique) + uses / (uses + 4.0);
}

namespace {

// The board as a player sees it while solving: pipes already drawn are chains of cells joined
// by taken edges. A chain that holds a dot has that dot's colour; a chain drawn between two
// empty cells (a corner, say) has no colour yet. Each chain end knows the chain's other end and
// its colour, so a loop or a join of two colours is refused at once. A cell needs two edges, a
// dot one; a cell with all it needs closes its other edges.
//
// Trial moves write every change to a trail and are taken back from it, so a trial may run the
// glance moves it forces, and a trial may hold a trial of its own.
class Deducer {
 public:
  void reset(const Puzzle& p, int maxTechnique) {
    maxTechnique_ = maxTechnique;
    valid_ = true;
    contradiction_ = false;
    queueSize_ = cursor_ = trailSize_ = depth_ = 0;
    overflow_ = false;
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
    result.glanceWaves = propagateInRounds();
    // The weakest technique that finds a move makes it; then back to the glance moves.
    while (!contradiction_) {
      int used = -1;
      for (int t = kLookahead; t <= maxTechnique_ && used < 0 && !contradiction_; ++t)
        if (findMove(t)) used = t;
      if (used < 0) break;
      if (result.openAtFirstUse[used] < 0) result.openAtFirstUse[used] = settleCount(nullptr);
      ++result.uses[used];
      ++result.lookahead;
      if (used > result.technique) result.technique = used;
      propagate();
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
    if (depth_ > 0) {
      if (trailSize_ < kTrailSize) trail_[trailSize_++] = {&slot, slot};
      else overflow_ = true;
    }
    slot = value;
  }

  void push(int c) {
    if (queued_[c] || deg_[c] >= need_[c]) return;
    queued_[c] = true;
    queue_[queueSize_++] = c;
  }
  // A change at c can give a move to c and to each of its neighbours.
  void touch(int c) {
    push(c);
    for (int d = 0; d < 4; ++d)
      if (nb_[c][d] >= 0) push(nb_[c][d]);
  }
  void clearQueue() {
    while (queueSize_ > 0) queued_[queue_[--queueSize_]] = false;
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
    touch(c);
    touch(x);
    touch(mc);
    touch(mx);
    return true;
  }

  void dropWay(int c, int d) {
    setEdge(c, d, kOff);
    touch(c);
    touch(nb_[c][d]);
  }

  // The glance moves until nothing changes.
  void propagate() {
    while (queueSize_ > 0 && !contradiction_) {
      int c = queue_[--queueSize_];
      queued_[c] = false;
      int ds[2], m = glanceMoves(c, ds);
      if (m < 0) contradiction_ = true;
      else if (m == 2 && !(turnOn(c, ds[0]) && turnOn(c, ds[1]))) contradiction_ = true;
      else if (m == 1) turnOn(c, ds[0]);
    }
    if (contradiction_) clearQueue();
  }

  // The same moves in rounds, as a player sweeps the board: each round makes every move the
  // board showed when it began, and the rounds that moved are counted, which is how long the
  // chain of glance moves is. Ends where propagate ends.
  int propagateInRounds() {
    int rounds = 0;
    while (queueSize_ > 0 && !contradiction_) {
      int at[2 * kMaxCells], dir[2 * kMaxCells], moves = 0;
      while (queueSize_ > 0 && !contradiction_) {
        int c = queue_[--queueSize_];
        queued_[c] = false;
        int ds[2], m = glanceMoves(c, ds);
        if (m < 0) contradiction_ = true;
        for (int j = 0; j < m; ++j) {
          at[moves] = c;
          dir[moves++] = ds[j];
        }
      }
      bool moved = false;
      for (int i = 0; i < moves && !contradiction_; ++i) {
        if (edge_[at[i]][dir[i]] == kOn) continue;  // taken from its other side this round
        if (turnOn(at[i], dir[i])) moved = true;
        else push(at[i]);  // looked at again with this round's moves made
      }
      if (moved) ++rounds;
    }
    if (contradiction_) clearQueue();
    return rounds;
  }

  // The glance moves at c: the edges it must take (0, 1 or 2 of them), or -1 when c has no
  // way to be finished.
  int glanceMoves(int c, int* ds) const {
    if (deg_[c] >= need_[c]) return 0;
    if (isEmpty(c)) {
      // Unknown edges lead to cells that still need one: empty cells or open ends.
      int m = 0, found[4];
      for (int d = 0; d < 4; ++d)
        if (edge_[c][d] == kUnknown) found[m++] = d;
      if (m < 2) return -1;
      if (m > 2) return 0;
      ds[0] = found[0];
      ds[1] = found[1];
      return 2;
    }
    int ways[4], m = 0, join = -1;
    for (int d = 0; d < 4; ++d) {
      if (!canJoin(c, d)) continue;
      ways[m++] = d;
      int x = nb_[c][d];
      if (col_[c] >= 0 && col_[x] == col_[c] && isOpenEnd(x)) join = d;
    }
    if (join >= 0) ds[0] = join;
    else if (m == 0) return -1;
    else if (m == 1) ds[0] = ways[0];
    else return 0;
    return 1;
  }

  // --- trials -----------------------------------------------------------------------------

  struct Mark {
    int trail;
    bool contradiction;
  };
  Mark begin() {
    ++depth_;
    return {trailSize_, contradiction_};
  }
  void undo(Mark m) {
    while (trailSize_ > m.trail) {
      --trailSize_;
      *trail_[trailSize_].slot = trail_[trailSize_].old;
    }
    clearQueue();
    contradiction_ = m.contradiction;
    --depth_;
  }

  // Takes the way from c in direction d on trial with the given technique's eyes; true when the
  // board after it still looks solvable.
  bool survives(int c, int d, int technique) {
    int x = nb_[c][d];
    int mc = mate_[c], mx = mate_[x];
    Mark m = begin();
    turnOn(c, d);
    bool ok;
    if (technique < kChain) {
      ok = !deadEndAround(c) && !deadEndAround(x) && !deadEndAround(mc) && !deadEndAround(mx) &&
           regionsHold(technique >= kRegions);
    } else {
      propagate();
      ok = !contradiction_ && regionsHold(true);
      if (ok && technique >= kTwoStep) ok = everyEndHasAWay();
    }
    // A trail that ran out proves nothing: the way stays.
    if (overflow_) ok = true;
    undo(m);
    if (depth_ == 0) overflow_ = false;
    return ok;
  }

  // After a trial and its forced moves: each open end still has a way on that survives a region
  // lookahead.
  bool everyEndHasAWay() {
    for (int c = 0; c < cells_; ++c) {
      if (!isOpenEnd(c)) continue;
      bool any = false;
      for (int d = 0; d < 4 && !any; ++d)
        if (canJoin(c, d) && survives(c, d, kRegions)) any = true;
      if (!any) return false;
    }
    return true;
  }

  // One move of technique t (lookahead, regions, chain or two-step: drop the ways of one open end
  // that do not survive; corridor: keep other colours out of owned cells). Open ends are visited
  // round-robin from where the last find was, so every end gets its turn.
  bool findMove(int t) {
    if (t == kCorridor) return corridorMove();
    for (int i = 0; i < cells_ && !contradiction_; ++i) {
      int c = (cursor_ + i) % cells_;
      if (!isOpenEnd(c)) continue;
      int ways[4], m = 0;
      for (int d = 0; d < 4; ++d)
        if (canJoin(c, d)) ways[m++] = d;
      if (m < 2) continue;
      bool bad[4];
      bool dropped = false;
      for (int j = 0; j < m; ++j) bad[j] = !survives(c, ways[j], t);
      for (int j = 0; j < m; ++j)
        if (bad[j]) {
          dropWay(c, ways[j]);
          dropped = true;
        }
      if (dropped) {
        cursor_ = c;
        return true;
      }
    }
    return false;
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

  // An empty cell or an end of a pipe of no colour yet: any flow may pass.
  bool isPassable(int c) const { return col_[c] < 0 && deg_[c] < need_[c]; }

  // Splits the passable cells into regions; a colourless pipe links the regions at its two ends.
  int labelRegions(int* region) const {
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
    return regions;
  }

  // Every unfinished colour's tips still meet: they touch, or border a common region. With
  // fill, also every region has some colour with both tips on its border, since a flow that
  // covers a cell of the region runs inside it from tip to tip.
  bool regionsHold(bool fill) const {
    int region[kMaxCells];
    int regions = labelRegions(region);
    bool filled[kMaxCells] = {};
    for (int k = 0; k < colours_; ++k) {
      int t0 = mate_[dot_[k][0]], t1 = mate_[dot_[k][1]];
      if (t0 == dot_[k][1]) continue;  // joined already
      int near0[4], m0 = 0, near1[4], m1 = 0;
      bool met = false;
      for (int d = 0; d < 4; ++d) {
        if (edge_[t0][d] != kUnknown) continue;
        int y = nb_[t0][d];
        if (y == t1) met = true;
        else if (isPassable(y)) near0[m0++] = region[y];
      }
      for (int d = 0; d < 4; ++d) {
        if (edge_[t1][d] != kUnknown) continue;
        int y = nb_[t1][d];
        if (isPassable(y)) near1[m1++] = region[y];
      }
      for (int i = 0; i < m0; ++i)
        for (int j = 0; j < m1; ++j)
          if (near0[i] == near1[j]) {
            met = true;
            filled[near0[i]] = true;
          }
      if (!met) return false;
    }
    if (fill)
      for (int r = 0; r < regions; ++r)
        if (!filled[r]) return false;
    return true;
  }

  // Passable cells a route of colour k from tip t0 to tip t1 can reach without `avoid`: the
  // cell next to t1 where the first route found ends (parent, when given, leads back from it
  // to t0), or -1 when there is none.
  int routeEnd(int t0, int t1, int avoid, int* parent) const {
    int queue[kMaxCells], head = 0, tail = 0;
    bool seen[kMaxCells] = {};
    for (int d = 0; d < 4; ++d) {
      int y = nb_[t0][d];
      if (edge_[t0][d] == kUnknown && y != avoid && isPassable(y) && !seen[y]) {
        seen[y] = true;
        if (parent) parent[y] = -1;
        queue[tail++] = y;
      }
    }
    while (head < tail) {
      int x = queue[head++];
      for (int d = 0; d < 4; ++d)
        if (edge_[x][d] == kUnknown && nb_[x][d] == t1) return x;
      int next[5], m = 0;
      if (deg_[x] == 1) next[m++] = mate_[x];
      for (int d = 0; d < 4; ++d)
        if (edge_[x][d] == kUnknown) next[m++] = nb_[x][d];
      for (int i = 0; i < m; ++i) {
        int y = next[i];
        if (y == avoid || seen[y] || !isPassable(y)) continue;
        seen[y] = true;
        if (parent) parent[y] = x;
        queue[tail++] = y;
      }
    }
    return -1;
  }
  bool routeExists(int t0, int t1, int avoid, int* parent) const {
    return routeEnd(t0, t1, avoid, parent) >= 0;
  }

  // Cells every route of colour k passes through belong to k: other colours' tips next to them
  // may not step in, and neither may two colours own the same cell.
  bool corridorMove() {
    int owner[kMaxCells];
    for (int c = 0; c < cells_; ++c) owner[c] = -1;
    int parent[kMaxCells];
    for (int k = 0; k < colours_; ++k) {
      int t0 = mate_[dot_[k][0]], t1 = mate_[dot_[k][1]];
      if (t0 == dot_[k][1]) continue;
      // The route found first; a cell no route can avoid lies on it.
      const int last = routeEnd(t0, t1, -1, parent);
      if (last < 0) {
        contradiction_ = true;  // the tips cannot meet at all
        return true;
      }
      for (int x = last; x >= 0; x = parent[x]) {
        if (routeExists(t0, t1, x, nullptr)) continue;
        if (owner[x] >= 0 && owner[x] != k) {
          contradiction_ = true;
          return true;
        }
        owner[x] = k;
      }
    }
    bool dropped = false;
    for (int x = 0; x < cells_; ++x) {
      if (owner[x] < 0) continue;
      for (int d = 0; d < 4; ++d) {
        if (edge_[x][d] != kUnknown) continue;
        int y = nb_[x][d];
        bool stranger = (col_[y] >= 0 && col_[y] != owner[x]) ||
                        (owner[y] >= 0 && owner[y] != owner[x]);
        if (stranger) {
          dropWay(x, d);
          dropped = true;
        }
      }
    }
    return dropped;
  }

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

  int maxTechnique_ = kTwoStep;
  int n_ = 0, cells_ = 0, colours_ = 0;
  bool valid_ = true, contradiction_ = false;
  int need_[kMaxCells], deg_[kMaxCells], mate_[kMaxCells], col_[kMaxCells];
  int nb_[kMaxCells][4], edge_[kMaxCells][4];
  int dot_[kMaxColours][2] = {};
  int queue_[kMaxCells];
  bool queued_[kMaxCells];
  int queueSize_ = 0;
  int cursor_ = 0;
  // A trial and its forced moves set each edge at most once and each degree at most twice; the
  // joins rewrite mates and colours. A trial inside a trial adds as much again.
  static constexpr int kTrailSize = kMaxCells * 64;
  Saved trail_[kTrailSize];
  int trailSize_ = 0;
  int depth_ = 0;
  bool overflow_ = false;
};

}  // namespace

Deduction deduce(const Puzzle& puzzle, int8_t* colour, int maxTechnique) {
  if (puzzle.size < kMinSize || puzzle.size > kMaxSize || puzzle.colours < 0 ||
      puzzle.colours > kMaxColours) {
    Deduction d;
    d.contradiction = true;
    return d;
  }
  // The trail is large: one solver per thread, kept off the caller's stack.
  thread_local Deducer deducer;
  deducer.reset(puzzle, maxTechnique);
  return deducer.run(colour);
}

}  // namespace puzzle
