// The board as the player sees it: each model operation's changes turned into sprites, sounds
// and the clear, and the move counter.
#include "globals/Globals.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "game/BoardLayer.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

namespace {
constexpr int kShownMovesCap = 999;

// The bend piece of a cell by BoardChange::BendShown's code: rotation and which way its centre
// is pushed by the corner offsets.
struct BendPlace {
  float rotation, dx, dy;
};
constexpr BendPlace kBends[4] = {{0, 1, 1}, {90, 1, -1}, {180, -1, -1}, {270, -1, 1}};
}  // namespace

void BoardLayer::board_changeSink(void* layer, const BoardChange* list, int count) {
  static_cast<BoardLayer*>(layer)->board_apply(list, count);
}

void BoardLayer::touch_begin(short column, short row) {
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.touch_begin(column, row, changes);
  changes.flush();
}

void BoardLayer::touch_move(short column, short row) {
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.touch_move(column, row, changes);
  changes.flush();
}

void BoardLayer::touch_end() {
  m_bStageSolved = 0;
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.touch_end(changes);
  changes.flush();
  // In versus every stroke ends with exactly one message to the other side: the board as it
  // stands, or, once solved, after the next board is built.
  if (ex_cPlayType == kPlayVersus) {
    draw_multi_griding(0);
    if (m_bStageSolved)
      multi_stageSolved();
    else
      doGridMove(reinterpret_cast<const signed char*>(m_cGridMoveMsg));
  }
}

bool BoardLayer::check_flowdone() {
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  const bool done = m_board.check_flowdone(changes);
  changes.flush();
  return done;
}

void BoardLayer::hint() {
  BoardChanges changes(&BoardLayer::board_changeSink, this);
  m_board.hint(changes);
  changes.flush();
  m_pCursor->setVisible(false);
}

void BoardLayer::board_apply(const BoardChange* list, int count) {
  const int n = gridSize();
  const float s = cellSize();
  const Vec2 o = m_visibleOrigin;
  for (int i = 0; i < count; ++i) {
    const BoardChange& c = list[i];
    switch (c.kind) {
      case BoardChange::FillMarksHidden:
        for (int m = 0; m < c.cell && m < kFillMarks; ++m) m_pFillMark[m]->setVisible(false);
        break;
      case BoardChange::Sound:
        playEffect(c.arg == BoardChange::ConnectEnd ? sfx::kConnectEnd : sfx::kConnectStart);
        break;
      case BoardChange::StrokeBegun:
        m_pCursor->setColor(flowColor3B(c.colour));
        m_pCursor->setPosition(m_ptTouch);
        m_pCursor->setVisible(true);
        m_pCursor->setOpacity(kCursorDrawing);
        break;
      case BoardChange::Drawing:
        m_pCursor->setOpacity(kCursorDrawing);
        break;
      case BoardChange::Blocked:
        m_pCursor->setOpacity(kCursorBlocked);
        break;
      case BoardChange::LinkDrawn: {
        // A bar from the cell's centre across the middle of the edge it leaves by.
        const int h = c.cell, hc = h % n, hr = h / n;
        const Vec2 centre = cellCentre(h);
        Sprite* pipe = m_pPipe[h];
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
        m_pPipe[c.cell]->setVisible(false);
        m_pCorner[c.cell]->setVisible(false);
        break;
      case BoardChange::CellCovered:
        m_pCellFill[c.cell]->setVisible(true);
        m_pCellFill[c.cell]->setColor(flowColor3B(c.colour));
        break;
      case BoardChange::CellCleared:
        m_pPipe[c.cell]->setVisible(false);
        m_pCellFill[c.cell]->setVisible(false);
        m_pCorner[c.cell]->setVisible(false);
        break;
      case BoardChange::BendShown: {
        const BendPlace& b = kBends[c.arg & 3];
        const Vec2 centre = cellCentre(c.cell);
        Sprite* corner = m_pCorner[c.cell];
        corner->setVisible(true);
        corner->setColor(flowColor3B(c.colour));
        corner->setPosition(centre.x + b.dx * g_fCornerOffX[n - 5],
                            centre.y + b.dy * g_fCornerOffY[n - 5]);
        corner->setRotation(b.rotation);
        break;
      }
      case BoardChange::BendHidden:
        m_pCorner[c.cell]->setVisible(false);
        break;
      case BoardChange::DotsShown:
        m_pDot[c.colour][0]->setVisible(true);
        m_pDot[c.colour][1]->setVisible(true);
        break;
      case BoardChange::HeadShown:
        m_pFlowHead[c.colour]->setPosition(cellCentre(c.cell));
        m_pFlowHead[c.colour]->setVisible(true);
        break;
      case BoardChange::HeadMoved:
        m_pFlowHead[c.colour]->setPosition(cellCentre(c.cell));
        break;
      case BoardChange::HeadHidden:
        m_pFlowHead[c.colour]->setVisible(false);
        break;
      case BoardChange::Cut:
        break;  // the cut itself arrives as the cells it cleared
      case BoardChange::PairJoined: {
        const float base = s / 96;
        for (int e = 0; e < 2; ++e) {
          Sprite* dot = m_pDot[c.colour][e];
          // Restart the pop from the dot's own size, even if the last one is still running.
          dot->stopAction(m_pDotPop[c.colour][e]);
          dot->setScale(base);
          dot->runAction(m_pDotPop[c.colour][e]);
        }
        break;
      }
      case BoardChange::MovesCounted:
        draw_moveNum();
        break;
      case BoardChange::FillMarked:
        // Placed now, shown by the game loop's blink.
        m_pFillMark[c.arg]->setPosition(m_pCellFill[c.cell]->getPosition());
        break;
      case BoardChange::Solved:
        if (ex_cPlayType == kPlaySingle) {
          if (m_pTouchListener) m_pTouchListener->setEnabled(false);
          if (m_pKeyListener) m_pKeyListener->setEnabled(false);
          if (m_pTopMenu) m_pTopMenu->setEnabled(false);
          scheduleOnce(&BoardLayer::cb_gameclearTimer, 0.4f);
        } else {
          m_bStageSolved = 1;  // the stroke's end takes the match on (multi_stageSolved)
        }
        break;
    }
  }
}

void BoardLayer::draw_moveNum() {
  auto show = [this](int value, bool on) {
    if (value < 0) value = 0;
    if (value > kShownMovesCap) value = kShownMovesCap;
    Sprite* digits[3] = {m_pMoveDigit100[value / 100], m_pMoveDigit10[value % 100 / 10],
                         m_pMoveDigit1[value % 10]};
    for (Sprite* d : digits)
      if (d) d->setVisible(on);
  };
  show(m_nShownMoves, false);
  show(m_board.m_nMoveCount, true);
  m_nShownMoves = m_board.m_nMoveCount;
}
