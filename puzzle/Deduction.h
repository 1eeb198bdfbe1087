// A solver that only makes the moves a person sees at a glance, applied until nothing changes:
//  1. an open end (a dot, or the tip of a drawn pipe) with one way on takes it; two tips of one
//     colour that touch join;
//  2. an empty cell with exactly two usable neighbours (empty cells or open ends) joins both;
//  3. one move of lookahead: an open end drops every way on after which some cell is a dead end
//     or some colour's two tips can no longer meet; if one way is left, it takes it.
// Every move is sound, so what it decides agrees with every solution. How much of the board it
// leaves open measures how hard a level is for a player.
#pragma once

#include <cstdint>

#include "puzzle/Level.h"

namespace puzzle {

struct Deduction {
  int cells = 0;
  int undecided = 0;  // cells not on a pipe drawn from a dot, or its still open tip
  int lookahead = 0;  // open ends where looking one move ahead ruled out a way
  bool contradiction = false;  // the deductions ran into a dead end: the dots have no solution
  bool solved() const { return undecided == 0 && !contradiction; }
  double undecidedShare() const { return cells ? double(undecided) / double(cells) : 0.0; }
};

// colour, when given, receives size*size entries: the colour of every cell on a pipe drawn from
// a dot, -1 elsewhere. Uses no heap.
Deduction deduce(const Puzzle& puzzle, int8_t* colour = nullptr);

}  // namespace puzzle
