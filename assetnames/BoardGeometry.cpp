#include "assetnames/BoardGeometry.h"

namespace tessalin::assets {

// A cell is the 480-unit play area over the side; the pieces are scaled and offset per side.
const float kCellSize[10] = {96, 80, 68.57f, 60, 53.33f, 48, 43.63f, 40, 36.92f, 34.28f};
const float kCornerScale[10] = {0.45f, 0.42f, 0.37f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.25f};
const float kCornerOffX[10] = {5.0f, 3.5f, 3.1f, 3.0f, 2.1f, 1.4f, 0.9f, 0.5f, 0.1f, 0.1f};
const float kCornerOffY[10] = {5.0f, 3.5f, 3.1f, 3.0f, 2.1f, 1.4f, 1.0f, 0.5f, 0.1f, 0.1f};
const float kHeadScale[10] = {1.0f, 0.83f, 0.71f, 0.62f, 0.55f, 0.5f, 0.46f, 0.42f, 0.38f, 0.35f};
const float kMarkScale[10] = {1.0f, 0.82f, 0.71f, 0.63f, 0.55f, 0.5f, 0.45f, 0.41f, 0.37f, 0.35f};

}  // namespace tessalin::assets
