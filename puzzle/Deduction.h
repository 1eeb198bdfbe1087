// A solver that makes only the moves a person can reason out, graded by how subtle the reasoning
// is. The techniques form a ladder; the weakest one that still finds a move is always used, and
// after every find the solver goes back to the bottom of the ladder:
//  0 glance: an open end (a dot, or the tip of a drawn pipe) with one way on takes it; two tips of
//    one colour that touch join; an empty cell with exactly two usable neighbours (a corner, say)
//    joins both;
//  1 lookahead: an open end drops every way on after which some cell is a dead end or some
//    colour's two tips can no longer meet; if one way is left, it takes it;
//  2 regions: as lookahead, also dropping a way that leaves a region of empty cells which no
//    colour can fill (no colour has both its tips on the region's border);
//  3 corridor: a colour whose tips can only meet through certain cells owns them, so no other
//    colour may step into them;
//  4 chain: a way on is followed through every glance move it forces; if that runs into a dead
//    end, a cut-off colour or an unfillable region, the way is dropped;
//  5 two-step: as chain, and the way is also dropped when afterwards some open end has no way on
//    that survives a region lookahead.
// Glance and lookahead are the plain rules. Every move but one is forced by the rules of the
// game; joining two touching tips of a colour is forced only because no flow of the pack ever
// runs beside itself (a player relies on it too). So on a board whose solution has no flow
// touching itself, what the solver decides agrees with that solution, but a board it finishes
// may still have a second, self-touching one: the generator proves uniqueness on its own. How
// much of the board the solver leaves open, and the highest technique it needed, measure how
// hard a level is for a player.
#pragma once

#include <cstdint>

#include "puzzle/Level.h"

namespace puzzle {

enum Technique : int {
  kGlance = 0,
  kLookahead,
  kRegions,
  kCorridor,
  kChain,
  kTwoStep,
  kTechniqueCount
};
constexpr int kPlainRules = kLookahead;  // the highest technique of the plain rules

// "glance", "lookahead", ... ; "?" outside the ladder.
const char* techniqueName(int technique);

struct Deduction {
  int cells = 0;
  int undecided = 0;  // cells not on a pipe drawn from a dot, or its still open tip
  // Rounds of glance moves from the bare board until they stop: each round takes the moves the
  // round before made possible.
  int glanceWaves = 0;
  int lookahead = 0;  // finds of every technique above glance
  bool contradiction = false;  // the deductions ran into a dead end: the dots have no solution
  int technique = kGlance;     // the highest technique that found a move
  int uses[kTechniqueCount] = {};  // finds per technique (glance moves are not counted)
  // Undecided cells when the technique found its first move; -1 if it never did.
  int openAtFirstUse[kTechniqueCount] = {-1, -1, -1, -1, -1, -1};
  bool solved() const { return undecided == 0 && !contradiction; }
  double undecidedShare() const { return cells ? double(undecided) / double(cells) : 0.0; }
};

// colour, when given, receives size*size entries: the colour of every cell on a pipe drawn from
// a dot, -1 elsewhere. Techniques above maxTechnique are not used. Uses no heap.
Deduction deduce(const Puzzle& puzzle, int8_t* colour = nullptr, int maxTechnique = kTwoStep);

// The player's grade of a level on one scale: the highest technique needed, plus a fraction
// that grows with how often it was needed (u finds add u / (u + 4)), so 2.5 is four region
// lookaheads; a glance board's fraction grows with its rounds of glance moves (w rounds add
// (w - 1) / (w + 7)); a level the solver does not finish grades kTechniqueCount plus its
// undecided share.
double humanGrade(const Deduction& deduction);

}  // namespace puzzle
