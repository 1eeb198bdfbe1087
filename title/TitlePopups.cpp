// What the title shows on entry, one pop-up per call: the promotion pictures the cross-promotion
// manager has stored, then the daily attendance reward.
#include <json/json.h>

#include <algorithm>
#include <string>

#include "bridge/HostCalls.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Texture.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"
#include "promo/CrossManager.h"
#include "promo/PictureDecoder.h"
#include "promo/PromoText.h"
#include "title/TitleLayer.h"
#include "title/TitleNodes.h"

using namespace engine;

namespace {
// {"params": [{"key": key, "value": 1, "package": package}]} in the styled writer's layout.
std::string crossParams(const char* key, const std::string& package) {
  Json::Value entry;
  entry["key"] = key;
  entry["value"] = 1;
  entry["package"] = package;
  Json::Value root;
  root["params"].append(entry);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Json::StyledWriter writer;
  return writer.write(root);
#pragma GCC diagnostic pop
}

// `show` true for a picture shown, false for one pressed.
void sendCrossAnalytics(bool show, const std::string& package) {
  const std::string text = crossParams(show ? "cross_show" : "cross_click", package);
  const bool push = CrossManager::getInstance()->m_bPushCross;
  if (push) {
    cross_sendAnalytics(show ? "show_push_cross" : "click_push_cross", text.c_str());
    doGooanalytics("MAINMENU", "PUSH_CROSS", show ? "SHOW" : "CLICK");
  } else {
    cross_sendAnalytics(show ? "show_noti_cross" : "click_noti_cross", text.c_str());
    doGooanalytics("MAINMENU", "NOTI_CROSS", show ? "SHOW" : "CLICK");
  }
}

}  // namespace

void TitleLayer::checkPopupProcess() {
  // The walk below moves the stored index past every entry it passes: one store write for all.
  UserDefault::Batch batch;
  if (Node* shown = getChildByTag(kCdnTag)) {
    removeChild(shown);
    // The picture is read from disk each time: a later download may replace the file.
    if (!m_strCdnPicture.empty()) {
      TextureCache::instance().removeTexture(m_strCdnPicture);
      promo::releasePicture(m_strCdnPicture);
    }
    m_strCdnPicture.clear();
    if (m_pCdnCloseMenu) m_pCdnCloseMenu->setVisible(false);
    if (m_pDimSprite->getLocalZOrder() != 3) reorderChild(m_pDimSprite, 3);
    m_pDimSprite->setVisible(false);
  }

  CrossManager* cross = CrossManager::getInstance();
  if (cross->getCrossOn()) doAlladOff();
  Sprite* picture = nullptr;
  std::string file;
  const int shown = cross->showNextCross([&](int k) {
    // The writable directory and the address's last segment; "" when that is not a plain name.
    file = cross->getCrossFile(k);
    // A picture larger than the screen needs, or beyond the pictures' memory budget, counts
    // as missing.
    const bool admitted = promo::is_exist_file(file) && promo::admitPicture(file) == promo::PictureFit::Fits;
    picture = admitted ? Sprite::create(file) : nullptr;
    if (picture && picture->hasPicture()) return true;
    if (admitted) promo::releasePicture(file);
    picture = nullptr;
    return false;
  });
  if (!picture) {
    m_pMainMenu->setEnabled(true);
    m_pBottomMenu->setEnabled(true);
    doMiddleAdOff();
    cross->setCrossCDNEnable(false);
    if (attendDue() && !m_bAttendOffered) attend_openPopup();
    return;
  }

  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  const Size ps = picture->getContentSize();
  const float s = std::min(480 / ps.width, 800 / ps.height);
  MenuItemSprite* item = MenuItemSprite::create(picture, nullptr, [this](Ref* r) { cb_TitleCdnBtn_touched(r); });
  item->setPosition(v.cx, v.cy);
  item->setScale(s);
  Menu* menu = Menu::create(item);
  menu->setTag(kCdnTag);
  menu->setPosition(0, 0);
  addChild(menu, 6);
  m_strCdnPicture = file;

  if (m_pCdnCloseMenu) {
    m_pCdnCloseMenu->setVisible(true);
  } else {
    // Just inside the picture's top-right corner; later pictures of this visit reuse the place.
    MenuItemSprite* close = title::fileButton(pic::kCloseWebp, 0, [this](Ref* r) { cb_TitleCdnCloseBtn_touched(r); });
    const Size cs = close->getContentSize();
    close->setPosition(m_visibleOrigin.x + (s * ps.width + m_visibleSize.width - cs.width) / 2,
                       m_visibleOrigin.y + (s * ps.height + m_visibleSize.height - cs.height) / 2);
    m_pCdnCloseMenu = Menu::create(close);
    m_pCdnCloseMenu->setPosition(0, 0);
    addChild(m_pCdnCloseMenu, 7);
  }
  placeDim(25, 5);
  sendCrossAnalytics(true, cross->getCrossPackage(shown));
}

void TitleLayer::cb_TitleCdnBtn_touched(Ref*) {
  // The next picture appears where this one was: the second tap of a double tap must not open
  // the store page of a game the player has not seen.
  if (inputQuiet()) return;
  beginInputQuiet();
  CrossManager* cross = CrossManager::getInstance();
  // The index already points past the picture on screen.
  const std::string package = cross->getCrossPackage(cross->getCrossIndex() - 1);
  cross_goMarketApp(4, package.c_str());
  sendCrossAnalytics(false, package);
  checkPopupProcess();
}

void TitleLayer::cb_TitleCdnCloseBtn_touched(Ref*) {
  if (inputQuiet()) return;
  beginInputQuiet();
  checkPopupProcess();
}
