// The first scene at launch and the consent decision, from the device country, the stored
// answers, the terms byte and the consent service's reply.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "state/SaveFiles.h"
#include "title/TitleLayer.h"
#include "start/AgreeLayer.h"
#include "start/FirstScene.h"
#include "start/LogoLayer.h"
#include "tests/start/StartFixture.h"

namespace {

class FirstSceneTest : public StartFixture {};

constexpr int kAbsent = -1;

TEST_F(FirstSceneTest, CountryAnswersTermsAndReplyChooseTheScenesAndTheStoredAnswers) {
  struct Case {
    const char* name;
    const char* country;
    int agree, checkOn;  // stored before the launch (kAbsent: never stored)
    unsigned char terms;
    Reply reply;
    const char* body;
    int status;
    const char* first;    // the first scene
    bool waits;           // the wait indicator turns
    const char* decided;  // "notice", or the scene the consent screen goes on to
    int agreeAfter, checkOnAfter;
  };
  const Case cases[] = {
      {"de", "de", kAbsent, kAbsent, 0, Reply::Hold, "", 0, "GdprLayer", false, "notice", kAbsent, kAbsent},
      {"CH", "CH", kAbsent, kAbsent, 0, Reply::Hold, "", 0, "LogoLayer", false, "", 0, 0},
      {"NULL Yes", "NULL", kAbsent, kAbsent, 0, Reply::Body, "Yes", 0, "GdprLayer", true, "notice", kAbsent, kAbsent},
      {"null y", "null", kAbsent, kAbsent, 0, Reply::Body, "y", 0, "GdprLayer", true, "notice", kAbsent, kAbsent},
      {"Null N", "Null", kAbsent, kAbsent, 0, Reply::Body, "N", 0, "GdprLayer", true, "LogoLayer", 0, 0},
      {"NULL empty", "NULL", kAbsent, kAbsent, 0, Reply::Body, "", 0, "GdprLayer", true, "LogoLayer", 0, 0},
      {"NULL 404", "NULL", kAbsent, kAbsent, 0, Reply::Status, "", 404, "GdprLayer", true, "notice", kAbsent, kAbsent},
      {"NULL no reply", "NULL", kAbsent, kAbsent, 0, Reply::Hold, "", 0, "GdprLayer", true, "notice", kAbsent, kAbsent},
      // An "N" at 4 s would store "not in region" if it were heard.
      {"NULL late", "NULL", kAbsent, kAbsent, 0, Reply::Late, "N", 0, "GdprLayer", true, "notice", kAbsent, kAbsent},
      {"NULL no service", "NULL", kAbsent, kAbsent, 0, Reply::None, "", 0, "GdprLayer", false, "notice", kAbsent, kAbsent},
      {"empty N", "", kAbsent, kAbsent, 0, Reply::Body, "N", 0, "GdprLayer", true, "LogoLayer", 0, 0},
      {"kr", "kr", kAbsent, kAbsent, 0, Reply::Hold, "", 0, "AgreeLayer", false, "", 0, 0},
      {"kr agreed", "kr", kAbsent, kAbsent, 1, Reply::Hold, "", 0, "LogoLayer", false, "", 0, 0},
      {"KR", "KR", kAbsent, kAbsent, 0, Reply::Hold, "", 0, "LogoLayer", false, "", 0, 0},
      {"de agreed", "de", 1, 0, 0, Reply::Hold, "", 0, "LogoLayer", false, "", 1, 0},
      {"de withdrawn", "de", 0, 1, 0, Reply::Hold, "", 0, "GdprLayer", false, "notice", 0, 1},
      {"NULL outside", "NULL", 0, 0, 0, Reply::Hold, "", 0, "LogoLayer", false, "", 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshDevice("case" + std::to_string(n++));
    serve(c.reply, c.body, c.status);
    store("GDPR_AGREE", c.agree);
    store("GDPR_CHECK_ON", c.checkOn);
    if (c.terms) {
      std::ofstream(engine::FileUtils::instance().getWritablePath() + "tessalinInfo.dat", std::ios::binary)
          << char(c.terms);
    }
    const int before = requests();

    launch(c.country);
    EXPECT_EQ(runningScene(), c.first);
    if (!c.waits) {
      EXPECT_EQ(engine::HttpClient::instance().inFlight(), 0);
    }
    EXPECT_EQ(engine::UserDefault::instance().getStringForKey("GDPR_COUNTRY", "(absent)"), c.country);
    const bool asks = c.waits;
    if (GdprLayer* g = layer<GdprLayer>()) {
      EXPECT_EQ(g->m_pLoadingSprite != nullptr, c.waits);
    }

    if (c.reply == Reply::Late || (c.reply == Reply::Hold && asks)) {
      waitForRequests(before + 1);
      wait(4.0f);  // the watchdog gives up at 3 s of frames
      if (c.reply == Reply::Late) {
        release();
        settle();
      }
    } else if (asks) {
      settle();
      waitForRequests(before + 1);
    }
    EXPECT_EQ(requests() - before, asks ? 1 : 0) << "only an unknown country asks the service";
    wait(0.1f);  // the consent screen's next ticks

    if (std::string(c.decided) == "notice") {
      GdprLayer* g = layer<GdprLayer>();
      ASSERT_NE(g, nullptr);
      EXPECT_NE(g->m_pGdprMenu, nullptr);
      EXPECT_EQ(g->m_pLoadingSprite, nullptr);
      EXPECT_TRUE(gdpr()->m_bGdprTarget);
    } else if (*c.decided) {
      EXPECT_EQ(runningScene(), c.decided);
    }
    EXPECT_EQ(stored("GDPR_AGREE"), c.agreeAfter);
    EXPECT_EQ(stored("GDPR_CHECK_ON"), c.checkOnAfter);
    EXPECT_EQ(ex_cInfo.agreed(), c.terms != 0) << "only the terms screen writes the terms byte";
  }
}

TEST_F(FirstSceneTest, TheWatchdogCountsFrameTime) {
  serve(Reply::Hold);
  launch("null");
  waitForRequests(1);
  wait(2.9f);
  EXPECT_TRUE(gdpr()->m_bCheckingIp);
  EXPECT_NE(layer<GdprLayer>()->m_pLoadingSprite, nullptr);
  wait(0.15f);
  EXPECT_FALSE(gdpr()->m_bCheckingIp);
  EXPECT_TRUE(gdpr()->m_bIpTimeout);
  EXPECT_TRUE(gdpr()->m_bShowGdpr);
}

TEST_F(FirstSceneTest, AgreeingIsRememberedAndWithdrawalAsksAgain) {
  serve(Reply::Hold);
  launch("de");
  wait(0.1f);
  ASSERT_NE(layer<GdprLayer>(), nullptr);
  driver.tap(noticeButton(GdprLayer::kTagAgree));
  EXPECT_FALSE(tracedPrefix("sound effect"));
  EXPECT_EQ(stored("GDPR_AGREE"), 1);
  EXPECT_EQ(stored("GDPR_CHECK_ON"), 0);
  frame();
  EXPECT_EQ(runningScene(), "LogoLayer");

  // A later launch: no screen, and the title may offer the notice again.
  shutDown();
  engine::UserDefault::instance().reset();
  launch("de");
  EXPECT_EQ(runningScene(), "LogoLayer");
  EXPECT_TRUE(gdpr()->m_bGdprTarget);

  // The title's withdrawal: the next launch asks again.
  gdpr()->setDisAgree();
  EXPECT_EQ(stored("GDPR_AGREE"), 0);
  EXPECT_EQ(stored("GDPR_CHECK_ON"), 1);
  shutDown();
  engine::UserDefault::instance().reset();
  launch("de");
  EXPECT_EQ(runningScene(), "GdprLayer");
  EXPECT_EQ(requests(), 0);
}

TEST_F(FirstSceneTest, TheLogoStaysOneSecondThenTheTitleFollows) {
  serve(Reply::Hold);
  launch("us");
  ASSERT_NE(layer<LogoLayer>(), nullptr);
  wait(0.9f);
  EXPECT_EQ(runningScene(), "LogoLayer");
  wait(0.15f);
  EXPECT_EQ(runningScene(), "TitleLayer");
  EXPECT_NE(layer<TitleLayer>(), nullptr);
}

TEST_F(FirstSceneTest, AReplyAfterTheManagerIsGoneTouchesNothing) {
  serve(Reply::Late, "N");
  launch("null");
  waitForRequests(1);
  // Process end with the check still in flight: the frame loop stops, then the application
  // object goes and releases the manager.
  engine::Director::getInstance()->reset();
  shutDown();
  ASSERT_EQ(gdpr(), nullptr);
  release();
  settle();  // the reply is delivered to nobody
  wait(4.0f);  // and no watchdog of the old manager runs on
  EXPECT_EQ(gdpr(), nullptr) << "the reply must not bring a manager back";
  EXPECT_EQ(stored("GDPR_AGREE"), kAbsent);
  EXPECT_EQ(stored("GDPR_CHECK_ON"), kAbsent);
}

TEST_F(FirstSceneTest, ShutdownReleasesTheManagerOnlyWhenOneWasCreated) {
  releaseManagers();  // never created: nothing to do
  EXPECT_EQ(gdpr(), nullptr);
  serve(Reply::Hold);
  launch("null");
  waitForRequests(1);
  ASSERT_NE(gdpr(), nullptr);
  shutDown();
  EXPECT_EQ(gdpr(), nullptr);
  engine::HttpClient::instance().shutdown();  // the request in flight is dropped
  EXPECT_EQ(engine::HttpClient::instance().inFlight(), 0);
}

// The real binary, ended by its script while the IP check is still waiting for an answer.
TEST_F(FirstSceneTest, TheProcessExitsCleanlyWithACheckInFlight) {
  serve(Reply::Hold);
  const std::string script = dataDir_ + "/quit-script.txt";
  std::ofstream(script) << "wait 0.5\nquit\n";
  const std::string cmd = std::string(TESSALIN_EXE) + " --headless --trace --country null --data-dir " +
                          dataDir_ + "/exe-data --consent-server " + server_.url("") + " --script " + script +
                          " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("scene GdprLayer"), std::string::npos) << out;
}

}  // namespace
