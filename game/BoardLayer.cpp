// The play screen's construction: every node it will ever show, in drawing order, then the
// first level.
#include "game/BoardLayer.h"

#include "app/Globals.h"
#include "app/Sound.h"
#include "bridge/HostCalls.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "game/ClearRules.h"

using namespace engine;

namespace {
const char* const kGameSheets[4] = {"gfx/game1.plist", "gfx/game2.plist", "gfx/game3.plist",
                                    "gfx/game4.plist"};
const char* const kVersusSheets[2] = {"gfx/multi.plist", "gfx/flag.plist"};
}  // namespace

Scene* BoardLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(BoardLayer::create());
  return scene;
}

BoardLayer* BoardLayer::create() { return createAutoreleased<BoardLayer>(); }

BoardLayer::~BoardLayer() {
  for (auto& pair : m_pDotPop)
    for (FiniteTimeAction*& pop : pair)
      if (pop) {
        pop->release();
        pop = nullptr;
      }
}

void BoardLayer::game_loadSheets(bool load) {
  auto& cache = SpriteFrameCache::instance();
  for (const char* sheet : kGameSheets)
    load ? void(cache.addSpriteFramesWithFile(sheet)) : cache.removeSpriteFramesFromFile(sheet);
  if (ex_cPlayType != 2) return;
  for (const char* sheet : kVersusSheets)
    load ? void(cache.addSpriteFramesWithFile(sheet)) : cache.removeSpriteFramesFromFile(sheet);
}

bool BoardLayer::init() {
  Layer::init();
  const bool single = ex_cPlayType == 1;
  ex_bCall = 0;
  m_pOpenGroupSprite = nullptr;
  m_nTotalStars = totalStars();
  m_nPrevTotalStars = m_nTotalStars;

  game_loadSheets(true);
  // The visible rectangle, the backdrop and the board frame.
  board_buildGeometry();

  // Pools and the model sized for the largest board of the mode; moves count in single play.
  m_board.setExtents(single ? kMaxGrid : 7, single ? kMaxColor : 8);
  m_board.m_bCountMoves = single;
  if (single) {
    game_buildSinglePanel();
  } else {
    doAlladOff();
    game_buildVersusIcons();
    game_buildVersusPanel();
  }

  board_buildLinePools();
  if (!single) game_buildVersusMarks();
  board_buildCellPools();

  game_buildOverlays();
  if (!single) game_buildVersusResult();
  game_buildDialog();
  if (single) game_buildCelebration();

  board_buildListener();
  game_buildKeyListener();

  if (!single) {
    ex_nProbIdx = ex_nMultiProb[0];
    m_nAddmapOpenIdx = 450;
    for (int i = 1; i < kGroupSize; ++i)
      if (ex_cProb[4 * kGroupSize + i] == kProbAddmapHidden) {
        m_nAddmapOpenIdx = int16_t(i);
        break;
      }
  }

  disappearDlg();
  read_data();
  flow_init();

  // The match start (countdown and mini boards) follows here in versus play.
  if (!single) playEffect("snd/net_intro.ogg");

  // A level that cannot be loaded has already started leaving; the screen then has no heartbeat.
  if (!isScheduled(&BoardLayer::cb_replaceTimer)) schedule(&BoardLayer::cb_boardTimer, 0.1f);
  doPlayScreen(playScreenName(ex_cPlayType, ex_cFlowLvl));
  return true;
}
