// The game's own sentences in sixteen languages, and the choice of the language.
#pragma once

constexpr int kLanguageCount = 16;
constexpr int kLangMessageCount = 11;

// Language indices (rows of ex_cLangDesc).
enum : int {
  kLangKorean = 0, kLangEnglish = 1, kLangJapanese = 2, kLangChineseTraditional = 3,
  kLangSpanish = 4, kLangRussian = 5, kLangPortuguese = 6, kLangFrench = 7, kLangGerman = 8,
  kLangChineseSimplified = 9, kLangItalian = 10, kLangThai = 11, kLangIndonesian = 12,
  kLangVietnamese = 13, kLangHindi = 14, kLangTurkish = 15,
};

// Message slots (columns); a \n in a text is a line break of the label that shows it.
enum : int {
  kMsgPleaseWait = 0, kMsgRateRequest = 1, kMsgForfeit = 2, kMsgForfeitRestart = 3,
  kMsgOpponentLeft = 4, kMsgNetworkUnstable = 5, kMsgErrorToMenu = 6, kMsgRestartRequest = 7,
  kMsgCannotConnect = 8, kMsgError = 9, kMsgExitQuestion = 10,
};

extern const char* const ex_cLangDesc[kLanguageCount][kLangMessageCount];

// Message n of the current language.
const char* langText(int slot);

// The language index for a device language code such as "ko" or "zh_TW": the first two bytes
// decide, case-sensitively; anything unknown (or null) is English.
int languageIndexFromCode(const char* code);

// Stores the index (1 when out of 0..15), copies a non-null country (3 bytes at most) into
// ex_szPlayer1Flag, and empties the message queue: a language report starts afresh.
void setLanguage(int index, const char* country);

