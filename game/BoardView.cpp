// The board's sprites: the pools and the frame, a new board's starting picture, and every change
// the model reports turned into shown, moved, scaled and tinted sprites.
#include "game/BoardView.h"

#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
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

// The bend piece of a cell by BoardChange::BendShown's code: rotation and which way its centre
// is pushed by the corner offsets.
struct BendPlace {
  float rotation, dx, dy;
};
constexpr BendPlace kBends[4] = {{0, 1, 1}, {90, 1, -1}, {180, -1, -1}, {270, -1, 1}};

constexpr float kRingWidth = 3;  // design units, inside the cell
const Color4B kRingColour(255, 214, 10, 255);
const Color4B kRingEdge(20, 24, 40, 255);

// How strongly the head shows its colour mark: enough to name the colour being drawn, little
// enough not to be taken for a dot.
constexpr uint8_t kHeadMarkOpacity = 120;
// The head is a disc as wide as the pipe; its mark spans this share of it, so it sits inside the
// pipe's round end instead of hanging over it.
constexpr float kHeadMarkSpan = 0.8f;

// The head marker lies under the pipes and washes, where a mark would be lost, so the head's
// mark is a sprite of its own above them that takes the marker's place and size as it is drawn.
// The stroke rules move only the marker.
class HeadMark : public Sprite {
 public:
  bool init(Node* head, const char* frame) {
    head_ = head;
    setSpriteFrame(frame);
    fit_ = kHeadMarkSpan * head->getContentSize().width / getContentSize().width;
    // What the marker does, the mark shows: a change to the marker redraws the mark.
    setFollowing(head);
    return true;
  }
  void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity,
             Color3B parentColor) override {
    if (!isVisible() || !head_->isVisible()) {
      // Hidden with the marker: what it drew is gone from the frame.
      if (r.isMeasuring()) forgetDrawn();
      return;
    }
    setPosition(head_->getPosition());
    setScale(head_->getScaleX() * fit_);
    Sprite::visit(r, parentToWorld, parentOpacity, parentColor);
  }

 private:
  const Node* head_ = nullptr;
  float fit_ = 1;  // the mark's scale to the head's
};
}  // namespace

BoardView::~BoardView() {
  for (auto& pair : m_pDotPop)
    for (FiniteTimeAction*& pop : pair)
      if (pop) {
        pop->release();
        pop = nullptr;
      }
}

void BoardView::buildFrame(Node* parent, Size visibleSize, Vec2 visibleOrigin) {
  m_visibleSize = visibleSize;
  m_visibleOrigin = visibleOrigin;
  float cx = m_visibleOrigin.x + m_visibleSize.width / 2;
  float cy = m_visibleOrigin.y + m_visibleSize.height / 2;

  Sprite* back = Sprite::createWithSpriteFrameName(pic::kBackbg.name);
  back->setPosition(cx, cy);
  parent->addChild(back, 0);
  Sprite* frame = Sprite::createWithSpriteFrameName(pic::kBoard.name);
  frame->setPosition(cx, cy - 50);
  parent->addChild(frame, 1);

  float h = frame->hasPicture() ? frame->getContentSize().height : kBoardFrameHeight;
  m_fBoardMidY = frame->getPositionY() - m_visibleOrigin.y;
  m_fBoardTop = m_fBoardMidY + h / 2 - kBoardTopMargin;
}

void BoardView::buildLinePools(Node* parent, int maxGrid, int maxColor) {
  m_nMaxGrid = maxGrid;
  m_nMaxColor = maxColor;
  Sprites& s = m_sprites;
  buildPool(parent, s.m_pLineV, maxGrid - 1, pic::kBoardLineV, 2);
  buildPool(parent, s.m_pLineH, maxGrid - 1, pic::kBoardLineH, 2);
  // A line one unit wide falls between pixels in most windows; on whole pixels every line
  // has the same thickness.
  for (Sprite* line : s.m_pLineV)
    if (line) line->setPixelSnap(true);
  for (Sprite* line : s.m_pLineH)
    if (line) line->setPixelSnap(true);
  buildPool(parent, s.m_pFlowHead, maxColor, pic::kLineEnd, 3);
  for (int k = 0; k < maxColor; ++k) {
    s.m_pFlowHead[k]->setColor(flowColor3B(k));
    s.m_pFlowHead[k]->setVisible(false);
  }
}

void BoardView::buildCellPools(Node* parent, int maxGrid, int maxColor) {
  Sprites& s = m_sprites;
  int cells = maxGrid * maxGrid;
  buildPool(parent, s.m_pPipe, cells, pic::kLine, 4);
  buildPool(parent, s.m_pCorner, cells, pic::kCornerWhite, 4);
  for (int k = 0; k < maxColor; ++k) {
    s.m_pDot[k][0] = Sprite::createWithSpriteFrameName(g_FlowColor[k].dot);
    s.m_pDot[k][1] = copyOf(s.m_pDot[k][0], float(pic::kColorRed.width), float(pic::kColorRed.height));
    for (int e = 0; e < 2; ++e) {
      s.m_pDot[k][e]->setVisible(false);
      parent->addChild(s.m_pDot[k][e], 5);
      // The pop of a joined pair, kept for the life of the screen.
      auto* grow = ScaleBy::create(0.1f, 1.2f);
      m_pDotPop[k][e] = Sequence::create(grow, grow->reverse());
      m_pDotPop[k][e]->retain();
    }
  }
  buildPool(parent, s.m_pCellFill, cells, pic::kGrid, 6);
  for (int i = 0; i < cells; ++i) s.m_pCellFill[i]->setVisible(false);
  buildPool(parent, s.m_pFillMark, kFillMarks, pic::kFill, 6);
  for (Sprite* mark : s.m_pFillMark) mark->setVisible(false);
  s.m_pCursor = Sprite::createWithSpriteFrameName(pic::kCursorCircle.name);
  s.m_pCursor->setVisible(false);
  parent->addChild(s.m_pCursor, 7);
  // Above the pipes and dots, under the dim, the menus and the dialogs.
  for (int i = 0; i < 8; ++i) {
    s.m_pKeyRing[i] = LayerColor::create(i < 4 ? kRingEdge : kRingColour, 0, 0);
    s.m_pKeyRing[i]->setVisible(false);
    parent->addChild(s.m_pKeyRing[i], 8);
  }
}

void BoardView::buildColourMarks(Node* parent, int maxColor) {
  Sprites& s = m_sprites;
  for (int k = 0; k < maxColor; ++k) {
    const char* frame = pic::kColourMark[k].name;
    for (int e = 0; e < 2; ++e) {
      // A child of the dot, so it follows the dot's place, size, pop and visibility.
      Sprite* dot = s.m_pDot[k][e];
      Sprite* mark = Sprite::createWithSpriteFrameName(frame);
      const Size size = dot->getContentSize();
      mark->setPosition(size.width / 2, size.height / 2);
      dot->addChild(mark);
      s.m_pDotMark[k][e] = mark;
    }
    s.m_pHeadMark[k] = createAutoreleased<HeadMark>(s.m_pFlowHead[k], frame);
    s.m_pHeadMark[k]->setOpacity(kHeadMarkOpacity);
    parent->addChild(s.m_pHeadMark[k], 6);
  }
}

void BoardView::showColourMarks(bool on) {
  for (int k = 0; k < m_nMaxColor; ++k) {
    for (Sprite* mark : m_sprites.m_pDotMark[k])
      if (mark) mark->setVisible(on);
    if (m_sprites.m_pHeadMark[k]) m_sprites.m_pHeadMark[k]->setVisible(on);
  }
}

void BoardView::reset(const BoardModel& model) {
  Sprites& sp = m_sprites;
  const int maxGrid = m_nMaxGrid, maxColor = m_nMaxColor;
  m_nGrid = model.gridSize() < 5 ? 5 : model.gridSize();
  const int n = m_nGrid;
  const int cells = n * n;
  const int sizeIdx = n - 5;
  const float s = g_fCellSize[sizeIdx];
  const Vec2 o = m_visibleOrigin;

  // Grid lines.
  for (int i = 0; i < maxGrid - 1; ++i) {
    bool shown = i < n - 1;
    sp.m_pLineH[i]->setVisible(shown);
    sp.m_pLineV[i]->setVisible(shown);
    if (!shown) continue;
    sp.m_pLineH[i]->setPosition(o.x + m_visibleSize.width / 2, o.y + m_fBoardTop - (i + 1) * s);
    sp.m_pLineV[i]->setPosition(o.x + (i + 1) * s, o.y + m_fBoardMidY);
  }

  // Dots and head markers.
  for (int k = 0; k < maxColor; ++k) {
    for (int e = 0; e < 2; ++e) {
      sp.m_pDot[k][e]->stopAction(m_pDotPop[k][e]);
      sp.m_pDot[k][e]->setVisible(false);
    }
    sp.m_pFlowHead[k]->setVisible(false);
    sp.m_pFlowHead[k]->setScale(g_fHeadScale[sizeIdx]);
  }
  for (int k = 0; k < model.colourCount() && k < maxColor; ++k)
    for (int e = 0; e < 2; ++e) {
      const int cell = model.m_nEndpoint[k][e];
      if (cell < 0) continue;
      sp.m_pDot[k][e]->setVisible(true);
      sp.m_pDot[k][e]->setScale(s / 96);
      sp.m_pDot[k][e]->setPosition(cellCentre(cell));
    }

  // Cells: washes placed and hidden, no pipes, no bends; none beyond this board.
  for (int i = 0; i < cells; ++i) {
    Vec2 c = cellCentre(i);
    sp.m_pCellFill[i]->setPosition(c);
    sp.m_pCellFill[i]->setScale(s / 32);
    sp.m_pCellFill[i]->setOpacity(120);
    sp.m_pCellFill[i]->setVisible(false);
    sp.m_pPipe[i]->setVisible(false);
    sp.m_pPipe[i]->setPosition(c);
    sp.m_pCorner[i]->setVisible(false);
    sp.m_pCorner[i]->setScale(g_fCornerScale[sizeIdx]);
  }
  for (int i = cells; i < maxGrid * maxGrid; ++i) {
    sp.m_pCellFill[i]->setVisible(false);
    sp.m_pPipe[i]->setVisible(false);
    sp.m_pCorner[i]->setVisible(false);
  }

  // Uncovered-cell markers.
  for (Sprite* mark : sp.m_pFillMark) {
    mark->setVisible(false);
    mark->setScale(g_fMarkScale[sizeIdx]);
  }
  sp.m_pCursor->setVisible(false);
}

void BoardView::apply(const BoardChange* list, int count, Vec2 touch) {
  Sprites& sp = m_sprites;
  const int n = m_nGrid;
  const float s = cellSize();
  const Vec2 o = m_visibleOrigin;
  for (int i = 0; i < count; ++i) {
    const BoardChange& c = list[i];
    switch (c.kind) {
      case BoardChange::FillMarksHidden:
        for (int m = 0; m < c.cell && m < kFillMarks; ++m) sp.m_pFillMark[m]->setVisible(false);
        break;
      case BoardChange::StrokeBegun:
        sp.m_pCursor->setColor(flowColor3B(c.colour));
        sp.m_pCursor->setPosition(touch);
        sp.m_pCursor->setVisible(true);
        sp.m_pCursor->setOpacity(kCursorDrawing);
        break;
      case BoardChange::Drawing:
        sp.m_pCursor->setOpacity(kCursorDrawing);
        break;
      case BoardChange::Blocked:
        sp.m_pCursor->setOpacity(kCursorBlocked);
        break;
      case BoardChange::LinkDrawn: {
        // A bar from the cell's centre across the middle of the edge it leaves by.
        const int h = c.cell, hc = h % n, hr = h / n;
        const Vec2 centre = cellCentre(h);
        Sprite* pipe = sp.m_pPipe[h];
        pipe->setVisible(true);
        pipe->setColor(flowColor3B(c.colour));
        switch (c.arg) {
          case 1:
            pipe->setPosition(o.x + hc * s, centre.y);
            pipe->setScale(s / 8, s / 32);
            break;
          case 2:
            pipe->setPosition(o.x + (hc + 1) * s, centre.y);
            pipe->setScale(s / 8, s / 32);
            break;
          case 3:
            pipe->setPosition(centre.x, o.y + m_fBoardTop - hr * s);
            pipe->setScale(s / 32, s / 8);
            break;
          default:
            pipe->setPosition(centre.x, o.y + m_fBoardTop - (hr + 1) * s);
            pipe->setScale(s / 32, s / 8);
            break;
        }
        break;
      }
      case BoardChange::LinkRemoved:
        sp.m_pPipe[c.cell]->setVisible(false);
        sp.m_pCorner[c.cell]->setVisible(false);
        break;
      case BoardChange::CellCovered:
        sp.m_pCellFill[c.cell]->setVisible(true);
        sp.m_pCellFill[c.cell]->setColor(flowColor3B(c.colour));
        break;
      case BoardChange::CellCleared:
        sp.m_pPipe[c.cell]->setVisible(false);
        sp.m_pCellFill[c.cell]->setVisible(false);
        sp.m_pCorner[c.cell]->setVisible(false);
        break;
      case BoardChange::BendShown: {
        const BendPlace& b = kBends[c.arg & 3];
        const Vec2 centre = cellCentre(c.cell);
        Sprite* corner = sp.m_pCorner[c.cell];
        corner->setVisible(true);
        corner->setColor(flowColor3B(c.colour));
        corner->setPosition(centre.x + b.dx * g_fCornerOffX[n - 5],
                            centre.y + b.dy * g_fCornerOffY[n - 5]);
        corner->setRotation(b.rotation);
        break;
      }
      case BoardChange::BendHidden:
        sp.m_pCorner[c.cell]->setVisible(false);
        break;
      case BoardChange::DotsShown:
        sp.m_pDot[c.colour][0]->setVisible(true);
        sp.m_pDot[c.colour][1]->setVisible(true);
        break;
      case BoardChange::HeadShown:
        sp.m_pFlowHead[c.colour]->setPosition(cellCentre(c.cell));
        sp.m_pFlowHead[c.colour]->setVisible(true);
        break;
      case BoardChange::HeadMoved:
        sp.m_pFlowHead[c.colour]->setPosition(cellCentre(c.cell));
        break;
      case BoardChange::HeadHidden:
        sp.m_pFlowHead[c.colour]->setVisible(false);
        break;
      case BoardChange::PairJoined: {
        const float base = s / 96;
        for (int e = 0; e < 2; ++e) {
          Sprite* dot = sp.m_pDot[c.colour][e];
          // Restart the pop from the dot's own size, even if the last one is still running.
          dot->stopAction(m_pDotPop[c.colour][e]);
          dot->setScale(base);
          dot->runAction(m_pDotPop[c.colour][e]);
        }
        break;
      }
      case BoardChange::FillMarked:
        // Placed now, shown by the game loop's blink.
        sp.m_pFillMark[c.arg]->setPosition(sp.m_pCellFill[c.cell]->getPosition());
        break;
      case BoardChange::Cut:  // the cut itself arrives as the cells it cleared
      case BoardChange::Sound:
      case BoardChange::MovesCounted:
      case BoardChange::Solved:
        break;  // not drawn: the screen's
    }
  }
}

void BoardView::moveCursor(Vec2 p) {
  if (m_sprites.m_pCursor->isVisible()) m_sprites.m_pCursor->setPosition(p);
}

void BoardView::hideCursor() { m_sprites.m_pCursor->setVisible(false); }

void BoardView::showFillMarks(int count, bool on) {
  for (int i = 0; i < count && i < kFillMarks; ++i) m_sprites.m_pFillMark[i]->setVisible(on);
}

void BoardView::showKeyRing(bool shown, int cell) {
  LayerColor* const* ring = m_sprites.m_pKeyRing;
  if (shown && ring[0]) {
    const float s = cellSize();
    const Vec2 c = cellCentre(cell);
    auto band = [&](LayerColor* const* side, float outer, float w) {
      float x0 = c.x - outer, y0 = c.y - outer, size = 2 * outer;
      side[0]->setPosition(x0, y0), side[0]->setContentSize(Size(size, w));
      side[1]->setPosition(x0, y0 + size - w), side[1]->setContentSize(Size(size, w));
      side[2]->setPosition(x0, y0), side[2]->setContentSize(Size(w, size));
      side[3]->setPosition(x0 + size - w, y0), side[3]->setContentSize(Size(w, size));
    };
    band(ring, s / 2, kRingWidth + 2);
    band(ring + 4, s / 2 - 1, kRingWidth);
  }
  for (LayerColor* l : m_sprites.m_pKeyRing)
    if (l) l->setVisible(shown);
}

Vec2 BoardView::cellCentre(int cell) const {
  int n = m_nGrid;
  float s = cellSize();
  int r = cell / n, c = cell % n;
  return Vec2(m_visibleOrigin.x + s / 2 + c * s, m_visibleOrigin.y + m_fBoardTop - s / 2 - r * s);
}

bool BoardView::touchToCell(Vec2 p, int& column, int& row) const {
  float x = p.x - m_visibleOrigin.x;
  float y = p.y - m_visibleOrigin.y;
  // 478, not 480: the lowest two units of the bottom row do not answer.
  if (!(x > 0 && x < 480 && y > m_fBoardTop - 478 && y < m_fBoardTop)) return false;
  float s = cellSize();
  column = int(x / s);
  row = int((m_fBoardTop - y) / s);
  int n = m_nGrid;
  if (column >= n) column = n - 1;
  if (row >= n) row = n - 1;
  return true;
}
