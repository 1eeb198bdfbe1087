// The daily attendance rewards: one hint and one extra level a day, offered in one pop-up after
// the promotion pictures, the hint first.
#include <cstring>

#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "engine/action/Action.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"
#include "title/TitleLayer.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;
using screen::addSprite;

namespace {
constexpr int kHintMax = 5;
}  // namespace

void TitleLayer::attend_setFlags() {
  m_bDailyAttend = !ex_cAttendDay.hintTakenOn(ex_szToday);
  m_bAddmapAttend = !ex_cAttendDay.addmapTakenOn(ex_szToday) && ex_cProb.level(kProbCount - 1) == kProbAddmapHidden;
  m_pShine = nullptr;
  m_cAttendState = 0;
}

void TitleLayer::attend_openPopup() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  m_bAttendOffered = true;
  m_pMainMenu->setEnabled(false);
  m_pBottomMenu->setEnabled(false);
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);

  m_pShine = addSprite(this, pic::kShine.name, v.cx, v.cy, 8);
  MenuItemSprite* get = screen::button(pic::kButtonGet, 0, [this](Ref* s) { cb_attendmenu_touched(s); });
  get->setPosition(v.cx, v.cy - 220);
  m_pAttendGetMenu = Menu::create(get);
  m_pAttendGetMenu->setPosition(0, 0);
  addChild(m_pAttendGetMenu, 8);
  m_pEverydayTitle = addSprite(this, pic::kEveryday.name, v.cx, v.cy + 150, 9);

  if (m_bDailyAttend) {
    m_cAttendState = 1;
    m_pAttendItem = addSprite(this, pic::kAttenditem.name, v.cx, v.cy, 9);
    m_pPlusOne = addSprite(this, pic::kPlusone.name, v.cx, v.cy - 120, 9);
  }
  if (m_bAddmapAttend) {
    // Behind the hint reward until that is taken.
    const bool later = m_cAttendState == 1;
    m_pAddmapSprite = addSprite(this, pic::kAddmap.name, v.cx, v.cy, 9, !later);
    m_pOpenAddmap = addSprite(this, pic::kOpenaddmap.name, v.cx, v.cy - 140, 9, !later);
    if (!later) m_cAttendState = 2;
  }
  m_pShine->runAction(RepeatForever::create(RotateBy::create(0.4f, 45)));
  placeDim(25, 3);
  playEffect(sfx::kAttendance);
}

void TitleLayer::cb_attendmenu_touched(Ref*) {
  if (inputQuiet()) return;
  attend_take(true);
}

void TitleLayer::attend_take(bool withSound) {
  if (m_cAttendState == 1) {
    ex_cAttendDay.setHintDay(ex_szToday);
    attendWrite();
    if (ex_cInfo.hints() < kHintMax) {
      ex_cInfo.setHints(ex_cInfo.hints() + 1);
      infoWrite();
    }
    m_pAttendItem->setVisible(false);
    m_pPlusOne->setVisible(false);
    if (m_bAddmapAttend) {
      m_pAddmapSprite->setVisible(true);
      m_pOpenAddmap->setVisible(true);
      m_cAttendState = 2;
      // The extra map takes the hint's place under the same button: a double tap on GET must
      // not take it unseen.
      beginInputQuiet();
      if (withSound) playEffect(sfx::kAttendance);
      return;
    }
    attend_closePopup();
    return;
  }
  if (m_cAttendState == 2) {
    ex_cAttendDay.setAddmapDay(ex_szToday);
    attendWrite();
    // The next extra level still 101 opens, or waits locked behind an earlier open one.
    grantAddmapLevel();
    m_pAddmapSprite->setVisible(false);
    m_pOpenAddmap->setVisible(false);
    attend_closePopup();
  }
}

void TitleLayer::attend_closePopup() {
  m_pAttendGetMenu->setVisible(false);
  m_pShine->stopAllActions();
  m_pShine->setVisible(false);
  m_pDimSprite->setVisible(false);
  m_pEverydayTitle->setVisible(false);
  if (m_pTouchListener) m_pTouchListener->setEnabled(true);
  if (m_pKeyListener) m_pKeyListener->setEnabled(true);
  m_pMainMenu->setEnabled(true);
  m_pBottomMenu->setEnabled(true);
  m_cAttendState = 0;
  beginInputQuiet();
}
