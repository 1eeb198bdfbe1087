/*
 * Decides whether the consent notice applies and keeps the answer in the key/value store.
 * getInstance creates the one manager and init reads the device's country; checkGdprOn then
 * settles the matter from the stored setting or the country, or starts an IP check. That check
 * ends with its reply or the 3 s timer, whichever comes first, and leaves its result in
 * m_bCheckingIp and m_bShowGdpr, which the screens read. A check that fails or runs out of time
 * leads to the notice.
 */
#include "start/GdprManager.h"

#include "bridge/HostCalls.h"
#include "engine/platform/Director.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "promo/PromoText.h"
#include "assetnames/AssetNames.h"

using namespace engine;

namespace {

const char kKeyCountry[] = "GDPR_COUNTRY";
const char kKeyCheckOn[] = "GDPR_CHECK_ON";
const char kKeyAgree[] = "GDPR_AGREE";


GdprManager* s_pInstance = nullptr;
unsigned s_nLastCheck = 0;  // numbers every IP check of the process, across instances

std::string& serverBase() {
  static std::string base;
  return base;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

// The request paths begin with a slash, so trailing ones are cut here to avoid a double slash. A
// base of slashes alone ends up empty, which means no service.
void setConsentServer(const std::string& base) {
  std::string b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  serverBase() = b;
}

const std::string& consentServer() { return serverBase(); }

GdprManager* GdprManager::getInstance() {
  if (!s_pInstance) {
    s_pInstance = new GdprManager();
    s_pInstance->init();
  }
  return s_pInstance;
}

GdprManager* GdprManager::peekInstance() { return s_pInstance; }

// The pointer is cleared first, so a reply that arrives later finds no manager and stops.
void GdprManager::purgeGdprManager() {
  GdprManager* m = s_pInstance;
  s_pInstance = nullptr;
  if (m) m->release();
}

// The timer may still be scheduled with this object as its target and must not fire on a destroyed
// one.
GdprManager::~GdprManager() {
  Director::getInstance()->getScheduler()->unschedule(schedule_selector(&GdprManager::onGdprCheckIpTimer),
                                                      this);
}

bool GdprManager::init() {
  std::string country = gdpr_getDeviceCountry();
  // Stored first, since isEuCountry reads the country back from the store.
  setCountry(country);
  m_bGdprTarget = getGdprAgree();
  m_bEuCountry = isEuCountry();
  m_bNeedIpCheck = iequals(country, "null") || iequals(country, "");
  return true;
}

bool GdprManager::checkGdprOn() {
  if (!getGdprCheckOn()) return false;
  if (m_bNeedIpCheck) {
    std::string base = consentServer();
    checkIp(base.empty() ? std::string() : base + kIpCheckPath);
    return true;
  }
  if (m_bEuCountry) {
    m_bGdprTarget = true;
    m_bShowGdpr = true;
    return true;
  }
  setNoEu();
  return false;
}

bool GdprManager::isEuCountry() {
  std::string country = getCountry();
  if (country.empty()) return false;
  // The first two characters decide: "fr_FR" is looked up as "fr".
  std::string head = country.substr(0, 2);
  for (const char* code : tessalin::assets::kConsentRegion)
    if (iequals(head, code)) return true;
  return false;
}

std::string GdprManager::getCountry() { return UserDefault::instance().getStringForKey(kKeyCountry, ""); }

void GdprManager::setCountry(const std::string& country) {
  UserDefault::instance().setStringForKey(kKeyCountry, country);
  UserDefault::instance().flush();
}

bool GdprManager::getGdprCheckOn() { return UserDefault::instance().getBoolForKey(kKeyCheckOn, true); }

void GdprManager::setGdprCheckOn(bool on) {
  UserDefault::instance().setBoolForKey(kKeyCheckOn, on);
  UserDefault::instance().flush();
}

bool GdprManager::getGdprAgree() { return UserDefault::instance().getBoolForKey(kKeyAgree, false); }

void GdprManager::setGdprAgree(bool agree) {
  UserDefault::instance().setBoolForKey(kKeyAgree, agree);
  UserDefault::instance().flush();
}

void GdprManager::setAgree() {
  setGdprAgree(true);
  setGdprCheckOn(false);
}

void GdprManager::setDisAgree() {
  setGdprAgree(false);
  setGdprCheckOn(true);
}

void GdprManager::setNoEu() {
  setGdprAgree(false);
  setGdprCheckOn(false);
}

void GdprManager::goDetailView() {
  std::string url = consentServer() + kDetailPath;
  gdpr_openUrl(url.c_str());
}

void GdprManager::checkIp(const std::string& url) {
  m_bIpTimeout = false;
  m_bCheckingIp = true;
  m_fCheckTime = 0;
  // The reply carries this number and not the object, so it can be matched or dropped even when
  // the manager is gone. The flags above are set first because an empty url is answered inside
  // this call.
  const unsigned check = m_nCheck = ++s_nLastCheck;
  Director::getInstance()->getScheduler()->schedule(schedule_selector(&GdprManager::onGdprCheckIpTimer), this,
                                                    1.0f / 60, kRepeatForever, 0, false);
  if (url.empty()) {
    // No service to ask: the check fails at once, like a request that cannot connect.
    onCheckIpResponse(check, false, {});
    return;
  }
  HttpRequest request;
  request.method = HttpRequest::Method::Post;
  request.url = url;
  // Connecting and reading get 3 s each, so 2 s and 2 s would pass here, but the timer ends the
  // check after 3 s in all.
  request.connectTimeoutSeconds = 3;
  request.readTimeoutSeconds = 3;
  request.onComplete = [check](const HttpResponse& response) {
    onCheckIpResponse(check, response.succeeded, response.body);
  };
  HttpClient::instance().send(std::move(request));
}

void GdprManager::onGdprCheckIpTimer(float dt) {
  m_fCheckTime += dt;
  // Frame steps of 1/60 s add up to a hair under 3 after 180 frames.
  if (m_fCheckTime + 1e-4f < kCheckTimeout) return;
  Director::getInstance()->getScheduler()->unschedule(schedule_selector(&GdprManager::onGdprCheckIpTimer),
                                                      this);
  // False when the reply came in time; the timer then just ends.
  if (m_bCheckingIp) {
    m_bCheckingIp = false;
    m_bIpTimeout = true;
    m_bGdprTarget = true;
    m_bShowGdpr = true;
  }
}

void GdprManager::onCheckIpResponse(unsigned check, bool succeeded, const std::vector<char>& body) {
  // The manager may be gone (exit during a check) or on a newer check: nothing to touch then.
  GdprManager* m = s_pInstance;
  if (!m || m->m_nCheck != check) return;
  m->m_bCheckingIp = false;
  // The timeout has already chosen the notice, and a late reply must not undo it.
  if (m->m_bIpTimeout) return;
  if (!succeeded) {
    m->m_bGdprTarget = true;
    m->m_bShowGdpr = true;
    return;
  }
  // Only the first character matters.
  if (!body.empty() && lowerAscii(body[0]) == 'y') {
    m->m_bGdprTarget = true;
    m->m_bShowGdpr = true;
  } else {
    // An empty body lands here, as does "no"; "Yes" does not. setNoEu turns the stored check off,
    // so later launches do not ask.
    m->m_bGdprTarget = false;
    m->setNoEu();
  }
}

bool GdprManager::iequals(const std::string& a, const std::string& b) { return promo::iequals(a, b); }
