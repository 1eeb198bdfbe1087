// The cross-promotion manager: fetches the list of the maker's other applications to promote,
// filters it (country, this application's id, launch counts), downloads the pictures into the
// writable directory and keeps the list in the key/value store ("CDN_CROSS_" keys) for the
// title screen, which shows it entry by entry.
//
// Main thread only. The host's NativeCrossSet is handed over to the main thread first
// (promo/PromoNativeReceivers.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

// `setCrossCDNOrientation` takes the screen orientation: 1 portrait ("col"), anything else "row".
using Oriental_ = int;

class CrossManager : public engine::Ref {
 public:
  // One list stores at most this many promotions; later entries are dropped. The title shows
  // them one full-screen picture at a time, so more than a handful is no use to the player.
  static constexpr int kMaxEntries = 10;
  // Entries whose picture address or package is longer than this are skipped: the store keeps
  // every entry and is rewritten whole.
  static constexpr size_t kMaxAddressBytes = 2048;
  static constexpr size_t kMaxPackageBytes = 256;

  // Created on first use: counts the launch and asks the host for country and language.
  static CrossManager* getInstance();
  // Releases the instance (process end); a manager never created is left alone.
  static void purgeCrossManager();
  // The instance when one exists, without creating it.
  static CrossManager* peekInstance() { return m_Instance; }

  // Stores the source settings and requests the list: kind 0 GETs `url` (a list of the host's
  // choosing), kind 1 POSTs to the notification service at base address `url`.
  void setCrossKind(const char* os, const char* imgExt, const char* size, int kind,
                    const char* appId, const char* url, int orientation);

  // Kind-1 and kind-0 replies.
  void setCrossCDNJson(const std::string& text);
  void setCrossJson(const std::string& text);

  std::string getCountry();
  void setCountry(const std::string& v);
  std::string getLanguage();
  void setLanguage(const std::string& v);
  std::string getAID();
  void setAID(const std::string& v);
  int getPlayCnt();
  void setPlayCnt(int v);
  std::string getCrossUrl(int k);
  void setCrossUrl(int k, const std::string& v);
  std::string getCrossPackage(int k);
  void setCrossPackage(int k, const std::string& v);
  bool getCrossOn();
  void setCrossOn(bool v);
  // The store may hold anything: the count reads as 0..kMaxEntries, the index as 0 or more.
  int getCrossCnt();
  void setCrossCnt(int v);
  int getCrossIndex();
  void setCrossIndex(int v);
  std::string getCrossOs();
  void setCrossOs(const std::string& v);
  std::string getCrossSize();
  void setCrossSize(const std::string& v);
  std::string getCrossImgExt();
  void setCrossImgExt(const std::string& v);
  int getCDNCrossStartPlayCnt();
  void setCDNCrossStartPlayCnt(int v);
  bool getCDNCrossStartOn();
  void setCDNCrossStartOn(bool v);
  int getCDNCrossDelayPlayCnt();
  void setCDNCrossDelayPlayCnt(int v);
  int getCDNCrossSkipPlayCnt();
  void setCDNCrossSkipPlayCnt(int v);
  std::string getCrossCDNOrientation();  // "col" or "row"
  void setCrossCDNOrientation(Oriental_ orientation);

  // The title's walk over the stored list: from the stored index on, the first entry that
  // `show` shows (it returns true); every entry passed over or shown moves the stored index past
  // it, and the last one switches the promotion off. Returns the entry shown, -1 when none.
  // Count and index come from the store, which anyone may have written: at most
  // kMaxEntries calls of `show`, and an index at or past the count ends the walk.
  int showNextCross(const std::function<bool(int k)>& show);

  // In memory: whether list replies may still store promotions in this run. Switching it off
  // also clears the stored list (on, count and index).
  bool getCrossCDNEnable() const { return m_bCdnEnable; }
  void setCrossCDNEnable(bool on);

  // The local picture of promotion k: the writable directory and the last segment of its
  // address, "" when that is not a plain file name.
  std::string getCrossFile(int k);

  static bool iequals(const std::string& a, const std::string& b);
  static void parse(std::vector<std::string>& list, const std::string& text, char delimiter);

  bool m_bPushCross = false;  // the current source is a kind-0 list (analytics names, gating)
  bool m_bCdnEnable = true;

 private:
  CrossManager() = default;
  ~CrossManager() override;
  void init();
  // Stores promotion k (address without extension, package) and fetches its picture if needed.
  void storeEntry(int k, std::string address, const std::string& package);
  void downloadPicture(const std::string& address);

  static CrossManager* m_Instance;
  // The latest set-up of each kind (0 list address, 1 notification service). A reply is dropped
  // when its manager is gone or a later set-up of the same kind asked for a new list; a set-up
  // of the other kind leaves it be.
  unsigned m_nRequest[2] = {0, 0};
};
