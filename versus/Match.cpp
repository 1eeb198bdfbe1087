// A versus match on the play screen: the countdown, the three stages, both players' mini boards,
// the messages from the other side, results and what the player decides after them.
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "bridge/MessageQueue.h"
#include "engine/core/Trace.h"
#include "game/BoardLayer.h"
#include "assetnames/AssetNames.h"
#include "wire/Versus.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

namespace {
constexpr int kCountStep = 10;      // ticks each countdown digit stays up
constexpr int kOverTimeout = 99;    // ticks after a game over before the screen gives up
constexpr int kAddmapNone = 450;    // m_nAddmapOpenIdx once no extra level is left
constexpr int kAddmapFirst = puzzle::kLevelCount - puzzle::kGroupSize;  // index of extra level 0
constexpr int kScoreCap = 1000000000;

void bump(int32_t& counter) {
  if (counter < kScoreCap) ++counter;
}

template <size_t N>
void showCells(Sprite* (&cells)[N], bool on) {
  for (Sprite* s : cells)
    if (s) s->setVisible(on);
}

const signed char* asMessage(const unsigned char* bytes) {
  return reinterpret_cast<const signed char*>(bytes);
}
}  // namespace

void BoardLayer::multi_traceLevels() const {
  engine::trace("versus levels %d %d %d", wire::stageLevel(0, ex_nMultiProb[0]),
                wire::stageLevel(1, ex_nMultiProb[1]), wire::stageLevel(2, ex_nMultiProb[2]));
}

void BoardLayer::multi_startScreen() {
  multi_traceLevels();
  playEffect(sfx::kNetIntro);
  multi_init();
  m_nGameState = kGameCountdown;
  m_pCount[2]->setVisible(true);
}

void BoardLayer::multi_init() {
  m_nTick = 0;
  m_cMultiStage = 0;
  placeDim(false);
  m_pDimSprite->setVisible(true);
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);
  if (m_pKeyListener) m_pKeyListener->setEnabled(false);

  for (int p = 0; p < 2; ++p) {
    showCells(m_pMiniCell5[p], false);
    showCells(m_pMiniCell6[p], false);
    showCells(m_pMiniCell7[p], false);
    for (Sprite* mark : m_pStageClear[p]) mark->setVisible(false);
  }
  for (Sprite* count : m_pCount) count->setVisible(false);
  m_pWinSprite->setVisible(false);
  m_pLoseSprite->setVisible(false);

  for (int p = 0; p < 2; ++p) {
    m_pStageCursor5[p]->setVisible(true);
    m_pStageCursor7[p]->setVisible(false);
    m_pStageCursor5[p]->setPosition(m_pStageClear[p][0]->getPosition());
  }

  m_pMultiShine->setVisible(false);
  m_pMultiItem->setVisible(false);
  m_pMultiPlus1->setVisible(false);
  m_pOpenAddmapText->setVisible(false);
}

namespace {
// Shows a stage mark with its pulse, from the mark's own size even if a pulse still runs.
void pulseMark(Sprite* mark, FiniteTimeAction* pulse) {
  mark->setVisible(true);
  mark->stopAction(pulse);
  mark->setScale(1);
  mark->runAction(pulse);
}
}  // namespace

void BoardLayer::draw_multi_griding(int player) {
  if (player == 0) {
    // The own board as it stands: the message for the other side and the own mini board.
    const int stage = m_cMultiStage;
    wire::beginProgress(m_cGridMoveMsg, stage);
    const int side = wire::stageSide(stage);
    if (side == 0) return;
    const int n = gridSize() < side ? gridSize() : side;
    Sprite* const* mini = stage == 0 ? m_pMiniCell5[0] : stage == 1 ? m_pMiniCell6[0] : m_pMiniCell7[0];
    for (int i = 0; i < n * n; ++i) {
      const bool covered = m_board.isCovered(i);
      mini[i]->setVisible(covered);
      wire::setCell(m_cGridMoveMsg, i, covered);
    }
    return;
  }

  const unsigned char* msg = ex_cMultiPlayMsg;
  const int s = wire::progressStage(msg);
  if (s <= 2) {
    Sprite* const* mini = s == 0 ? m_pMiniCell5[1] : s == 1 ? m_pMiniCell6[1] : m_pMiniCell7[1];
    const int side = wire::stageSide(s);
    for (int i = 0; i < side * side; ++i) mini[i]->setVisible(wire::progressCell(msg, i));
  }
  // Stages below the sender's are complete; each mark appears once.
  if (s >= 1 && !m_pStageClear[1][0]->isVisible()) {
    pulseMark(m_pStageClear[1][0], m_pMarkPulse[1][0]);
    showCells(m_pMiniCell5[1], true);
    m_pStageCursor5[1]->setPosition(m_pStageClear[1][1]->getPosition());
  }
  if (s >= 2 && !m_pStageClear[1][1]->isVisible()) {
    pulseMark(m_pStageClear[1][1], m_pMarkPulse[1][1]);
    showCells(m_pMiniCell6[1], true);
    m_pStageCursor5[1]->setVisible(false);
    m_pStageCursor7[1]->setVisible(true);
    m_pStageCursor7[1]->setPosition(m_pStageClear[1][2]->getPosition());
  }
  if (s >= 3 && !m_pStageClear[1][2]->isVisible()) {
    pulseMark(m_pStageClear[1][2], m_pMarkPulse[1][2]);
    showCells(m_pMiniCell7[1], true);
  }
}

void BoardLayer::multi_stageSolved() {
  const int solved = m_cMultiStage;
  if (solved < 0 || solved > 2) return;
  pulseMark(m_pStageClear[0][solved], m_pMarkPulse[0][solved]);
  m_cMultiStage = int8_t(solved + 1);
  const int stage = m_cMultiStage;
  if (stage <= 2) {
    // The next board at once; the message still names the board just solved, all covered.
    ex_nProbIdx = int16_t(wire::stageLevel(stage, ex_nMultiProb[stage]));
    read_data();
    flow_init();
    if (stage == 1) {
      m_pStageCursor5[0]->setPosition(m_pStageClear[0][1]->getPosition());
    } else {
      m_pStageCursor5[0]->setVisible(false);
      m_pStageCursor7[0]->setVisible(true);
    }
    doGridMove(asMessage(m_cGridMoveMsg));
    return;
  }
  m_cGridMoveMsg[1] = wire::kStageDone;
  doGridMove(asMessage(m_cGridMoveMsg));
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);
  if (m_pKeyListener) m_pKeyListener->setEnabled(false);
  scheduleOnce(&BoardLayer::cb_gameclearTimer, 0.4f);
}

void BoardLayer::open_addmap() {
  const int i = m_nAddmapOpenIdx;
  if (i < 0 || i > kAddmapNone - 1) return;
  bool earlierOpen = false;
  for (int j = 0; j < i; ++j)
    if (ex_cProb.level(kAddmapFirst + j) == kProbOpen) earlierOpen = true;
  // Extra levels are played in order: a new one waits behind an open, unsolved one.
  ex_cProb.setLevel(kAddmapFirst + i, earlierOpen ? kProbLocked : kProbOpen);
  probWrite();
  m_nAddmapOpenIdx = int16_t(i + 1);
}

void BoardLayer::multi_countResult(bool won) {
  m_bResultCounted = 1;
  if (won) {
    bump(ex_nPlayer1Win);
    bump(ex_nPlayer2Lose);
  } else {
    bump(ex_nPlayer1Lose);
    bump(ex_nPlayer2Win);
  }
  doPlayResult(m_nAddmapOpenIdx);
  setScores();
  if (won) open_addmap();
}

void BoardLayer::multi_win() {
  gamedone_proc(true);
  playEffect(sfx::kMultiWin);
  m_pWinSprite->setVisible(true);
  multi_countResult(true);
  // The reward is shown only while extra levels remain.
  if (m_nAddmapOpenIdx < kAddmapNone) {
    m_pMultiItem->setVisible(true);
    m_pMultiPlus1->setVisible(true);
    m_pOpenAddmapText->setVisible(true);
    m_pMultiShine->setVisible(true);
  }
}

void BoardLayer::multi_foregroundLoss() {
  // Leaving the application mid-match costs the match once; the match itself goes on here.
  if (m_bResultCounted) return;
  multi_countResult(false);
}

void BoardLayer::multi_restartMatch() {
  // A new match always starts from its first stage with clean mini boards, listeners off until
  // the countdown ends, whatever state the screen was in when the levels arrived.
  multi_init();
  ex_nProbIdx = int16_t(wire::stageLevel(0, ex_nMultiProb[0]));
  multi_traceLevels();
  read_data();
  flow_init();
  m_nGameState = kGameCountdown;
  m_pCount[2]->setVisible(true);
  m_pWaitLabel->setVisible(false);
  m_pLoadingSprite->setVisible(false);
}

void BoardLayer::multi_takeMessage() {
  if (getMessageCount() < 1) return;
  getMessage();
  switch (ex_cMultiPlayMsg[0]) {
    case wire::kDisconnected:
      gamedone_proc(false);
      viewDlg(kDlgNetworkUnstable);
      break;
    case wire::kError:
      gamedone_proc(false);
      viewDlg(kDlgErrorToMenu);
      break;
    case wire::kMove:
      draw_multi_griding(1);
      if (wire::progressStage(ex_cMultiPlayMsg) > 2) {
        playEffect(sfx::kMultiLose);
        gamedone_proc(true);
        m_pLoseSprite->setVisible(true);
        multi_countResult(false);
      }
      break;
    case wire::kOpponentLeft:
      gamedone_proc(false);
      viewDlg(kDlgOpponentLeft);
      if (!m_bResultCounted) multi_countResult(true);
      break;
    case wire::kRestartAsked:
      gamedone_proc(false);
      viewDlg(kDlgRestartRequest);
      multi_countResult(true);
      break;
    case wire::kRestart:
      multi_restartMatch();
      break;
    default:
      break;  // not for this screen: consumed
  }
}

void BoardLayer::multi_timerTick() {
  multi_takeMessage();
  if (isScheduled(&BoardLayer::cb_replaceTimer)) return;  // a message ended the screen

  if (m_nGameState == kGameCountdown) {
    if (m_nTick == kCountStep) {
      m_pCount[2]->setVisible(false);
      m_pCount[1]->setVisible(true);
    } else if (m_nTick == 2 * kCountStep) {
      m_pCount[1]->setVisible(false);
      m_pCount[0]->setVisible(true);
    } else if (m_nTick >= 3 * kCountStep) {
      m_pCount[0]->setVisible(false);
      m_pDimSprite->setVisible(false);
      m_nGameState = kGamePlaying;
      m_bResultCounted = 0;
      m_nTick = 0;
      if (m_pTouchListener) m_pTouchListener->setEnabled(true);
      if (m_pKeyListener) m_pKeyListener->setEnabled(true);
    }
  } else if (m_nGameState == kGameOver && m_nTick > kOverTimeout) {
    // Nobody answered (a rematch, a restart) or nobody pressed anything: back to the title.
    replace_scene(false);
  }
}

void BoardLayer::multi_showWait() {
  m_pWaitLabel->setVisible(true);
  m_pLoadingSprite->setVisible(true);
}

void BoardLayer::multi_forfeitRestart() {
  playEffect(sfx::kButton);
  if (m_pPauseMenu->isVisible()) m_pPauseMenu->setVisible(false);
  disappearDlg();
  gamedone_proc(false);
  multi_countResult(false);
  doPlayRetry();
  multi_init();
  multi_showWait();
}

void BoardLayer::multi_acceptRestart() {
  playEffect(sfx::kButton);
  if (m_pPauseMenu->isVisible()) m_pPauseMenu->setVisible(false);
  disappearDlg();
  gamedone_proc(false);
  multi_init();
  multi_showWait();
  doMultiPlayStart();
}

void BoardLayer::multi_rematch() {
  playEffect(sfx::kButton);
  // One request, one wait: the result menu goes until the answer (or the time-out) comes.
  m_pResultMenu->setVisible(false);
  multi_init();
  multi_showWait();
  doMultiPlayStart();
}
