// The board part of the play screen: its geometry, the sprite pools that draw the model, and
// where a cell lies on the screen.
#include <cstdio>

#include "globals/Globals.h"
#include "engine/platform/Director.h"
#include "game/BoardLayer.h"
#include "assetnames/AssetNames.h"

namespace pic = tessalin::assets::pic;

using namespace engine;

namespace {
// The board picture is the 480-unit play area plus a 6-unit margin above and below; used when the
// picture is missing so that the geometry stays the same.
constexpr float kBoardFrameHeight = 492;
constexpr float kBoardTopMargin = 6;

// A copy shows the base's picture: the same texture, from the base's rectangle origin, with the
// pool's fixed size. A base without a picture gives an empty copy.
Sprite* copyOf(Sprite* base, float w, float h) {
  if (!base->hasPicture()) return Sprite::create();
  return Sprite::createWithTexture(base->getTexture(), Rect(base->getTextureRect().origin.x,
                                                            base->getTextureRect().origin.y, w, h));
}

template <size_t N>
void buildPool(Node* parent, Sprite* (&pool)[N], int count, const tessalin::assets::Picture& p,
               int z) {
  pool[0] = Sprite::createWithSpriteFrameName(p.name);
  for (int i = 1; i < count; ++i) pool[i] = copyOf(pool[0], float(p.width), float(p.height));
  for (int i = 0; i < count; ++i) parent->addChild(pool[i], z);
}
}  // namespace

void BoardLayer::board_buildGeometry() {
  Director* director = Director::getInstance();
  m_visibleSize = director->getVisibleSize();
  m_visibleOrigin = director->getVisibleOrigin();
  float cx = m_visibleOrigin.x + m_visibleSize.width / 2;
  float cy = m_visibleOrigin.y + m_visibleSize.height / 2;

  Sprite* back = Sprite::createWithSpriteFrameName(pic::kBackbg.name);
  back->setPosition(cx, cy);
  addChild(back, 0);
  Sprite* frame = Sprite::createWithSpriteFrameName(pic::kBoard.name);
  frame->setPosition(cx, cy - 50);
  addChild(frame, 1);

  float h = frame->hasPicture() ? frame->getContentSize().height : kBoardFrameHeight;
  m_fBoardMidY = frame->getPositionY() - m_visibleOrigin.y;
  m_fBoardTop = m_fBoardMidY + h / 2 - kBoardTopMargin;
}

void BoardLayer::board_buildLinePools() {
  buildPool(this, m_pLineV, m_board.m_nMaxGrid - 1, pic::kBoardLineV, 2);
  buildPool(this, m_pLineH, m_board.m_nMaxGrid - 1, pic::kBoardLineH, 2);
  // A line one unit wide falls between pixels in most windows; on whole pixels every line
  // has the same thickness.
  for (Sprite* line : m_pLineV)
    if (line) line->setPixelSnap(true);
  for (Sprite* line : m_pLineH)
    if (line) line->setPixelSnap(true);
  buildPool(this, m_pFlowHead, m_board.m_nMaxColor, pic::kLineEnd, 3);
  for (int k = 0; k < m_board.m_nMaxColor; ++k) {
    m_pFlowHead[k]->setColor(flowColor3B(k));
    m_pFlowHead[k]->setVisible(false);
  }
}

void BoardLayer::board_buildCellPools() {
  int cells = m_board.m_nMaxGrid * m_board.m_nMaxGrid;
  buildPool(this, m_pPipe, cells, pic::kLine, 4);
  buildPool(this, m_pCorner, cells, pic::kCornerWhite, 4);
  for (int k = 0; k < m_board.m_nMaxColor; ++k) {
    m_pDot[k][0] = Sprite::createWithSpriteFrameName(g_FlowColor[k].dot);
    m_pDot[k][1] = copyOf(m_pDot[k][0], float(pic::kColorRed.width), float(pic::kColorRed.height));
    for (int e = 0; e < 2; ++e) {
      m_pDot[k][e]->setVisible(false);
      addChild(m_pDot[k][e], 5);
      // The pop of a joined pair, kept for the life of the screen.
      auto* grow = ScaleBy::create(0.1f, 1.2f);
      m_pDotPop[k][e] = Sequence::create(grow, grow->reverse());
      m_pDotPop[k][e]->retain();
    }
  }
  buildPool(this, m_pCellFill, cells, pic::kGrid, 6);
  for (int i = 0; i < cells; ++i) m_pCellFill[i]->setVisible(false);
  buildPool(this, m_pFillMark, kFillMarks, pic::kFill, 6);
  for (Sprite* mark : m_pFillMark) mark->setVisible(false);
  m_pCursor = Sprite::createWithSpriteFrameName(pic::kCursorCircle.name);
  m_pCursor->setVisible(false);
  addChild(m_pCursor, 7);
  board_buildKeyCursor();
}

void BoardLayer::board_placeInfoBox() {
  if (ex_cPlayType != kPlaySingle) return;
  int n = ex_cGrid;
  float a = 47, b = 53;
  if (ex_nProbIdx >= 1800) a = 50, b = 81;
  else if (n >= 13) a = 57, b = 67;
  else if (n >= 11) a = 57, b = 60;
  else if (n == 10) a = 50, b = 72;
  else if (n >= 8) a = 50, b = 80;
  float cx = m_visibleOrigin.x + m_visibleSize.width / 2;
  float cy = m_visibleOrigin.y + m_visibleSize.height / 2;
  if (m_pGroupText) m_pGroupText->setPosition(cx - a, cy + 278);
  if (m_pGridSizeLabel) {
    char text[16];
    std::snprintf(text, sizeof text, "%d   %d", n, n);
    m_pGridSizeLabel->setString(text);
    m_pGridSizeLabel->setPosition(cx + b, cy + 272);
  }
  if (m_pGridSizeX) m_pGridSizeX->setPosition(cx + b + 1, cy + 272);
}

int BoardLayer::gridSize() const {
  // The model's board, which the set-up sized from ex_cGrid; never below the tables' 5.
  int n = m_board.gridSize();
  return n < 5 ? 5 : n;
}

float BoardLayer::cellSize() const { return g_fCellSize[gridSize() - 5]; }

Vec2 BoardLayer::cellCentre(int cell) const {
  int n = gridSize();
  float s = cellSize();
  int r = cell / n, c = cell % n;
  return Vec2(m_visibleOrigin.x + s / 2 + c * s, m_visibleOrigin.y + m_fBoardTop - s / 2 - r * s);
}

bool BoardLayer::touchToCell(Vec2 p, int& column, int& row) const {
  float x = p.x - m_visibleOrigin.x;
  float y = p.y - m_visibleOrigin.y;
  // 478, not 480: the lowest two units of the bottom row do not answer.
  if (!(x > 0 && x < 480 && y > m_fBoardTop - 478 && y < m_fBoardTop)) return false;
  float s = cellSize();
  column = int(x / s);
  row = int((m_fBoardTop - y) / s);
  int n = gridSize();
  if (column >= n) column = n - 1;
  if (row >= n) row = n - 1;
  return true;
}
