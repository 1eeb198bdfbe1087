/*
 * Builds two terms texts with a check box each, and leaves once both are ticked. init lays out the
 * panels, buildText fills the scroll views from one property list, and each touch flips one of two
 * flags. The touch that makes both true saves the answer, locks the boxes and starts a short
 * timer, which gives back the key listener and sprite sheet and replaces the scene. The next scene
 * depends on flags in GdprManager, set by the check that createLaunchScene runs before it returns
 * this screen.
 */
#include "start/AgreeLayer.h"

#include <cstdio>

#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "engine/platform/Director.h"
#include "engine/platform/Plist.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Label.h"
#include "screen/Destinations.h"
#include "screen/Pictures.h"
#include "start/GdprManager.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;
using engine::ui::ScrollView;

namespace {

constexpr float kBoxWidth = pic::kNoticeCheck00.width, kBoxHeight = pic::kNoticeCheck00.height;
constexpr float kTickWidth = pic::kNoticeCheck01.width, kTickHeight = pic::kNoticeCheck01.height;
const Color3B kPressedTint(207, 202, 95);

// A piece of a sprite's texture from its rectangle's origin, `width` x `height`.
Sprite* piece(Sprite* base, float width, float height) {
  // Without a picture there is no texture to cut from, so the result is an empty sprite. Otherwise
  // the new sprite shares the base's texture and can be tinted without colouring the base.
  if (!base->hasPicture()) return Sprite::create();
  const Rect& r = base->getTextureRect();
  return Sprite::createWithTexture(base->getTexture(), Rect(r.origin.x, r.origin.y, width, height));
}

}  // namespace

Scene* AgreeLayer::createScene() {
  Scene* scene = Scene::create();
  scene->addChild(AgreeLayer::create());
  return scene;
}

AgreeLayer* AgreeLayer::create() { return createAutoreleased<AgreeLayer>(); }

bool AgreeLayer::init() {
  m_visibleSize = Director::getInstance()->getVisibleSize();
  m_visibleOrigin = Director::getInstance()->getVisibleOrigin();
  if (!initWithColor(Color4B(40, 40, 40, 255), m_visibleSize.width, m_visibleSize.height)) return false;
  SpriteFrameCache::instance().addSpriteFramesWithFile(kSheet);

  const float ox = m_visibleOrigin.x;
  const float cx = ox + m_visibleSize.width / 2, cy = m_visibleOrigin.y + m_visibleSize.height / 2;

  const float panelY[2] = {cy + 230, cy - 170};
  // The views are placed by their lower left corner, so each y is 140 below its panel's, half the
  // view height of 280: 230 - 140 = 90 and -170 - 140 = -310.
  const float viewY[2] = {cy + 90, cy - 310};
  for (int i = 0; i < 2; ++i) {
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName(pic::kWindow.name, Rect(18, 18, 12, 12));
    panel->setPreferredSize(Size(480, 320));
    panel->setPosition(cx, panelY[i]);
    addChild(panel);

    ScrollView* view = ScrollView::create();
    view->setDirection(ScrollView::Direction::Vertical);
    view->setBounceEnabled(true);
    view->setContentSize(Size(470, 280));
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(ox + 2, viewY[i]);
    addChild(view);
    m_pScrollView[i] = view;
  }
  PlistValue terms;
  parsePlistFile(kTermsFile, terms);
  // Both bounds are included: entries 0 to 10 fill the upper text, 11 to 14 the lower.
  buildText(m_pScrollView[0], terms, 0, 10);
  buildText(m_pScrollView[1], terms, 11, 14);

  auto handler = [this](Ref* sender) { cb_checkbtn_touched(sender); };
  Sprite* box1 = Sprite::createWithSpriteFrameName(pic::kNoticeCheck00.name);
  Sprite* box1Pressed = piece(box1, kBoxWidth, kBoxHeight);
  box1Pressed->setColor(kPressedTint);
  MenuItemSprite* check1 = MenuItemSprite::create(box1, box1Pressed, handler);
  check1->setTag(0);
  check1->setPosition(cx, cy + 40);

  Sprite* box2 = piece(box1, kBoxWidth, kBoxHeight);
  Sprite* box2Pressed = piece(box1, kBoxWidth, kBoxHeight);
  box2Pressed->setColor(kPressedTint);
  MenuItemSprite* check2 = MenuItemSprite::create(box2, box2Pressed, handler);
  check2->setTag(1);
  check2->setPosition(cx, cy - 360);

  m_pCheckMenu = Menu::create(check1, check2);
  m_pCheckMenu->setPosition(0, 0);
  addChild(m_pCheckMenu);

  m_pCheckMark1 = Sprite::createWithSpriteFrameName(pic::kNoticeCheck01.name);
  m_pCheckMark1->setPosition(cx - 120, cy + 40);
  m_pCheckMark1->setVisible(false);
  addChild(m_pCheckMark1);
  m_pCheckMark2 = piece(m_pCheckMark1, kTickWidth, kTickHeight);
  m_pCheckMark2->setPosition(cx - 120, cy - 360);
  m_pCheckMark2->setVisible(false);
  addChild(m_pCheckMark2);

  m_pKeyListener = EventListenerKeyboard::create();
  m_pKeyListener->onKeyReleased = [this](KeyCode key, Event* e) { keyReleased(key, e); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pKeyListener, this);
  return true;
}

void AgreeLayer::buildText(ScrollView* view, const PlistValue& terms, int first, int last) {
  const float x = m_visibleOrigin.x + m_visibleSize.width / 2;
  float height = 0, width = 0;
  // Stacks from the bottom up: a label is anchored at its lower edge and starts at the summed
  // height of those below. If entry 14 is 60 high and 13 is 40, then 13 starts at 60 and 12 at
  // 100, which leaves 11 on top.
  for (int n = last; n >= first; --n) {
    char key[32];
    std::snprintf(key, sizeof key, "agree_cotent_%d", n);
    const PlistValue& entry = terms[key];
    Label* label = Label::createWithSystemFont(entry.isString() ? entry.asString() : std::string(), "Arial", 22,
                                               Size(456, 0), TextHAlign::Left, TextVAlign::Top);
    label->setColor(Color3B::black());
    label->setAnchorPoint(Vec2(0.5f, 0));
    label->setPosition(x, m_visibleOrigin.y + height);
    Size size = label->getContentSizeNow();
    height += size.height;
    width = size.width;  // the topmost label's
    view->addChild(label);
  }
  view->setInnerContainerSize(Size(width, height));
}

// A second touch on a box takes its tick back, so nothing is saved until both flags are true at
// the same time.
void AgreeLayer::cb_checkbtn_touched(Ref* sender) {
  const int tag = static_cast<Node*>(sender)->getTag();
  if (tag == 0) {
    m_bAgree1 = !m_bAgree1;
    m_pCheckMark1->setVisible(m_bAgree1);
  } else {
    m_bAgree2 = !m_bAgree2;
    m_pCheckMark2->setVisible(m_bAgree2);
  }
  playEffect(sfx::kButton);
  if (m_bAgree1 && m_bAgree2) {
    ex_cInfo.setAgreed();
    infoWrite();
    // The answer is saved: no box may change any more while the screen leaves.
    m_pCheckMenu->setEnabled(false);
    schedule(&AgreeLayer::cb_AgreeTimer, 0.1f);
  }
}

void AgreeLayer::cb_AgreeTimer(float) {
  if (m_pKeyListener) {
    Director::getInstance()->getEventDispatcher()->removeEventListener(m_pKeyListener);
    m_pKeyListener = nullptr;
  }
  SpriteFrameCache::instance().removeSpriteFramesFromFile(kSheet);
  // schedule repeats, so without this a later tick could replace the scene again.
  unschedule(&AgreeLayer::cb_AgreeTimer);
  // An IP check may have ended while the player was reading, so the flags are read now and not at
  // launch: still checking, or notice wanted, leads to the consent screen, else the logo.
  GdprManager* gdpr = GdprManager::getInstance();
  Director::getInstance()->replaceScene(gdpr->m_bCheckingIp || gdpr->m_bShowGdpr ? createConsentScene()
                                                                                 : createLogoScene());
}

// Back ends the program. A single tick is not stored, so it is lost.
void AgreeLayer::keyReleased(KeyCode key, Event*) {
  if (key != KeyCode::Back) return;
  releaseAllEffect();
  Director::getInstance()->end();
}
