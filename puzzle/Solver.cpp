#include "puzzle/Solver.h"

#include <cstring>
#include <memory>
#include <vector>

namespace puzzle {

namespace {

// The solver decides the board's edges (between orthogonal neighbours) rather than growing
// paths from the dots: a dot needs one edge, every other cell two. Partial paths anywhere on the
// board are chains; each chain end knows the chain's other end (so a loop is refused at once)
// and the colours the chain may still take. Propagation at every node:
//  - degree: a cell with all its edges found refuses the rest; a cell with just enough
//    candidate edges takes them all;
//  - an edge may not close a loop or join chains with no colour in common;
//  - reachability: a chain keeps colour k only while it is connected to k's dots through
//    undecided edges and chains that allow k; both dots of k must stay connected;
//  - chessboard parity of every component of the undecided board.
// Branching picks the chain end with the fewest candidate edges (the first in reading order on
// ties, which sweeps the board and keeps the undecided part compact), so the children split the
// solutions (the end takes exactly one of them) and nothing is counted twice. Dead states are
// remembered by what the rest of the search depends on, so different ways of filling the same
// area are explored once.
class Search {
 public:
  Search(const Puzzle& p, const SolveOptions& o) : opt_(o) {
    n_ = p.size;
    cells_ = n_ * n_;
    colours_ = p.colours;
    int all = colours_ >= 16 ? 0xffff : (1 << colours_) - 1;
    for (int c = 0; c < cells_; ++c) {
      need_[c] = 2;
      black_[c] = ((c / n_) + (c % n_)) & 1 ? 1 : -1;
      dom_[c] = all;
      mate_[c] = c;
      deg_[c] = 0;
      open_[c] = 0;
      edgeCount_[c] = 0;
    }
    edges_ = 0;
    for (int c = 0; c < cells_; ++c) {
      int r = c / n_, k = c % n_;
      if (k + 1 < n_) addEdge(c, c + 1);
      if (r + 1 < n_) addEdge(c, c + n_);
    }
    for (int k = 0; k < colours_; ++k) {
      for (int e = 0; e < 2; ++e) {
        int c = p.dot[k][e];
        if (c < 0 || c >= cells_ || need_[c] == 1) { valid_ = false; return; }
        need_[c] = 1;
        dom_[c] = 1 << k;
        dot_[k][e] = c;
      }
    }
    // Every edge is decided once per branch (at most ten changes) and a cell loses each colour
    // once, which bounds the trail.
    trail_.reset(new Saved[size_t(10 * edges_ + colours_ * cells_ + 16)]);
    queue_.reserve(4096);
  }

  SolveResult run() {
    if (valid_ && colours_ > 0) {
      bool ok = true;
      for (int c = 0; c < cells_ && ok; ++c) queue_.push_back(c);
      ok = settle();
      if (ok) search();
    }
    result_.complete = !aborted_;
    return result_;
  }

 private:
  void addEdge(int a, int b) {
    ea_[edges_] = a;
    eb_[edges_] = b;
    state_[edges_] = kUnknown;
    cellNext_[a][edgeCount_[a]] = b;
    cellNext_[b][edgeCount_[b]] = a;
    slotA_[edges_] = edgeCount_[a];
    slotB_[edges_] = edgeCount_[b];
    open_[a] |= 1 << edgeCount_[a];
    open_[b] |= 1 << edgeCount_[b];
    cellEdge_[a][edgeCount_[a]++] = edges_;
    cellEdge_[b][edgeCount_[b]++] = edges_;
    ++edges_;
  }

  void set(int& slot, int value) {
    trail_[trailSize_++] = {&slot, slot};
    slot = value;
  }
  void rollback(size_t mark) {
    while (trailSize_ > mark) {
      --trailSize_;
      *trail_[trailSize_].slot = trail_[trailSize_].old;
    }
  }

  bool turnOn(int e) {
    int a = ea_[e], b = eb_[e];
    if (deg_[a] >= need_[a] || deg_[b] >= need_[b]) return false;
    int ma = mate_[a], mb = mate_[b];
    if (ma == b) return false;  // would close a loop
    int d = dom_[a] & dom_[b];
    if (!d) return false;
    set(state_[e], kOn);
    set(deg_[a], deg_[a] + 1);
    set(deg_[b], deg_[b] + 1);
    set(open_[a], open_[a] & ~(1 << slotA_[e]));
    set(open_[b], open_[b] & ~(1 << slotB_[e]));
    set(mate_[ma], mb);
    set(mate_[mb], ma);
    set(dom_[ma], d);
    set(dom_[mb], d);
    queue_.push_back(a);
    queue_.push_back(b);
    queue_.push_back(ma);
    queue_.push_back(mb);
    return true;
  }

  void turnOff(int e) {
    int a = ea_[e], b = eb_[e];
    set(state_[e], kOff);
    set(open_[a], open_[a] & ~(1 << slotA_[e]));
    set(open_[b], open_[b] & ~(1 << slotB_[e]));
    queue_.push_back(a);
    queue_.push_back(b);
  }

  // Undecided edges of a cell, as a count.
  int unk(int c) const { return kBits[open_[c]]; }
  static constexpr int kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

  int other(int e, int c) const { return ea_[e] == c ? eb_[e] : ea_[e]; }

  bool propagate() {
    while (!queue_.empty()) {
      int c = queue_.back();
      queue_.pop_back();
      if (deg_[c] + unk(c) < need_[c]) return false;
      if (unk(c) == 0) continue;
      if (deg_[c] == need_[c]) {
        for (int i = 0; i < edgeCount_[c]; ++i) {
          int e = cellEdge_[c][i];
          if (state_[e] == kUnknown) turnOff(e);
        }
        continue;
      }
      if (deg_[c] + unk(c) == need_[c]) {
        for (int i = 0; i < edgeCount_[c]; ++i) {
          int e = cellEdge_[c][i];
          if (state_[e] == kUnknown && !turnOn(e)) return false;
        }
        continue;
      }
      for (int i = 0; i < edgeCount_[c]; ++i) {
        int e = cellEdge_[c][i];
        if (state_[e] != kUnknown) continue;
        int x = cellNext_[c][i];
        if (mate_[c] == x || (dom_[c] & dom_[x]) == 0) turnOff(e);
      }
      if (deg_[c] + unk(c) < need_[c]) return false;
      if (deg_[c] + unk(c) == need_[c] && unk(c) > 0) queue_.push_back(c);
    }
    return true;
  }

  // Colour reachability over chains, all colours at once: reached[c] holds the colours k whose
  // dot k.0 connects to c through undecided edges and chains that allow k. Trims the colours of
  // chains cut off from a colour's dots. Returns false on a contradiction; sets changed when
  // some colour was removed.
  bool reach(bool& changed) {
    changed = false;
    int reached[kMaxCells];
    // A ring of cells waiting to pass on what they gained; each cell sits in it at most once.
    constexpr int kRing = 256;  // a power of two above the cell count
    int ring[kRing];
    bool waiting[kMaxCells];
    int head = 0, count = 0;
    for (int c = 0; c < cells_; ++c) {
      reached[c] = 0;
      waiting[c] = false;
    }
    auto gain = [&](int c, int bits) {
      reached[c] |= bits;
      if (!waiting[c]) {
        waiting[c] = true;
        ring[(head + count++) & (kRing - 1)] = c;
      }
    };
    for (int k = 0; k < colours_; ++k) gain(dot_[k][0], 1 << k);
    while (count) {
      int x = ring[head];
      head = (head + 1) & (kRing - 1);
      --count;
      waiting[x] = false;
      int bits = reached[x];
      int m = mate_[x];
      if (bits & ~reached[m]) gain(m, bits);
      for (int m = open_[x]; m; m &= m - 1) {
        int y = cellNext_[x][__builtin_ctz(unsigned(m))];
        int add = bits & dom_[y] & ~reached[y];
        if (add) gain(y, add);
      }
    }
    for (int k = 0; k < colours_; ++k)
      if (!(reached[dot_[k][1]] & (1 << k))) return false;
    for (int c = 0; c < cells_; ++c) {
      if (deg_[c] >= need_[c] || (dom_[c] & ~reached[c]) == 0) continue;
      int d = dom_[c] & reached[c];
      if (!d) return false;
      set(dom_[c], d);
      queue_.push_back(c);
      changed = true;
    }
    return true;
  }

  // Components of the board joined by taken or undecided edges: each is covered exactly by the
  // flows whose dots it holds. A flow between dots of one chessboard colour covers one cell more
  // of the other colour, so each component's black/white imbalance is fixed by its dots.
  // Counted in halves: a chain with ends x, y holds b(x) + b(y) halves (b = +1 black, -1 white),
  // a dot takes b back. So only chain ends are visited; finished flows balance by themselves.
  bool parityHolds() {
    int stack[kMaxCells];
    ++stamp_;
    for (int s = 0; s < cells_; ++s) {
      if (deg_[s] >= need_[s] || seen_[s] == stamp_) continue;
      int balance = 0, top = 0;
      seen_[s] = stamp_;
      stack[top++] = s;
      while (top) {
        int x = stack[--top];
        int b = black_[x];
        int m = mate_[x];
        balance += (m == x ? 2 * b : b) - (need_[x] == 1 ? b : 0);
        if (seen_[m] != stamp_) {
          seen_[m] = stamp_;
          stack[top++] = m;
        }
        for (int bits = open_[x]; bits; bits &= bits - 1) {
          int y = cellNext_[x][__builtin_ctz(unsigned(bits))];
          if (seen_[y] != stamp_) {
            seen_[y] = stamp_;
            stack[top++] = y;
          }
        }
      }
      if (balance != 0) return false;
    }
    return true;
  }

  bool settle() {
    if (!propagate()) {
      queue_.clear();
      return false;
    }
    for (;;) {
      bool changed;
      if (!reach(changed)) {
        queue_.clear();
        return false;
      }
      if (!changed) break;
      // Reach is at its fixpoint unless the trimmed colours decide some edge.
      size_t mark = trailSize_;
      if (!propagate()) {
        queue_.clear();
        return false;
      }
      if (trailSize_ == mark) break;
    }
    return parityHolds();
  }

  void record() {
    if (result_.solutions == 0 && opt_.firstSolution) {
      for (int k = 0; k < colours_; ++k) {
        int prev = -1, c = dot_[k][0];
        while (c >= 0) {
          opt_.firstSolution[c] = int8_t(k);
          int nextCell = -1;
          for (int i = 0; i < edgeCount_[c]; ++i) {
            int e = cellEdge_[c][i];
            if (state_[e] == kOn && other(e, c) != prev) nextCell = other(e, c);
          }
          prev = c;
          c = nextCell;
        }
      }
    }
    ++result_.solutions;
  }

  void search() {
    if (opt_.nodeBudget && result_.nodes >= opt_.nodeBudget) {
      aborted_ = true;
      return;
    }
    ++result_.nodes;
    Key key = stateKey();
    if (dead_.contains(key)) return;
    int before = result_.solutions;
    explore();
    if (!aborted_ && result_.solutions == before) dead_.insert(key);
  }

  // What the rest of the search depends on: the open cells (fewer edges than they need), their
  // undecided edges, their chain's other end and colours. Cells already saturated are settled
  // for good (a chain's parity follows from its two ends), so boards that differ only behind the
  // open part share their fate; dead ones are remembered.
  struct Key {
    uint64_t a, b;
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
  };

  Key stateKey() const {
    uint64_t a = 0x243f6a8885a308d3ull, b = 0x13198a2e03707344ull;
    for (int c = 0; c < cells_; ++c) {
      if (deg_[c] >= need_[c]) continue;
      int mask = open_[c];
      uint64_t v = uint64_t(c) | uint64_t(deg_[c]) << 8 | uint64_t(mask) << 10 |
                   uint64_t(mate_[c]) << 14 | uint64_t(dom_[c]) << 22;
      a = (a ^ v) * 0x100000001b3ull;
      a ^= a >> 29;
      b = (b + v) * 0x9e3779b97f4a7c15ull;
      b ^= b >> 31;
    }
    return Key{a, b};
  }

  class KeySet {
   public:
    bool contains(const Key& k) const {
      if (slots_.empty()) return false;
      size_t mask = slots_.size() - 1;
      for (size_t i = size_t(k.a) & mask;; i = (i + 1) & mask) {
        if (!used_[i]) return false;
        if (slots_[i] == k) return true;
      }
    }
    void insert(const Key& k) {
      if ((count_ + 1) * 2 > slots_.size()) grow();
      size_t mask = slots_.size() - 1;
      for (size_t i = size_t(k.a) & mask;; i = (i + 1) & mask) {
        if (!used_[i]) {
          used_[i] = 1;
          slots_[i] = k;
          ++count_;
          return;
        }
        if (slots_[i] == k) return;
      }
    }

   private:
    void grow() {
      std::vector<Key> old;
      std::vector<uint8_t> oldUsed;
      old.swap(slots_);
      oldUsed.swap(used_);
      size_t n = old.empty() ? 1024 : old.size() * 2;
      slots_.assign(n, Key{0, 0});
      used_.assign(n, 0);
      count_ = 0;
      for (size_t i = 0; i < old.size(); ++i)
        if (oldUsed[i]) insert(old[i]);
    }
    std::vector<Key> slots_;
    std::vector<uint8_t> used_;
    size_t count_ = 0;
  };

  void explore() {
    // Choose the open cell with the fewest candidate edges, chain ends (one edge missing) first.
    int best = -1, bestScore = 1 << 30;
    for (int c = 0; c < cells_; ++c) {
      if (unk(c) == 0) continue;
      int missing = need_[c] - deg_[c];
      int score = (missing == 1 ? 0 : 16) + unk(c);
      if (score < bestScore) {
        bestScore = score;
        best = c;
      }
    }
    if (best < 0) {
      record();
      return;
    }
    int choices[4], n = 0;
    for (int i = 0; i < edgeCount_[best]; ++i) {
      int e = cellEdge_[best][i];
      if (state_[e] == kUnknown) choices[n++] = e;
    }
    if (need_[best] - deg_[best] == 1) {
      // Exactly one of the candidate edges is taken.
      ++result_.branches;
      for (int i = 0; i < n; ++i) {
        size_t mark = trailSize_;
        if (turnOn(choices[i]) && settle()) search();
        rollback(mark);
        if (aborted_ || result_.solutions >= opt_.limit) return;
      }
    } else {
      // A bare cell: its first candidate edge is either taken or not.
      ++result_.branches;
      for (int on = 1; on >= 0; --on) {
        size_t mark = trailSize_;
        bool ok;
        if (on) {
          ok = turnOn(choices[0]);
        } else {
          turnOff(choices[0]);
          ok = true;
        }
        if (ok && settle()) search();
        rollback(mark);
        if (aborted_ || result_.solutions >= opt_.limit) return;
      }
    }
  }

  static constexpr int kUnknown = 0, kOn = 1, kOff = 2;
  static constexpr int kMaxEdges = 2 * kMaxSize * (kMaxSize - 1);

  struct Saved {
    int* slot;
    int old;
  };

  SolveOptions opt_;
  SolveResult result_;
  bool aborted_ = false;
  bool valid_ = true;
  int n_ = 0, cells_ = 0, colours_ = 0, edges_ = 0;
  // open_: bit i set while the cell's i-th edge is undecided.
  int need_[kMaxCells], deg_[kMaxCells], open_[kMaxCells], mate_[kMaxCells], dom_[kMaxCells];
  int slotA_[2 * kMaxSize * (kMaxSize - 1)], slotB_[2 * kMaxSize * (kMaxSize - 1)];
  int edgeCount_[kMaxCells], cellEdge_[kMaxCells][4], cellNext_[kMaxCells][4];
  int ea_[kMaxEdges], eb_[kMaxEdges], state_[kMaxEdges];
  int dot_[kMaxColours][2] = {};
  int seen_[kMaxCells] = {};
  int black_[kMaxCells];
  int stamp_ = 0;
  // Changes along the current branch, undone on the way back.
  std::unique_ptr<Saved[]> trail_;
  size_t trailSize_ = 0;
  KeySet dead_;
  std::vector<int> queue_;
};

}  // namespace

SolveResult solve(const Puzzle& puzzle, const SolveOptions& options) {
  if (puzzle.size < kMinSize || puzzle.size > kMaxSize || puzzle.colours < 0 ||
      puzzle.colours > kMaxColours)
    return SolveResult{};
  Search search(puzzle, options);
  return search.run();
}

}  // namespace puzzle
