#include "bridge/Language.h"

#include <cstring>

#include "globals/Globals.h"
#include "bridge/MessageQueue.h"

namespace {

struct CodeIndex {
  char code[3];
  int index;
};

// In the order the codes are tried; "zh" is split by its region below.
const CodeIndex kCodes[] = {
    {"ko", kLangKorean},     {"ja", kLangJapanese},   {"zh", kLangChineseSimplified},
    {"es", kLangSpanish},    {"ru", kLangRussian},    {"pt", kLangPortuguese},
    {"fr", kLangFrench},     {"de", kLangGerman},     {"it", kLangItalian},
    {"th", kLangThai},       {"in", kLangIndonesian}, {"vi", kLangVietnamese},
    {"hi", kLangHindi},      {"tr", kLangTurkish},
};

}  // namespace

const char* langText(int slot) {
  int language = ex_cLanguage;
  if (language < 0 || language >= kLanguageCount) language = kLangEnglish;
  if (slot < 0 || slot >= kLangMessageCount) return "";
  return ex_cLangDesc[language][slot];
}

int languageIndexFromCode(const char* code) {
  if (!code) return kLangEnglish;
  for (const CodeIndex& entry : kCodes) {
    if (code[0] != entry.code[0] || code[1] != entry.code[1]) continue;
    if (entry.index != kLangChineseSimplified) return entry.index;
    // Short-circuiting keeps the reads inside the text: a byte is read only after a non-zero one.
    bool taiwan = code[2] != '\0' && code[3] == 'T' && code[4] == 'W';
    return taiwan ? kLangChineseTraditional : kLangChineseSimplified;
  }
  return kLangEnglish;
}

void setLanguage(int index, const char* country) {
  HostUpdate update;
  update.fields = HostUpdate::kLanguage;
  // A negative index would read before the table, so it counts as out of range too.
  update.language = static_cast<signed char>(index < 0 || index >= kLanguageCount ? kLangEnglish : index);
  if (country) {
    update.fields |= HostUpdate::kPlayer1Flag;
    std::strncpy(update.player1Flag, country, sizeof update.player1Flag - 1);
  }
  // A language report starts afresh: no message of an earlier match survives it.
  postHostUpdate(update, 0, true);
}

