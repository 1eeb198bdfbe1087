/*
 * Counts the solutions of a board, up to two, by writing it as clauses and running a command-line
 * SAT solver on them as often as needed. satUniqueness encodes the puzzle once; each model then
 * sends either its closed rings or the finished solution back into the formula as new clauses
 * before the next run. The variable numbers handed out by Board are shared by the encoder, the
 * model and the ring search. Each run overwrites the same files in the work folder, so two runs at
 * once need two folders.
 */
#include "bench/puzzle/SatCompare.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace satcompare {

namespace {

struct Cnf {
  int vars = 0;
  std::vector<std::vector<int>> clauses;
};

struct Board {
  int n = 0, cells = 0, colours = 0;
  std::vector<int> ea, eb;              // edge ends
  std::vector<std::vector<int>> edgesOf;
  std::vector<int> dotColour;           // -1 for a plain cell
  // Numbers start at 1 because 0 ends a clause in the file. Colours come first, then edges: a 5x5
  // board with 5 colours has colour variables 1 to 125 and its 40 edges at 126 to 165.
  int colourVar(int c, int k) const { return 1 + c * colours + k; }
  int edgeVar(int e) const { return 1 + cells * colours + e; }
};

Board boardOf(const puzzle::Puzzle& p) {
  Board b;
  b.n = p.size;
  b.cells = p.size * p.size;
  b.colours = p.colours;
  b.edgesOf.resize(size_t(b.cells));
  b.dotColour.assign(size_t(b.cells), -1);
  for (int c = 0; c < b.cells; ++c) {
    int r = c / b.n, k = c % b.n;
    auto add = [&](int x) {
      b.edgesOf[size_t(c)].push_back(int(b.ea.size()));
      b.edgesOf[size_t(x)].push_back(int(b.ea.size()));
      b.ea.push_back(c);
      b.eb.push_back(x);
    };
    // Looking only right and down makes each pair of neighbours one edge, with the lower cell
    // index in ea.
    if (k + 1 < b.n) add(c + 1);
    if (r + 1 < b.n) add(c + b.n);
  }
  for (int k = 0; k < p.colours; ++k) b.dotColour[size_t(p.dot[k][0])] = b.dotColour[size_t(p.dot[k][1])] = k;
  return b;
}

Cnf encode(const Board& b) {
  Cnf f;
  f.vars = b.cells * b.colours + int(b.ea.size());
  for (int c = 0; c < b.cells; ++c) {
    std::vector<int> any;
    for (int k = 0; k < b.colours; ++k) any.push_back(b.colourVar(c, k));
    f.clauses.push_back(any);
    for (int k = 0; k < b.colours; ++k)
      for (int j = k + 1; j < b.colours; ++j) f.clauses.push_back({-b.colourVar(c, k), -b.colourVar(c, j)});
    if (b.dotColour[size_t(c)] >= 0) f.clauses.push_back({b.colourVar(c, b.dotColour[size_t(c)])});
    // Degree: exactly one edge at a dot, exactly two elsewhere.
    const std::vector<int>& es = b.edgesOf[size_t(c)];
    int m = int(es.size()), need = b.dotColour[size_t(c)] >= 0 ? 1 : 2;
    // Tries every subset of the cell's m edges. A plain inner cell (m 4, need 2) gets its clauses
    // from the subsets of three: not all three taken, and at least one taken. A plain corner (m 2)
    // gets two one-edge clauses, which force both edges.
    for (int mask = 0; mask < (1 << m); ++mask) {
      int bits = __builtin_popcount(unsigned(mask));
      if (bits == need + 1) {  // no need+1 edges together
        std::vector<int> clause;
        for (int i = 0; i < m; ++i)
          if (mask & (1 << i)) clause.push_back(-b.edgeVar(es[size_t(i)]));
        f.clauses.push_back(clause);
      }
      if (bits == m - need + 1) {  // among any m-need+1 edges one is taken
        std::vector<int> clause;
        for (int i = 0; i < m; ++i)
          if (mask & (1 << i)) clause.push_back(b.edgeVar(es[size_t(i)]));
        f.clauses.push_back(clause);
      }
    }
  }
  for (size_t e = 0; e < b.ea.size(); ++e)
    for (int k = 0; k < b.colours; ++k) {
      int x = b.edgeVar(int(e)), p = b.colourVar(b.ea[e], k), q = b.colourVar(b.eb[e], k);
      // Both clauses are met when the edge is off, so neighbours of one colour need not be joined.
      f.clauses.push_back({-x, -p, q});
      f.clauses.push_back({-x, p, -q});
    }
  return f;
}

// Runs the solver; fills model (1-based truth values) when satisfiable. Returns 10/20 or -1.
int runSolver(const Cnf& f, const std::string& solver, const std::string& dir,
              std::vector<bool>& model, double& solverSeconds, double& wallSeconds) {
  std::string in = dir + "/bench.cnf", out = dir + "/bench.out", log = dir + "/bench.log";
  {
    // The block closes the stream, so the whole formula is written out before the solver starts.
    std::ofstream cnf(in);
    cnf << "p cnf " << f.vars << " " << f.clauses.size() << "\n";
    for (const auto& c : f.clauses) {
      for (int l : c) cnf << l << " ";
      cnf << "0\n";
    }
  }
  std::string cmd = solver == "minisat" ? "minisat -verb=1 " + in + " " + out + " > " + log + " 2>&1"
                                        : "cadical -q " + in + " > " + out + " 2> " + log;
  if (solver == "cadical") cmd = "cadical -v " + in + " > " + out + " 2>&1";
  auto t0 = std::chrono::steady_clock::now();
  int status = std::system(cmd.c_str());
  wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (status == -1) return -1;
  int code = WEXITSTATUS(status);
  if (code != 10 && code != 20) return -1;
  model.assign(size_t(f.vars) + 1, false);
  std::ifstream res(out);
  std::string line;
  double reported = -1;
  while (std::getline(res, line)) {
    if (solver == "minisat") {
      // The word on the first line of minisat's result is no number and stops the extraction; v >
      // 0 drops negative literals and the closing 0.
      std::istringstream w(line);
      int v;
      while (w >> v)
        if (v > 0 && v <= f.vars) model[size_t(v)] = true;
    } else if (line.rfind("v ", 0) == 0) {
      std::istringstream w(line.substr(2));
      int v;
      while (w >> v)
        if (v > 0 && v <= f.vars) model[size_t(v)] = true;
    } else if (line.find("total process time since initialization") != std::string::npos) {
      reported = std::atof(line.substr(line.find(':') + 1).c_str());
    }
  }
  if (solver == "minisat") {
    std::ifstream lg(log);
    while (std::getline(lg, line))
      if (line.find("CPU time") != std::string::npos)
        reported = std::atof(line.substr(line.find(':') + 1).c_str());
  }
  solverSeconds += reported >= 0 ? reported : 0;
  return code;
}

// Edge sets of loops (components without a dot) in a model.
std::vector<std::vector<int>> loopsOf(const Board& b, const std::vector<bool>& model) {
  std::vector<int> seen(size_t(b.cells), 0);
  std::vector<std::vector<int>> loops;
  for (int s = 0; s < b.cells; ++s) {
    if (seen[size_t(s)]) continue;
    std::vector<int> stack{s}, edges;
    bool dot = false;
    seen[size_t(s)] = 1;
    while (!stack.empty()) {
      int c = stack.back();
      stack.pop_back();
      dot |= b.dotColour[size_t(c)] >= 0;
      for (int e : b.edgesOf[size_t(c)]) {
        if (!model[size_t(b.edgeVar(e))]) continue;
        int x = b.ea[size_t(e)] == c ? b.eb[size_t(e)] : b.ea[size_t(e)];
        // Each edge is met from both of its ends; this keeps it once.
        if (c < x) edges.push_back(e);
        if (!seen[size_t(x)]) {
          seen[size_t(x)] = 1;
          stack.push_back(x);
        }
      }
    }
    if (!dot && !edges.empty()) loops.push_back(edges);
  }
  return loops;
}

}  // namespace

SatRun satUniqueness(const puzzle::Puzzle& puzzle, const std::string& solver,
                     const std::string& workDir) {
  SatRun run;
  Board b = boardOf(puzzle);
  Cnf f = encode(b);
  std::vector<bool> model;
  while (run.solutions < 2) {
    int code = runSolver(f, solver, workDir, model, run.solverSeconds, run.wallSeconds);
    ++run.calls;
    if (code < 0) return run;
    if (code == 20) break;
    std::vector<std::vector<int>> loops = loopsOf(b, model);
    if (!loops.empty()) {
      // At least one edge of the ring must go. No solution can contain a ring without a dot, so a
      // cut removes no real solution and stays valid for the second search.
      for (const auto& loop : loops) {
        std::vector<int> cut;
        for (int e : loop) cut.push_back(-b.edgeVar(e));
        f.clauses.push_back(cut);
      }
      continue;
    }
    ++run.solutions;
    // Listing only the taken edges is enough. The degrees fix how many edges a solution has (20 on
    // a 5x5 board with 5 colours: 10 dots with one end each, 15 cells with two, halved), so a
    // different solution must lack at least one of these.
    std::vector<int> block;
    for (size_t e = 0; e < b.ea.size(); ++e)
      if (model[size_t(b.edgeVar(int(e)))]) block.push_back(-b.edgeVar(int(e)));
    f.clauses.push_back(block);
  }
  run.ok = true;
  return run;
}

double startupSeconds(const std::string& solver, const std::string& workDir) {
  Cnf f;
  f.vars = 2;
  f.clauses = {{1, 2}};
  std::vector<double> runs;
  for (int i = 0; i < 7; ++i) {
    std::vector<bool> model;
    double reported = 0, wall = 0;
    runSolver(f, solver, workDir, model, reported, wall);
    runs.push_back(wall);
  }
  // The median of seven is the fourth smallest, so a slow first start does not count.
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

}  // namespace satcompare
