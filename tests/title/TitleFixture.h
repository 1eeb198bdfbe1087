// The title screen on the offscreen backend at 480 x 800 from the origin: cx 240, cy 400.
// By default the day's rewards are already taken, so nothing covers the menus on entry.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "bridge/MessageQueue.h"
#include "engine/platform/Director.h"
#include "promo/CrossManager.h"
#include "promo/MoreManager.h"
#include "tests/support/GameFixture.h"
#include "title/TitleLayer.h"

// Gives the title tests a known starting point, ways to reach its buttons, and stored promotions
// to show. SetUp clears what outlives a scene, such as the visit count, login status and message
// queue, then marks the day's rewards as taken. A test arranges rewards or promotions first and
// calls open() afterwards, because the title reads them on entry. The button helpers look up the
// current layer on every call, so they need a running title but follow it when a new one is
// opened.
class TitleFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    TitleLayer::resetVisits();
    TitleLayer::setLoginStatus(0);
    ex_cPlayType = kPlaySingle;
    messageClear();
    takeTodaysRewards();
  }
  // Dropping the two managers makes the next getInstance() start afresh, so flags set by one test
  // do not reach the next.
  void TearDown() override {
    GameFixture::TearDown();
    CrossManager::purgeCrossManager();
    MoreManager::closeInstance();
    messageClear();
  }

  static void takeTodaysRewards() {
    ex_cAttendDay.setHintDay(ex_szToday);
    ex_cAttendDay.setAddmapDay(ex_szToday);
  }
  // A day other than today in both halves of the record.
  static void rewardsDue() {
    ex_cAttendDay.setHintDay("0000");
    ex_cAttendDay.setAddmapDay("0000");
  }

  TitleLayer* open() {
    run(TitleLayer::createScene());
    return layer();
  }
  static TitleLayer* layer() {
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<TitleLayer*>(s->getChildren().front());
  }
  // Searches the trace backwards for the newest scene line, so "scene MapLayer" gives "MapLayer".
  // After lines.clear() an empty result means that no scene has started since.
  std::string runningScene() const {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->compare(0, 6, "scene ") == 0) return it->substr(6);
    return "";
  }

  static engine::Vec2 worldOf(engine::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
  // A failed assertion here returns from tap() alone; the calling test is marked as failed but
  // carries on.
  void tap(engine::Node* n) {
    ASSERT_NE(n, nullptr);
    driver.tap(worldOf(n));
    frame();
  }
  engine::Node* mainButton(int tag) { return layer()->m_pMainMenu->getChildByTag(tag); }
  engine::Node* bottomButton(int tag) { return layer()->m_pBottomMenu->getChildByTag(tag); }
  engine::Node* slideButton(int tag) { return layer()->m_pSlideMenu->getChildByTag(tag); }
  engine::Node* dialogButton(int tag) {
    for (engine::Node* n : layer()->m_pDlgMenu->getChildren())
      if (n->getTag() == tag && n->isVisible()) return n;
    return nullptr;
  }

  // Control button, then the slide and its pause.
  void slideOut() {
    tap(bottomButton(TitleLayer::kBottomControl));
    wait(0.6f);
  }
  // The panel is placed by its centre, so half its width beyond 480 puts its left edge exactly at
  // the screen's right edge.
  static float restX() {
    TitleLayer* t = layer();
    return 480 + t->m_pSlidePanel->getContentSize().width / 2;
  }

  // Promotions as the cross-promotion manager stores them; picture k is written when present[k].
  void storePromotions(const std::vector<bool>& present) {
    CrossManager* cross = CrossManager::getInstance();
    const int n = int(present.size());
    for (int k = 0; k < n; ++k) {
      cross->setCrossUrl(k, "http://127.0.0.1:9/cross/pic" + std::to_string(k) + ".png");
      cross->setCrossPackage(k, "com.quenral.app" + std::to_string(k));
      if (present[k])
        std::filesystem::copy_file(std::string(TESSALIN_BINARY_DIR) + "/assets/CI_quenral.png",
                                   cross->getCrossFile(k), std::filesystem::copy_options::overwrite_existing);
    }
    cross->setCrossCnt(n);
    cross->setCrossIndex(0);
    cross->setCrossOn(n > 0);
  }
  static engine::MenuItem* cdnPicture() {
    engine::Node* menu = layer()->getChildByTag(TitleLayer::kCdnTag);
    return menu && !menu->getChildren().empty() ? static_cast<engine::MenuItem*>(menu->getChildren().front()) : nullptr;
  }
  static engine::Node* cdnClose() {
    engine::Menu* m = layer()->m_pCdnCloseMenu;
    return m && !m->getChildren().empty() ? m->getChildren().front() : nullptr;
  }
};
