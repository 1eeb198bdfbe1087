// The play screen's construction: every node it will ever show, in drawing order (the mode's
// parts at their places), then the first level.
#include "game/BoardLayer.h"

#include "globals/Globals.h"
#include "bridge/HostCalls.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"
#include "game/SinglePlay.h"
#include "assetnames/AssetNames.h"

namespace sheet = tessalin::assets::sheet;
using namespace engine;

namespace {
const char* const kGameSheets[4] = {sheet::kGame1.plist, sheet::kGame2.plist, sheet::kGame3.plist,
                                    sheet::kGame4.plist};
}  // namespace

Scene* BoardLayer::createScene() { return createScene(std::make_unique<SinglePlay>()); }

Scene* BoardLayer::createScene(std::unique_ptr<PlayMode> mode) {
  Scene* scene = Scene::create();
  scene->addChild(BoardLayer::create(std::move(mode)));
  return scene;
}

BoardLayer* BoardLayer::create(std::unique_ptr<PlayMode> mode) {
  auto* layer = new BoardLayer(std::move(mode));
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

BoardLayer::BoardLayer(std::unique_ptr<PlayMode> mode) : m_mode(std::move(mode)) {
  m_mode->attach(this);
}

BoardLayer::~BoardLayer() = default;

void BoardLayer::game_loadSheets(bool load) {
  auto& cache = SpriteFrameCache::instance();
  for (const char* sheet : kGameSheets)
    load ? void(cache.addSpriteFramesWithFile(sheet)) : cache.removeSpriteFramesFromFile(sheet);
  for (const char* sheet : m_traits.sheets)
    if (sheet) load ? void(cache.addSpriteFramesWithFile(sheet)) : cache.removeSpriteFramesFromFile(sheet);
}

bool BoardLayer::init() {
  Layer::init();
  m_traits = m_mode->traits();
  m_bCall = false;
  m_pForegroundListener = EventListenerForeground::create();
  m_pForegroundListener->onForeground = [this] { m_bCall = true; };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pForegroundListener, this);

  game_loadSheets(true);
  // The visible rectangle, the backdrop and the board frame.
  Director* director = Director::getInstance();
  m_visibleSize = director->getVisibleSize();
  m_visibleOrigin = director->getVisibleOrigin();
  m_view.buildFrame(this, m_visibleSize, m_visibleOrigin);

  // Pools and the model sized for the largest board of the mode.
  const int maxGrid = m_traits.maxGrid, maxColor = m_traits.maxColor;
  m_board.setExtents(maxGrid, maxColor);
  m_board.m_bCountMoves = m_traits.countsMoves;
  m_mode->buildPanel();

  m_view.buildLinePools(this, maxGrid, maxColor);
  m_mode->buildMarks();
  m_view.buildCellPools(this, maxGrid, maxColor);
  m_view.buildColourMarks(this, maxColor);
  m_view.showColourMarks(ex_bColourMarks != 0);

  game_buildOverlays();
  m_mode->buildResult();
  game_buildDialog();
  m_mode->buildTop();

  board_buildListener();
  game_buildKeyListener();

  m_mode->beforeFirstLevel();
  disappearDlg();
  read_data();
  flow_init();
  m_mode->afterFirstLevel();

  // A level that cannot be loaded has already started leaving; the screen then has no heartbeat.
  if (!leaving()) schedule(&BoardLayer::cb_boardTimer, 0.1f);
  doPlayScreen(m_mode->screenName());
  return true;
}
