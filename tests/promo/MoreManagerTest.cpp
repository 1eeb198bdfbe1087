// The more-games manager against the loopback service: readiness, the first check, the filters,
// pictures that fail to load and the fault routes.
#include <sys/stat.h>

#include <cstdio>
#include <thread>

#include "engine/render/Texture.h"
#include "promo/PictureDecoder.h"
#include "tests/platform/TestDir.h"
#include "tests/promo/PromoFixture.h"

namespace {

// Feeds application lists to the manager over the loopback service and checks what it keeps, which
// pictures it fetches and when it calls itself ready. A test builds a list with moreList, alters
// or extends it with app, and passes it on through connectMore or nativeMoreSet; once the requests
// have settled it reads the manager's fields. Pictures in the data directory and the service's
// request counts last across the set-ups of one test, and several checks depend on that.
class MoreManagerTest : public PromoFixture {
 protected:
  // The word "empty" stands for a missing value, so by default an entry has no country lists.
  static Json::Value app(const std::string& package, const std::string& image, const char* allow = "empty",
                         const char* deny = "empty") {
    Json::Value e;
    e["AOS_PACKAGE"] = package;
    e["IMG_URL"] = image;
    e["AOS_ALLOW_CONTRY_CODE"] = allow;
    e["AOS_DENY_CONTRY_CODE"] = deny;
    return e;
  }
  // A one-colour PNG of w x h: a few kilobytes on the wire whatever size it declares.
  std::string uniformPng(int w, int h) {
    const std::string file = dataDir_ + "/.uniform.png";
    // The checks here are EXPECT because a gtest ASSERT returns without a value and cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(engine::Image(w, h, 0xFF3366CCu).savePng(file));
    std::string bytes;
    EXPECT_TRUE(platform_test::readFile(file, &bytes));
    // The file is only a step on the way to the bytes, so it does not stay among the downloads.
    std::remove(file.c_str());
    return bytes;
  }
  std::vector<std::string> listedPackages() {
    std::vector<std::string> out;
    for (const _IconInfo& icon : more()->m_vIcons) out.push_back(icon.package);
    return out;
  }
};

TEST_F(MoreManagerTest, TwentyApplicationsBecomeReadyWithEveryPictureOnDisk) {
  connectMore(moreList(20));
  EXPECT_TRUE(more()->m_bReady);
  EXPECT_EQ(more()->m_nIconCount, 20);
  EXPECT_EQ(more()->m_nEtcCount, 6);
  EXPECT_EQ(more()->m_cScreen, 1);
  EXPECT_EQ(more()->m_strCountry, "us");
  // A local path is the data directory, the last part of the address and the extension.
  EXPECT_EQ(more()->m_etcInfo[0].path, dataDir_ + "/more_bg_col.webp");
  EXPECT_TRUE(hasFile("more_app20.webp"));
  EXPECT_TRUE(hasFile("more_close.webp"));
  for (const _IconInfo& icon : more()->m_vIcons) EXPECT_EQ(icon.state, 0) << icon.package;  // none installed

  // A second set-up finds every picture on disk and fetches none again.
  connectMore(moreList(20));
  EXPECT_TRUE(more()->m_bReady);
  // The count covers both set-ups, so 1 means that the second one asked for nothing.
  EXPECT_EQ(requests("/pic/more_app01.webp"), 1);
  EXPECT_EQ(requests("/pic/more_bg_col.webp"), 1);
}

TEST_F(MoreManagerTest, ElevenApplicationsAreNeverReady) {
  connectMore(moreList(11));
  EXPECT_EQ(more()->m_nIconCount, 11);
  EXPECT_FALSE(more()->m_bReady);
  // Asked twice because the first check follows a rule of its own, rate and suppress; the second
  // shows that readiness is missing too.
  EXPECT_FALSE(more()->isMoreViewOk());
  EXPECT_FALSE(more()->isMoreViewOk());
}

TEST_F(MoreManagerTest, FirstCheckFollowsRateAndSuppressLaterChecksFollowReadiness) {
  struct Case {
    int rate, suppress;
    bool first;
  };
  // Rates 0 and 100 make the outcome certain, where a rate between them would leave it to chance.
  // Suppress wins even over rate 100.
  const Case cases[] = {{0, 0, false}, {100, 1, false}, {100, 0, true}, {0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate) + " suppress " + std::to_string(c.suppress));
    connectMore(moreList(12, c.rate), "us", c.suppress);
    ASSERT_TRUE(more()->m_bReady);
    EXPECT_EQ(more()->m_nRate, c.rate);
    // The order matters: this call uses up the first check. The next set-up has to bring it back,
    // or the last case would get true here from the case before it.
    EXPECT_EQ(more()->isMoreViewOk(), c.first);
    EXPECT_TRUE(more()->isMoreViewOk());  // the title's more button opens it from now on
  }
}

TEST_F(MoreManagerTest, OwnApplicationAndCountryListsFilterTheList) {
  Json::Value list = moreList(12);
  // Of the six entries added, the first five each fail one filter: own id, allow list, deny list,
  // no picture, no package. The last has "all" in both lists, which counts as no list, so 12 + 1 =
  // 13 stay.
  list["PACKAGE"].append(app("Com.Quenral.Tessalin", pic("more_app13")));
  list["PACKAGE"].append(app("com.quenral.kr", pic("more_app14"), "kr"));
  list["PACKAGE"].append(app("com.quenral.notus", pic("more_app15"), "empty", "US|ca"));
  list["PACKAGE"].append(app("com.quenral.noimage", "empty"));
  list["PACKAGE"].append(app("empty", pic("more_app16")));
  list["PACKAGE"].append(app("com.quenral.any", pic("more_app17"), "all", "all"));
  connectMore(list, "us");
  std::vector<std::string> packages = listedPackages();
  ASSERT_EQ(packages.size(), 13u);
  EXPECT_EQ(packages.back(), "com.quenral.any");

  // Without a country only the entries without country lists stay.
  list["PACKAGE"].append(app("com.quenral.plain", pic("more_app18")));
  // A null country is an unknown one: the twelve, "any" and "plain" make 14, while the entries for
  // "kr" and against "US|ca" are both left out.
  connectMore(list, nullptr);
  packages = listedPackages();
  EXPECT_EQ(packages.size(), 14u);
  EXPECT_EQ(packages.back(), "com.quenral.plain");
  EXPECT_TRUE(more()->m_bReady);
}

TEST_F(MoreManagerTest, ADenyingListOrAMissingScreenPictureStopsTheReply) {
  Json::Value denied = moreList(20);
  // Ids are separated by a bar and compared without regard to case, so the second one names this
  // application.
  denied["DENY_APPID"] = "com.x|COM.QUENRAL.TESSALIN";
  connectMore(denied);
  EXPECT_TRUE(more()->m_vIcons.empty());
  // The same 10 is expected in FaultyListsChangeNothing, where no list was read at all.
  EXPECT_EQ(more()->m_nRate, 10);
  EXPECT_EQ(requests("/pic/more_bg_col.webp"), 0);

  Json::Value noStart = moreList(20);
  noStart.removeMember("START_IMG_URL");
  connectMore(noStart);
  // Screen pictures are read before the applications, so one missing address ends the reply with
  // no application listed.
  EXPECT_TRUE(more()->m_vIcons.empty());
  EXPECT_EQ(requests("/pic/more_app01.webp"), 0);  // no icon is even read
  EXPECT_EQ(requests("/pic/more_more.webp"), 1);   // the pictures before it were
  EXPECT_FALSE(more()->m_bReady);
}

TEST_F(MoreManagerTest, APictureThatDoesNotLoadIsDeletedAndTheManagerStaysNotReady) {
  struct Case {
    const char* what;
    bool icon;
  };
  for (const Case c : {Case{"icon", true}, Case{"close button", false}}) {
    SCOPED_TRACE(c.what);
    Json::Value list = moreList(12);
    if (c.icon)
      list["PACKAGE"][5]["IMG_URL"] = url("/fault/broken");
    else
      list["X_IMG_URL"] = url("/fault/broken");
    connectMore(list);
    EXPECT_FALSE(more()->m_bReady);
    // A file left here would be taken as already downloaded by the next set-up, and the picture
    // would never be fetched again.
    EXPECT_FALSE(hasFile("broken.webp"));
    EXPECT_FALSE(more()->isMoreViewOk());
    // The two cases leave different marks: the application keeps its place in the list with an
    // empty picture, while the screen picture at index 5, the close button, has state 0.
    if (c.icon)
      EXPECT_TRUE(more()->m_vIcons[5].picture.empty());
    else
      EXPECT_EQ(more()->m_etcInfo[5].state, 0);
  }
}

TEST_F(MoreManagerTest, InstalledPackagesAreMarkedWithoutRegardToCase) {
  nativeInstallPackage("COM.QUENRAL.SAMPLE03");
  nativeInstallPackage("com.quenral.elsewhere");
  nativeInstallPackage(nullptr);
  connectMore(moreList(12));
  ASSERT_TRUE(more()->m_bReady);
  // Two, because the null is ignored, while a package that the list does not name is still
  // remembered.
  EXPECT_EQ(more()->m_vInstalled.size(), 2u);
  for (const _IconInfo& icon : more()->m_vIcons)
    EXPECT_EQ(icon.state, icon.package == "com.quenral.sample03" ? 1 : 0) << icon.package;
}

TEST_F(MoreManagerTest, NativeSetUpNeedsKnownKeysAnIdAndAnAddress) {
  struct Case {
    const char* platform;
    const char* type;
    const char* id;
    const char* address;
  };
  const std::string list = url("/more/list.json");
  // Each row has one fault: platform in the wrong case, type in the wrong case, no id, no address,
  // no platform.
  const Case cases[] = {{"aos_package", "webp", "id", list.c_str()}, {"AOS_PACKAGE", "WEBP", "id", list.c_str()},
                        {"AOS_PACKAGE", "webp", nullptr, list.c_str()}, {"AOS_PACKAGE", "png", "id", nullptr},
                        {nullptr, "webp", "id", list.c_str()}};
  for (const Case& c : cases) EXPECT_EQ(nativeMoreSet(c.platform, c.type, "us", c.id, c.address, 1, 0), 0);
  settle();
  EXPECT_EQ(requests("/more/list.json"), 0);
  // Refused calls do not even create the manager. The pointer is read directly, not through
  // more().
  EXPECT_EQ(MoreManager::m_Instance, nullptr);

  // The last two arguments are the screen and the suppress flag, here the reverse of what the
  // other tests mostly pass.
  nativeMoreSet("iOS_APPID", "png", "us", "id", list.c_str(), 0, 1);
  settle();
  EXPECT_EQ(requests("/more/list.json"), 1);
  EXPECT_EQ(more()->m_cOs, 1);
  EXPECT_EQ(more()->m_cScreen, 0);
  EXPECT_EQ(more()->m_strImgExt, ".png");
  EXPECT_TRUE(more()->m_bSuppressFirst);
}

TEST_F(MoreManagerTest, TheHostsThreadOnlyHandsItsCallsOver) {
  std::thread host([this] {
    nativeInstallPackage("com.quenral.sample01");
    nativeMoreSet("AOS_PACKAGE", "webp", "us", "com.quenral.tessalin", url("/more/list.json").c_str(), 1, 0);
  });
  // Joined first, so both calls have been made before anything is checked.
  host.join();
  EXPECT_EQ(MoreManager::m_Instance, nullptr);  // nothing ran on the host's thread
  frame();                                       // the next frame applies both calls
  ASSERT_NE(MoreManager::m_Instance, nullptr);
  EXPECT_EQ(more()->m_vInstalled.size(), 1u);
  settle();
  EXPECT_TRUE(more()->m_bReady);
}

TEST_F(MoreManagerTest, FaultyListsChangeNothing) {
  const char* const faults[] = {"/fault/404", "/fault/500", "/fault/huge", "/fault/huge-stream",
                                "/fault/redirect", "/fault/redirect-ftp", "/fault/badjson", "/fault/deep"};
  // All the faults run on one manager, so each must leave it as empty as it was for the next.
  for (const char* f : faults) {
    SCOPED_TRACE(f);
    nativeMoreSet("AOS_PACKAGE", "webp", "us", "com.quenral.tessalin", url(f).c_str(), 1, 0);
    settle();
    EXPECT_TRUE(more()->m_vIcons.empty());
    EXPECT_FALSE(more()->m_bReady);
    EXPECT_EQ(more()->m_nRate, 10);
  }
  // A slow body is still a list.
  nativeMoreSet("AOS_PACKAGE", "webp", "us", "com.quenral.tessalin", url("/fault/slow").c_str(), 1, 0);
  settle();
  EXPECT_TRUE(more()->m_bReady);

  // A reply that never comes: not ready while it hangs, and a new set-up is not held up by it.
  nativeMoreSet("AOS_PACKAGE", "webp", "us", "com.quenral.tessalin", url("/fault/hang").c_str(), 1, 0);
  driver.sleep(0.2f);
  // The slow list had made the manager ready, so this shows that a new set-up takes readiness back
  // at once.
  EXPECT_FALSE(more()->m_bReady);
  // False, because the hanging request is still out when the 0.1 s are over.
  EXPECT_FALSE(driver.settle(0.1f));
  nativeMoreSet("AOS_PACKAGE", "webp", "us", "com.quenral.tessalin", url("/more/list.json").c_str(), 1, 0);
  // Waiting for all requests would wait on the hanging one too, so readiness is polled instead,
  // for up to 200 x 0.05 = 10 s.
  for (int i = 0; i < 200 && !more()->m_bReady; ++i) driver.sleep(0.05f);
  EXPECT_TRUE(more()->m_bReady);
}

TEST_F(MoreManagerTest, FaultyPicturesChangeNothing) {
  Json::Value list = moreList(12);
  const char* const faults[] = {"/fault/404", "/fault/500", "/fault/huge", "/fault/huge-stream",
                                "/fault/redirect", "/fault/redirect-ftp"};
  // The first six of twelve get a failing picture and are dropped, which leaves six, fewer than a
  // screen needs.
  for (int i = 0; i < 6; ++i) list["PACKAGE"][i]["IMG_URL"] = url(faults[i]);
  connectMore(list);
  EXPECT_EQ(more()->m_nIconCount, 6);
  EXPECT_FALSE(more()->m_bReady);
  for (const char* name : {"404.webp", "500.webp", "huge.webp", "huge-stream.webp", "redirect.webp", "redirect-ftp.webp"})
    EXPECT_FALSE(hasFile(name)) << name;
}

TEST_F(MoreManagerTest, AddressesWithoutAPlainFileNameAreSkipped) {
  Json::Value list = moreList(12);
  // The last parts of these addresses hold a leading dot, percent signs and a "#", none of which a
  // plain file name may have.
  list["PACKAGE"].append(app("com.quenral.dot", url("/pic/.profile")));
  list["PACKAGE"].append(app("com.quenral.escape", url("/pic/..%2F..%2Fescape")));
  list["PACKAGE"].append(app("com.quenral.store", url("/pic/UserDefault.xml#")));
  connectMore(list);
  EXPECT_EQ(listedPackages().size(), 12u);
  EXPECT_TRUE(more()->m_bReady);

  Json::Value badScreen = moreList(12);
  // A space is refused as well. For a screen picture this stops the whole list, just as a missing
  // address does.
  badScreen["MORE_IMG_URL"] = url("/pic/a b");
  connectMore(badScreen);
  EXPECT_TRUE(more()->m_vIcons.empty());
  EXPECT_FALSE(more()->m_bReady);
}

// A picture larger than the screen can use is refused and deleted: an icon is left out like
// one without a picture, a screen picture keeps the screen from ever being ready.
TEST_F(MoreManagerTest, PicturesLargerThanTheScreenNeedsAreRefused) {
  // At four bytes a pixel this decodes to 1100 x 1000 x 4 = 4,400,000 bytes, just over the
  // 4,194,304 of a 1024 x 1024 picture.
  service->setRoute("/t/big.webp", 200, uniformPng(1100, 1000));
  struct Case {
    const char* what;
    bool icon;
  };
  for (const Case c : {Case{"icon", true}, Case{"background", false}}) {
    SCOPED_TRACE(c.what);
    Json::Value list = moreList(12);
    if (c.icon)
      list["PACKAGE"].append(app("com.quenral.big", url("/t/big")));
    else
      list["BG_IMG_URL_COL"] = url("/t/big");
    connectMore(list);
    EXPECT_FALSE(hasFile("big.webp"));
    // Without the large icon twelve applications remain, enough to be ready; without its
    // background the screen is not.
    EXPECT_EQ(more()->m_bReady, c.icon);
    EXPECT_EQ(listedPackages().size(), 12u);
    EXPECT_LE(promo::pictureBudgetUsed(), size_t(20) << 20);
  }
}

// Pictures kept decoded share one budget; beyond it applications are left out, and a new set-up
// gives the old pictures back.
TEST_F(MoreManagerTest, PicturesBeyondTheMemoryBudgetAreLeftOut) {
  const std::string big = uniformPng(1024, 1024);  // 4 MB decoded, the most one picture may take
  Json::Value list = moreList(0);
  // Four more than would fit if the screen pictures took no room, so some must be left out
  // whatever the budget is. A budget of 64 MB would give 16 + 4 = 20.
  const int apps = int(promo::kPictureBudgetBytes / (size_t(4) << 20)) + 4;
  for (int i = 0; i < apps; ++i) {
    const std::string name = "/t/icon" + std::to_string(i);
    // The route carries the extension but the address in the list does not, because the manager
    // appends it.
    service->setRoute(name + ".webp", 200, big);
    list["PACKAGE"].append(app("com.quenral.icon" + std::to_string(i), url(name)));
  }
  connectMore(list);
  EXPECT_LE(promo::pictureBudgetUsed(), promo::kPictureBudgetBytes);
  // The budget must still leave room for a full screen of the largest icons, or the manager could
  // not become ready.
  EXPECT_GE(listedPackages().size(), size_t(MoreManager::kIconsShown));
  EXPECT_LT(listedPackages().size(), size_t(apps));
  EXPECT_TRUE(more()->m_bReady);

  connectMore(moreList(12));
  EXPECT_TRUE(more()->m_bReady);
  // Twelve of the old icons alone would take 48 MB, so staying below 8 MB shows that they were
  // given back.
  EXPECT_LT(promo::pictureBudgetUsed(), size_t(8) << 20);
}

// Something other than a plain file under a picture's name counts as no picture: it is
// fetched, and the download takes the name.
TEST_F(MoreManagerTest, ANamedPipeUnderAPicturesNameIsReplacedByTheDownload) {
  // Opening a pipe for reading blocks while nobody writes to it, so a manager that simply opened
  // the name could hang here.
  ASSERT_EQ(::mkfifo((dataDir_ + "/more_app01.webp").c_str(), 0600), 0);
  connectMore(moreList(12));
  EXPECT_TRUE(more()->m_bReady);
  struct stat st;
  // lstat does not follow links, so a symbolic link under this name would fail the check too.
  ASSERT_EQ(::lstat((dataDir_ + "/more_app01.webp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// A list names many applications; a few screens' worth are kept.
TEST_F(MoreManagerTest, AListKeepsAFewScreensOfApplications) {
  Json::Value list = moreList(12);
  // All 200 share one picture address, so the list grows long without more files to serve. Entries
  // are not merged for having the same picture.
  for (int i = 0; i < 200; ++i) list["PACKAGE"].append(app("com.quenral.extra" + std::to_string(i), pic("more_app01")));
  connectMore(list);
  // Of the 212 entries just kMaxApps stay, and cutting the list does not stand in the way of
  // readiness.
  EXPECT_EQ(listedPackages().size(), size_t(MoreManager::kMaxApps));
  EXPECT_TRUE(more()->m_bReady);
}

}  // namespace
