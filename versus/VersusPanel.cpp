// The versus nodes of the play screen: stage icons, mini boards, flags, names and scores, stage
// marks and the result pictures. The match itself moves them.
#include <cstdio>
#include <cstring>

#include "globals/Globals.h"
#include "bridge/HostCalls.h"
#include "bridge/Language.h"
#include "engine/render/SpriteFrame.h"
#include "game/BoardLayer.h"
#include "versus/VersusPlay.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"

using namespace engine;
using screen::addSprite;
using screen::copySprite;

namespace {
// One step turns the node 45 degrees in 0.4 s, so a full turn takes 3.2 s. It repeats forever, so
// one call at build time is enough.
void spin(Node* node) { node->runAction(RepeatForever::create(RotateBy::create(0.4f, 45))); }

// The flag of a country code, or "none.png" when the code is empty or has no picture.
Sprite* flagSprite(const char* code) {
  char name[16];
  if (code && code[0]) {
    // snprintf cuts the name to 15 characters plus the terminator, so a long code cannot overrun
    // the buffer.
    std::snprintf(name, sizeof name, "%s.png", code);
    if (SpriteFrameCache::instance().hasSpriteFrame(name))
      return Sprite::createWithSpriteFrameName(name);
  }
  return Sprite::createWithSpriteFrameName(pic::kNone.name);
}

// One mini board: the base picture for the own side, copies for the rest.
template <size_t N>
void buildMiniBoard(Node* parent, Sprite* (&cells)[2][N], int side, const tessalin::assets::Picture& frame,
                    float ownX, float oppX, float topY, float pitch) {
  // Made before the loops because every other cell is copied from it. The pass with p and i both 0
  // places it as the own side's first cell, so it becomes a child like the rest.
  Sprite* base = Sprite::createWithSpriteFrameName(frame.name);
  for (int p = 0; p < 2; ++p) {
    const float x0 = p == 0 ? ownX : oppX;
    // Cells run row by row from the top, the same order as in the progress message. With side 5
    // and pitch 12, cell 7 is column 2, row 1, placed 24 right of and 12 below the first. N must
    // be at least side * side, which nothing here checks.
    for (int i = 0; i < side * side; ++i) {
      Sprite* s = p == 0 && i == 0 ? base : copySprite(base, frame);
      s->setPosition(x0 + pitch * (i % side), topY - pitch * (i / side));
      s->setVisible(false);
      parent->addChild(s, 2);
      cells[p][i] = s;
    }
  }
}

Label* addLabel(Node* parent, const char* text, float size, float x, float y, int z) {
  Label* l = Label::createWithSystemFont(text, "arial", size);
  l->setPosition(x, y);
  parent->addChild(l, z);
  return l;
}
}  // namespace

// Both sides use the same distances from their own screen edge, so the 5 x 5 icon is outermost on
// each side and the 7 x 7 innermost.
void VersusPlay::game_buildVersusIcons() {
  BoardLayer& layer = screen();
  const screen::Visible v = layer.visible();
  const tessalin::assets::Picture frames[3] = {pic::k5x5, pic::k6x6, pic::k7x7};
  const float offsets[3] = {35, 100, 165};
  Sprite* own[3];
  for (int k = 0; k < 3; ++k) own[k] = addSprite(&layer, frames[k].name, v.left + offsets[k], v.cy + 228, 1);
  for (int k = 0; k < 3; ++k) {
    Sprite* s = copySprite(own[k], frames[k]);
    s->setPosition(v.right - offsets[k], v.cy + 228);
    layer.addChild(s, 1);
  }
}

void VersusPlay::game_buildVersusPanel() {
  BoardLayer& layer = screen();
  const screen::Visible v = layer.visible();
  // Each grid is centred on its stage icon. Here the own columns span left + 11 to left + 59 (four
  // steps of 12), centre 35, and the rows run from 252 down to 204, centre 228. The opponent's
  // start is its leftmost column, right - 59, so the grid moves across without being mirrored. A
  // new pitch therefore needs new start positions too.
  buildMiniBoard(&layer, m_nodes.m_pMiniCell5, 5, pic::k5x5Cell, v.left + 11, v.right - 59, v.cy + 252, 12);
  buildMiniBoard(&layer, m_nodes.m_pMiniCell6, 6, pic::k6x6Cell, v.left + 75, v.right - 125, v.cy + 253, 10);
  buildMiniBoard(&layer, m_nodes.m_pMiniCell7, 7, pic::k7x7Cell, v.left + 138, v.right - 192, v.cy + 255, 9);

  Sprite* own = flagSprite(ex_szPlayer1Flag);
  own->setPosition(v.cx - 78, v.cy + 290);
  layer.addChild(own, 2);
  Sprite* opponent = flagSprite(ex_szPlayer2Flag);
  opponent->setPosition(v.cx + 78, v.cy + 290);
  layer.addChild(opponent, 2);
  addSprite(&layer, pic::kVs.name, v.cx, v.cy + 284, 2);

  addLabel(&layer, "Me", 24, v.cx - 140, v.cy + 300, 2);
  // The name as received (at most 31 bytes), smaller so that a long one still fits.
  if (ex_szPlayer2Name[0])
    addLabel(&layer, ex_szPlayer2Name, 16, v.cx + 176, v.cy + 300, 2);
  else
    addLabel(&layer, "Opponent", 24, v.cx + 176, v.cy + 300, 2);

  // Created empty at the origin; setScores gives them text and place, and it skips missing labels,
  // so this loop has to come first.
  for (Label*& score : m_nodes.m_pScoreLabel) score = addLabel(&layer, "", 16, 0, 0, 2);
  setScores();
  addLabel(&layer, "W:", 18, v.left + 14, v.cy + 276, 2);
  addLabel(&layer, "L:", 18, v.left + 78, v.cy + 276, 2);
  addLabel(&layer, "W:", 18, v.cx + 126, v.cy + 276, 2);
  addLabel(&layer, "L:", 18, v.cx + 190, v.cy + 276, 2);
}

void VersusPlay::game_buildVersusMarks() {
  BoardLayer& layer = screen();
  const screen::Visible v = layer.visible();
  // The same offsets and height as the stage icons, so each mark lands on its icon. At z 3 it
  // covers the mini board cells at z 2.
  const float offsets[3] = {35, 100, 165};
  Sprite* base = Sprite::createWithSpriteFrameName(pic::kMultiClear.name);
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 3; ++k) {
      Sprite* s = p == 0 && k == 0 ? base : copySprite(base, pic::kMultiClear);
      s->setPosition(p == 0 ? v.left + offsets[k] : v.right - offsets[k], v.cy + 228);
      s->setVisible(false);
      layer.addChild(s, 3);
      m_nodes.m_pStageClear[p][k] = s;
      // Growing to 1.2 and back takes 0.1 s each way and ends at the starting scale, so repeated
      // pulses do not add up.
      auto* grow = ScaleBy::create(0.1f, 1.2f);
      m_pMarkPulse[p][k] = Sequence::create(grow, grow->reverse());
      // The array holds plain pointers, so this extra reference keeps the action alive until it is
      // run and between runs.
      m_pMarkPulse[p][k]->retain();
    }
  m_nodes.m_pStageCursor5[0] = Sprite::createWithSpriteFrameName(pic::kCursor5x5.name);
  m_nodes.m_pStageCursor5[1] = copySprite(m_nodes.m_pStageCursor5[0], pic::kCursor5x5);
  m_nodes.m_pStageCursor7[0] = Sprite::createWithSpriteFrameName(pic::kCursor7x7.name);
  m_nodes.m_pStageCursor7[1] = copySprite(m_nodes.m_pStageCursor7[0], pic::kCursor7x7);
  for (int p = 0; p < 2; ++p) {
    // Cursor positions are read from the marks of stages 0 and 2, so the marks must already be
    // placed.
    m_nodes.m_pStageCursor5[p]->setPosition(m_nodes.m_pStageClear[p][0]->getPosition());
    m_nodes.m_pStageCursor7[p]->setPosition(m_nodes.m_pStageClear[p][2]->getPosition());
    m_nodes.m_pStageCursor5[p]->setVisible(false);
    m_nodes.m_pStageCursor7[p]->setVisible(false);
    layer.addChild(m_nodes.m_pStageCursor5[p], 3);
    layer.addChild(m_nodes.m_pStageCursor7[p], 3);
  }
}

void VersusPlay::game_buildVersusResult() {
  BoardLayer& layer = screen();
  const screen::Visible v = layer.visible();
  for (int k = 0; k < 3; ++k) m_nodes.m_pCount[k] = addSprite(&layer, pic::kCount[k].name, v.cx, v.cy, 10, false);
  // The win picture sits above the centre to leave room for the reward pictures stacked from 70 to
  // 166 below it.
  m_nodes.m_pWinSprite = addSprite(&layer, pic::kWin.name, v.cx, v.cy + 50, 10, false);
  m_nodes.m_pLoseSprite = addSprite(&layer, pic::kLose.name, v.cx, v.cy, 10, false);
  m_nodes.m_pMultiShine = addSprite(&layer, pic::kMultiShine.name, v.cx, v.cy - 70, 10, false);
  spin(m_nodes.m_pMultiShine);
  m_nodes.m_pMultiItem = addSprite(&layer, pic::kMultiItem.name, v.cx, v.cy - 70, 10, false);
  m_nodes.m_pMultiPlus1 = addSprite(&layer, pic::kMultiPlus1.name, v.cx, v.cy - 126, 10, false);
  m_nodes.m_pOpenAddmapText = addSprite(&layer, pic::kTextOpenAddmap.name, v.cx, v.cy - 166, 10, false);
  m_nodes.m_pWaitLabel = addLabel(&layer, langText(kMsgPleaseWait), 24, v.cx - 60, v.cy, 9);
  m_nodes.m_pWaitLabel->setVisible(false);
  m_nodes.m_pLoadingSprite = addSprite(&layer, pic::kLoading.name, v.cx + 140, v.cy, 9, false);
  m_nodes.m_pLoadingSprite->setScale(0.7f);
  spin(m_nodes.m_pLoadingSprite);
}

// Values and labels share one order: own wins, own losses, opponent wins, opponent losses. Call it
// again after the globals change to refresh the texts.
void VersusPlay::setScores() {
  BoardLayer& layer = screen();
  const screen::Visible v = layer.visible();
  const int32_t values[4] = {ex_nPlayer1Win, ex_nPlayer1Lose, ex_nPlayer2Win, ex_nPlayer2Lose};
  const float x[4] = {v.left + 14, v.left + 75, v.cx + 126, v.cx + 187};
  // The number starts at a fixed place right of its caption, whatever its width.
  const float shift[4] = {17, 21.5f, 26, 30.5f};
  for (int i = 0; i < 4; ++i) {
    if (!m_nodes.m_pScoreLabel[i]) continue;
    // Only the displayed number is capped, so 12345 shows as 9999 and the global keeps its value.
    int value = values[i] > 9999 ? 9999 : values[i];
    char text[16];
    int digits = std::snprintf(text, sizeof text, "%d", value);
    // Picks the shift by text length: 7 uses 17 and 1234 uses 30.5, adding 4.5 per extra
    // character. The clamp keeps the index within the four entries, even for a long negative
    // number.
    int d = digits < 1 ? 1 : digits > 4 ? 4 : digits;
    m_nodes.m_pScoreLabel[i]->setString(text);
    m_nodes.m_pScoreLabel[i]->setPosition(x[i] + shift[d - 1], v.cy + 276);
  }
}

void VersusPlay::buildPanel() {
  doAlladOff();
  game_buildVersusIcons();
  game_buildVersusPanel();
}

void VersusPlay::buildMarks() { game_buildVersusMarks(); }

void VersusPlay::buildResult() { game_buildVersusResult(); }
