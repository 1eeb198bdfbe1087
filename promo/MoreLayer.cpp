/*
 * Builds the more-games screen from what MoreManager has ready and leads back to the title. init
 * copies the chosen applications and picture files out of the manager, lays them out on plates for
 * the current orientation, then adds the three buttons and a key listener. A tap on an icon passes
 * its package to the host, while start, close and the Back key all end in leave. The manager must
 * be ready before createScene, because init makes its sprites straight from the files it hands
 * over.
 */
#include "promo/MoreLayer.h"

#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "engine/action/Action.h"
#include "engine/platform/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "screen/Destinations.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

// Rows times columns is 12 in both layouts, matching kIconsShown. In portrait, icon 7 (row 2,
// column 1) starts at x = 0.047 * 480 + 0.328 * 480 = 180 and y = 0.164 * 800 + 2 * 0.179 * 800 =
// 417.6.
const MoreLayout kMoreLayout[2] = {
    {2, 6, 0.03f, 0.03f, 0.25f, 0.027f, 0.159f, 0.285f},
    {4, 3, 0.047f, 0.047f, 0.164f, 0.02f, 0.328f, 0.179f},
};

namespace {

const Color3B kPressedTint(125, 147, 185);

// A button of one picture: the pressed look is the same picture tinted.
MenuItemSprite* pictureButton(const std::string& file, MenuItem::Callback cb) {
  // Two sprites of the same file, so that the tint stays off the normal look.
  Sprite* normal = Sprite::create(file);
  Sprite* pressed = Sprite::create(file);
  pressed->setColor(kPressedTint);
  return MenuItemSprite::create(normal, pressed, std::move(cb));
}

}  // namespace

Scene* MoreLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(MoreLayer::create());
  return scene;
}

MoreLayer::~MoreLayer() = default;

bool MoreLayer::init() {
  if (!Layer::init()) return false;
  Director* director = Director::getInstance();
  m_visibleSize = director->getVisibleSize();
  m_visibleOrigin = director->getVisibleOrigin();
  const float W = m_visibleSize.width, H = m_visibleSize.height;
  const float ox = m_visibleOrigin.x, oy = m_visibleOrigin.y;

  MoreManager* manager = MoreManager::getInstance();
  const MoreLayout& L = kMoreLayout[manager->m_cScreen == 0 ? 0 : 1];
  _MoreEtcImgInfo etc;
  manager->getIconlist(m_aIconInfo, &etc);

  Sprite* background = Sprite::create(etc.background);
  Size bgSize = background->getContentSize();
  // Stretches the background to 480 x 800 whatever its proportions; an empty size falls back to 1
  // instead of dividing by zero. A 960 x 1200 picture gives sx = 0.5 and sy = 0.667, and g takes
  // the smaller, 0.5, as one factor for both axes so plates and buttons are not distorted.
  float sx = bgSize.width > 0 ? 480.0f / bgSize.width : 1.0f;
  float sy = bgSize.height > 0 ? 800.0f / bgSize.height : 1.0f;
  background->setScale(sx, sy);
  background->setPosition(ox + W / 2, oy + H / 2);
  addChild(background, 0);
  const float g = sx < sy ? sx : sy;

  for (int r = 0; r < L.rows; ++r) {
    for (int c = 0; c < L.columns; ++c) {
      int k = r * L.columns + c;
      if (k >= MoreManager::kIconsShown) break;
      float x = L.leftMargin * 480 + L.columnStep * 480 * c;
      float y = L.firstRowY * 800 + L.rowStep * 800 * r;
      Sprite* plate = Sprite::create(etc.plate);
      Size ps = plate->getContentSize();
      plate->setScale(g);
      // x and y name the plate's lower left corner, so half of its scaled size is added to reach
      // the centre.
      plate->setPosition(ox + x + g * ps.width / 2, oy + y + g * ps.height / 2);
      addChild(plate, 1, kPlateTag + k);

      _IconInfo& icon = m_aIconInfo[k];
      MenuItemSprite* item = pictureButton(icon.picture, [this](Ref* s) { menuItemsCallback(s); });
      item->setAnchorPoint(Vec2(0.5f, 1.0f));
      item->setPosition(ps.width / 2, ps.height);
      // Points into the layer's own array, which therefore must keep its entries in place while
      // the buttons exist.
      item->setUserData(&icon);
      if (icon.state == 1) {
        item->getNormalImage()->setOpacity(75);
        Sprite* badge = Sprite::create(etc.badge);
        badge->setAnchorPoint(Vec2(0.5f, 0.0f));
        badge->setPosition(item->getContentSize().width / 2, 0);
        item->addChild(badge, 1, kBadgeTag);
      }
      Menu* menu = Menu::create(item);
      menu->setPosition(0, 0);
      plate->addChild(menu);
    }
  }

  MenuItemSprite* close = pictureButton(etc.close, [this](Ref* s) { menuStartCallback(s); });
  close->setAnchorPoint(Vec2(1, 1));
  close->setPosition(ox + W, oy + H);
  close->setScale(g);
  close->setTag(kCloseTag);

  MenuItemSprite* more = pictureButton(etc.more, [this](Ref* s) { menuMoreCallback(s); });
  more->setAnchorPoint(Vec2(0, 0));
  more->setPosition(ox + L.leftMargin * 480, oy + L.bottomMargin * 800);
  more->setScale(g);
  more->setTag(kMoreTag);

  MenuItemSprite* start = pictureButton(etc.start, [this](Ref* s) { menuStartCallback(s); });
  Size ss = start->getContentSize();
  start->setPosition(ox + 480 - L.rightMargin * 480 - g * ss.width / 2,
                     oy + L.bottomMargin * 800 + g * ss.height / 2);
  start->setScale(g);
  start->setTag(kStartTag);
  // The pulse ends on g again, so repeating it does not make the button grow.
  start->runAction(RepeatForever::create(Sequence::create(
      ScaleTo::create(0.35f, g * 1.03f), DelayTime::create(0.01f), ScaleTo::create(0.35f, g))));

  Menu* buttons = Menu::create(close, more, start);
  buttons->setPosition(0, 0);
  addChild(buttons, 2);

  m_pKeyListener = EventListenerKeyboard::create();
  m_pKeyListener->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener, this);
  return true;
}

void MoreLayer::onEnter() {
  Layer::onEnter();
  doAlladOff();
}

void MoreLayer::onKeyReleased(KeyCode key, Event*) {
  if (key == KeyCode::Back) menuStartCallback(nullptr);
}

void MoreLayer::menuItemsCallback(Ref* sender) {
  auto* item = static_cast<Node*>(sender);
  // The installed state is not consulted: a dimmed icon still calls the host with its package.
  auto* icon = item ? static_cast<_IconInfo*>(item->getUserData()) : nullptr;
  if (!icon) return;
  playEffect(sfx::kButton);
  doGameCall(icon->package.c_str());
}

void MoreLayer::menuMoreCallback(Ref*) {
  playEffect(sfx::kButton);
  doRecommand();
}

void MoreLayer::menuStartCallback(Ref*) { leave(); }

void MoreLayer::leave() {
  // The listener pointer doubles as the flag for leaving, so Back pressed after a tap on start
  // cannot replace the scene twice.
  if (!m_pKeyListener) return;  // already on the way out
  Director* director = Director::getInstance();
  director->getEventDispatcher()->removeEventListener(m_pKeyListener);
  m_pKeyListener = nullptr;
  director->replaceScene(createTitleScene());
}
