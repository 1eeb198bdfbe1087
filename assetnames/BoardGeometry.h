// How the board pictures are laid out, shared by the painters, the board preview, the play screen
// and the tests.
#pragma once

namespace tessalin::assets {

// Board geometry the pipe pieces are drawn for, indexed by board side - 5 (sides 5 to 14).
extern const float kCellSize[10];
extern const float kCornerScale[10];
extern const float kCornerOffX[10];
extern const float kCornerOffY[10];
extern const float kHeadScale[10];
extern const float kMarkScale[10];

}  // namespace tessalin::assets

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
