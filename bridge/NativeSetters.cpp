#include "bridge/NativeSetters.h"

#include <cstring>

#include "app/Globals.h"
#include "bridge/Language.h"
#include "bridge/MessageQueue.h"

namespace {

// Copies a raw code into a zeroed buffer when it fits with its terminator; else leaves it empty.
template <size_t N>
void acceptCode(char (&out)[N], const char* bytes, int len) {
  std::memset(out, 0, N);
  if (bytes && len > 0 && size_t(len) < N) std::memcpy(out, bytes, size_t(len));
}

}  // namespace

void setCountryLang(const char* country, int countryLen, const char* language, int languageLen) {
  char code[4];
  char lang[8];
  acceptCode(code, country, countryLen);
  acceptCode(lang, language, languageLen);
  setLanguage(languageIndexFromCode(lang), code[0] ? code : nullptr);
}

void setMultiPlayMyScore(int win, int lose) {
  ex_nPlayer1Win = win;
  ex_nPlayer1Lose = lose;
}

void setMultiPlayOppName(const char* name) {
  char buffer[sizeof ex_szPlayer2Name] = {};
  if (name) std::strncpy(buffer, name, sizeof buffer - 1);
  std::memcpy(ex_szPlayer2Name, buffer, sizeof buffer);
}

void setMultiPlayOppScore(const char* country, int countryLen, int win, int lose,
                          int stage0, int stage1, int stage2) {
  char code[sizeof ex_szPlayer2Flag];
  acceptCode(code, country, countryLen);
  // Everything the 'c' announces is in place before the message can be seen.
  ex_nPlayer2Win = win;
  ex_nPlayer2Lose = lose;
  ex_nMultiProb[0] = int16_t(stage0);
  ex_nMultiProb[1] = int16_t(stage1);
  ex_nMultiProb[2] = int16_t(stage2);
  std::memcpy(ex_szPlayer2Flag, code, sizeof code);
  queueMessageKind('c');
}

void setMultiPlayReStart(int stage0, int stage1, int stage2) {
  ex_nMultiProb[0] = int16_t(stage0);
  ex_nMultiProb[1] = int16_t(stage1);
  ex_nMultiProb[2] = int16_t(stage2);
  queueMessageKind('s');
}
