// Hint items: the count and its label, the five-minute refill, the one-time offer and paying for
// a hint.
#include <cstdio>
#include <cstring>

#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "bridge/PictureWords.h"
#include "game/BoardLayer.h"
#include "game/SinglePlay.h"
#include "game/ItemClock.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;

namespace {
constexpr int kFullCount = 5;
constexpr int64_t kRefillSeconds = 300;

int itemCount() { return ex_cInfo.hints(); }

void countText(int count, char* out, size_t size) {
  if (count >= kFullCount)
    std::snprintf(out, size, "%s", wordText(kWordFull));
  else
    std::snprintf(out, size, "%d", count);
}

// Time left until the next item as MM:SS. A refill start in the future (the clock was set back)
// shows more than five minutes.
void timeLeftText(int64_t elapsed, char* out, size_t size) {
  long long left = kRefillSeconds - elapsed;
  if (left < 0) left = 0;
  std::snprintf(out, size, "%.2lld:%.2lld", left / 60, left % 60);
}
}  // namespace

void SinglePlay::item_setText(const char* text) {
  std::snprintf(m_szItemTime, sizeof m_szItemTime, "%s", text);
  if (m_nodes.m_pItemLabel) m_nodes.m_pItemLabel->setString(m_szItemTime);
}

void SinglePlay::item_setLabelAtCreation() {
  char text[sizeof m_szItemTime];
  const int count = itemCount();
  if (count >= 1) {
    countText(count, text, sizeof text);
    item_setText(text);
    return;
  }
  m_tItemTime = ex_cAttendDay.hintUsedAt();
  item_countDown();
}

void SinglePlay::item_refillTick() {
  if (itemCount() > 0) return;
  item_countDown();
}

void SinglePlay::item_countDown() {
  const int64_t elapsed = int64_t(itemClockNow()) - m_tItemTime;
  if (elapsed < kRefillSeconds) {
    char text[sizeof m_szItemTime];
    timeLeftText(elapsed, text, sizeof text);
    item_setText(text);
    return;
  }
  // One item per refill; the next period starts when that one is used.
  ex_cInfo.setHints(1);
  infoWrite();
  item_setText("1");
}

void SinglePlay::item_use() {
  const int count = itemCount();
  if (count <= 0) {
    // The offer is made once per installation; afterwards the player learns where items come from.
    if (!ex_cInfo.offerMade()) {
      ex_cInfo.setOfferMade();
      infoWrite();
      screen().viewDlg(BoardLayer::kDlgOffer);
    } else {
      screen().viewDlg(BoardLayer::kDlgNoItems);
    }
    return;
  }
  playEffect(sfx::kUsehint);
  ex_cInfo.setHints(count - 1);
  infoWrite();
  if (count - 1 > 0) {
    char text[sizeof m_szItemTime];
    countText(count - 1, text, sizeof text);
    item_setText(text);
  } else {
    m_tItemTime = itemClockNow();
    ex_cAttendDay.setHintUsedAt(m_tItemTime);
    attendWrite();
    item_setText("05:00");
  }
  // The item is spent even when the board has no flow left to draw.
  screen().hint();
}

void SinglePlay::item_acceptOffer() {
  ex_cInfo.setHints(kFullCount);
  infoWrite();
  item_setText(wordText(kWordFull));
  doFacebookQuenral();
}
