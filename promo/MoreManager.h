// The more-games manager: fetches the list of the maker's applications, filters it, downloads
// every picture into the writable directory, checks that each one loads, marks the installed
// applications and only then reports ready. The more-games screen (MoreLayer) shows twelve of
// them; the logo and the title ask isMoreViewOk() before opening it.
//
// Main thread only. The host's NativeMoreSet and NativeInstallPackage are handed over to the
// main thread first (promo/PromoNativeReceivers.h).
#pragma once

#include <string>
#include <vector>

#include "globals/Globals.h"
#include "engine/core/Ref.h"

enum QUEN_OS { QUEN_OS_AOS = 0, QUEN_OS_IOS = 1 };
enum QUEN_IMGTYPE { QUEN_IMGTYPE_WEBP = 0, QUEN_IMGTYPE_PNG = 1 };
enum QUEN_SCREEN { QUEN_SCREEN_ROW = 0, QUEN_SCREEN_COL = 1 };

// One application. While fetching, state 1 means `picture` is the local file and 0 that it is
// still the address; after the final check state 1 means installed on this device.
struct _IconInfo {
  int state = 0;
  std::string picture;
  std::string package;
};

// One of the six screen pictures while it is fetched: state 1 once `path` is the local file.
struct EtcInfo {
  int state = 0;
  std::string path;
};

// The six screen pictures, local files, in the order of m_etcInfo.
struct _MoreEtcImgInfo {
  std::string background, badge, plate, more, start, close;
};

class MoreManager : public engine::Ref {
 public:
  static constexpr int kIconsShown = 12;
  static constexpr int kEtcCount = 6;
  // A list keeps at most this many applications (four screens' worth); later ones are dropped.
  static constexpr int kMaxApps = 48;

  static MoreManager* getInstance();
  // Deletes the instance (process end); a manager never created is left alone.
  static void closeInstance();

  void connect_cdn(QUEN_OS os, QUEN_IMGTYPE imageType, QUEN_SCREEN screen, const char* ownId,
                   const char* country, const char* address, bool suppress);
  void setMoreJson(const std::string& text);
  void setEtcProc(char index);
  void package_install_check();
  // The first call after set-up is a draw at m_nRate percent (no when suppressed or not ready);
  // every later call answers whether the manager is ready.
  bool isMoreViewOk();
  // When ready: the six screen pictures and twelve applications in a new random order.
  void getIconlist(_IconInfo icons[kIconsShown], _MoreEtcImgInfo* etc);
  // A package the host reports as installed.
  void addInstalledPackage(const std::string& package);

  static bool is_exist_file(const std::string& path);
  static bool iequals(const std::string& a, const std::string& b);
  static void parse(std::vector<std::string>& list, const std::string& text, char delimiter);

  static MoreManager* m_Instance;

  signed char m_cOs = 0;
  signed char m_cScreen = 1;
  short m_nRate = 10;
  bool m_bReady = false;
  bool m_bFirstCheck = true;
  bool m_bSuppressFirst = false;
  short m_nIconCount = 0;
  short m_nEtcCount = 0;
  std::string m_strImgExt;
  std::string m_strOwnId;
  std::string m_strCountry;
  std::vector<_IconInfo> m_vIcons;
  std::vector<std::string> m_vInstalled;
  EtcInfo m_etcInfo[kEtcCount];

 private:
  MoreManager() = default;
  ~MoreManager() override;
  // Fetches a picture into the writable directory; once it is saved and kept, it is marked
  // local (iconSaved, etcSaved), and a picture not kept counts as missing.
  void downloadPicture(const std::string& address, bool icon);
  void iconSaved(const std::string& address, const std::string& local);
  void etcSaved(const std::string& address, const std::string& local);
  void iconRefused(const std::string& address);
  void etcRefused(const std::string& address);
  bool everythingLocal() const;
  // Whether a local picture may stay decoded for the screen (promo/PictureDecoder.h): then it
  // is decoded off the main thread ahead of the final check. A picture larger than any the
  // screen uses is deleted; one beyond the memory budget is only left out.
  bool keepPicture(const std::string& local);
  void preparePicture(const std::string& local);
  // Drops the pictures of the last set-up from memory.
  void releasePictures();

  // Which set-up replies belong to; those of an earlier connect_cdn are dropped.
  unsigned m_nSetup = 0;
  // Pictures still decoding; the final check waits for them instead of decoding on a frame.
  int m_nDecoding = 0;
  bool m_bCheckWaiting = false;
  std::vector<std::string> m_vKept;  // local pictures holding a share of the budget
};
