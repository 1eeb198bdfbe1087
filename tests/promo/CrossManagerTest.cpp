// The cross-promotion manager against the loopback service: both list kinds, the filters, the
// launch gating across launches, picture downloads and the fault routes.
#include <sys/stat.h>
#include <unistd.h>

#include "screen/Destinations.h"
#include "tests/promo/PromoFixture.h"

namespace {

using engine::UserDefault;

class CrossManagerTest : public PromoFixture {
 protected:
  CrossManager* cross() { return CrossManager::getInstance(); }

  // A kind-0 entry: picture address (no extension), package and country lists.
  static Json::Value entry(const std::string& address, const std::string& package,
                           const char* allow = "empty", const char* deny = "empty") {
    Json::Value e;
    e["IMG_URL"] = address;
    e["AOS_PACKAGE"] = package;
    e["ALLOW_CONTRY_CODE"] = allow;
    e["DENY_CONTRY_CODE"] = deny;
    return e;
  }
  static Json::Value pushList(std::initializer_list<Json::Value> entries, const char* denyAppId = "empty",
                              int start = 0, int exec = 0) {
    Json::Value root;
    root["DENY_APPID"] = denyAppId;
    root["START_PLAY_COUNT"] = start;
    root["EXEC_PLAY_COUNT"] = exec;
    root["PACKAGE"] = Json::Value(Json::arrayValue);
    for (const Json::Value& e : entries) root["PACKAGE"].append(e);
    return root;
  }
  // The host's kind-0 set-up for a list served at /t/cross.json.
  void connectPush(const Json::Value& list) {
    service->setRoute("/t/cross.json", 200, write(list));
    nativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL", 0, "com.quenral.tessalin", url("/t/cross.json").c_str(), 1);
    settle();
  }
  std::vector<std::string> storedPackages() {
    std::vector<std::string> out;
    for (int k = 0; k < cross()->getCrossCnt(); ++k) out.push_back(cross()->getCrossPackage(k));
    return out;
  }
};

TEST_F(CrossManagerTest, CreationCountsTheLaunchAndTakesCountryAndLanguageFromTheHost) {
  EXPECT_EQ(cross()->getPlayCnt(), 1);
  EXPECT_EQ(cross()->getCountry(), "us");
  EXPECT_EQ(cross()->getLanguage(), "en");
  EXPECT_TRUE(cross()->getCrossCDNEnable());
  EXPECT_FALSE(cross()->m_bPushCross);
  CrossManager::purgeCrossManager();
  UserDefault::instance().reset();  // a new process reads the store from disk
  EXPECT_EQ(cross()->getPlayCnt(), 2);
}

TEST_F(CrossManagerTest, NotificationListSkipsEmptyIdsAndNumbersTheRestFromZero) {
  cross()->setCountry("null");
  Json::Value root;
  const char* const ids[3] = {"com.quenral.a", "EMPTY", "com.quenral.c"};
  const char* const pics[3] = {"cross_promo1", "cross_promo2", "cross_promo3"};
  for (int i = 0; i < 3; ++i) {
    Json::Value e;
    e["url"] = pic(pics[i]);
    e["id"] = ids[i];
    root["notilist"].append(e);
  }
  // The unknown country goes out as "empty"; the orientation as "col".
  service->setRoute("/QuenExtNotify/ExtNotify.aspx?os=aos&id=com.quenral.tessalin&country=empty&screen=col",
                    200, write(root));
  nativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL", 1, "com.quenral.tessalin", url("").c_str(), 1);
  settle();

  EXPECT_FALSE(cross()->m_bPushCross);
  EXPECT_EQ(cross()->getCrossCnt(), 2);
  EXPECT_EQ(cross()->getCrossIndex(), 0);
  EXPECT_TRUE(cross()->getCrossOn());
  EXPECT_EQ(cross()->getCrossUrl(0), pic("cross_promo1.webp"));
  EXPECT_EQ(cross()->getCrossPackage(0), "com.quenral.a");
  EXPECT_EQ(cross()->getCrossUrl(1), pic("cross_promo3.webp"));
  EXPECT_EQ(cross()->getCrossPackage(1), "com.quenral.c");
  EXPECT_EQ(cross()->getCrossFile(1), dataDir_ + "/cross_promo3.webp");
  EXPECT_TRUE(hasFile("cross_promo1.webp"));
  EXPECT_FALSE(hasFile("cross_promo2.webp"));
  EXPECT_TRUE(hasFile("cross_promo3.webp"));
}

TEST_F(CrossManagerTest, CountryListsDecideWhichEntriesAreStored) {
  struct Case {
    const char* country;
    const char* allow;
    const char* deny;
    bool stored;
  };
  const Case cases[] = {
      {"KR", "kr|jp", "empty", true},   // codes match without regard to case
      {"us", "kr|jp", "empty", false},
      {"null", "kr|jp", "empty", false},  // country lists need a known country
      {"", "empty", "us", false},
      {"null", "empty", "ALL", true},   // "all" counts as no list
      {"us", "empty", "all", true},
      {"us", "", "us|ca", false},
      {"kr", "empty", "us|ca", true},
      {"us", "all", "us", false},       // no allow list: the deny list decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " allow=" + c.allow + " deny=" + c.deny);
    cross()->setCountry(c.country);
    connectPush(pushList({entry(pic("cross_promo1"), "com.quenral.one", c.allow, c.deny)}));
    EXPECT_EQ(cross()->getCrossCnt(), c.stored ? 1 : 0);
    cross()->setCrossOn(false);
  }
}

TEST_F(CrossManagerTest, OwnApplicationIsNeverPromotedAndADenyingListChangesNothing) {
  connectPush(pushList({entry(pic("cross_promo1"), "COM.QUENRAL.TESSALIN"),
                        entry(pic("cross_promo2"), "com.quenral.two")}));
  EXPECT_EQ(storedPackages(), std::vector<std::string>{"com.quenral.two"});
  EXPECT_EQ(cross()->getCrossUrl(0), pic("cross_promo2.webp"));

  cross()->setCrossIndex(1);
  connectPush(pushList({entry(pic("cross_promo3"), "com.quenral.three")}, "com.other|Com.Quenral.Tessalin"));
  EXPECT_EQ(storedPackages(), std::vector<std::string>{"com.quenral.two"});
  EXPECT_EQ(cross()->getCrossIndex(), 1);
  EXPECT_FALSE(hasFile("cross_promo3.webp"));
}

TEST_F(CrossManagerTest, LaunchGatingStartsAtTheStartCountAndRepeatsEveryExecCount) {
  const std::string list = write(pushList({entry(pic("cross_promo1"), "com.quenral.one")}, "empty", 3, 2));
  std::vector<int> storedOn;
  // The keys a set-up would have stored on an earlier launch.
  cross()->setCrossOs("AOS_PACKAGE");
  cross()->setCrossSize("IMG_URL");
  cross()->setCrossImgExt("webp");
  cross()->setPlayCnt(0);
  for (int launch = 1; launch <= 8; ++launch) {
    CrossManager::purgeCrossManager();
    UserDefault::instance().reset();
    ASSERT_EQ(cross()->getPlayCnt(), launch);
    cross()->setCrossJson(list);  // the gating applies while the source is not a pushed list
    if (cross()->getCrossOn()) storedOn.push_back(launch);
    cross()->setCrossCDNEnable(false);  // the title is done with this launch's promotions
  }
  EXPECT_EQ(storedOn, (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(cross()->getCDNCrossStartPlayCnt(), 3);
  EXPECT_EQ(cross()->getCDNCrossDelayPlayCnt(), 2);
}

// The host may set up both sources in one launch: a kind-0 list whose reply arrives after the
// kind-1 set-up is still used, and then gated by the launch counts.
TEST_F(CrossManagerTest, AListReplyArrivingAfterANotificationSetUpIsGatedByLaunchCounts) {
  service->setRoute("/t/cross.json", 200,
                    write(pushList({entry(pic("cross_promo1"), "com.quenral.one")}, "empty", 3, 2)));
  std::vector<int> storedOn;
  cross()->setPlayCnt(0);
  for (int launch = 1; launch <= 7; ++launch) {
    CrossManager::purgeCrossManager();
    UserDefault::instance().reset();
    cross()->setCrossKind("AOS_PACKAGE", "webp", "IMG_URL", 0, "com.quenral.tessalin", url("/t/cross.json").c_str(), 1);
    // The notification service answers nothing usable here.
    cross()->setCrossKind("AOS_PACKAGE", "webp", "IMG_URL", 1, "com.quenral.tessalin", url("/fault/404").c_str(), 1);
    settle();
    if (cross()->getCrossOn()) storedOn.push_back(launch);
    cross()->setCrossCDNEnable(false);
  }
  EXPECT_EQ(storedOn, (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(cross()->getCDNCrossStartPlayCnt(), 3);
  EXPECT_EQ(cross()->getCDNCrossDelayPlayCnt(), 2);
  EXPECT_TRUE(cross()->getCDNCrossStartOn());
}

TEST_F(CrossManagerTest, RepliesAreDroppedWhenTheirListWasAskedForAgainOrTheirManagerIsGone) {
  service->setRoute("/t/first.json", 200, write(pushList({entry(pic("cross_promo1"), "com.quenral.first")})));
  service->setRoute("/t/second.json", 200, write(pushList({entry(pic("cross_promo2"), "com.quenral.second")})));
  cross()->setCrossKind("AOS_PACKAGE", "webp", "IMG_URL", 0, "com.quenral.tessalin", url("/t/first.json").c_str(), 1);
  cross()->setCrossKind("AOS_PACKAGE", "webp", "IMG_URL", 0, "com.quenral.tessalin", url("/t/second.json").c_str(), 1);
  settle();
  EXPECT_EQ(storedPackages(), std::vector<std::string>{"com.quenral.second"});

  cross()->setCrossCDNEnable(false);
  CrossManager::purgeCrossManager();
  cross()->setCrossKind("AOS_PACKAGE", "webp", "IMG_URL", 0, "com.quenral.tessalin", url("/t/first.json").c_str(), 1);
  CrossManager::purgeCrossManager();  // the process ends its manager while the reply is out
  settle();
  EXPECT_FALSE(cross()->getCrossOn());
  EXPECT_EQ(cross()->getCrossCnt(), 0);
}

// A list from the network may be long; the store keeps a handful of promotions, each of a
// sensible size, and writes itself once for the whole reply.
TEST_F(CrossManagerTest, AListStoresAHandfulOfPromotionsOfSensibleSize) {
  Json::Value list = pushList({entry(pic(std::string(CrossManager::kMaxAddressBytes, 'a')), "com.quenral.long"),
                               entry(pic("cross_promo1"), "com.quenral." + std::string(CrossManager::kMaxPackageBytes, 'p'))});
  for (int i = 0; i < 200; ++i)
    list["PACKAGE"].append(entry(pic("entry" + std::to_string(i)), "com.quenral.n" + std::to_string(i)));
  connectPush(list);
  ASSERT_EQ(cross()->getCrossCnt(), CrossManager::kMaxEntries);
  EXPECT_EQ(cross()->getCrossPackage(0), "com.quenral.n0");
  EXPECT_EQ(cross()->getCrossPackage(CrossManager::kMaxEntries - 1),
            "com.quenral.n" + std::to_string(CrossManager::kMaxEntries - 1));
  EXPECT_EQ(cross()->getCrossPackage(CrossManager::kMaxEntries), "");
  EXPECT_EQ(requests("/pic/entry" + std::to_string(CrossManager::kMaxEntries) + ".webp"), 0);

  // The notification service's list the same.
  Json::Value noti;
  for (int i = 0; i < 200; ++i) {
    Json::Value e;
    e["url"] = pic("noti" + std::to_string(i));
    e["id"] = "com.quenral.m" + std::to_string(i);
    noti["notilist"].append(e);
  }
  service->setRoute("/t/QuenExtNotify/ExtNotify.aspx?os=aos&id=com.quenral.tessalin&country=us&screen=col",
                    200, write(noti));
  nativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL", 1, "com.quenral.tessalin", url("/t").c_str(), 1);
  settle();
  EXPECT_EQ(cross()->getCrossCnt(), CrossManager::kMaxEntries);
  EXPECT_EQ(cross()->getCrossPackage(0), "com.quenral.m0");

  // A notification list nested too deep is refused like any list that does not parse.
  service->setRoute("/t/QuenExtNotify/ExtNotify.aspx?os=aos&id=com.quenral.tessalin&country=us&screen=col",
                    200, "{\"notilist\": " + std::string(1200, '[') + std::string(1200, ']') + "}");
  nativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL", 1, "com.quenral.tessalin", url("/t").c_str(), 1);
  settle();
  EXPECT_EQ(cross()->getCrossCnt(), CrossManager::kMaxEntries);
  EXPECT_EQ(cross()->getCrossPackage(0), "com.quenral.m0");
}

// --data-dir may be relative: the picture the manager downloads is the one the title shows.
TEST_F(CrossManagerTest, PicturesReachTheTitleWithARelativeDataDirectory) {
  std::vector<char> before(4096);
  ASSERT_NE(::getcwd(before.data(), before.size()), nullptr);
  ASSERT_EQ(::chdir(dataDir_.c_str()), 0);
  ::mkdir("relative", 0700);
  engine::FileUtils::instance().setWritablePath("relative");
  UserDefault::instance().reset();
  CrossManager::purgeCrossManager();

  connectPush(pushList({entry(pic("cross_promo1"), "com.quenral.one")}));
  ASSERT_EQ(cross()->getCrossCnt(), 1);
  EXPECT_EQ(cross()->getCrossFile(0), dataDir_ + "/relative/cross_promo1.webp");
  run(createTitleScene());
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  ASSERT_NE(scene, nullptr);
  ASSERT_FALSE(scene->getChildren().empty());
  EXPECT_NE(scene->getChildren().front()->getChildByTag(1000), nullptr) << "the promotion picture is on screen";
  EXPECT_EQ(cross()->getCrossIndex(), 1);
  ASSERT_EQ(::chdir(before.data()), 0);
}

TEST_F(CrossManagerTest, AKindZeroSetUpIsNotGatedAndStoresNothingOnceDisabled) {
  connectPush(pushList({entry(pic("cross_promo1"), "com.quenral.one")}, "empty", 50, 9));
  EXPECT_TRUE(cross()->m_bPushCross);
  EXPECT_EQ(cross()->getCrossCnt(), 1);
  EXPECT_EQ(cross()->getCDNCrossStartPlayCnt(), 0);  // not stored under a pushed list

  cross()->setCrossCDNEnable(false);
  EXPECT_FALSE(cross()->getCrossOn());
  EXPECT_EQ(cross()->getCrossCnt(), 0);
  connectPush(pushList({entry(pic("cross_promo2"), "com.quenral.two")}));
  EXPECT_FALSE(cross()->getCrossOn());
  EXPECT_EQ(cross()->getCrossCnt(), 0);
}

TEST_F(CrossManagerTest, APictureOnDiskIsNotFetchedAgain) {
  connectPush(pushList({entry(pic("cross_promo1"), "com.quenral.one")}));
  EXPECT_EQ(requests("/pic/cross_promo1.webp"), 1);
  connectPush(pushList({entry(pic("cross_promo1"), "com.quenral.one")}));
  EXPECT_EQ(requests("/pic/cross_promo1.webp"), 1);
  EXPECT_EQ(cross()->getCrossCnt(), 1);
}

TEST_F(CrossManagerTest, AddressesWithoutAPlainFileNameAreSkipped) {
  const std::string longName(130, 'a');
  connectPush(pushList({entry(url("/pic/.hidden"), "com.quenral.a"),
                        entry(url("/pic/sub/../..%2Fescape"), "com.quenral.b"),
                        entry(url("/pic/with space"), "com.quenral.c"),
                        entry(url("/pic/") + longName, "com.quenral.d"),
                        entry(url("/pic/"), "com.quenral.e"),
                        entry(pic("cross_promo2"), "com.quenral.ok")}));
  EXPECT_EQ(storedPackages(), std::vector<std::string>{"com.quenral.ok"});

  // With the extension "dat" a list could otherwise name a save file.
  nativeCrossSet("AOS_PACKAGE", "dat", "IMG_URL", 0, "com.quenral.tessalin", url("/t/cross.json").c_str(), 1);
  service->setRoute("/t/cross.json", 200,
                    write(pushList({entry(url("/fault/tessalinInfo"), "com.quenral.save")})));
  settle();
  EXPECT_EQ(cross()->getCrossCnt(), 0);
  std::vector<uint8_t> info = engine::FileUtils::instance().getDataFromFile(dataDir_ + "/tessalinInfo.dat");
  EXPECT_EQ(info.size(), 10u);
}

TEST_F(CrossManagerTest, FaultyRepliesChangeNothing) {
  connectPush(pushList({entry(pic("cross_promo1"), "com.quenral.one")}));
  cross()->setCrossIndex(0);
  const char* const faults[] = {"/fault/404", "/fault/500", "/fault/huge", "/fault/huge-stream",
                                "/fault/redirect", "/fault/redirect-ftp", "/fault/badjson", "/fault/deep"};
  for (const char* f : faults) {
    SCOPED_TRACE(f);
    nativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL", 0, "com.quenral.tessalin", url(f).c_str(), 1);
    settle();
    EXPECT_EQ(storedPackages(), std::vector<std::string>{"com.quenral.one"});
    EXPECT_TRUE(cross()->getCrossOn());
  }
  // A reply that never comes leaves the list as it is while it hangs.
  nativeCrossSet("AOS_PACKAGE", "webp", "IMG_URL", 0, "com.quenral.tessalin", url("/fault/hang").c_str(), 1);
  driver.sleep(0.2f);
  EXPECT_EQ(storedPackages(), std::vector<std::string>{"com.quenral.one"});
}

TEST_F(CrossManagerTest, AFailedPictureLeavesNoFile) {
  connectPush(pushList({entry(url("/fault/404"), "com.quenral.one"),
                        entry(url("/fault/huge"), "com.quenral.two")}));
  EXPECT_EQ(cross()->getCrossCnt(), 2);  // stored; the title skips them when their turn comes
  EXPECT_FALSE(hasFile("404.webp"));
  EXPECT_FALSE(hasFile("huge.webp"));
}

}  // namespace
