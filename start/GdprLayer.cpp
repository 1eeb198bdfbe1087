/*
 * Waits until GdprManager has settled whether the notice is needed, then shows it or moves on to
 * the logo. init starts a timer that polls the manager's m_bCheckingIp; this layer does not start
 * a check itself. Once that flag is false the timer stops and m_bShowGdpr picks the branch. From
 * the notice, agreeing stores the answer and goes on, while the close button and the Back key both
 * end the program through quit.
 */
#include "start/GdprLayer.h"

#include "state/Sound.h"
#include "engine/platform/Director.h"
#include "screen/Destinations.h"
#include "screen/Pictures.h"
#include "start/GdprManager.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

namespace {

// A button of two sprites on one picture: as it is, and tinted grey while pressed.
MenuItemSprite* button(const char* file, int tag, float x, float y, MenuItem::Callback callback) {
  // Two sprites from the same file, so that the grey tint touches the pressed one alone.
  Sprite* pressed = Sprite::create(file);
  pressed->setColor(Color3B::gray());
  MenuItemSprite* item = MenuItemSprite::create(Sprite::create(file), pressed, std::move(callback));
  item->setTag(tag);
  item->setPosition(x, y);
  return item;
}

}  // namespace

Scene* GdprLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(GdprLayer::create());
  return scene;
}

GdprLayer* GdprLayer::create() { return createAutoreleased<GdprLayer>(); }

bool GdprLayer::init() {
  m_visibleSize = Director::getInstance()->getVisibleSize();
  m_visibleOrigin = Director::getInstance()->getVisibleOrigin();
  if (!initWithColor(Color4B(0, 0, 0, 255), m_visibleSize.width, m_visibleSize.height)) return false;
  GdprManager* gdpr = GdprManager::getInstance();
  if (gdpr->m_bNeedIpCheck && gdpr->m_bCheckingIp) {
    m_pLoadingSprite = Sprite::create(pic::kGdprLoadingWebp.name);
    m_pLoadingSprite->setPosition(m_visibleOrigin.x + m_visibleSize.width / 2,
                                  m_visibleOrigin.y + m_visibleSize.height / 2);
    addChild(m_pLoadingSprite);
  }
  schedule(&GdprLayer::cb_GdprTimer, 0.05f);
  return true;
}

void GdprLayer::cb_GdprTimer(float) {
  if (m_pLoadingSprite) {
    // Each tick of 0.05 s adds 3 degrees, about 60 a second. The manager gives up a check after 3
    // s, so the angle ends near 180 at most, far inside int16_t.
    m_nLoadingAngle = int16_t(m_nLoadingAngle + 3);
    m_pLoadingSprite->setRotation(m_nLoadingAngle);
  }
  GdprManager* gdpr = GdprManager::getInstance();
  if (gdpr->m_bCheckingIp) return;

  // Stopped before the notice is built, or the next tick would build a second one.
  unschedule(&GdprLayer::cb_GdprTimer);
  if (m_pLoadingSprite) {
    m_pLoadingSprite->removeFromParent();
    m_pLoadingSprite = nullptr;
  }
  if (gdpr->m_bShowGdpr) {
    buildNotice();
    m_pKeyListener = EventListenerKeyboard::create();
    m_pKeyListener->onKeyReleased = [this](KeyCode key, Event* e) { keyReleased(key, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener, this);
    return;
  }
  if (m_pGdprMenu) m_pGdprMenu->setEnabled(false);
  removeKeyListener();
  Director::getInstance()->replaceScene(createLogoScene());
}

void GdprLayer::buildNotice() {
  Sprite* board = Sprite::create(pic::kGdprBoardWebp.name);
  board->setPosition(m_visibleOrigin.x + m_visibleSize.width / 2, m_visibleOrigin.y + m_visibleSize.height / 2);
  addChild(board);

  Sprite* title = Sprite::create(pic::kGdprTitleGdprWebp.name);
  title->setPosition(225.5f, 405.0f);
  board->addChild(title);
  Sprite* text = Sprite::create(pic::kGdprContentGdprWebp.name);
  text->setPosition(225.5f, 280.0f);
  board->addChild(text);

  auto handler = [this](Ref* sender) { cb_gdprmenu_touched(sender); };
  m_pGdprMenu = Menu::create(button(pic::kGdprBtAgreeAWebp.name, kTagAgree, 225.5f, 84.0f, handler),
                             button(pic::kGdprLearnmoreWebp.name, kTagLearnMore, 380.0f, 192.0f, handler),
                             button(pic::kGdprBtCloseWebp.name, kTagClose, 410.0f, 410.0f, handler));
  // The menu sits at the board's origin, so the button positions are in board coordinates, like
  // those of the title and text.
  m_pGdprMenu->setPosition(0, 0);
  board->addChild(m_pGdprMenu);
}

void GdprLayer::cb_gdprmenu_touched(Ref* sender) {
  switch (static_cast<Node*>(sender)->getTag()) {
    case kTagAgree:
      GdprManager::getInstance()->setAgree();
      m_pGdprMenu->setEnabled(false);
      removeKeyListener();
      Director::getInstance()->replaceScene(createLogoScene());
      break;
    case kTagLearnMore:
      // The menu stays enabled here: the player can still agree or close afterwards.
      playEffect(sfx::kButton);
      GdprManager::getInstance()->goDetailView();
      break;
    case kTagClose:
      quit();
      break;
  }
}

void GdprLayer::keyReleased(KeyCode key, Event*) {
  if (key == KeyCode::Back) quit();
}

// Shuts off touches and Back before the 0.1 s wait, so neither can schedule the exit again. No
// answer is stored, so the check stays on for the next launch.
void GdprLayer::quit() {
  m_pGdprMenu->setEnabled(false);
  removeKeyListener();
  scheduleOnce(&GdprLayer::cb_ExitTimer, 0.1f);
}

void GdprLayer::cb_ExitTimer(float) { Director::getInstance()->end(); }

// Clearing the pointer makes a second call do nothing.
void GdprLayer::removeKeyListener() {
  if (!m_pKeyListener) return;
  Director::getInstance()->getEventDispatcher()->removeEventListener(m_pKeyListener);
  m_pKeyListener = nullptr;
}
