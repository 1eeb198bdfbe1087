#include "puzzle/Generator.h"

#include <algorithm>
#include <cmath>

#include "puzzle/Random.h"
#include "puzzle/Solver.h"

namespace puzzle {

namespace {

// Flows as doubly linked chains of cells; path[] names each cell's flow by one of its cells.
struct Cover {
  int size = 0;
  int cells = 0;
  int next[kMaxCells], prev[kMaxCells], path[kMaxCells], length[kMaxCells];
  int flows = 0;

  void reset(int n) {
    size = n;
    cells = n * n;
    flows = cells;
    for (int i = 0; i < cells; ++i) {
      next[i] = prev[i] = -1;
      path[i] = i;
      length[i] = 1;
    }
  }
  bool isEnd(int c) const { return next[c] < 0 || prev[c] < 0; }

  int neighbours(int c, int out[4]) const {
    int r = c / size, k = c % size, n = 0;
    if (r > 0) out[n++] = c - size;
    if (k + 1 < size) out[n++] = c + 1;
    if (r + 1 < size) out[n++] = c + size;
    if (k > 0) out[n++] = c - 1;
    return n;
  }

  // Cells of the flow that ends at `end`, in order from it.
  int walk(int end, int* out) const {
    int n = 0, before = -1, c = end;
    while (c >= 0) {
      out[n++] = c;
      int after = next[c] != before ? next[c] : prev[c];
      if (after == before) after = -1;
      before = c;
      c = after;
    }
    return n;
  }

  void setChain(const int* chain, int n) {
    int id = chain[0];
    for (int i = 0; i < n; ++i) {
      prev[chain[i]] = i > 0 ? chain[i - 1] : -1;
      next[chain[i]] = i + 1 < n ? chain[i + 1] : -1;
      path[chain[i]] = id;
    }
    length[id] = n;
  }

  void reverse(int end) {
    int chain[kMaxCells];
    int n = walk(end, chain);
    for (int i = 0; i < n; ++i) std::swap(next[chain[i]], prev[chain[i]]);
  }

  // Joins the flow ending at e to the flow ending at f (neighbours, different flows).
  bool merge(int e, int f, bool allowTouch) {
    int p = path[e], q = path[f];
    if (p == q || !isEnd(e) || !isEnd(f)) return false;
    int chain[kMaxCells];
    int n = walk(f, chain);
    if (!allowTouch) {
      for (int i = 0; i < n; ++i) {
        int around[4], m = neighbours(chain[i], around);
        for (int j = 0; j < m; ++j)
          if (path[around[j]] == p && !(chain[i] == f && around[j] == e)) return false;
      }
    }
    // Make e the tail of its flow and f the head of the other.
    if (next[e] >= 0) reverse(e);
    if (prev[f] >= 0) reverse(f);
    next[e] = f;
    prev[f] = e;
    for (int i = 0; i < n; ++i) path[chain[i]] = p;
    length[p] += length[q];
    --flows;
    return true;
  }
};

// y lies inside another flow: cut that flow at y and hand one side of it to the flow ending at
// e (the multi-path form of a backbite move). The flow count stays; the ends move, which frees
// merges that were blocked. False, with the cover unchanged, when the joined flow would be longer
// than cap, the rest shorter than minRest, or (unless allowed) a flow would touch itself.
bool backbite(Cover& cover, int e, int y, bool takeTail, int cap, int minRest, bool allowTouch) {
  int p = cover.path[e];
  if (p == cover.path[y] || !cover.isEnd(e) || cover.isEnd(y)) return false;
  int chainP[kMaxCells], chainQ[kMaxCells], joinedFlow[kMaxCells];
  int np = cover.walk(e, chainP);
  int qEnd = y;
  while (cover.next[qEnd] >= 0) qEnd = cover.next[qEnd];
  int nq = cover.walk(qEnd, chainQ);
  int j = 0;
  while (chainQ[j] != y) ++j;
  int takeFrom = takeTail ? j : 0, takeTo = takeTail ? nq : j + 1;  // [from, to) handed over
  int taken = takeTo - takeFrom;
  if (np + taken > cap || nq - taken < minRest) return false;
  int n = 0;
  for (int i = np - 1; i >= 0; --i) joinedFlow[n++] = chainP[i];
  if (takeTail)
    for (int i = j; i < nq; ++i) joinedFlow[n++] = chainQ[i];
  else
    for (int i = j; i >= 0; --i) joinedFlow[n++] = chainQ[i];
  if (!allowTouch) {
    for (int i = np; i < n; ++i) {
      int near[4], k = cover.neighbours(joinedFlow[i], near);
      for (int t = 0; t < k; ++t)
        if (cover.path[near[t]] == p && !(i == np && near[t] == e)) return false;
    }
  }
  int rest[kMaxCells], nr = 0;
  if (takeTail)
    for (int i = 0; i < j; ++i) rest[nr++] = chainQ[i];
  else
    for (int i = j + 1; i < nq; ++i) rest[nr++] = chainQ[i];
  cover.setChain(joinedFlow, n);
  cover.setChain(rest, nr);
  return true;
}

// A cap on flow length keeps lengths even, which keeps the board from being one long snake and
// a crowd of stubs.
int flowCap(int cells, int colours, const GeneratorOptions& opt) {
  return std::max(opt.minFlowLength + 1, (3 * cells + 2 * colours - 1) / (2 * colours));
}

bool buildCover(Cover& cover, int size, int colours, bool allowTouch, const GeneratorOptions& opt,
                Random& rng) {
  cover.reset(size);
  const int cells = size * size;
  const int cap = flowCap(cells, colours, opt);
  for (int move = 0; move < 400 * cells; ++move) {
    if (cover.flows == colours) {
      // Done once no flow is too short; backbite moves still reshape lengths until then.
      bool shortFlow = false;
      for (int i = 0; i < cells; ++i)
        shortFlow |= cover.path[i] == i && cover.length[i] < opt.minFlowLength;
      if (!shortFlow) return true;
    }
    // Of two random ends, grow the shorter flow.
    int e = rng.below(cells), e2 = rng.below(cells);
    if (!cover.isEnd(e) ||
        (cover.isEnd(e2) && cover.length[cover.path[e2]] < cover.length[cover.path[e]]))
      e = e2;
    if (!cover.isEnd(e)) continue;
    int around[4], m = cover.neighbours(e, around);
    int y = around[rng.below(m)];
    int p = cover.path[e], q = cover.path[y];
    if (p == q) continue;
    if (cover.isEnd(y)) {
      if (cover.flows > colours && cover.length[p] + cover.length[q] <= cap)
        cover.merge(e, y, allowTouch);
      continue;
    }
    backbite(cover, e, y, rng.below(2) != 0, cap, 0, allowTouch);
  }
  return false;
}

void coverToLevel(const Cover& cover, Random& rng, Level& level) {
  level.size = cover.size;
  int names[kMaxColours], flows = 0;
  for (int i = 0; i < cover.flows; ++i) names[i] = i;
  for (int i = cover.flows - 1; i > 0; --i) std::swap(names[i], names[rng.below(i + 1)]);
  bool done[kMaxCells] = {};
  for (int c = 0; c < cover.cells; ++c) {
    if (done[c] || !cover.isEnd(c)) continue;
    int chain[kMaxCells];
    int n = cover.walk(c, chain);
    bool flip = rng.below(2) != 0;
    for (int s = 0; s < n; ++s) {
      int cell = chain[flip ? n - 1 - s : s];
      done[cell] = true;
      level.colour[cell] = int8_t(names[flows]);
      level.step[cell] = int8_t(s);
    }
    ++flows;
  }
}

int countTurns(const Level& level) {
  const int n = level.size;
  int at[kMaxColours][kMaxCells], count[kMaxColours] = {};
  for (int i = 0; i < n * n; ++i) {
    at[level.colour[i]][level.step[i]] = i;
    ++count[level.colour[i]];
  }
  int turns = 0;
  for (int k = 0; k < kMaxColours; ++k)
    for (int s = 2; s < count[k]; ++s)
      if (at[k][s] - at[k][s - 1] != at[k][s - 1] - at[k][s - 2]) ++turns;
  return turns;
}

}  // namespace

int countSelfTouches(const Level& level) {
  const int n = level.size;
  int touches = 0;
  for (int i = 0; i < n * n; ++i) {
    int r = i / n, c = i % n;
    int right = c + 1 < n ? i + 1 : -1, down = r + 1 < n ? i + n : -1;
    for (int j : {right, down}) {
      if (j < 0 || level.colour[j] != level.colour[i]) continue;
      int d = level.step[i] - level.step[j];
      if (d != 1 && d != -1) ++touches;
    }
  }
  return touches;
}

bool hasSquareBlock(const Level& level) {
  const int n = level.size;
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c + 1 < n; ++c) {
      int i = r * n + c, k = level.colour[i];
      if (level.colour[i + 1] == k && level.colour[i + n] == k && level.colour[i + n + 1] == k)
        return true;
    }
  return false;
}

long deductionGrade(const Deduction& deduction) {
  return std::lround(humanGrade(deduction) * 1000);
}

long difficultyOf(const Deduction& deduction, long branches, int turns) {
  // Thousandths of the board open when the hardest technique was first needed.
  const int first = deduction.solved() ? deduction.openAtFirstUse[deduction.technique] : -1;
  const long open =
      first > 0 && deduction.cells > 0 ? std::min(999L, 1000L * first / deduction.cells) : 0;
  return deductionGrade(deduction) * kGradeScale + open * 1000000 +
         std::min(branches, 999L) * 1000 + std::min(turns, 999);
}

long levelDifficulty(const Level& level) {
  Puzzle puzzle = levelPuzzle(level);
  SolveResult r = solve(puzzle);
  return difficultyOf(deduce(puzzle), r.branches, countTurns(level));
}

uint64_t canonicalKey(const Puzzle& p) {
  const int n = p.size;
  int mark[kMaxCells];
  for (int i = 0; i < n * n; ++i) mark[i] = -1;
  for (int k = 0; k < p.colours; ++k) mark[p.dot[k][0]] = mark[p.dot[k][1]] = k;
  uint64_t best = ~0ull;
  for (int t = 0; t < 8; ++t) {
    int label[kMaxColours], used = 0;
    for (int k = 0; k < kMaxColours; ++k) label[k] = -1;
    uint64_t h = 1469598103934665603ull ^ uint64_t(n);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        int rr = r, cc = c;
        if (t & 1) cc = n - 1 - cc;
        if (t & 2) rr = n - 1 - rr;
        if (t & 4) std::swap(rr, cc);
        int k = mark[rr * n + cc], v = 0;
        if (k >= 0) {
          if (label[k] < 0) label[k] = used++;
          v = label[k] + 1;
        }
        h = (h ^ uint64_t(v)) * 1099511628211ull;
      }
    best = std::min(best, h);
  }
  return best;
}

bool generateLevel(int size, int colours, uint64_t seed, GeneratedLevel& out,
                   const GeneratorOptions& opt) {
  if (size < kMinSize || size > kMaxSize || colours < 1 || colours > kMaxColours ||
      colours * opt.minFlowLength > size * size)
    return false;
  Random rng(mixSeed(seed));
  Cover cover;
  for (int attempt = 1; attempt <= opt.maxAttempts; ++attempt) {
    bool allowTouch = attempt > opt.touchFreeAttempts;
    if (!buildCover(cover, size, colours, allowTouch, opt, rng)) continue;
    Level level;
    coverToLevel(cover, rng, level);
    if (hasSquareBlock(level)) continue;
    Puzzle puzzle = levelPuzzle(level);
    Deduction plain = deduce(puzzle, nullptr, kPlainRules), full;
    SolveOptions so;
    so.limit = 2;
    SolveResult r;
    if (opt.reasonable && attempt <= opt.reasonableAttempts) {
      // The deductions first: they are cheaper than a proof that must tell many solutions
      // apart, and a board they cannot finish is not wanted anyway. Only then the exact proof:
      // the deductions assume, as every shipped board allows, that no flow touches itself.
      double open = plain.undecidedShare();
      if (attempt <= opt.plainAttempts && (open < opt.plainMin || open > opt.plainTarget)) continue;
      full = plain.solved() ? plain : deduce(puzzle, nullptr, opt.searchTechnique);
      if (!full.solved()) continue;
      so.nodeBudget = opt.reasonedProofBudget;
      r = solve(puzzle, so);
      if (!r.complete || r.solutions != 1) continue;
    } else {
      // The exact proof first: it rules out most covers cheaply.
      so.nodeBudget = opt.proofBudget;
      r = solve(puzzle, so);
      if (!r.complete || r.solutions != 1) continue;
      full = deduce(puzzle);
    }
    out.level = level;
    out.puzzle = puzzle;
    out.attempts = attempt;
    out.selfTouches = countSelfTouches(level);
    out.proofNodes = r.nodes;
    out.deduction = full;
    out.plain = plain;
    out.difficulty = difficultyOf(out.deduction, r.branches, countTurns(level));
    return true;
  }
  return false;
}

}  // namespace puzzle
