/*
 * Fetches a list of apps to promote, keeps the entries that suit this device in UserDefault and
 * hands them out one at a time. setCrossKind stores the settings and sends the request; the reply
 * goes to setCrossJson or setCrossCDNJson, which read settings back from the store, save entries
 * through storeEntry and restart the index. showNextCross then walks the stored list until an
 * entry is shown. The list, its count, index and on switch live in the store, so they outlast the
 * instance.
 */
#include "promo/CrossManager.h"

#include <algorithm>
#include <cstdio>

#include <json/json.h>

#include "bridge/HostCalls.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "promo/PromoJson.h"
#include "promo/PromoText.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::UserDefault;

CrossManager* CrossManager::m_Instance = nullptr;

using promo::member;
using promo::parseJson;

namespace {

// Every set-up gets a new number, across instances too, so a late reply finds out it is stale.
unsigned g_nextRequest = 0;

// Counts the terminating zero, so an address of up to 511 characters is sent and a longer one is
// dropped.
constexpr size_t kMaxNotifyAddress = 512;

UserDefault& store() { return UserDefault::instance(); }

std::string getText(const char* key) { return store().getStringForKey(key, ""); }
// Each setter flushes by itself, so code that writes several values opens a UserDefault::Batch
// first.
void setText(const char* key, const std::string& v) {
  store().setStringForKey(key, v);
  store().flush();
}
int getInt(const char* key, int def = 0) { return store().getIntegerForKey(key, def); }
void setInt(const char* key, int v) {
  store().setIntegerForKey(key, v);
  store().flush();
}
bool getBool(const char* key) { return store().getBoolForKey(key, false); }
void setBool(const char* key, bool v) {
  store().setBoolForKey(key, v);
  store().flush();
}

std::string indexedKey(const char* prefix, int k) { return prefix + std::to_string(k); }

// The object check must come first, since JsonCpp does not allow a lookup by key on a number, text
// or array. A missing member or one of another type counts as 0.
int memberInt(const Json::Value& v, const char* key) {
  if (!v.isObject()) return 0;
  const Json::Value& m = v[key];
  return m.isInt() ? m.asInt() : 0;
}

// The result is a reference: either into v, so v must outlive it, or to the static empty array,
// which lets callers loop without a check.
const Json::Value& memberArray(const Json::Value& v, const char* key) {
  static const Json::Value kEmpty(Json::arrayValue);
  if (!v.isObject()) return kEmpty;
  const Json::Value& m = v[key];
  return m.isArray() ? m : kEmpty;
}

// An address without a plain file name counts as no picture at all; overlong texts as no entry.
bool storable(const std::string& address, const std::string& package, const std::string& ext) {
  // The file name is tested with the extension on, just as storeEntry will build it, while the
  // size limit applies to the address without it.
  return address.size() <= CrossManager::kMaxAddressBytes && package.size() <= CrossManager::kMaxPackageBytes &&
         !promo::pictureFileName(address + "." + ext).empty();
}

// Query values go into the address percent-encoded, so an odd id cannot change the request.
std::string queryValue(const std::string& v) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a char above 127 could be negative and index outside kHex. A
  // space, 0x20, becomes %20.
  for (unsigned char c : v) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

CrossManager* CrossManager::getInstance() {
  if (!m_Instance) {
    // The pointer is set before init runs, so a getInstance call made during init would find this
    // object instead of building another.
    m_Instance = new CrossManager();
    m_Instance->init();
  }
  return m_Instance;
}

void CrossManager::purgeCrossManager() {
  if (!m_Instance) return;
  CrossManager* old = m_Instance;
  // Cleared before the release, so replies that arrive later find no instance and do nothing. The
  // next getInstance builds a new one, which counts one more play.
  m_Instance = nullptr;
  old->release();
}

CrossManager::~CrossManager() {
  // An old object destroyed after a new one was made must not clear the pointer to the new one.
  if (m_Instance == this) m_Instance = nullptr;
}

void CrossManager::init() {
  UserDefault::Batch batch;
  setCrossCDNEnable(true);
  // Plays are counted once per instance created; setCrossJson compares the total with
  // START_PLAY_COUNT.
  setPlayCnt(getPlayCnt() + 1);
  setCountry(cross_getDeviceCountry());
  setLanguage(cross_getDeviceLanguage());
  m_bPushCross = false;
}

bool CrossManager::iequals(const std::string& a, const std::string& b) { return promo::iequals(a, b); }
void CrossManager::parse(std::vector<std::string>& list, const std::string& text, char delimiter) {
  promo::parse(list, text, delimiter);
}

void CrossManager::setCrossKind(const char* os, const char* imgExt, const char* size, int kind,
                                const char* appId, const char* url, int orientation) {
  UserDefault::Batch batch;
  auto text = [](const char* t) { return std::string(t ? t : ""); };
  setCrossOs(text(os));
  setCrossImgExt(text(imgExt));
  setCrossSize(text(size));
  setAID(text(appId));
  setCrossCDNOrientation(orientation);
  // The settings above are stored for other kinds too, but those send no request. The check also
  // keeps kind a valid index for m_nRequest.
  if (kind != 0 && kind != 1) return;

  // Kind 0 lets setCrossJson pass its play-count gate; kind 1 clears the flag again.
  m_bPushCross = kind == 0;
  // Taken before the address is checked, so even a set-up that sends nothing makes earlier replies
  // of the same kind stale.
  unsigned request = m_nRequest[kind] = ++g_nextRequest;
  HttpRequest r;
  r.maxBodyBytes = promo::kListBodyCap;
  if (kind == 0) {
    if (text(url).empty()) return;
    r.url = text(url);
  } else {
    std::string country = getCountry();
    if (promo::isUnknownCountry(country)) country = "empty";
    char address[kMaxNotifyAddress];
    int n = std::snprintf(address, sizeof address,
                          "%s/QuenExtNotify/ExtNotify.aspx?os=%s&id=%s&country=%s&screen=%s",
                          text(url).c_str(), "aos", queryValue(text(appId)).c_str(),
                          queryValue(country).c_str(), getCrossCDNOrientation().c_str());
    if (n < 0 || size_t(n) >= sizeof address) return;  // a cut address would ask for something else
    r.url = address;
    r.method = HttpRequest::Method::Post;
  }
  // Captures only the numbers, not this, because the instance may be purged or replaced before the
  // reply comes. Each kind has its own latest number, so a kind 1 request does not cancel one of
  // kind 0.
  r.onComplete = [request, kind](const HttpResponse& response) {
    CrossManager* m = m_Instance;
    if (!m || m->m_nRequest[kind] != request || !response.succeeded) return;
    std::string body(response.body.begin(), response.body.end());
    if (kind == 0)
      m->setCrossJson(body);
    else
      m->setCrossCDNJson(body);
  };
  HttpClient::instance().send(std::move(r));
}

// Slot k is overwritten in place and the on switch is set, but the count stays with the caller,
// which writes it after its loop. The picture is fetched only if its file is not there yet.
void CrossManager::storeEntry(int k, std::string address, const std::string& package) {
  address += "." + getCrossImgExt();
  setCrossOn(true);
  setCrossUrl(k, address);
  setCrossPackage(k, package);
  if (!promo::is_exist_file(promo::picturePath(address))) downloadPicture(address);
}

void CrossManager::downloadPicture(const std::string& address) {
  HttpRequest r;
  r.url = address;
  r.maxBodyBytes = promo::kPictureBodyCap;
  // No request number is needed here: the file path comes from the address, not from a slot, so a
  // changed list cannot misplace the picture. Only status 200 is saved, which keeps an error page
  // from being stored as a picture.
  r.onComplete = [address](const HttpResponse& response) {
    if (!m_Instance || !response.succeeded || response.status != 200) return;
    promo::savePicture(promo::picturePath(address), response.body);
  };
  HttpClient::instance().send(std::move(r));
}

void CrossManager::setCrossCDNJson(const std::string& text) {
  Json::Value root;
  if (!parseJson(text, root)) return;
  UserDefault::Batch batch;  // one write of the store for the whole reply
  const std::string ext = getCrossImgExt();
  const Json::Value& list = memberArray(root, "notilist");
  // k counts stored entries, not list positions, so skipped ones leave no gaps. Slots past the new
  // count keep old text, but the count keeps showNextCross from reaching them.
  int k = 0;
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    std::string url = member(list[i], "url"), id = member(list[i], "id");
    if (!m_bCdnEnable || promo::iequals(url, "empty") || promo::iequals(id, "empty")) continue;
    if (!storable(url, id, ext)) continue;
    storeEntry(k++, url, id);
    if (k == kMaxEntries) break;
  }
  setCrossCnt(k);
  setCrossIndex(0);
}

void CrossManager::setCrossJson(const std::string& text) {
  Json::Value root;
  // A reply that cannot be parsed leaves the stored list, count and index as they were; so do the
  // denial and play-count returns below.
  if (!parseJson(text, root)) return;
  UserDefault::Batch batch;  // one write of the store for the whole reply
  const std::string appId = getAID();
  if (promo::idListContains(member(root, "DENY_APPID"), appId)) return;

  if (!m_bPushCross) {
    int start = memberInt(root, "START_PLAY_COUNT"), exec = memberInt(root, "EXEC_PLAY_COUNT");
    setCDNCrossStartPlayCnt(start);
    setCDNCrossDelayPlayCnt(exec);
    if (getPlayCnt() < start) return;
    // The first reply past the start count passes at once, later ones wait their turn. With
    // EXEC_PLAY_COUNT 2 the counter starts at 2, becomes 3 and passes; after the reset to 0 the
    // next reply makes it 1 and stops, the one after makes it 2 and passes.
    if (!getCDNCrossStartOn()) {
      setCDNCrossStartOn(true);
      setCDNCrossSkipPlayCnt(exec);
    }
    setCDNCrossSkipPlayCnt(getCDNCrossSkipPlayCnt() + 1);
    if (getCDNCrossSkipPlayCnt() < exec) return;
  }

  const std::string country = getCountry(), sizeKey = getCrossSize(), osKey = getCrossOs();
  const std::string ext = getCrossImgExt();
  const Json::Value& list = memberArray(root, "PACKAGE");
  int k = 0;
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const Json::Value& e = list[i];
    std::string allow = member(e, "ALLOW_CONTRY_CODE"), deny = member(e, "DENY_CONTRY_CODE");
    // The size and os texts given to setCrossKind are themselves member names in the reply, so
    // they must match its spelling.
    std::string address = member(e, sizeKey.c_str()), package = member(e, osKey.c_str());
    bool allowSet = promo::isCountryListSet(allow), denySet = promo::isCountryListSet(deny);
    // An unknown country cannot be tested against a list, so an entry with either list set is left
    // out.
    if (promo::isUnknownCountry(country) && (allowSet || denySet)) continue;
    if (promo::iequals(package, appId)) continue;
    // An allow list takes precedence: once it is set, the deny list is not read. An entry that
    // both allows and denies KR is kept for KR.
    if (allowSet) {
      if (!promo::countryListMatches(allow, country)) continue;
    } else if (denySet && promo::countryListMatches(deny, country)) {
      continue;
    }
    if (!m_bCdnEnable || address == "empty" || package == "empty") continue;
    if (!storable(address, package, ext)) continue;
    storeEntry(k++, address, package);
    if (k == kMaxEntries) break;
  }
  setCrossCnt(k);
  setCrossIndex(0);
  // The wait restarts only if the switch is on. With the switch off the counter keeps its value,
  // so the next reply need not wait again.
  if (getCrossOn() && !m_bPushCross) setCDNCrossSkipPlayCnt(0);
}

// Offers entries from the stored index on until show accepts one, and returns its number, or -1 if
// none is taken. With 3 entries and index 1, if show refuses 1 and accepts 2, the index ends at 3,
// the switch goes off and 2 is returned.
int CrossManager::showNextCross(const std::function<bool(int k)>& show) {
  UserDefault::Batch batch;  // the index moves once per entry passed: one store write for all
  while (getCrossOn()) {
    const int n = getCrossCnt(), i = getCrossIndex();
    if (i >= n) {
      setCrossOn(false);  // no entry left that really exists
      break;
    }
    const bool shown = show(i);
    // Moves on even when show refused, so an entry is not offered again until the index is reset.
    setCrossIndex(i + 1);
    if (n <= i + 1) setCrossOn(false);
    if (shown) return i;
  }
  return -1;
}

// Turning it off also empties the list by count; turning it on again restores nothing, and entries
// return only with a new reply.
void CrossManager::setCrossCDNEnable(bool on) {
  m_bCdnEnable = on;
  if (on) return;
  UserDefault::Batch batch;
  setCrossOn(false);
  setCrossCnt(0);
  setCrossIndex(0);
}

// The stored address already ends in the extension, so this gives the same path downloadPicture
// saves to.
std::string CrossManager::getCrossFile(int k) { return promo::picturePath(getCrossUrl(k)); }

std::string CrossManager::getCountry() { return getText("CDN_CROSS_COUNTRY"); }
void CrossManager::setCountry(const std::string& v) { setText("CDN_CROSS_COUNTRY", v); }
std::string CrossManager::getLanguage() { return getText("CDN_CROSS_LANG"); }
void CrossManager::setLanguage(const std::string& v) { setText("CDN_CROSS_LANG", v); }
std::string CrossManager::getAID() { return getText("CDN_CROSS_APPID"); }
void CrossManager::setAID(const std::string& v) { setText("CDN_CROSS_APPID", v); }
int CrossManager::getPlayCnt() { return getInt("CDN_CROSS_PLCNT"); }
void CrossManager::setPlayCnt(int v) { setInt("CDN_CROSS_PLCNT", v); }
std::string CrossManager::getCrossUrl(int k) { return getText(indexedKey("CDN_CROSS_URL", k).c_str()); }
void CrossManager::setCrossUrl(int k, const std::string& v) { setText(indexedKey("CDN_CROSS_URL", k).c_str(), v); }
std::string CrossManager::getCrossPackage(int k) {
  return getText(indexedKey("CDN_CROSS_PACKAGE", k).c_str());
}
void CrossManager::setCrossPackage(int k, const std::string& v) {
  setText(indexedKey("CDN_CROSS_PACKAGE", k).c_str(), v);
}
bool CrossManager::getCrossOn() { return getBool("CDN_CROSS_ON"); }
void CrossManager::setCrossOn(bool v) { setBool("CDN_CROSS_ON", v); }
// Clamped on reading, so a bad stored number cannot send showNextCross past the last slot. The
// index below needs only a lower bound, as showNextCross compares it with the count.
int CrossManager::getCrossCnt() { return std::clamp(getInt("CDN_CROSS_CNT"), 0, kMaxEntries); }
void CrossManager::setCrossCnt(int v) { setInt("CDN_CROSS_CNT", v); }
int CrossManager::getCrossIndex() { return std::max(getInt("CDN_CROSS_IDX"), 0); }
void CrossManager::setCrossIndex(int v) { setInt("CDN_CROSS_IDX", v); }
std::string CrossManager::getCrossOs() { return getText("CDN_CROSS_OS"); }
void CrossManager::setCrossOs(const std::string& v) { setText("CDN_CROSS_OS", v); }
std::string CrossManager::getCrossSize() { return getText("CDN_CROSS_SIZE"); }
void CrossManager::setCrossSize(const std::string& v) { setText("CDN_CROSS_SIZE", v); }
std::string CrossManager::getCrossImgExt() { return getText("CDN_CROSS_IMGEXT"); }
void CrossManager::setCrossImgExt(const std::string& v) { setText("CDN_CROSS_IMGEXT", v); }
int CrossManager::getCDNCrossStartPlayCnt() { return getInt("CDN_CROSS_START_CNT"); }
void CrossManager::setCDNCrossStartPlayCnt(int v) { setInt("CDN_CROSS_START_CNT", v); }
bool CrossManager::getCDNCrossStartOn() { return getBool("CDN_CROSS_START_ON"); }
void CrossManager::setCDNCrossStartOn(bool v) { setBool("CDN_CROSS_START_ON", v); }
int CrossManager::getCDNCrossDelayPlayCnt() { return getInt("CDN_CROSS_DELAY_CNT"); }
void CrossManager::setCDNCrossDelayPlayCnt(int v) { setInt("CDN_CROSS_DELAY_CNT", v); }
int CrossManager::getCDNCrossSkipPlayCnt() { return getInt("CDN_CROSS_SKIP_CNT"); }
void CrossManager::setCDNCrossSkipPlayCnt(int v) { setInt("CDN_CROSS_SKIP_CNT", v); }
std::string CrossManager::getCrossCDNOrientation() {
  // Only 1, also the default when nothing is stored, gives "col"; every other number gives "row".
  return getInt("CDN_CROSS_SCREEN_ORIENTAL", 1) == 1 ? "col" : "row";
}
void CrossManager::setCrossCDNOrientation(Oriental_ orientation) {
  setInt("CDN_CROSS_SCREEN_ORIENTAL", orientation);
}
