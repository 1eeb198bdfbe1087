// The title's dialogs: the options with and without the consent rows, the sound switch, the exit
// question, the consent boards with their withdrawal, and the online start's waiting panel.
#include "state/SaveFiles.h"
#include "bridge/Language.h"
#include "tests/title/TitleFixture.h"

using namespace engine;

namespace {

// These tests open the title through the fixture, tap buttons found by tag, and compare the
// layer's widgets with the lines traced for the host, sound and saves. openOptions starts from the
// options dialog, while queue plays the part of a host message that the title picks up from the
// shared queue. m_nDlgNo is the thread through the dialogs: 0 is none, 1 the exit question, 2 the
// options, 3 and 4 the locked notices, 5 and 6 the consent boards. Most steps empty the trace
// first, so what follows is judged on the next action alone.
class TitleDialogsTest : public TitleFixture {
 protected:
  // The target flag has to be set before open(), because the title creates its privacy row and
  // consent boards while it is being built. The returned layer belongs to the scene opened here,
  // so a later open() needs its own pointer.
  TitleLayer* openOptions(bool consentTarget) {
    GdprManager::getInstance()->m_bGdprTarget = consentTarget;
    TitleLayer* t = open();
    tap(mainButton(TitleLayer::kMainOption));
    return t;
  }
  // Byte 0 is the kind, byte 1 an optional detail, and the rest of the array is zero-filled by the
  // initialiser. The title does not react at once, so callers let its timer run before checking
  // the effect.
  static void queue(char kind, unsigned char byte1 = 0) {
    char m[kMessageSize] = {kind, char(byte1)};
    setMultiPlayMessage(m, kMessageSize);
  }
};

TEST_F(TitleDialogsTest, OptionsShowFourRowsForAConsentTargetAndThreeCentredOtherwise) {
  struct Case {
    bool target;
    float sound, review, social;
  };
  // Both layouts are centred on 200, the middle of the 400 high window, with rows 80 apart. Four
  // rows stand at 320, 240, 160 and 80; without the privacy row the other three move to 280, 200
  // and 120.
  for (Case c : {Case{true, 320, 240, 160}, Case{false, 280, 200, 120}}) {
    SCOPED_TRACE(c.target);
    TitleLayer* t = openOptions(c.target);
    EXPECT_EQ(t->m_nDlgNo, 2);
    EXPECT_EQ(t->m_pDlgWindow->getContentSize(), Size(400, 400));
    EXPECT_EQ(t->m_pDlgWindow->getPosition(), Vec2(240, 370));
    EXPECT_TRUE(t->m_pSoundOnItem->isVisible());
    EXPECT_FALSE(t->m_pSoundOffItem->isVisible());
    EXPECT_FLOAT_EQ(t->m_pSoundOnItem->getPositionY(), c.sound);
    EXPECT_FLOAT_EQ(t->m_pReviewItem->getPositionY(), c.review);
    EXPECT_FLOAT_EQ(t->m_pFacebookItem->getPositionY(), c.social);
    EXPECT_TRUE(t->m_pDlgClose->isVisible());
    EXPECT_FALSE(t->m_pDlgYes->isVisible());
    EXPECT_FALSE(t->m_pDlgLabel->isVisible());
    // Without a consent target these nodes are never created, rather than created and hidden, so
    // code that touches them has to allow for null.
    EXPECT_EQ(t->m_pPrivacyItem != nullptr, c.target);
    EXPECT_EQ(t->m_pGdprBoard != nullptr, c.target);
    EXPECT_EQ(t->m_pGdprNoticeBoard != nullptr, c.target);
    if (c.target) {
      EXPECT_TRUE(t->m_pPrivacyItem->isVisible());
      EXPECT_FLOAT_EQ(t->m_pPrivacyItem->getPositionY(), 80);
    }
    // Review and the social page leave the dialog open.
    lines.clear();
    tap(dialogButton(6));
    tap(dialogButton(7));
    EXPECT_TRUE(traced("host doGameCall com.quenral.tessalin"));
    EXPECT_TRUE(traced("host doFacebookQuenral"));
    EXPECT_EQ(t->m_nDlgNo, 2);
    tap(dialogButton(1));
    EXPECT_EQ(t->m_nDlgNo, 0);
    EXPECT_TRUE(t->m_pMainMenu->isEnabled());
  }
}

TEST_F(TitleDialogsTest, SoundSwitchIsSavedStopsAndStartsTheMusic) {
  TitleLayer* t = openOptions(false);
  lines.clear();
  // Button 4 is the one visible while sound is on, and button 5 takes its place when it is off.
  // Since dialogButton passes over hidden items, each tap also proves that the right half of the
  // switch is showing.
  tap(dialogButton(4));
  EXPECT_FALSE(ex_cInfo.soundOn());
  EXPECT_TRUE(traced("music stop"));
  EXPECT_TRUE(traced("save tessalinInfo.dat"));
  EXPECT_FALSE(tracedPrefix("sound effect")) << "switching off is silent";
  EXPECT_FALSE(t->m_pSoundOnItem->isVisible());
  EXPECT_TRUE(t->m_pSoundOffItem->isVisible());
  // Memory is turned back on before reading, so the off state found afterwards can have come from
  // nowhere but the file.
  ex_cInfo.setSoundOn(true);
  ASSERT_EQ(infoRead(), 1);
  EXPECT_FALSE(ex_cInfo.soundOn()) << "written to the file";

  lines.clear();
  tap(dialogButton(5));
  EXPECT_TRUE(ex_cInfo.soundOn());
  EXPECT_TRUE(traced("music play snd/main.ogg"));
  EXPECT_TRUE(traced("save tessalinInfo.dat"));
  EXPECT_TRUE(t->m_pSoundOnItem->isVisible());
  EXPECT_FALSE(t->m_pSoundOffItem->isVisible());

  // The next visit shows the stored switch.
  tap(dialogButton(4));
  // The tap just before left the sound off, so a newly built title must begin with the off item
  // showing.
  t = openOptions(false);
  EXPECT_TRUE(t->m_pSoundOffItem->isVisible());
  EXPECT_FALSE(t->m_pSoundOnItem->isVisible());
}

TEST_F(TitleDialogsTest, ExitQuestionAnswers) {
  TitleLayer* t = open();
  tap(mainButton(TitleLayer::kMainBack));
  EXPECT_EQ(t->m_nDlgNo, 1);
  EXPECT_EQ(t->m_pDlgWindow->getContentSize(), Size(400, 260));
  EXPECT_EQ(t->m_pDlgWindow->getPosition(), Vec2(240, 220));
  // The host is sent 1 when the question opens and 0 when it closes; the two calls have to stay
  // paired.
  EXPECT_TRUE(traced("host doMiddleAdView 1"));

  // More without a ready more-games list: the host's page, and the question stays.
  lines.clear();
  tap(dialogButton(3));
  EXPECT_TRUE(traced("host doRecommand"));
  EXPECT_EQ(t->m_nDlgNo, 1);

  lines.clear();
  tap(dialogButton(1));
  EXPECT_EQ(t->m_nDlgNo, 0);
  EXPECT_TRUE(traced("host doMiddleAdView 0"));
  EXPECT_FALSE(Director::getInstance()->isEnded());

  wait(0.3f);  // past the quiet time after the dialog closed
  // The first answer closed the question, so it has to be opened again before button 0, the one
  // that ends the application, can be found.
  tap(mainButton(TitleLayer::kMainBack));
  lines.clear();
  tap(dialogButton(0));
  EXPECT_TRUE(Director::getInstance()->isEnded());
  EXPECT_TRUE(traced("music stop"));
  EXPECT_FALSE(tracedPrefix("sound effect")) << "the effects are released, none plays";
}

// The dialog number runs 2, 5, 2 by agreeing, then 5, 6, 2 by declining and backing out of the
// withdrawal. At each stage one window is visible and the one before it is hidden.
TEST_F(TitleDialogsTest, ConsentBoardsLeadBackToTheOptions) {
  TitleLayer* t = openOptions(true);
  tap(dialogButton(8));
  EXPECT_EQ(t->m_nDlgNo, 5);
  EXPECT_TRUE(t->m_pGdprBoard->isVisible());
  EXPECT_FALSE(t->m_pDlgWindow->isVisible());

  // A board may hold other nodes beside its menu, so the cast filters the direct children before
  // the tags are compared. An unknown tag gives null, which tap() reports as a failure.
  auto boardButton = [](Sprite* board, int tag) -> Node* {
    for (Node* child : board->getChildren())
      if (auto* menu = dynamic_cast<Menu*>(child))
        for (Node* item : menu->getChildren())
          if (item->getTag() == tag) return item;
    return nullptr;
  };
  lines.clear();
  tap(boardButton(t->m_pGdprBoard, 34));
  EXPECT_TRUE(tracedPrefix("host gdpr_openUrl"));
  EXPECT_EQ(t->m_nDlgNo, 5);
  // Agree keeps the stored answer and goes back.
  const bool agreed = GdprManager::getInstance()->getGdprAgree();
  tap(boardButton(t->m_pGdprBoard, 32));
  EXPECT_EQ(t->m_nDlgNo, 2);
  EXPECT_EQ(GdprManager::getInstance()->getGdprAgree(), agreed);

  tap(dialogButton(8));
  tap(boardButton(t->m_pGdprBoard, 33));
  EXPECT_EQ(t->m_nDlgNo, 6);
  EXPECT_TRUE(t->m_pGdprNoticeBoard->isVisible());
  EXPECT_FALSE(t->m_pGdprBoard->isVisible());
  // Button 1 on the notice keeps the consent and returns to the options, whereas button 0 on the
  // same menu withdraws it and quits.
  tap(boardButton(t->m_pGdprNoticeBoard, 1));
  EXPECT_EQ(t->m_nDlgNo, 2);
  EXPECT_FALSE(t->m_pGdprNoticeBoard->isVisible());
  EXPECT_FALSE(Director::getInstance()->isEnded());
}

TEST_F(TitleDialogsTest, WithdrawingConsentQuitsAfterAShortPauseAndAsksAgainNextTime) {
  // Consent is given first, so that finding it false after the withdrawal shows a real change.
  GdprManager::getInstance()->setAgree();
  TitleLayer* t = openOptions(true);
  tap(dialogButton(8));
  Menu* noticeMenu = nullptr;
  // This lookup relies on the menu being the last child added to the board. If another child is
  // added after it, the tag search finds nothing and tap() fails.
  tap(t->m_pGdprBoard->getChildren().back()->getChildByTag(33));
  for (Node* child : t->m_pGdprNoticeBoard->getChildren())
    if (auto* m = dynamic_cast<Menu*>(child)) noticeMenu = m;
  ASSERT_NE(noticeMenu, nullptr);
  lines.clear();
  tap(noticeMenu->getChildByTag(0));
  EXPECT_TRUE(t->m_bExitPending);
  EXPECT_TRUE(traced("host doBannerAdView 0"));
  EXPECT_TRUE(traced("music stop"));
  EXPECT_FALSE(GdprManager::getInstance()->getGdprAgree());
  EXPECT_TRUE(GdprManager::getInstance()->getGdprCheckOn()) << "the next launch asks again";

  // Until the application ends nothing answers.
  lines.clear();
  // Button 1 would normally lead back to the options and 34 opens a page. While the exit is
  // pending both must stay silent, as must the back key.
  tap(noticeMenu->getChildByTag(1));
  tap(noticeMenu->getChildByTag(34));
  driver.key(KeyCode::Back);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(t->m_nDlgNo, 6);
  // Together the two waits bracket the pause: the application still runs after 0.2 s and has ended
  // by 0.35 s.
  wait(0.2f);
  EXPECT_FALSE(Director::getInstance()->isEnded());
  wait(0.15f);
  EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(TitleDialogsTest, LockedNoticesShowTheStarsTheyNeed) {
  // Pointers to members are used because the table is built before any title exists; each is
  // applied to the layer once open() has returned it.
  struct Case {
    int tag, dialog;
    Sprite* TitleLayer::*text;
    Sprite* TitleLayer::*stars;
    Sprite* TitleLayer::*otherStars;
  };
  for (Case c : {Case{TitleLayer::kMainHard, 3, &TitleLayer::m_pUnlockHardText, &TitleLayer::m_pStar50, &TitleLayer::m_pStar100},
                 Case{TitleLayer::kMainMaster, 4, &TitleLayer::m_pUnlockMasterText, &TitleLayer::m_pStar100, &TitleLayer::m_pStar50}}) {
    SCOPED_TRACE(c.dialog);
    TitleLayer* t = open();
    tap(mainButton(c.tag));
    EXPECT_EQ(t->m_pDlgWindow->getContentSize(), Size(400, 320));
    EXPECT_EQ(t->m_pDlgWindow->getPosition(), Vec2(240, 200));
    EXPECT_TRUE((t->*c.text)->isVisible());
    EXPECT_TRUE((t->*c.stars)->isVisible());
    // Both star pictures exist whichever group was tapped, so the wrong one has to be hidden. The
    // hard notice shows m_pStar50 and hides m_pStar100, and the master notice does the reverse.
    EXPECT_FALSE((t->*c.otherStars)->isVisible());
    EXPECT_TRUE(t->m_pPopX->isVisible());
    EXPECT_TRUE(t->m_pDlgOk->isVisible());
    lines.clear();
    tap(dialogButton(2));
    EXPECT_EQ(t->m_nDlgNo, 0);
    EXPECT_TRUE(traced("sound effect snd/button.ogg"));
    EXPECT_TRUE(t->m_pMainMenu->isEnabled());
  }
}

TEST_F(TitleDialogsTest, WaitingForAMatchEndsWithTheHostsAnswer) {
  struct Case {
    char kind;
    unsigned char byte1;
    int toast;  // message slot, -1 for none
    bool closes, banner;
  };
  // Kinds b, d and e end the wait and bring the banner back, the last two with a message for the
  // player. Kind g ends it when byte 1 is 0, without a banner, and with 1 the wait goes on. An
  // unknown kind such as z changes nothing.
  for (Case c : {Case{'b', 0, -1, true, true}, Case{'d', 0, kMsgCannotConnect, true, true},
                 Case{'e', 0, kMsgError, true, true}, Case{'g', 0, -1, true, false}, Case{'g', 1, -1, false, false},
                 Case{'z', 0, -1, false, false}}) {
    SCOPED_TRACE(std::string(1, c.kind) + std::to_string(c.byte1));
    TitleLayer* t = open();
    queue('b');  // left from an earlier match: dropped by the start
    lines.clear();
    tap(mainButton(TitleLayer::kMainMulti));
    EXPECT_TRUE(traced("host doMultiQuickStart"));
    EXPECT_TRUE(t->waiting());
    EXPECT_FALSE(t->m_pMainMenu->isEnabled());
    // Had the stale b survived the start, this wait would be long enough for it to close the
    // panel, as the first case shows.
    wait(0.2f);
    EXPECT_TRUE(t->waiting()) << "the old message was dropped";
    queue(c.kind, c.byte1);
    lines.clear();
    wait(0.11f);
    EXPECT_EQ(t->waiting(), !c.closes);
    EXPECT_EQ(t->m_pMainMenu->isEnabled(), c.closes);
    EXPECT_EQ(tracedPrefix("host doToastMessage"), c.toast >= 0);
    if (c.toast >= 0) EXPECT_TRUE(traced(std::string("host doToastMessage ") + langText(c.toast)));
    EXPECT_EQ(traced("host doBannerAdView 1"), c.banner);
    // The g message also carries the sign-in state: byte 1 decides whether the sign-out item
    // shows, even though the wait continues.
    if (c.kind == 'g') EXPECT_EQ(t->m_pSignOutItem->isVisible(), c.byte1 == 1);
    // The desktop host answers every quick match after a while; let it land before the next case.
    wait(1.6f);
  }
}

TEST_F(TitleDialogsTest, AWaitStartedFromTheSlidePanelEndsWithThePanelsDarkening) {
  TitleLayer* t = open();
  slideOut();
  // The waiting panel and the slide panel share one dimming sprite. Its placement is noted while
  // the slide panel is out, to check that the end of the wait restores it instead of hiding it.
  const Vec2 dimAt = t->m_pDimSprite->getPosition();
  const float dimScaleY = t->m_pDimSprite->getScaleY();
  tap(slideButton(TitleLayer::kSlideMulti));
  ASSERT_TRUE(t->waiting());
  queue('d');  // no connection
  wait(0.11f);
  ASSERT_FALSE(t->waiting());
  ASSERT_TRUE(t->panelOut());
  EXPECT_TRUE(t->m_pDimSprite->isVisible()) << "the title beside the panel stays dark";
  EXPECT_EQ(t->m_pDimSprite->getPosition(), dimAt);
  EXPECT_FLOAT_EQ(t->m_pDimSprite->getScaleY(), dimScaleY) << "the bottom menu stays clear";
  EXPECT_EQ(t->m_pDimSprite->getLocalZOrder(), 3);
  // A wait started from the main menu gives that menu back, but here the slide panel is still in
  // front, so its own menu is the one to be enabled.
  EXPECT_FALSE(t->m_pMainMenu->isEnabled());
  EXPECT_TRUE(t->m_pSlideMenu->isEnabled());
}

TEST_F(TitleDialogsTest, WaitingTellsTheHostEveryTwentySeconds) {
  TitleLayer* t = open();
  tap(mainButton(TitleLayer::kMainMulti));
  lines.clear();
  // Calling the timer directly counts ticks without running the clock, during which the desktop
  // host could answer and end the wait. At 0.1 s a tick, 200 calls make exactly twenty seconds and
  // must not report yet; call 201 does, and sets the counter back to 0.
  for (int i = 0; i < 200; ++i) t->cb_TitleTimer(0.1f);
  EXPECT_EQ(tracedCount("host doConnectTimeOut"), 0);
  t->cb_TitleTimer(0.1f);
  EXPECT_EQ(tracedCount("host doConnectTimeOut"), 1);
  EXPECT_EQ(t->m_nWaitTick, 0);
  EXPECT_TRUE(t->waiting()) << "only the host ends the wait";
  // The back key is ignored meanwhile.
  driver.key(KeyCode::Back);
  EXPECT_EQ(t->m_nDlgNo, 0);
}

TEST_F(TitleDialogsTest, AMatchFoundWhileAPromotionIsShownWaitsForThePicture) {
  // The list must be stored before open(), which looks for promotions on entry. With one picture
  // and the day's rewards already taken, a single close uncovers the menus.
  storePromotions({true});
  TitleLayer* t = open();
  ASSERT_NE(cdnPicture(), nullptr);
  queue('c');
  wait(0.5f);
  // The message is held back, not lost: the same c that does nothing during this half second
  // starts the match once the picture is closed.
  EXPECT_EQ(runningScene(), "TitleLayer");
  tap(cdnClose());
  wait(0.11f);
  frame();
  EXPECT_EQ(ex_cPlayType, kPlayVersus);
  EXPECT_EQ(runningScene(), "BoardLayer");
  (void)t;
}

}  // namespace
