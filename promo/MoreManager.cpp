/*
 * Turns a downloaded list of applications into a checked set of local pictures for the more-games
 * screen. connect_cdn resets everything and requests the list, setMoreJson filters it, and each
 * picture is either found on disk or downloaded, then admitted to the memory budget and decoded in
 * the background. Whichever step completes the set calls package_install_check, which waits for
 * the decoding, tries every picture and sets m_bReady. Replies and decode callbacks carry the
 * number of their set-up and are dropped when a newer one has begun. After that, isMoreViewOk and
 * getIconlist serve the screen.
 */
#include "promo/MoreManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>

#include <json/json.h>

#include "engine/platform/HttpClient.h"
#include "engine/render/Texture.h"
#include "promo/PictureDecoder.h"
#include "promo/PromoJson.h"
#include "promo/PromoText.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

MoreManager* MoreManager::m_Instance = nullptr;

using promo::member;
using promo::parseJson;

namespace {

// Shared by successive instances rather than kept in the manager, so a late reply meant for a
// closed manager does not match the set-up of a new one.
unsigned g_nextSetup = 0;

// Seeded once from the clock: seeding again on every draw would repeat the same order for
// screens built within one second.
std::mt19937& randomGenerator() {
  static std::mt19937 generator(unsigned(std::time(nullptr)) ^
                                unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
  return generator;
}
// Clearing the top bit keeps the value from turning negative, which the callers need because they
// use % on it.
int randomNumber() { return int(randomGenerator()() & 0x7fffffff); }

// "RATE" as an integer; anything else keeps the default.
short memberRate(const Json::Value& v) {
  const Json::Value& m = v["RATE"];
  // The rate is held to the range of short, not to 0..100: 150 passes every draw in isMoreViewOk
  // and a negative rate passes none.
  if (!m.isInt()) return 10;
  int rate = m.asInt();
  return short(rate < -32768 ? -32768 : rate > 32767 ? 32767 : rate);
}

// A picture file the engine can make a sprite from.
bool loads(const std::string& path) {
  return !path.empty() && engine::TextureCache::instance().addImage(path) != nullptr;
}

}  // namespace

MoreManager* MoreManager::getInstance() {
  if (!m_Instance) m_Instance = new MoreManager();
  return m_Instance;
}

void MoreManager::closeInstance() {
  if (!m_Instance) return;
  MoreManager* old = m_Instance;
  // Cleared before the release so that nothing reached from the destructor can find the dying
  // manager through m_Instance.
  m_Instance = nullptr;
  old->release();
}

MoreManager::~MoreManager() {
  if (m_Instance == this) m_Instance = nullptr;
  releasePictures();
}

void MoreManager::releasePictures() {
  // Each kept picture holds both a texture and a share of the budget. Both are given back here,
  // and the list is emptied so that no share is returned twice.
  for (const std::string& local : m_vKept) {
    engine::TextureCache::instance().removeTexture(local);
    promo::releasePicture(local);
  }
  m_vKept.clear();
}

bool MoreManager::keepPicture(const std::string& local) {
  switch (promo::admitPicture(local)) {
    case promo::PictureFit::Fits:
      m_vKept.push_back(local);
      preparePicture(local);
      return true;
    case promo::PictureFit::TooLarge:
      std::remove(local.c_str());  // of no use to any set-up
      return false;
    // The file stays on disk, so a later set-up can try it again without a download.
    case promo::PictureFit::OverBudget:
      break;
  }
  return false;
}

bool MoreManager::is_exist_file(const std::string& path) { return promo::is_exist_file(path); }
bool MoreManager::iequals(const std::string& a, const std::string& b) { return promo::iequals(a, b); }
void MoreManager::parse(std::vector<std::string>& list, const std::string& text, char delimiter) {
  promo::parse(list, text, delimiter);
}

// The names outlive connect_cdn, but only package_install_check reads them, so a package must be
// added before that check to be marked.
void MoreManager::addInstalledPackage(const std::string& package) { m_vInstalled.push_back(package); }

void MoreManager::connect_cdn(QUEN_OS os, QUEN_IMGTYPE imageType, QUEN_SCREEN screen,
                              const char* ownId, const char* country, const char* address,
                              bool suppress) {
  m_bReady = false;
  m_bSuppressFirst = suppress;
  m_nIconCount = m_nEtcCount = 0;
  m_bFirstCheck = true;
  m_nRate = 10;
  m_vIcons.clear();
  releasePictures();
  for (EtcInfo& e : m_etcInfo) e = EtcInfo{};
  m_cOs = static_cast<signed char>(os);
  m_cScreen = static_cast<signed char>(screen);
  m_strImgExt = imageType == QUEN_IMGTYPE_WEBP ? ".webp" : ".png";
  m_strOwnId = ownId ? ownId : "";
  m_strCountry = country ? country : "";
  unsigned setup = m_nSetup = ++g_nextSetup;
  // Decode callbacks of the previous set-up return without counting down, so the count has to
  // restart here.
  m_nDecoding = 0;
  m_bCheckWaiting = false;

  HttpRequest r;
  r.url = address ? address : "";
  r.maxBodyBytes = promo::kListBodyCap;
  // Captures the set-up number instead of the manager, which may be gone when the reply comes; the
  // lookup through m_Instance covers that case.
  r.onComplete = [setup](const HttpResponse& response) {
    MoreManager* m = m_Instance;
    if (!m || m->m_nSetup != setup || !response.succeeded || response.status != 200) return;
    m->setMoreJson(std::string(response.body.begin(), response.body.end()));
  };
  HttpClient::instance().send(std::move(r));
}

void MoreManager::setMoreJson(const std::string& text) {
  Json::Value root;
  if (!parseJson(text, root) || !root.isObject()) return;
  if (promo::idListContains(member(root, "DENY_APPID"), m_strOwnId)) return;
  m_nRate = memberRate(root);

  // The order is fixed: getIconlist hands these out by index as background, badge, plate, more,
  // start and close. Only the background depends on the orientation.
  const char* const etcKeys[kEtcCount] = {m_cScreen == 0 ? "BG_IMG_URL_ROW" : "BG_IMG_URL_COL",
                                          "GOTIT_IMG_URL", "ICONBACK_IMG_URL", "MORE_IMG_URL",
                                          "START_IMG_URL", "X_IMG_URL"};
  for (int i = 0; i < kEtcCount; ++i) {
    m_etcInfo[i].path = member(root, etcKeys[i]);
    // A missing screen picture, or one without a plain file name, spoils the whole screen.
    if (promo::iequals(m_etcInfo[i].path, "empty") ||
        promo::pictureFileName(m_etcInfo[i].path + m_strImgExt).empty())
      return;
    setEtcProc(char(i));
  }

  const bool ios = m_cOs == QUEN_OS_IOS;
  const Json::Value& list = root["PACKAGE"];
  for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
    const Json::Value& e = list[i];
    std::string allow = member(e, ios ? "IOS_ALLOW_CONTRY_CODE" : "AOS_ALLOW_CONTRY_CODE");
    std::string deny = member(e, ios ? "IOS_DENY_CONTRY_CODE" : "AOS_DENY_CONTRY_CODE");
    std::string package = member(e, ios ? "iOS_APPID" : "AOS_PACKAGE");
    std::string picture = member(e, "IMG_URL");
    if (promo::iequals(package, "empty") || promo::iequals(picture, "empty")) continue;
    // An allow list takes precedence, and the deny list counts only without one. For country KR,
    // an allow list naming just US drops the entry even if the deny list is unset. With no country
    // known, an entry carrying either list is dropped.
    bool allowSet = promo::isCountryListSet(allow), denySet = promo::isCountryListSet(deny);
    if (m_strCountry.empty() && (allowSet || denySet)) continue;
    if (promo::iequals(package, m_strOwnId)) continue;
    if (allowSet) {
      if (!promo::countryListMatches(allow, m_strCountry)) continue;
    } else if (denySet && promo::countryListMatches(deny, m_strCountry)) {
      continue;
    }
    std::string address = picture + m_strImgExt;
    std::string local = promo::picturePath(address);
    if (local.empty()) continue;  // no plain file name: as if it had no picture
    // A missing file is listed with its address and state 0, a kept one with its local path and
    // state 1. A file that exists but is not kept drops the application.
    if (!is_exist_file(local))
      m_vIcons.push_back(_IconInfo{0, address, package});
    else if (keepPicture(local))
      m_vIcons.push_back(_IconInfo{1, local, package});
    if (int(m_vIcons.size()) == kMaxApps) break;
  }

  // Downloads start only once the list is complete, because iconSaved compares the local count
  // with the size of the list.
  for (const _IconInfo& icon : m_vIcons) {
    if (icon.state == 1)
      ++m_nIconCount;
    else
      downloadPicture(icon.picture, true);
  }
  // With every icon already on disk no icon reply will come to start the check, so it is started
  // here.
  if (m_nIconCount == int(m_vIcons.size()) && m_nIconCount >= kIconsShown) package_install_check();
}

// Expects the address without its extension in path and appends it, so it may run only once per
// picture and set-up.
void MoreManager::setEtcProc(char index) {
  if (index < 0 || index >= kEtcCount) return;
  EtcInfo& e = m_etcInfo[int(index)];
  e.path += m_strImgExt;
  std::string local = promo::picturePath(e.path);
  if (!is_exist_file(local)) {
    downloadPicture(e.path, false);
  } else if (keepPicture(local)) {
    ++m_nEtcCount;
    e = EtcInfo{1, local};
  } else {
    e = EtcInfo{};  // the screen cannot be built without it
  }
}

void MoreManager::downloadPicture(const std::string& address, bool icon) {
  HttpRequest r;
  r.url = address;
  r.maxBodyBytes = promo::kPictureBodyCap;
  unsigned setup = m_nSetup;
  r.onComplete = [setup, address, icon](const HttpResponse& response) {
    MoreManager* m = m_Instance;
    if (!m || m->m_nSetup != setup || !response.succeeded || response.status != 200) return;
    std::string local = promo::picturePath(address);
    // A failed save leaves the entry at state 0 with its address, the same as a failed request.
    if (!promo::savePicture(local, response.body)) return;
    if (!m->keepPicture(local))
      icon ? m->iconRefused(address) : m->etcRefused(address);
    else
      icon ? m->iconSaved(address, local) : m->etcSaved(address, local);
  };
  HttpClient::instance().send(std::move(r));
}

// Left out as if the list had not offered it; the rest may now be complete.
void MoreManager::iconRefused(const std::string& address) {
  // Erasing shrinks the total the local count is compared with: with 12 of 13 icons local,
  // refusing the last gives 12 of 12 and the check can run.
  m_vIcons.erase(std::remove_if(m_vIcons.begin(), m_vIcons.end(),
                                [&](const _IconInfo& icon) { return icon.state == 0 && icon.picture == address; }),
                 m_vIcons.end());
  if (m_nIconCount == int(m_vIcons.size()) && m_nIconCount >= kIconsShown) package_install_check();
}

void MoreManager::etcRefused(const std::string& address) {
  // m_nEtcCount is not raised, so it stays below six and this set-up does not become ready.
  for (EtcInfo& e : m_etcInfo)
    if (e.state == 0 && e.path == address) e = EtcInfo{};
}

void MoreManager::iconSaved(const std::string& address, const std::string& local) {
  // One reply marks every entry that shares the address. A second reply for it finds none at state
  // 0, so nothing is counted twice.
  for (_IconInfo& icon : m_vIcons) {
    if (icon.state == 0 && icon.picture == address) {
      icon = _IconInfo{1, local, icon.package};
      ++m_nIconCount;
    }
  }
  if (m_nIconCount == int(m_vIcons.size()) && m_nIconCount >= kIconsShown) package_install_check();
}


void MoreManager::etcSaved(const std::string& address, const std::string& local) {
  for (EtcInfo& e : m_etcInfo) {
    if (e.state == 0 && e.path == address) {
      e = EtcInfo{1, local};
      ++m_nEtcCount;
    }
  }
  // Icons and screen pictures finish in any order, so both sides start the check and
  // everythingLocal turns away the one that comes too early.
  if (m_nEtcCount == kEtcCount) package_install_check();
}

bool MoreManager::everythingLocal() const {
  return m_nEtcCount == kEtcCount && m_nIconCount == int(m_vIcons.size()) &&
         m_nIconCount >= kIconsShown;
}

void MoreManager::preparePicture(const std::string& local) {
  engine::TextureCache::instance().removeTexture(local);  // the file may be new
  ++m_nDecoding;
  unsigned setup = m_nSetup;
  // The result is ignored here; a picture that cannot be used is found by loads in the final
  // check.
  promo::decodePictureInBackground(local, [setup](bool) {
    MoreManager* m = m_Instance;
    if (!m || m->m_nSetup != setup) return;
    // Without a waiting check nothing is started, since pictures may still be downloading and
    // their arrival starts it.
    if (--m->m_nDecoding == 0 && m->m_bCheckWaiting) {
      m->m_bCheckWaiting = false;
      m->package_install_check();
    }
  });
}

void MoreManager::package_install_check() {
  if (!everythingLocal()) return;
  if (m_nDecoding > 0) {
    m_bCheckWaiting = true;  // runs again when the last picture has decoded
    return;
  }

  bool etcOk = true;
  for (EtcInfo& e : m_etcInfo) {
    if (e.path.empty()) {
      etcOk = false;
      break;
    }
    if (!loads(e.path)) {
      // Deleted so that the next set-up fetches it again.
      std::remove(e.path.c_str());
      e = EtcInfo{};
      etcOk = false;
      break;
    }
  }

  bool iconsOk = true;
  for (_IconInfo& icon : m_vIcons) {
    bool local = icon.state == 1;
    // From here on state means installed, so the old meaning is read into local first and the mark
    // is cleared.
    icon.state = 0;
    if (!local) iconsOk = false;
    if (icon.picture.empty()) {
      iconsOk = false;
      break;
    }
    if (!loads(icon.picture)) {
      // Removing the file makes the next set-up download it again.
      std::remove(icon.picture.c_str());
      icon.picture.clear();
      iconsOk = false;
      break;
    }
  }
  if (!iconsOk) return;
  for (const EtcInfo& e : m_etcInfo)
    if (e.state != 1) etcOk = false;
  if (!etcOk) return;

  // Runs only after all pictures have loaded; package names are compared without regard to case.
  for (const std::string& package : m_vInstalled)
    for (_IconInfo& icon : m_vIcons)
      if (promo::iequals(icon.package, package)) icon.state = 1;
  m_bReady = true;
}

bool MoreManager::isMoreViewOk() {
  if (!m_bFirstCheck) return m_bReady;
  // The draw is used up even when the answer is no because the manager is not ready. At rate 10,
  // the values 0 to 9 out of 0 to 99 pass.
  m_bFirstCheck = false;
  if (m_bSuppressFirst || !m_bReady) return false;
  return randomNumber() % 100 < m_nRate;
}

void MoreManager::getIconlist(_IconInfo icons[kIconsShown], _MoreEtcImgInfo* etc) {
  // When not ready, both outputs are left as the caller passed them.
  if (!m_bReady) return;
  if (etc) {
    etc->background = m_etcInfo[0].path;
    etc->badge = m_etcInfo[1].path;
    etc->plate = m_etcInfo[2].path;
    etc->more = m_etcInfo[3].path;
    etc->start = m_etcInfo[4].path;
    etc->close = m_etcInfo[5].path;
  }
  int n = int(m_vIcons.size());
  std::vector<int> left(n);
  for (int i = 0; i < n; ++i) left[i] = i;
  for (int i = 0; i < n && i < kIconsShown; ++i) {
    // Draws without repeats from the indexes not yet used. With 14 applications and r = 3, index 3
    // is taken and erased, so the next draw has 13 choices and position 3 now holds index 4. Being
    // ready implies at least 12 applications, which fills every slot.
    int r = randomNumber() % (n - i);
    icons[i] = m_vIcons[left[r]];
    left.erase(left.begin() + r);
  }
}
