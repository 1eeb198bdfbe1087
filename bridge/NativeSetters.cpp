/*
 * Turns the host's raw arguments into game state. Each match setter fills a local HostUpdate,
 * marks in fields which of its values count and hands it to postHostUpdate, which stores it at
 * once or queues it in order. Country and language go through setLanguage instead.
 */
#include "bridge/NativeSetters.h"

#include <cstring>

#include "globals/Globals.h"
#include "bridge/Language.h"
#include "bridge/MessageQueue.h"

namespace {

// Copies a raw code into a zeroed buffer when it fits with its terminator; else leaves it empty.
template <size_t N>
void acceptCode(char (&out)[N], const char* bytes, int len) {
  std::memset(out, 0, N);
  // The strict < keeps a byte for the terminator: with N = 4 a 3-byte code is copied, while a
  // 4-byte one leaves the buffer empty.
  if (bytes && len > 0 && size_t(len) < N) std::memcpy(out, bytes, size_t(len));
}

}  // namespace

void setCountryLang(const char* country, int countryLen, const char* language, int languageLen) {
  char code[4];
  char lang[8];
  acceptCode(code, country, countryLen);
  acceptCode(lang, language, languageLen);
  // A rejected country goes on as null, so setLanguage copies no flag for it.
  setLanguage(languageIndexFromCode(lang), code[0] ? code : nullptr);
}

void setMultiPlayMyScore(int win, int lose) {
  HostUpdate update;
  update.fields = HostUpdate::kMyScore;
  update.player1Win = win;
  update.player1Lose = lose;
  postHostUpdate(update, 0, false);
}

void setMultiPlayOppName(const char* name) {
  HostUpdate update;
  update.fields = HostUpdate::kOppName;
  // The buffer starts zeroed and at most 31 of its 32 bytes are written, so a longer name is still
  // terminated; null gives an empty name.
  if (name) std::strncpy(update.player2Name, name, sizeof update.player2Name - 1);
  postHostUpdate(update, 0, false);
}

void setMultiPlayOppScore(const char* country, int countryLen, int win, int lose,
                          int stage0, int stage1, int stage2) {
  // Everything the 'c' announces travels with it.
  HostUpdate update;
  update.fields = HostUpdate::kOppScore | HostUpdate::kStages;
  acceptCode(update.player2Flag, country, countryLen);
  update.player2Win = win;
  update.player2Lose = lose;
  update.multiProb[0] = int16_t(stage0);
  update.multiProb[1] = int16_t(stage1);
  update.multiProb[2] = int16_t(stage2);
  postHostUpdate(update, wire::kConnected, false);
}

void setMultiPlayReStart(int stage0, int stage1, int stage2) {
  HostUpdate update;
  update.fields = HostUpdate::kStages;
  update.multiProb[0] = int16_t(stage0);
  update.multiProb[1] = int16_t(stage1);
  update.multiProb[2] = int16_t(stage2);
  postHostUpdate(update, wire::kRestart, false);
}
