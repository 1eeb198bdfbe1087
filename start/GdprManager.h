// Data-protection consent: whether the notice applies to this device, the player's stored
// answer, and the IP check that decides when the device does not tell its country.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"

// Base address of the consent service (scheme, host and port, "http://127.0.0.1:8080");
// "" when there is none, and then every IP check fails at once.
void setConsentServer(const std::string& base);
const std::string& consentServer();

class GdprManager : public engine::Ref {
 public:
  static constexpr char kIpCheckPath[] = "/GdprServer/euip.aspx";
  static constexpr char kDetailPath[] = "/GdprServer/aosdesc.html";
  static constexpr float kCheckTimeout = 3.0f;

  // Created on first use; purgeGdprManager releases it at process end.
  static GdprManager* getInstance();
  static void purgeGdprManager();
  // The instance if one was created, without creating it.
  static GdprManager* peekInstance();

  bool init();
  ~GdprManager() override;

  // The launch check; true when it asked for the screen or started the IP check.
  bool checkGdprOn();
  bool isEuCountry();

  std::string getCountry();
  void setCountry(const std::string& country);
  bool getGdprCheckOn();
  void setGdprCheckOn(bool on);
  bool getGdprAgree();
  void setGdprAgree(bool agree);

  // The three stored answers: agreed (never asked again), withdrawn (asked at the next launch),
  // outside the region (never asked).
  void setAgree();
  void setDisAgree();
  void setNoEu();

  // The detail page, opened by the host.
  void goDetailView();
  void checkIp(const std::string& url);
  void onGdprCheckIpTimer(float dt);

  static bool iequals(const std::string& a, const std::string& b);

  bool m_bEuCountry = false;
  bool m_bNeedIpCheck = false;
  bool m_bGdprTarget = false;
  bool m_bShowGdpr = false;
  bool m_bCheckingIp = false;
  bool m_bIpTimeout = false;
  float m_fCheckTime = 0;

 private:
  GdprManager() = default;
  // Reply of check number `check`; dropped unless that check is still this instance's latest.
  static void onCheckIpResponse(unsigned check, bool succeeded, const std::vector<char>& body);

  unsigned m_nCheck = 0;  // which IP check is the current one
};
