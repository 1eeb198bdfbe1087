// The play screen's construction: every node it will ever show, in drawing order, then the
// first level.
#include "game/BoardLayer.h"

#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "game/ClearRules.h"
#include "assetnames/AssetNames.h"
#include "wire/Versus.h"

namespace sfx = tessalin::assets::sfx;
namespace sheet = tessalin::assets::sheet;
using namespace engine;

namespace {
const char* const kGameSheets[4] = {sheet::kGame1.plist, sheet::kGame2.plist, sheet::kGame3.plist,
                                    sheet::kGame4.plist};
const char* const kVersusSheets[2] = {sheet::kMulti.plist, sheet::kFlag.plist};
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
  for (auto& marks : m_pMarkPulse)
    for (FiniteTimeAction*& pulse : marks)
      if (pulse) {
        pulse->release();
        pulse = nullptr;
      }
}

void BoardLayer::game_loadSheets(bool load) {
  auto& cache = SpriteFrameCache::instance();
  for (const char* sheet : kGameSheets)
    load ? void(cache.addSpriteFramesWithFile(sheet)) : cache.removeSpriteFramesFromFile(sheet);
  if (ex_cPlayType != kPlayVersus) return;
  for (const char* sheet : kVersusSheets)
    load ? void(cache.addSpriteFramesWithFile(sheet)) : cache.removeSpriteFramesFromFile(sheet);
}

bool BoardLayer::init() {
  Layer::init();
  const bool single = ex_cPlayType == kPlaySingle;
  m_bCall = false;
  m_pForegroundListener = EventListenerForeground::create();
  m_pForegroundListener->onForeground = [this] { m_bCall = true; };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pForegroundListener, this);
  m_pOpenGroupSprite = nullptr;
  m_nTotalStars = ex_cInfo.totalStars();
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
  game_buildColourMarks();

  game_buildOverlays();
  if (!single) game_buildVersusResult();
  game_buildDialog();
  if (single) game_buildCelebration();

  board_buildListener();
  game_buildKeyListener();

  if (!single) {
    // The offsets come from the other side: kept inside the 5 x 5 block whatever arrives.
    ex_nProbIdx = int16_t(wire::stageLevel(0, ex_nMultiProb[0]));
    m_nAddmapOpenIdx = int16_t(firstHiddenAddmap(ex_cProb, 1));
  }

  disappearDlg();
  read_data();
  flow_init();

  if (!single) multi_startScreen();

  // A level that cannot be loaded has already started leaving; the screen then has no heartbeat.
  if (!isScheduled(&BoardLayer::cb_replaceTimer)) schedule(&BoardLayer::cb_boardTimer, 0.1f);
  doPlayScreen(playScreenName(ex_cPlayType, ex_cFlowLvl));
  return true;
}
