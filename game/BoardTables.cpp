// The colour table and the per-size geometry of the board pieces.
#include "game/BoardLayer.h"

const FlowColor g_FlowColor[16] = {
    {240, 18, 18, "color_red.png"},     {69, 155, 237, "color_blue.png"},
    {237, 223, 68, "color_yellow.png"}, {34, 141, 39, "color_green.png"},
    {243, 115, 30, "color_orange.png"}, {238, 88, 190, "color_pink.png"},
    {45, 66, 175, "color_navy.png"},    {169, 26, 210, "color_purple.png"},
    {88, 229, 242, "color_sky.png"},    {105, 71, 52, "color_brown.png"},
    {184, 192, 199, "color_gray.png"},  {191, 237, 69, "color_ygreen.png"},
    {255, 211, 138, "color_apricot.png"}, {160, 135, 36, "color_clay.png"},
    {245, 184, 240, "color_wpink.png"}, {39, 179, 167, "color_bgreen.png"},
};

// 480 / N cut after two decimals, so that N cells never overflow the 480-unit board.
const float g_fCellSize[10] = {96, 80, 68.57f, 60, 53.33f, 48, 43.63f, 40, 36.92f, 34.28f};
const float g_fHeadScale[10] = {1.0f, 0.83f, 0.71f, 0.62f, 0.55f, 0.5f, 0.46f, 0.42f, 0.38f, 0.35f};
const float g_fMarkScale[10] = {1.0f, 0.82f, 0.71f, 0.63f, 0.55f, 0.5f, 0.45f, 0.41f, 0.37f, 0.35f};
const float g_fCornerScale[10] = {0.45f, 0.42f, 0.37f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.25f};
const float g_fCornerOffY[10] = {5.0f, 3.5f, 3.1f, 3.0f, 2.1f, 1.4f, 1.0f, 0.5f, 0.1f, 0.1f};
const float g_fCornerOffX[10] = {5.0f, 3.5f, 3.1f, 3.0f, 2.1f, 1.4f, 0.9f, 0.5f, 0.1f, 0.1f};
