// How the board pictures are laid out, shared by the painters, the board preview and the tests.
#pragma once

namespace assetgen {

// "board.png": the 480 x 480 play area starts this far below the picture's top edge (the game
// takes its top as the frame's top less 6) and the same margin closes it at the bottom.
constexpr int kBoardMargin = 6;

// "corner_white.png" at 0 degrees is a white square whose top-right corner is rounded with the
// radius (side - kCornerAnchorPx). One picture serves every board size although the game scales
// and offsets it differently per size; this anchor keeps the outline within a design unit of a
// true quarter circle around the cell centre for all of them (checked by the asset test).
constexpr double kCornerAnchorPx = 10.0;

}  // namespace assetgen
