// A versus match on the play screen: the countdown, the three stages, both players' mini boards,
// the messages from the other side, results and what the player decides after them.
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "bridge/MessageQueue.h"
#include "engine/core/Trace.h"
#include "game/ClearRules.h"
#include "game/BoardLayer.h"
#include "versus/VersusPlay.h"
#include "assetnames/AssetNames.h"
#include "wire/Versus.h"

namespace sfx = tessalin::assets::sfx;
namespace sheet = tessalin::assets::sheet;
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

Scene* VersusPlay::createScene() { return BoardLayer::createScene(std::make_unique<VersusPlay>()); }

VersusPlay::~VersusPlay() {
  for (auto& marks : m_pMarkPulse)
    for (FiniteTimeAction*& pulse : marks)
      if (pulse) {
        pulse->release();
        pulse = nullptr;
      }
}

const char* VersusPlay::screenName() const { return playScreenName(kPlayVersus, ex_cFlowLvl); }

PlayMode::Traits VersusPlay::traits() const {
  return {7, 8, false, false, false, false, false, {sheet::kMulti.plist, sheet::kFlag.plist}};
}

void VersusPlay::beforeFirstLevel() {
  // The offsets come from the other side: kept inside the 5 x 5 block whatever arrives.
  ex_nProbIdx = int16_t(wire::stageLevel(0, ex_nMultiProb[0]));
  m_nAddmapOpenIdx = int16_t(firstHiddenAddmap(ex_cProb, 1));
}

void VersusPlay::strokeEnded() {
  // Every stroke ends with exactly one message to the other side: the board as it stands, or,
  // once solved, after the next board is built.
  draw_multi_griding(0);
  if (m_bStageSolved) {
    m_bStageSolved = 0;
    multi_stageSolved();
  } else {
    doGridMove(asMessage(m_cGridMoveMsg));
  }
}

bool VersusPlay::boardPlayable() const { return screen().gameState() == BoardLayer::kGamePlaying; }

void VersusPlay::pauseRetry() {
  playEffect(sfx::kButton);
  screen().viewDlg(BoardLayer::kDlgForfeitRestart);
}

void VersusPlay::dialogYes(int dlgNo) {
  switch (dlgNo) {
    case BoardLayer::kDlgForfeit:
      // Giving up a match counts as a loss for this side and a win for the other.
      ++ex_nPlayer1Lose;
      ++ex_nPlayer2Win;
      doPlayResult(m_nAddmapOpenIdx);
      break;
    case BoardLayer::kDlgForfeitRestart:
      multi_forfeitRestart();
      break;
    case BoardLayer::kDlgRestartRequest:
      multi_acceptRestart();
      break;
  }
}

// The back key acts only while the match is being played, and closes only the two questions
// the pause menu asks.
bool VersusPlay::backKeyActs() const { return screen().gameState() == BoardLayer::kGamePlaying; }

bool VersusPlay::backKeyClosesDialog(int dlgNo) const {
  return dlgNo == BoardLayer::kDlgForfeit || dlgNo == BoardLayer::kDlgForfeitRestart;
}

void VersusPlay::leaving() {
  doMultiPlayEnd();
  if (m_nodes.m_pMultiShine) m_nodes.m_pMultiShine->stopAllActions();
  if (m_nodes.m_pLoadingSprite) m_nodes.m_pLoadingSprite->stopAllActions();
}

void VersusPlay::multi_traceLevels() const {
  engine::trace("versus levels %d %d %d", wire::stageLevel(0, ex_nMultiProb[0]),
                wire::stageLevel(1, ex_nMultiProb[1]), wire::stageLevel(2, ex_nMultiProb[2]));
}

void VersusPlay::multi_startScreen() {
  multi_traceLevels();
  playEffect(sfx::kNetIntro);
  multi_init();
  screen().setGameState(BoardLayer::kGameCountdown);
  m_nodes.m_pCount[2]->setVisible(true);
}

void VersusPlay::multi_init() {
  BoardLayer& layer = screen();
  layer.resetTick();
  m_cMultiStage = 0;
  layer.placeDim(false);
  layer.showDim(true);
  layer.enableTouch(false);
  layer.enableKeys(false);

  for (int p = 0; p < 2; ++p) {
    showCells(m_nodes.m_pMiniCell5[p], false);
    showCells(m_nodes.m_pMiniCell6[p], false);
    showCells(m_nodes.m_pMiniCell7[p], false);
    for (Sprite* mark : m_nodes.m_pStageClear[p]) mark->setVisible(false);
  }
  for (Sprite* count : m_nodes.m_pCount) count->setVisible(false);
  m_nodes.m_pWinSprite->setVisible(false);
  m_nodes.m_pLoseSprite->setVisible(false);

  for (int p = 0; p < 2; ++p) {
    m_nodes.m_pStageCursor5[p]->setVisible(true);
    m_nodes.m_pStageCursor7[p]->setVisible(false);
    m_nodes.m_pStageCursor5[p]->setPosition(m_nodes.m_pStageClear[p][0]->getPosition());
  }

  m_nodes.m_pMultiShine->setVisible(false);
  m_nodes.m_pMultiItem->setVisible(false);
  m_nodes.m_pMultiPlus1->setVisible(false);
  m_nodes.m_pOpenAddmapText->setVisible(false);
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

void VersusPlay::draw_multi_griding(int player) {
  if (player == 0) {
    // The own board as it stands: the message for the other side and the own mini board.
    const int stage = m_cMultiStage;
    wire::beginProgress(m_cGridMoveMsg, stage);
    const int side = wire::stageSide(stage);
    if (side == 0) return;
    const int grid = screen().gridSize();
    const int n = grid < side ? grid : side;
    Sprite* const* mini = stage == 0 ? m_nodes.m_pMiniCell5[0] : stage == 1 ? m_nodes.m_pMiniCell6[0] : m_nodes.m_pMiniCell7[0];
    for (int i = 0; i < n * n; ++i) {
      const bool covered = screen().board().isCovered(i);
      mini[i]->setVisible(covered);
      wire::setCell(m_cGridMoveMsg, i, covered);
    }
    return;
  }

  const unsigned char* msg = ex_cMultiPlayMsg;
  const int s = wire::progressStage(msg);
  if (s <= 2) {
    Sprite* const* mini = s == 0 ? m_nodes.m_pMiniCell5[1] : s == 1 ? m_nodes.m_pMiniCell6[1] : m_nodes.m_pMiniCell7[1];
    const int side = wire::stageSide(s);
    for (int i = 0; i < side * side; ++i) mini[i]->setVisible(wire::progressCell(msg, i));
  }
  // Stages below the sender's are complete; each mark appears once.
  if (s >= 1 && !m_nodes.m_pStageClear[1][0]->isVisible()) {
    pulseMark(m_nodes.m_pStageClear[1][0], m_pMarkPulse[1][0]);
    showCells(m_nodes.m_pMiniCell5[1], true);
    m_nodes.m_pStageCursor5[1]->setPosition(m_nodes.m_pStageClear[1][1]->getPosition());
  }
  if (s >= 2 && !m_nodes.m_pStageClear[1][1]->isVisible()) {
    pulseMark(m_nodes.m_pStageClear[1][1], m_pMarkPulse[1][1]);
    showCells(m_nodes.m_pMiniCell6[1], true);
    m_nodes.m_pStageCursor5[1]->setVisible(false);
    m_nodes.m_pStageCursor7[1]->setVisible(true);
    m_nodes.m_pStageCursor7[1]->setPosition(m_nodes.m_pStageClear[1][2]->getPosition());
  }
  if (s >= 3 && !m_nodes.m_pStageClear[1][2]->isVisible()) {
    pulseMark(m_nodes.m_pStageClear[1][2], m_pMarkPulse[1][2]);
    showCells(m_nodes.m_pMiniCell7[1], true);
  }
}

void VersusPlay::multi_stageSolved() {
  const int solved = m_cMultiStage;
  if (solved < 0 || solved > 2) return;
  pulseMark(m_nodes.m_pStageClear[0][solved], m_pMarkPulse[0][solved]);
  m_cMultiStage = int8_t(solved + 1);
  const int stage = m_cMultiStage;
  if (stage <= 2) {
    // The next board at once; the message still names the board just solved, all covered.
    ex_nProbIdx = int16_t(wire::stageLevel(stage, ex_nMultiProb[stage]));
    screen().read_data();
    screen().flow_init();
    if (stage == 1) {
      m_nodes.m_pStageCursor5[0]->setPosition(m_nodes.m_pStageClear[0][1]->getPosition());
    } else {
      m_nodes.m_pStageCursor5[0]->setVisible(false);
      m_nodes.m_pStageCursor7[0]->setVisible(true);
    }
    doGridMove(asMessage(m_cGridMoveMsg));
    return;
  }
  m_cGridMoveMsg[1] = wire::kStageDone;
  doGridMove(asMessage(m_cGridMoveMsg));
  screen().enableTouch(false);
  screen().enableKeys(false);
  screen().scheduleClear();
}

void VersusPlay::open_addmap() {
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

void VersusPlay::multi_countResult(bool won) {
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

void VersusPlay::multi_win() {
  screen().gamedone_proc(true);
  playEffect(sfx::kMultiWin);
  m_nodes.m_pWinSprite->setVisible(true);
  multi_countResult(true);
  // The reward is shown only while extra levels remain.
  if (m_nAddmapOpenIdx < kAddmapNone) {
    m_nodes.m_pMultiItem->setVisible(true);
    m_nodes.m_pMultiPlus1->setVisible(true);
    m_nodes.m_pOpenAddmapText->setVisible(true);
    m_nodes.m_pMultiShine->setVisible(true);
  }
}

void VersusPlay::multi_foregroundLoss() {
  // Leaving the application mid-match costs the match once; the match itself goes on here.
  if (m_bResultCounted) return;
  multi_countResult(false);
}

void VersusPlay::multi_restartMatch() {
  // A new match always starts from its first stage with clean mini boards, listeners off until
  // the countdown ends, whatever state the screen was in when the levels arrived.
  multi_init();
  ex_nProbIdx = int16_t(wire::stageLevel(0, ex_nMultiProb[0]));
  multi_traceLevels();
  screen().read_data();
  screen().flow_init();
  screen().setGameState(BoardLayer::kGameCountdown);
  m_nodes.m_pCount[2]->setVisible(true);
  m_nodes.m_pWaitLabel->setVisible(false);
  m_nodes.m_pLoadingSprite->setVisible(false);
}

void VersusPlay::multi_takeMessage() {
  if (getMessageCount() < 1) return;
  getMessage();
  switch (ex_cMultiPlayMsg[0]) {
    case wire::kDisconnected:
      screen().gamedone_proc(false);
      screen().viewDlg(BoardLayer::kDlgNetworkUnstable);
      break;
    case wire::kError:
      screen().gamedone_proc(false);
      screen().viewDlg(BoardLayer::kDlgErrorToMenu);
      break;
    case wire::kMove:
      draw_multi_griding(1);
      if (wire::progressStage(ex_cMultiPlayMsg) > 2) {
        playEffect(sfx::kMultiLose);
        screen().gamedone_proc(true);
        m_nodes.m_pLoseSprite->setVisible(true);
        multi_countResult(false);
      }
      break;
    case wire::kOpponentLeft:
      screen().gamedone_proc(false);
      screen().viewDlg(BoardLayer::kDlgOpponentLeft);
      if (!m_bResultCounted) multi_countResult(true);
      break;
    case wire::kRestartAsked:
      screen().gamedone_proc(false);
      screen().viewDlg(BoardLayer::kDlgRestartRequest);
      multi_countResult(true);
      break;
    case wire::kRestart:
      multi_restartMatch();
      break;
    default:
      break;  // not for this screen: consumed
  }
}

void VersusPlay::multi_timerTick() {
  multi_takeMessage();
  BoardLayer& layer = screen();
  if (layer.leaving()) return;  // a message ended the screen

  const int32_t tick = layer.tick();
  if (layer.gameState() == BoardLayer::kGameCountdown) {
    if (tick == kCountStep) {
      m_nodes.m_pCount[2]->setVisible(false);
      m_nodes.m_pCount[1]->setVisible(true);
    } else if (tick == 2 * kCountStep) {
      m_nodes.m_pCount[1]->setVisible(false);
      m_nodes.m_pCount[0]->setVisible(true);
    } else if (tick >= 3 * kCountStep) {
      m_nodes.m_pCount[0]->setVisible(false);
      layer.showDim(false);
      layer.setGameState(BoardLayer::kGamePlaying);
      m_bResultCounted = 0;
      layer.resetTick();
      layer.enableTouch(true);
      layer.enableKeys(true);
    }
  } else if (layer.gameState() == BoardLayer::kGameOver && tick > kOverTimeout) {
    // Nobody answered (a rematch, a restart) or nobody pressed anything: back to the title.
    layer.replace_scene(false);
  }
}

void VersusPlay::multi_showWait() {
  m_nodes.m_pWaitLabel->setVisible(true);
  m_nodes.m_pLoadingSprite->setVisible(true);
}

void VersusPlay::multi_forfeitRestart() {
  playEffect(sfx::kButton);
  screen().hidePauseMenu();
  screen().disappearDlg();
  screen().gamedone_proc(false);
  multi_countResult(false);
  doPlayRetry();
  multi_init();
  multi_showWait();
}

void VersusPlay::multi_acceptRestart() {
  playEffect(sfx::kButton);
  screen().hidePauseMenu();
  screen().disappearDlg();
  screen().gamedone_proc(false);
  multi_init();
  multi_showWait();
  doMultiPlayStart();
}

void VersusPlay::multi_rematch() {
  playEffect(sfx::kButton);
  // One request, one wait: the result menu goes until the answer (or the time-out) comes.
  screen().showResultMenu(false);
  multi_init();
  multi_showWait();
  doMultiPlayStart();
}
