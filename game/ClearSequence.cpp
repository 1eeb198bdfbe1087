// A solved single-play level: the rating, what it earns and unlocks, the saves, the host report
// and the stars flying into their places.
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "game/BoardLayer.h"
#include "game/SinglePlay.h"
#include "game/ClearRules.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

namespace {
// Totals of stars: reaching kHardStars or kMasterStars opens that group's first level, and passing
// kReviewStars brings up the rating request.
constexpr int kReviewStars = 90;
constexpr int kHardStars = 50;
constexpr int kMasterStars = 100;
constexpr int kStarsPerAddmap = 20;
constexpr int32_t kStarCap = 1000000;
// Positions in the one level list that ex_cProb holds for all groups, not numbers within a group.
constexpr int kFirstHard = puzzle::groupFirst(puzzle::kGroupHard);
constexpr int kFirstMaster = puzzle::groupFirst(puzzle::kGroupMaster);
}  // namespace

void SinglePlay::cb_gameclearTimer() {
  BoardLayer& layer = screen();
  layer.gamedone_proc(true);

  layer.enableResultMenu(true);
  playEffect(sfx::kClearStar);
  m_nodes.m_pClearSprite->setVisible(true);
  // Kept before recordClear adds to the total, because askReviewIfDue compares the two to see
  // whether this clear crossed the review threshold.
  m_nPrevTotalStars = m_nTotalStars;
  for (Sprite* slot : m_nodes.m_pStarSlot) slot->setVisible(true);

  const int rating = rateStars(layer.board().gridSize(), layer.board().colourCount(), layer.board().m_nMoveCount);
  recordClear(rating);
  // Every clear shows its own rating, even when the level had nothing more to give.
  m_cClearStars = int8_t(rating);
  // Cleared before the first flight; while it is set, cb_starmove_done returns at once and the
  // chain of stars ends.
  m_bStopStarAnim = 0;

  Vec2 slot = m_nodes.m_pStarSlot[0]->getPosition();
  flyStar(0, Vec2(slot.x - 50, slot.y + 50), 1.5f);
}

// Saves and reports only when the level gains stars. A level at 1 cleared with rating 3 gains 2
// and is stored as 3; a level already at 3 gains nothing and returns before any unlock, write or
// host call.
void SinglePlay::recordClear(int rating) {
  const int idx = ex_nProbIdx;
  if (idx < 0 || idx >= kProbCount) return;
  const int prev = ex_cProb.level(idx);
  const int added = starsToAdd(prev, rating);
  m_cClearStars = int8_t(added);
  if (added < 1) return;

  if (m_nTotalStars < kStarCap) m_nTotalStars += added;
  ex_cProb.setLevel(idx, static_cast<signed char>(prev + added));

  // The bound is tested first so that the last level never reads past the list. Only a locked
  // successor is opened, so stars already earned there are not overwritten.
  if (idx + 1 < kProbCount && ex_cProb.level(idx + 1) == kProbLocked &&
      idx <= unlockLimit(ex_cFlowLvl, ex_cAddmapLockIdx))
    ex_cProb.setLevel(idx + 1, kProbOpen);

  const screen::Visible v = screen().visible();
  auto announce = [&](const char* frame) {
    // Only one announcement is kept; a second one in the same clear replaces the first.
    if (m_nodes.m_pOpenGroupSprite) m_nodes.m_pOpenGroupSprite->removeFromParent();
    m_nodes.m_pOpenGroupSprite = screen::addSprite(&screen(), frame, v.cx, v.cy - 170, 10, false);
  };
  // Tested against the total that already includes this clear: 49 stars plus 2 gives 51 and opens
  // the group. The level is then no longer locked, so later clears do not announce it again.
  if (ex_cProb.level(kFirstHard) == kProbLocked && m_nTotalStars >= kHardStars) {
    announce(pic::kOpenHard.name);
    ex_cProb.setLevel(kFirstHard, kProbOpen);
  }
  if (ex_cProb.level(kFirstMaster) == kProbLocked && m_nTotalStars >= kMasterStars) {
    announce(pic::kOpenMaster.name);
    ex_cProb.setLevel(kFirstMaster, kProbOpen);
  }

  // Stars beyond the goal are dropped: 19 plus 2 makes 21, and the count restarts at 0, not 1. It
  // restarts even if openAddmapLevel finds nothing to grant.
  if (ex_cInfo.addmapStars() < 25) {
    const int sum = ex_cInfo.addmapStars() + added;
    if (sum >= kStarsPerAddmap) {
      ex_cInfo.setAddmapStars(0);
      openAddmapLevel();
    } else {
      ex_cInfo.setAddmapStars(sum);
    }
  }

  // Written after the last setLevel above, so one write carries the stars, the next level and any
  // group opened.
  probWrite();
  ex_cInfo.setTotalStars(m_nTotalStars);
  infoWrite();

  // Replaying an early level must not lower the reported progress: index 12 with 30 solved reports
  // 30, while index 30 reports 31.
  const int progress = ex_nProbIdx < ex_nSolvedIdx ? ex_nSolvedIdx : ex_nProbIdx + 1;
  doSinglePlayResult(m_nTotalStars, progress);
}

void SinglePlay::openAddmapLevel() {
  // Opens the first extra level still hidden (locked behind an open one), tells the host, saves.
  if (grantAddmapLevel() == 0) return;
  m_nodes.m_pAddmapDim->setVisible(true);
  m_nodes.m_pShine->setVisible(true);
  m_nodes.m_pAddmapSprite->setVisible(true);
  m_nodes.m_pOpenAddmapSprite->setVisible(true);
  m_nodes.m_pAddmapGetMenu->setVisible(true);
  // The result buttons lie under the celebration, so they stay off while its own menu is up.
  screen().enableResultMenu(false);
  // Moves the reach used by unlockLimit and pastGroup one level on, and stops at the group's size.
  if (ex_cFlowLvl == puzzle::kGroupExtra && ex_cAddmapLockIdx < kGroupSize) ++ex_cAddmapLockIdx;
}

// The flight takes 0.2 s, then a 0.1 s rest, before cb_starmove_done starts the next star. Old
// actions are stopped first so that an earlier flight cannot call back as well. The callback holds
// this, which must outlive the action.
void SinglePlay::flyStar(int index, Vec2 from, float scale) {
  Sprite* star = m_nodes.m_pStar[index];
  const Vec2 slot = m_nodes.m_pStarSlot[index]->getPosition();
  star->stopAllActions();
  star->setPosition(from);
  star->setScale(scale);
  star->setVisible(true);
  star->runAction(Sequence::create(
      Spawn::create(MoveBy::create(0.2f, slot - from), ScaleTo::create(0.2f, 1.0f)),
      DelayTime::create(0.1f), CallFunc::create([this, star] { cb_starmove_done(star); })));
}

// Jumps to the end of the animation. Stopping the actions also drops their callbacks, so no
// further star is launched from them.
void SinglePlay::landStars() {
  for (int i = 0; i < 3; ++i) {
    Sprite* star = m_nodes.m_pStar[i];
    star->stopAllActions();
    star->setScale(1.0f);
    star->setPosition(m_nodes.m_pStarSlot[i]->getPosition());
    star->setVisible(i < m_cClearStars);
  }
}

// The star's tag must be its index in m_pStar. With a rating of 3 the chain runs 0, 1, 2 and then
// falls through to the review question.
void SinglePlay::cb_starmove_done(Node* star) {
  if (m_bStopStarAnim) return;
  const int t = star->getTag();
  if (t + 1 < m_cClearStars && t + 1 < 3) {
    const Vec2 slot = m_nodes.m_pStarSlot[t + 1]->getPosition();
    // The second star drops from straight above, the third from the upper right.
    const Vec2 from = t == 0 ? Vec2(slot.x, slot.y + 50) : Vec2(slot.x + 50, slot.y + 50);
    flyStar(t + 1, from, 2.0f);
    return;
  }
  if (!celebrationShowing()) askReviewIfDue();
}

// Due only on the clear that crosses the threshold, such as 88 to 91. Levelling the two totals
// afterwards keeps a second call from asking again.
void SinglePlay::askReviewIfDue() {
  if (!(m_nPrevTotalStars < kReviewStars && kReviewStars <= m_nTotalStars)) return;
  screen().enableKeys(true);
  m_nPrevTotalStars = m_nTotalStars;
  screen().viewDlg(BoardLayer::kDlgReview);
}

bool SinglePlay::celebrationShowing() const {
  return m_nodes.m_pAddmapSprite && m_nodes.m_pAddmapSprite->isVisible();
}
