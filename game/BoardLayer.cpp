#include "game/BoardLayer.h"

#include "app/Globals.h"
#include "engine/platform/Director.h"
#include "engine/render/SpriteFrame.h"

using namespace engine;

namespace {
const char* const kGameSheets[4] = {"gfx/game1.plist", "gfx/game2.plist", "gfx/game3.plist",
                                    "gfx/game4.plist"};
}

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

bool BoardLayer::init() {
  Layer::init();
  ex_bCall = 0;
  m_pOpenGroupSprite = nullptr;

  for (const char* sheet : kGameSheets) SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);

  board_buildGeometry();
  if (ex_cPlayType == 2) {
    m_nMaxGrid = 7;
    m_nMaxColor = 8;
  } else {
    m_nMaxGrid = kMaxGrid;
    m_nMaxColor = kMaxColor;
  }
  board_buildLinePools();
  board_buildCellPools();
  board_buildListener();

  read_data();
  flow_init();
  return true;
}

// Until the clear sequence lands the timer only closes the stroke state.
void BoardLayer::cb_gameclearTimer(float) {
  unschedule(&BoardLayer::cb_gameclearTimer);
  m_nHeadCell = -1;
  m_nStrokeStart = -1;
}
