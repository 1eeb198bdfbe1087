// What the title shows on entry: the stored promotion pictures one by one, then the daily
// attendance rewards and what they grant.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "state/SaveFiles.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Texture.h"
#include "tests/title/TitleFixture.h"

using namespace engine;

namespace {

class TitlePopupsTest : public TitleFixture {
 protected:
  std::string analytics() const {
    std::ifstream in(dataDir_ + "/analytics.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  Node* getButton() { return layer()->m_pAttendGetMenu->getChildren().front(); }
};

TEST_F(TitlePopupsTest, PromotionsShowOneByOneSkippingAMissingPictureThenTheReward) {
  rewardsDue();
  storePromotions({true, false, true});
  TitleLayer* t = open();
  CrossManager* cross = CrossManager::getInstance();

  ASSERT_NE(cdnPicture(), nullptr);
  EXPECT_EQ(cdnPicture()->getPosition(), Vec2(240, 400));
  EXPECT_FLOAT_EQ(cdnPicture()->getScale(), 1.5f);  // the 320 x 160 picture filling the width
  ASSERT_NE(cdnClose(), nullptr);
  const Size cs = cdnClose()->getContentSize();
  EXPECT_FLOAT_EQ(cdnClose()->getPositionX(), (480 + 480 - cs.width) / 2);
  EXPECT_FLOAT_EQ(cdnClose()->getPositionY(), (240 + 800 - cs.height) / 2);
  EXPECT_TRUE(t->m_pDimSprite->isVisible());
  EXPECT_EQ(t->m_pDimSprite->getLocalZOrder(), 5);
  EXPECT_FALSE(t->m_pMainMenu->isEnabled());
  EXPECT_FALSE(t->m_pBottomMenu->isEnabled());
  EXPECT_EQ(t->m_pShine, nullptr) << "the reward waits for the pictures";
  EXPECT_EQ(cross->getCrossIndex(), 1);
  EXPECT_TRUE(traced("host doAlladOff"));
  EXPECT_TRUE(tracedPrefix("host cross_sendAnalytics show_noti_cross"));
  EXPECT_TRUE(traced("host doGooanalytics MAINMENU,NOTI_CROSS,SHOW"));
  EXPECT_NE(analytics().find("com.quenral.app0"), std::string::npos);

  // Closing skips the missing second picture.
  lines.clear();
  tap(cdnClose());
  ASSERT_NE(cdnPicture(), nullptr);
  EXPECT_EQ(cross->getCrossIndex(), 3);
  EXPECT_FALSE(cross->getCrossOn()) << "the last one switches the promotion off";
  EXPECT_TRUE(t->m_pCdnCloseMenu->isVisible());

  // Pressing the third, once the player has seen it, opens its store page and moves on to the
  // reward.
  wait(0.3f);
  lines.clear();
  tap(cdnPicture());
  EXPECT_TRUE(traced("host cross_goMarketApp 4 com.quenral.app2"));
  EXPECT_TRUE(tracedPrefix("host cross_sendAnalytics click_noti_cross"));
  EXPECT_TRUE(traced("host doGooanalytics MAINMENU,NOTI_CROSS,CLICK"));
  EXPECT_EQ(cdnPicture(), nullptr);
  EXPECT_FALSE(t->m_pCdnCloseMenu->isVisible());
  EXPECT_NE(t->m_pShine, nullptr);
  EXPECT_EQ(t->m_cAttendState, 1);
  EXPECT_EQ(cross->getCrossCnt(), 0) << "the stored list is cleared";
  EXPECT_EQ(cross->getCrossIndex(), 0);
  EXPECT_FALSE(cross->getCrossCDNEnable());
}

TEST_F(TitlePopupsTest, PushPromotionsReportUnderTheirOwnNames) {
  storePromotions({true});
  CrossManager::getInstance()->m_bPushCross = true;
  open();
  EXPECT_TRUE(tracedPrefix("host cross_sendAnalytics show_push_cross"));
  EXPECT_TRUE(traced("host doGooanalytics MAINMENU,PUSH_CROSS,SHOW"));
  // The parameters are the styled writer's text of one entry, and the host's file keeps them.
  std::string sent;
  for (const std::string& l : lines)
    if (l.rfind("host cross_sendAnalytics show_push_cross ", 0) == 0) sent = l;
  for (const char* part : {"\"params\" : [", "\"key\" : \"cross_show\"", "\"value\" : 1", "\"package\" : \"com.quenral.app0\""})
    EXPECT_NE(sent.find(part), std::string::npos) << part << "\n" << sent;
  EXPECT_NE(analytics().find("{\"params\":[{\"key\":\"cross_show\",\"package\":\"com.quenral.app0\",\"value\":1}]}"),
            std::string::npos)
      << analytics();
  tap(cdnPicture());
  EXPECT_TRUE(traced("host doGooanalytics MAINMENU,PUSH_CROSS,CLICK"));
  EXPECT_TRUE(layer()->m_pMainMenu->isEnabled());
}

TEST_F(TitlePopupsTest, NoPicturesLeftOpensTheMenusAndLaterVisitsShowNone) {
  storePromotions({false, false});
  TitleLayer* t = open();
  EXPECT_EQ(cdnPicture(), nullptr);
  EXPECT_EQ(t->m_pCdnCloseMenu, nullptr);
  EXPECT_TRUE(t->m_pMainMenu->isEnabled());
  EXPECT_TRUE(t->m_pBottomMenu->isEnabled());
  EXPECT_FALSE(t->m_pDimSprite->isVisible());
  EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
  storePromotions({true});  // a list arriving later in the run is not shown
  EXPECT_FALSE(CrossManager::getInstance()->getCrossCDNEnable());
}

// The store is a file anyone may have edited: a count or an index it holds never makes the
// walk longer than the entries one list can store.
TEST_F(TitlePopupsTest, CountsAndIndicesFromTheStoreAreNotTrusted) {
  struct Case {
    const char* what;
    const char* count;
    const char* index;
    bool shown;  // entry 0 has a picture on disk
  };
  const Case cases[] = {
      {"a count far beyond any list", "200000", "0", true},
      {"an index far beyond the count", "3", "34850", false},
      {"a count far beyond, walked from deep inside", "200000", "34850", false},
      {"a negative count", "-5", "0", false},
      {"a negative index", "3", "-7", true},
      {"no count at all", "", "0", false},
      {"an index past the largest integer", "3", "99999999999", true},  // reads as the default 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rewardsDue();
    storePromotions({true, false, false});
    UserDefault& store = UserDefault::instance();
    store.setStringForKey("CDN_CROSS_CNT", c.count);
    store.setStringForKey("CDN_CROSS_IDX", c.index);
    store.flush();
    CrossManager::purgeCrossManager();

    TitleLayer* t = open();
    EXPECT_EQ(cdnPicture() != nullptr, c.shown);
    if (c.shown) tap(cdnClose());  // the other two have no picture: the walk ends
    EXPECT_EQ(cdnPicture(), nullptr);
    EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
    EXPECT_EQ(CrossManager::getInstance()->getCrossCnt(), 0);
    EXPECT_NE(t->m_pShine, nullptr) << "the reward follows";
  }
}

// What sits under a picture's name in the data directory is passed over like a missing
// picture when it cannot be shown: too large (left undecoded), or no plain file at all (a named
// pipe must not hold the title).
TEST_F(TitlePopupsTest, PicturesThatCannotBeShownArePassedOver) {
  struct Case {
    const char* what;
    std::function<bool(const std::string& file)> put;
  };
  const Case cases[] = {
      {"larger than the screen needs", [](const std::string& f) { return Image(1100, 1000, 0xFF808080u).savePng(f); }},
      {"a named pipe", [](const std::string& f) { return ::mkfifo(f.c_str(), 0600) == 0; }},
      {"a directory", [](const std::string& f) { return ::mkdir(f.c_str(), 0700) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    storePromotions({false, true});
    CrossManager* cross = CrossManager::getInstance();
    ASSERT_TRUE(c.put(cross->getCrossFile(0)));
    open();
    ASSERT_NE(cdnPicture(), nullptr);
    EXPECT_EQ(cross->getCrossIndex(), 2);
    EXPECT_EQ(TextureCache::instance().find(cross->getCrossFile(0)), nullptr);
    std::filesystem::remove_all(cross->getCrossFile(0));
  }
}

// A count of 0 ends the walk, even when an older list left a picture under number 0.
TEST_F(TitlePopupsTest, AnEmptyListShowsNothingLeftFromAnOlderOne) {
  storePromotions({true});
  CrossManager::getInstance()->setCrossCnt(0);
  open();
  EXPECT_EQ(cdnPicture(), nullptr);
  EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
}

TEST_F(TitlePopupsTest, FirstLaunchOffersBothRewardsHintFirst) {
  // A fresh install: the launch records today in the attendance file but leaves both rewards due.
  for (const char* f : {"tessalinInfo.dat", "flowprob.dat", "flowattend.dat"}) std::filesystem::remove(dataDir_ + "/" + f);
  initGameState();
  ex_cInfo.setHints(2);
  TitleLayer* t = open();
  ASSERT_NE(t->m_pShine, nullptr);
  EXPECT_EQ(t->m_cAttendState, 1);
  EXPECT_TRUE(t->m_pAttendItem->isVisible());
  EXPECT_FALSE(t->m_pAddmapSprite->isVisible());
  EXPECT_FALSE(t->m_pMainMenu->isEnabled());
  EXPECT_EQ(tracedCount("sound effect snd/attendance.ogg"), 1);
  wait(0.8f);
  EXPECT_NEAR(t->m_pShine->getRotation(), 90, 0.5f) << "the shine turns 45 degrees every 0.4 s";

  lines.clear();
  tap(getButton());
  EXPECT_EQ(ex_cInfo.hints(), 3);
  EXPECT_TRUE(traced("save tessalinInfo.dat"));
  EXPECT_TRUE(traced("save flowattend.dat"));
  EXPECT_TRUE(ex_cAttendDay.hintTakenOn(ex_szToday));
  EXPECT_EQ(t->m_cAttendState, 2);
  EXPECT_FALSE(t->m_pAttendItem->isVisible());
  EXPECT_TRUE(t->m_pAddmapSprite->isVisible());
  EXPECT_TRUE(t->m_pOpenAddmap->isVisible());
  EXPECT_EQ(tracedCount("sound effect snd/attendance.ogg"), 1);

  wait(0.3f);
  lines.clear();
  tap(getButton());
  EXPECT_EQ(ex_cProb.level(1801), kProbLocked) << "1800 is still open and unsolved";
  EXPECT_TRUE(traced("host doAddmapOpen 1"));
  EXPECT_TRUE(traced("save flowprob.dat"));
  EXPECT_TRUE(ex_cAttendDay.addmapTakenOn(ex_szToday));
  EXPECT_EQ(t->m_cAttendState, 0);
  EXPECT_FALSE(t->m_pShine->isVisible());
  EXPECT_EQ(t->m_pShine->getNumberOfRunningActions(), 0);
  EXPECT_FALSE(t->m_pDimSprite->isVisible());
  EXPECT_TRUE(t->m_pMainMenu->isEnabled());
  EXPECT_TRUE(t->m_pBottomMenu->isEnabled());

  // Written through: a new launch reads the same day and offers nothing.
  ASSERT_EQ(attendRead(), 1);
  ASSERT_EQ(probRead(), 1);
  EXPECT_EQ(ex_cProb.level(1801), kProbLocked);
  t = open();
  EXPECT_EQ(t->m_pShine, nullptr);
}

TEST_F(TitlePopupsTest, TheSecondTapOfADoubleTapOnGetPressesNothingUnderneath) {
  for (const char* f : {"tessalinInfo.dat", "flowprob.dat", "flowattend.dat"}) std::filesystem::remove(dataDir_ + "/" + f);
  initGameState();
  TitleLayer* t = open();
  tap(getButton());
  wait(0.3f);
  const engine::Vec2 get = worldOf(getButton());
  tap(getButton());
  ASSERT_EQ(t->m_cAttendState, 0);
  // "More games" lies under the button that just went away.
  ASSERT_TRUE(mainButton(TitleLayer::kMainMore)->getBoundingBox().containsPoint(
      mainButton(TitleLayer::kMainMore)->getParent()->convertToNodeSpace(get)));

  lines.clear();
  wait(0.1f);
  driver.tap(get);
  frame();
  EXPECT_FALSE(traced("host doRecommand"));
  EXPECT_FALSE(tracedPrefix("sound effect"));

  wait(0.3f);
  driver.tap(get);
  frame();
  EXPECT_TRUE(traced("host doRecommand")) << "a tap after the quiet time counts";
}

TEST_F(TitlePopupsTest, TheSecondTapOfADoubleTapLeavesTheNextPopUpToBeSeen) {
  // Each pop-up of the chain appears where the one before it was, under the finger.
  struct Case {
    const char* name;
    bool promotions;                // two pictures stored, else both rewards due
    std::function<Node*()> button;  // pressed twice in a row
  };
  const Case cases[] = {
      {"the first promotion's picture", true, [this] { return cdnPicture(); }},
      {"the first promotion's close button", true, [this] { return cdnClose(); }},
      {"get, on the hint", false, [this] { return getButton(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.promotions) {
      takeTodaysRewards();
      storePromotions({true, true});
    } else {
      rewardsDue();
      ex_cProb.setLevel(1800, 2);
    }
    TitleLayer* t = open();
    const Vec2 at = worldOf(c.button());
    lines.clear();
    driver.tap(at);
    frame();
    driver.tap(at);
    frame();
    if (c.promotions) {
      EXPECT_NE(cdnPicture(), nullptr) << "the second picture is still shown";
      EXPECT_EQ(CrossManager::getInstance()->getCrossIndex(), 2);
      EXPECT_FALSE(traced("host cross_goMarketApp 4 com.quenral.app1"));
    } else {
      EXPECT_EQ(t->m_cAttendState, 2) << "the extra map is still offered";
      EXPECT_TRUE(t->m_pAddmapSprite->isVisible());
      EXPECT_EQ(ex_cProb.level(1801), kProbAddmapHidden);
    }
    // A press after a look counts.
    wait(0.3f);
    tap(c.button());
    if (c.promotions)
      EXPECT_EQ(cdnPicture(), nullptr);
    else
      EXPECT_EQ(t->m_cAttendState, 0);
  }
}

TEST_F(TitlePopupsTest, RewardsDueAndWhatTheyGrant) {
  struct Case {
    const char* name;
    const char* hintDay;     // MMDD of the last hint reward
    const char* addmapDay;   // of the last extra-level reward
    unsigned char hints;
    signed char prob1800;
    bool allGranted;         // 1801..2249 all granted already
    // Expected.
    int firstState;          // 0: no pop-up
    unsigned char hintsAfter;
    signed char prob1801After;
  };
  const Case cases[] = {
      {"both due, 1800 open", "0000", "0000", 1, kProbOpen, false, 1, 2, kProbLocked},
      {"both due, 1800 solved", "0000", "0000", 1, 3, false, 1, 2, kProbOpen},
      {"both due, 1800 locked", "0000", "0000", 1, kProbLocked, false, 1, 2, kProbOpen},
      {"five hints stay five", "0000", "TODAY", 5, kProbOpen, false, 1, 5, kProbAddmapHidden},
      {"only the extra level", "TODAY", "0000", 4, 1, false, 2, 4, kProbOpen},
      {"every extra level granted", "0000", "0000", 0, 2, true, 1, 1, 0},
      {"both taken today", "TODAY", "TODAY", 2, kProbOpen, false, 0, 2, kProbAddmapHidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ex_cAttendDay.setHintDay(std::string(c.hintDay) == "TODAY" ? ex_szToday : c.hintDay);
    ex_cAttendDay.setAddmapDay(std::string(c.addmapDay) == "TODAY" ? ex_szToday : c.addmapDay);
    ex_cInfo.setHints(c.hints);
    for (int i = 1801; i < kProbCount; ++i) ex_cProb.setLevel(i, c.allGranted ? 0 : kProbAddmapHidden);
    ex_cProb.setLevel(1800, c.prob1800);
    TitleLayer* t = open();
    EXPECT_EQ(t->m_cAttendState, c.firstState);
    EXPECT_EQ(t->m_pShine != nullptr, c.firstState != 0);
    EXPECT_EQ(t->m_pAddmapSprite != nullptr, !c.allGranted && std::string(c.addmapDay) != "TODAY");
    // Take whatever is offered, with the get button.
    for (int presses = 0; t->m_cAttendState != 0 && presses < 3; ++presses) {
      tap(getButton());
      wait(0.3f);
    }
    EXPECT_EQ(t->m_cAttendState, 0);
    EXPECT_EQ(ex_cInfo.hints(), c.hintsAfter);
    EXPECT_EQ(ex_cProb.level(1801), c.prob1801After);
    EXPECT_EQ(ex_cProb.level(1802), c.allGranted ? 0 : kProbAddmapHidden) << "one level a day";
    EXPECT_TRUE(ex_cAttendDay.hintTakenOn(ex_szToday));
    EXPECT_EQ(ex_cAttendDay.addmapTakenOn(ex_szToday), !c.allGranted) << "recorded only when offered";
    EXPECT_TRUE(t->m_pMainMenu->isEnabled());
  }
}

TEST_F(TitlePopupsTest, DaysCompareByMonthAndDayOnly) {
  struct Case {
    const char* today;
    const char* recorded;
    bool due;
  };
  // The record holds no year: the same date a year later counts as taken.
  for (Case c : {Case{"0315", "0315", false}, Case{"0315", "0314", true}, Case{"1231", "0101", true},
                 Case{"0101", "0101", false}}) {
    SCOPED_TRACE(std::string(c.today) + " after " + c.recorded);
    std::memcpy(ex_szToday, c.today, 4);
    ex_cAttendDay.setHintDay(c.recorded);
    ex_cAttendDay.setAddmapDay(c.recorded);
    TitleLayer* t = open();
    EXPECT_EQ(t->m_bDailyAttend, c.due);
    EXPECT_EQ(t->m_bAddmapAttend, c.due);
    EXPECT_EQ(t->m_pShine != nullptr, c.due);
  }
}

TEST_F(TitlePopupsTest, BackKeyTakesTheRewardsAsTheButtonDoesButSilently) {
  rewardsDue();
  ex_cInfo.setHints(0);
  ex_cProb.setLevel(1800, 2);
  TitleLayer* t = open();
  lines.clear();
  driver.key(KeyCode::Back);
  EXPECT_EQ(ex_cInfo.hints(), 1);
  EXPECT_EQ(t->m_cAttendState, 2);
  driver.key(KeyCode::Back);
  EXPECT_EQ(ex_cProb.level(1801), kProbOpen);
  EXPECT_EQ(t->m_cAttendState, 0);
  EXPECT_EQ(tracedCount("sound effect snd/attendance.ogg"), 0);
  EXPECT_EQ(t->m_nDlgNo, 0) << "no exit question while taking rewards";
  driver.key(KeyCode::Back);
  EXPECT_EQ(t->m_nDlgNo, 1);
}

}  // namespace
