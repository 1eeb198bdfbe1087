// The title's menus, slide panel, swipe, language pictures, back key and leaving, driven by real
// taps, keys and the clock.
#include <functional>

#include "start/LogoLayer.h"
#include "bridge/Language.h"
#include "engine/render/SpriteFrame.h"
#include "screen/Destinations.h"
#include "map/MapLayer.h"
#include "start/LogoLayer.h"
#include "tests/title/TitleFixture.h"

using namespace engine;

namespace {

// Drives the title's three menus and its slide panel, then checks the enabled state of the menus,
// the traced calls and the scene that follows. Cases usually reopen the title, so one case's panel
// or dialog does not carry into the next, while saved game state does carry over unless it is
// reset. Tests that expect the title to stay look for an empty runningScene() after clearing the
// trace. The later fixture covers the more-games list, which changes where the same buttons lead
// and what follows the logo.
class TitleLayerTest : public TitleFixture {};

TEST_F(TitleLayerTest, LockedGroupsShowTheirMarkAndNoticeUntilTheirFirstLevelOpens) {
  struct Case {
    int tag;
    int firstLevel;
    signed char value;
    int dialog;           // 0: the group's map opens
    int group;
  };
  // A group is judged by its first level alone: 900 for hard and 1350 for master. While that level
  // is kProbLocked the button opens notice 3 or 4; with kProbOpen or a value such as 2 it opens
  // map 2 or 3.
  for (Case c : {Case{TitleLayer::kMainHard, 900, kProbLocked, 3, 2}, Case{TitleLayer::kMainMaster, 1350, kProbLocked, 4, 3},
                 Case{TitleLayer::kMainHard, 900, kProbOpen, 0, 2}, Case{TitleLayer::kMainMaster, 1350, 2, 0, 3}}) {
    SCOPED_TRACE(c.tag * 1000 + c.value);
    initGameState();  // a fresh install: both locked
    // The reset may leave the rewards due again, and their pop-up would disable the main menu
    // before the button could be tapped.
    takeTodaysRewards();
    ex_cProb.setLevel(c.firstLevel, c.value);
    TitleLayer* t = open();
    Sprite* lock = c.tag == TitleLayer::kMainHard ? t->m_pHardLock : t->m_pMasterLock;
    // The lock mark is created for a locked group and left null otherwise, so it cannot be used
    // without a check.
    EXPECT_EQ(lock != nullptr, c.value == kProbLocked);
    lines.clear();
    tap(mainButton(c.tag));
    if (c.dialog) {
      EXPECT_EQ(layer()->m_nDlgNo, c.dialog);
      EXPECT_TRUE(layer()->m_pDlgWindow->isVisible());
      EXPECT_TRUE(traced("sound effect snd/error.ogg"));
      EXPECT_FALSE(layer()->m_pMainMenu->isEnabled());
      EXPECT_EQ(runningScene(), "");
    } else {
      EXPECT_EQ(runningScene(), "MapLayer");
      EXPECT_EQ(ex_cFlowLvl, c.group);
      // Opening a map is silent even with sound on, unlike most other buttons here; the locked
      // branch plays the error sound.
      EXPECT_FALSE(traced("sound effect snd/button.ogg"));
    }
  }
}

TEST_F(TitleLayerTest, GroupsOpenTheirMapWithoutAnySoundWhenSoundIsOff) {
  ex_cInfo.setSoundOn(false);
  // For these buttons the tag is also the group number. Groups 2 and 3, hard and master, are left
  // out because they need unlocking first.
  for (int group : {0, 1, 4}) {
    SCOPED_TRACE(group);
    open();
    lines.clear();
    tap(mainButton(group));
    EXPECT_EQ(runningScene(), "MapLayer");
    EXPECT_EQ(ex_cFlowLvl, group);
    EXPECT_EQ(ex_cPlayType, kPlaySingle);
    EXPECT_FALSE(tracedPrefix("sound")) << "no button sound, no effect";
    EXPECT_FALSE(tracedPrefix("music play"));
  }
}

TEST_F(TitleLayerTest, TheThirdBottomButtonTakesTurnsBetweenVideoAndSocialPage) {
  // SetUp resets the visit count, so the first open() is visit 1. Odd visits create the video
  // button and even ones the social button; the other is absent, not hidden.
  for (int visit = 1; visit <= 4; ++visit) {
    SCOPED_TRACE(visit);
    open();
    EXPECT_EQ(TitleLayer::visits(), visit);
    const bool video = visit % 2 == 1;
    EXPECT_EQ(bottomButton(TitleLayer::kBottomYoutube) != nullptr, video);
    EXPECT_EQ(bottomButton(TitleLayer::kBottomFacebook) != nullptr, !video);
    lines.clear();
    tap(bottomButton(video ? TitleLayer::kBottomYoutube : TitleLayer::kBottomFacebook));
    EXPECT_TRUE(traced(video ? "host doYoutubeQuenral" : "host doFacebookQuenral"));
  }
}

TEST_F(TitleLayerTest, PanelSlidesOutAndBackInPointFourSeconds) {
  TitleLayer* t = open();
  const float rest = restX();
  EXPECT_FLOAT_EQ(t->m_pSlidePanel->getPositionX(), rest);
  tap(bottomButton(TitleLayer::kBottomControl));
  EXPECT_TRUE(t->m_bSlideMoving);
  EXPECT_TRUE(t->m_pDimSprite->isVisible());
  // While the panel moves, none of the three menus accepts a press, so nothing can start a second
  // slide or leave halfway.
  EXPECT_FALSE(t->m_pMainMenu->isEnabled());
  EXPECT_FALSE(t->m_pBottomMenu->isEnabled());
  EXPECT_FALSE(t->m_pSlideMenu->isEnabled());
  wait(0.4f);
  // The slide covers 340 in 0.4 s, but the panel still counts as moving for a short pause
  // afterwards. That is why the flag and the menus are checked after a further 0.15 s.
  EXPECT_NEAR(t->m_pSlidePanel->getPositionX(), rest - 340, 0.01f);
  wait(0.15f);
  EXPECT_FALSE(t->m_bSlideMoving);
  EXPECT_TRUE(t->m_pSlideMenu->isEnabled());
  EXPECT_TRUE(t->m_pBottomMenu->isEnabled());
  // With the panel out, the bottom menu is live again because its control button closes the panel;
  // the main menu stays off until the panel is back.
  EXPECT_FALSE(t->m_pMainMenu->isEnabled());

  // The control button only closes it again.
  lines.clear();
  tap(bottomButton(TitleLayer::kBottomControl));
  EXPECT_TRUE(t->m_bSlideMoving);
  wait(0.55f);
  EXPECT_FLOAT_EQ(t->m_pSlidePanel->getPositionX(), rest);
  EXPECT_FALSE(t->m_pDimSprite->isVisible());
  EXPECT_TRUE(t->m_pMainMenu->isEnabled());
  EXPECT_EQ(tracedCount("sound effect snd/button.ogg"), 1);
}

TEST_F(TitleLayerTest, ControlWhileThePanelSlidesOnlyPlaysTheButtonSound) {
  TitleLayer* t = open();
  slideOut();
  tap(bottomButton(TitleLayer::kBottomControl));  // sliding back
  wait(0.2f);
  // The bottom menu is off while sliding back; a tap reaches nothing but the layer.
  t->m_pBottomMenu->setEnabled(true);
  lines.clear();
  tap(bottomButton(TitleLayer::kBottomControl));
  EXPECT_EQ(tracedCount("sound effect snd/button.ogg"), 1);
  // A second slide would run as another action on the panel and push it past its rest position.
  // One action shows that the press was answered by its sound and nothing else.
  EXPECT_EQ(t->m_pSlidePanel->getNumberOfRunningActions(), 1) << "no second slide";
  // With the 0.2 s already waited this makes 0.6 s, past the 0.4 s slide and its pause.
  wait(0.4f);
  EXPECT_FLOAT_EQ(t->m_pSlidePanel->getPositionX(), restX());
  EXPECT_FALSE(t->m_pDimSprite->isVisible());
}

TEST_F(TitleLayerTest, ShareWhileThePanelIsOutSlidesItBackThenShares) {
  TitleLayer* t = open();
  slideOut();
  lines.clear();
  tap(bottomButton(TitleLayer::kBottomShare));
  EXPECT_TRUE(t->m_bSlideMoving);
  // The host call is made in the same tap that starts the slide, without waiting for the panel to
  // arrive.
  EXPECT_TRUE(traced("host doEtcLink"));
  wait(0.55f);
  EXPECT_FLOAT_EQ(t->m_pSlidePanel->getPositionX(), restX());
  EXPECT_TRUE(t->m_pMainMenu->isEnabled());
}

TEST_F(TitleLayerTest, OnlyALongSwipeToTheRightFromTheMiddleClosesThePanel) {
  // The cases sit on both sides of each limit. A start at x 171 counts and 170 does not; a move of
  // 121 counts and 120 does not. A start at y 60 is too low, and a move to the left never closes
  // the panel.
  struct Case {
    float x, y, dx;
    bool closes;
  };
  // y 190 lies between the invitation and sign-in buttons.
  for (Case c : {Case{200, 190, 130, true}, Case{171, 190, 121, true}, Case{170, 190, 200, false},
                 Case{140, 190, 200, false}, Case{120, 190, 250, false}, Case{200, 190, 120, false},
                 Case{200, 60, 200, false}, Case{300, 190, -130, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " +" + std::to_string(c.dx));
    TitleLayer* t = open();
    slideOut();
    driver.drag({Vec2(c.x, c.y), Vec2(c.x + c.dx, c.y)}, 2.0f);
    EXPECT_EQ(t->m_bSlideMoving != 0, c.closes);
    wait(0.55f);
    // At rest the panel's centre lies beyond 480, and when out it is 340 further left, so this one
    // comparison tells the two positions apart.
    EXPECT_EQ(t->m_pSlidePanel->getPositionX() > 480, c.closes);
    // A swipe that closes the panel sets its start back to -1, so the remaining movement cannot
    // count as another swipe.
    if (c.closes) EXPECT_FLOAT_EQ(t->m_fTouchStartX, -1);
  }
}

TEST_F(TitleLayerTest, SignInAndSignOutFollowTheLoginStatus) {
  // Status 1 is the one that shows sign-out; 0 and 2 both show sign-in. The status is set before
  // open() so that the new title reads it.
  for (signed char status : {0, 1, 2}) {
    SCOPED_TRACE(int(status));
    TitleLayer::setLoginStatus(status);
    TitleLayer* t = open();
    EXPECT_EQ(t->m_pSignOutItem->isVisible(), status == 1);
    EXPECT_EQ(t->m_pSignInItem->isVisible(), status != 1);
  }
  // The loop ended on status 2, so the title still open shows the sign-in item that is tapped
  // next.
  slideOut();
  lines.clear();
  tap(slideButton(TitleLayer::kSlideSignIn));
  EXPECT_TRUE(traced("host doGooPlayLogin"));

  TitleLayer::setLoginStatus(1);
  TitleLayer* t = open();
  slideOut();
  tap(slideButton(TitleLayer::kSlideSignOut));
  EXPECT_TRUE(traced("host doGooPlayLogout"));
  // Signing out changes the stored status and swaps the items on the press itself, without waiting
  // for a message from the host.
  EXPECT_EQ(TitleLayer::loginStatus(), 0);
  EXPECT_TRUE(t->m_pSignInItem->isVisible());
  EXPECT_FALSE(t->m_pSignOutItem->isVisible());
}

TEST_F(TitleLayerTest, FriendsAndInvitationsForgetTheLastOpponent) {
  for (int tag : {TitleLayer::kSlideFriend, TitleLayer::kSlideInvite}) {
    SCOPED_TRACE(tag);
    // The lengths include the closing zero: 3 for "kr" and 8 for "Someone".
    std::memcpy(ex_szPlayer2Flag, "kr", 3);
    std::memcpy(ex_szPlayer2Name, "Someone", 8);
    open();
    slideOut();
    lines.clear();
    tap(slideButton(tag));
    EXPECT_TRUE(traced(tag == TitleLayer::kSlideFriend ? "host doSelectPlayers" : "host doInvitationInbox"));
    EXPECT_TRUE(traced("sound effect snd/button.ogg"));
    // The whole arrays must be zero, not just their first characters, so no tail of the old name
    // or flag is left behind.
    for (char c : ex_szPlayer2Flag) EXPECT_EQ(c, 0);
    for (char c : ex_szPlayer2Name) EXPECT_EQ(c, 0);
  }
}

TEST_F(TitleLayerTest, LanguagePicturesComeFromTheirSheetAndLeaveWithTheTitle) {
  struct Case {
    signed char language;
    const char* sheet;  // or null
    const char* titleFrame;
    const char* multiFrame;
  };
  auto& cache = SpriteFrameCache::instance();
  // Languages 0 and 2 bring a sheet of their own, while language 1 uses frames without a language
  // sheet. The language is set before open(), which loads the sheets and picks the frames.
  for (Case c : {Case{0, "gfx/titlek.plist", "title_k.png", "slide_multi_k.png"},
                 Case{1, nullptr, "title.png", "slide_multi.png"},
                 Case{2, "gfx/titlej.plist", "title_j.png", "slide_multi_j.png"}}) {
    SCOPED_TRACE(int(c.language));
    ex_cLanguage = c.language;
    TitleLayer* t = open();
    EXPECT_TRUE(cache.hasSheet("gfx/title1.plist"));
    for (const char* sheet : {"gfx/titlek.plist", "gfx/titlej.plist"})
      EXPECT_EQ(cache.hasSheet(sheet), c.sheet && std::string(sheet) == c.sheet) << sheet;

    // The pictures on screen are those frames.
    auto shows = [&](Node* n, const char* frame) {
      // Frames from one sheet share a texture, so the texture alone proves little; the origin of
      // the rectangle tells which picture is used. A missing frame or a node that is not a sprite
      // counts as not shown.
      const SpriteFrame* f = cache.getSpriteFrameByName(frame);
      auto* s = dynamic_cast<Sprite*>(n);
      return f && s && s->getTexture() == f->texture && s->getTextureRect().origin == f->rect.origin;
    };
    // The title picture is searched for by its place, (240, 580), among the layer's children.
    // Moving it in the layout means changing this position too.
    bool titleShown = false;
    for (Node* n : t->getChildren())
      if (n->getPosition() == Vec2(240, 580)) titleShown = titleShown || shows(n, c.titleFrame);
    EXPECT_TRUE(titleShown);
    auto* multi = static_cast<MenuItemSprite*>(slideButton(TitleLayer::kSlideMulti));
    EXPECT_TRUE(shows(multi->getNormalImage(), c.multiFrame));

    // Opening a map leaves the title, which must release its general sheet along with the language
    // one.
    tap(mainButton(TitleLayer::kMainEasy));
    EXPECT_EQ(runningScene(), "MapLayer");
    for (const char* sheet : {"gfx/title1.plist", "gfx/titlek.plist", "gfx/titlej.plist"})
      EXPECT_FALSE(cache.hasSheet(sheet)) << sheet;
    EXPECT_TRUE(cache.hasSheet("gfx/common.plist")) << "the shared sheets stay";
  }
}

TEST_F(TitleLayerTest, LeavingStopsTheTimerTheSpinnerAndTheListeners) {
  TitleLayer* t = open();
  // The extra reference keeps the layer alive after its scene is replaced, so its fields can still
  // be read; release() at the end balances it.
  t->retain();
  EXPECT_TRUE(t->isScheduled(&TitleLayer::cb_TitleTimer));
  EXPECT_EQ(t->m_pLoadingSprite->getNumberOfRunningActions(), 1);
  tap(mainButton(TitleLayer::kMainNormal));
  EXPECT_FALSE(t->isScheduled(&TitleLayer::cb_TitleTimer));
  EXPECT_EQ(t->m_pLoadingSprite->getNumberOfRunningActions(), 0);
  // The listeners are cleared when the title leaves, not when it is destroyed: the layer is still
  // held here and the pointers are already null.
  EXPECT_EQ(t->m_pTouchListener, nullptr);
  EXPECT_EQ(t->m_pKeyListener, nullptr);
  EXPECT_TRUE(traced("music stop"));
  t->release();
}

TEST_F(TitleLayerTest, TheHostPagesOfTheMenus) {
  // The button is stored as a function because the table is built before any title is open.
  // Looking it up at the tap finds it on the layer opened for that case.
  struct Case {
    std::function<Node*()> button;
    const char* call;
  };
  const Case cases[] = {
      {[&] { return mainButton(TitleLayer::kMainAchieve); }, "host doAchievement"},
      {[&] { return mainButton(TitleLayer::kMainLeader); }, "host doLeaderboards"},
      // The more-games manager has no list: the host's recommendation page instead.
      {[&] { return mainButton(TitleLayer::kMainMore); }, "host doRecommand"},
      {[&] { return bottomButton(TitleLayer::kBottomMore); }, "host doRecommand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    open();
    lines.clear();
    tap(c.button());
    EXPECT_TRUE(traced(c.call));
    EXPECT_TRUE(traced("sound effect snd/button.ogg"));
    frame();
    EXPECT_EQ(runningScene(), "") << "the title stays";
  }
}

// On the desktop, without a match server, every button of the menus and the panel that the host
// cannot serve still answers the press.
TEST_F(TitleLayerTest, ButtonsTheDesktopCannotServeSaySo) {
  struct Case {
    bool panel;
    int tag;
    const char* toast;
  };
  const Case cases[] = {
      {false, TitleLayer::kMainAchieve, hostdesktop::kNoAchievements},
      {false, TitleLayer::kMainLeader, hostdesktop::kRankingsNeedServer},
      {true, TitleLayer::kSlideAchieve, hostdesktop::kNoAchievements},
      {true, TitleLayer::kSlideLeader, hostdesktop::kRankingsNeedServer},
      {true, TitleLayer::kSlideFriend, hostdesktop::kFriendsNeedServer},
      {true, TitleLayer::kSlideInvite, hostdesktop::kFriendsNeedServer},
      {true, TitleLayer::kSlideSignIn, hostdesktop::kSignedInBuiltIn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    TitleLayer::setLoginStatus(0);
    TitleLayer* t = open();
    // The panel's buttons lie off screen until the slide has finished, so a tap needs the panel
    // out first.
    if (c.panel) slideOut();
    lines.clear();
    tap(c.panel ? slideButton(c.tag) : mainButton(c.tag));
    EXPECT_TRUE(traced(std::string("toast ") + c.toast));
    // Nothing is looked for on the player's behalf.
    wait(4.0f);
    // The wait before this is well past the time in which the desktop host answers a quick match,
    // so a match started by mistake would have changed the scene by now.
    EXPECT_FALSE(t->waiting());
    EXPECT_EQ(runningScene(), "") << "the title stays";
  }
}

// The back key answers the front-most thing on screen, in this order.
TEST_F(TitleLayerTest, BackKeyTakesTheFrontMostThingFirst) {
  // Arrange builds the state on a new title and check looks at the result of one back press. The
  // functions run in the loop, so each works on the layer of its own case.
  struct Case {
    const char* state;
    std::function<void()> arrange;
    std::function<void(TitleLayer*)> check;
  };
  const Case cases[] = {
      {"promotion picture",
       [&] {
         // Two pictures are stored so that the key's effect can be seen: it closes the first, the
         // second appears, and the index moves from 1 to 2.
         storePromotions({true, true});
         open();
       },
       [&](TitleLayer* t) {
         EXPECT_NE(cdnPicture(), nullptr) << "the second picture follows";
         EXPECT_EQ(CrossManager::getInstance()->getCrossIndex(), 2);
       }},
      {"attendance reward",
       [&] {
         rewardsDue();
         ex_cInfo.setHints(3);
         open();
       },
       [&](TitleLayer* t) {
         EXPECT_EQ(ex_cInfo.hints(), 4);
         // State 2 is the extra map's offer. The key took the hint, 3 becoming 4, and moved on to
         // the next reward instead of closing both.
         EXPECT_EQ(t->m_cAttendState, 2);
         EXPECT_EQ(tracedCount("sound effect snd/attendance.ogg"), 0) << "the key is silent";
       }},
      {"panel sliding",
       [&] {
         open();
         // No wait follows the tap, so the key arrives while the panel is still moving.
         tap(bottomButton(TitleLayer::kBottomControl));
       },
       [&](TitleLayer* t) {
         EXPECT_EQ(t->m_nDlgNo, 0);
         // Waiting out the slide shows that the key was swallowed and did not turn the panel back.
         wait(0.55f);
         EXPECT_LT(t->m_pSlidePanel->getPositionX(), 480) << "the slide goes on out";
       }},
      {"options",
       [&] {
         open();
         tap(mainButton(TitleLayer::kMainOption));
       },
       [&](TitleLayer* t) {
         EXPECT_EQ(t->m_nDlgNo, 0);
         EXPECT_FALSE(t->m_pDlgWindow->isVisible());
         EXPECT_TRUE(traced("host doMiddleAdView 0"));
         EXPECT_TRUE(t->m_pMainMenu->isEnabled());
       }},
      {"consent board",
       [&] {
         GdprManager::getInstance()->m_bGdprTarget = true;
         open();
         tap(mainButton(TitleLayer::kMainOption));
         tap(dialogButton(8));
       },
       [&](TitleLayer* t) {
         // Back goes up one level, from board 5 to the options, and not straight to the title.
         EXPECT_EQ(t->m_nDlgNo, 2);
         EXPECT_FALSE(t->m_pGdprBoard->isVisible());
         EXPECT_TRUE(t->m_pDlgWindow->isVisible());
       }},
      {"panel out",
       [&] {
         open();
         slideOut();
       },
       [&](TitleLayer* t) {
         // The key starts the slide back in and must not open the exit question as well.
         EXPECT_TRUE(t->m_bSlideMoving);
         EXPECT_EQ(t->m_nDlgNo, 0);
       }},
      {"nothing",
       [&] { open(); },
       [&](TitleLayer* t) {
         EXPECT_EQ(t->m_nDlgNo, 1);
         EXPECT_TRUE(traced("host doMiddleAdView 1"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The reward case leaves both rewards due, and they would cover the menus in the cases after
    // it.
    takeTodaysRewards();
    c.arrange();
    // The trace is emptied after arranging, so the calls checked belong to the key and not to the
    // taps that built the state.
    lines.clear();
    driver.key(KeyCode::Back);
    c.check(layer());
  }
}

TEST_F(TitleLayerTest, BackKeyOpensAndClosesTheExitQuestion) {
  TitleLayer* t = open();
  driver.key(KeyCode::Back);
  EXPECT_EQ(t->m_nDlgNo, 1);
  EXPECT_EQ(t->m_pDlgLabel->getString(), langText(kMsgExitQuestion));
  lines.clear();
  // The second press follows at once: the quiet time after a dialog change holds back taps, not
  // the back key.
  driver.key(KeyCode::Back);
  EXPECT_EQ(t->m_nDlgNo, 0);
  EXPECT_TRUE(traced("host doMiddleAdView 0"));
  EXPECT_FALSE(t->m_pDimSprite->isVisible());
}

}  // namespace

namespace {

class TitleMoreGamesTest : public TitleFixture {
 protected:
  // A manager that has made its first draw and is ready.
  static void moreReady() {
    // The flags are set directly, so no list has to be loaded. This must come before the button is
    // pressed, since readiness decides between the more-games screen and the host's page.
    MoreManager* more = MoreManager::getInstance();
    more->m_bReady = true;
    more->m_bFirstCheck = false;
  }
};

TEST_F(TitleMoreGamesTest, EveryMoreButtonOpensTheMoreGamesScreenWhenItsListIsReady) {
  struct Case {
    const char* button;
    std::function<Node*()> press;
  };
  const Case cases[] = {
      {"main", [&] { return mainButton(TitleLayer::kMainMore); }},
      {"bottom", [&] { return bottomButton(TitleLayer::kBottomMore); }},
      {"exit question",
       [&] {
         // The exit question has to be open before its button exists for the tap, so the function
         // opens it and then returns button 3.
         tap(mainButton(TitleLayer::kMainBack));
         return dialogButton(3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    moreReady();
    open();
    lines.clear();
    tap(c.press());
    EXPECT_TRUE(traced("music stop"));
    EXPECT_FALSE(traced("host doRecommand"));
    EXPECT_EQ(runningScene(), "MoreLayer");
    EXPECT_FALSE(SpriteFrameCache::instance().hasSheet("gfx/title1.plist"));
  }
}

TEST_F(TitleMoreGamesTest, TheLogoLeadsToTheMoreGamesScreenOnAWinningFirstDrawElseToTheTitle) {
  for (bool wins : {true, false}) {
    SCOPED_TRACE(wins);
    MoreManager* more = MoreManager::getInstance();
    more->m_bReady = true;
    more->m_bFirstCheck = true;
    // A rate of 100 makes the draw certain to win and 0 certain to lose, so the test does not
    // depend on chance.
    more->m_nRate = wins ? 100 : 0;
    // The winning round switches promotions off and empties the list, so both are set up again for
    // the losing round.
    CrossManager::getInstance()->setCrossCDNEnable(true);
    storePromotions({true});
    run(LogoLayer::createScene());
    wait(1.05f);
    EXPECT_EQ(runningScene(), wins ? "MoreLayer" : "TitleLayer");
    // After the more-games screen no promotion picture follows in this run.
    EXPECT_EQ(CrossManager::getInstance()->getCrossCDNEnable(), !wins);
    EXPECT_EQ(CrossManager::getInstance()->getCrossCnt(), wins ? 0 : 1);
    // cdnPicture() reads the title layer, which is not there when the more-games screen is
    // running, so it is asked for after a losing draw alone.
    if (!wins) EXPECT_NE(cdnPicture(), nullptr);
  }
}

}  // namespace
