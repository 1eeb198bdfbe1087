// Game state that outlives one screen. Every global of the game is declared here once;
// the saved records are raw byte images written whole (see SaveFiles.h).
#pragma once

#include <cstdint>
#include <string>

#include "puzzle/Catalog.h"
#include "wire/Versus.h"

constexpr int kInfoSize = 10;
constexpr int kProbCount = puzzle::kLevelCount;
constexpr int kAttendSize = 16;
constexpr int kMessageSize = wire::kMessageBytes;
constexpr int kGroupSize = puzzle::kGroupSize;

// Values of ex_cPlayType.
constexpr signed char kPlaySingle = 1;
constexpr signed char kPlayVersus = 2;

// Values of an ex_cProb entry.
constexpr signed char kProbOpen = 0;
constexpr signed char kProbLocked = 100;
constexpr signed char kProbAddmapHidden = 101;

// Bytes of ex_cInfo; offsets in the array and in the file are the same.
constexpr int kInfoAgreed = 0;       // the terms agreement was given
constexpr int kInfoSound = 1;        // exactly 1: music and effects on
constexpr int kInfoHints = 2;        // hint items, 0..5
constexpr int kInfoOfferMade = 3;    // the out-of-hints offer has been shown
constexpr int kInfoAdCounter = 4;    // full-screen advertisement pacing
constexpr int kInfoStars = 5;        // total stars, 5..8 (see totalStars)
constexpr int kInfoAddmapStars = 9;  // stars since the last extra-map reward, 0..19

// Bytes of ex_cAttendDay; 12..15 are not used and are kept as read.
constexpr int kAttendHintDay = 0;    // MMDD the daily hint was last taken, 0..3
constexpr int kAttendAddmapDay = 4;  // MMDD the daily extra map was last taken, 4..7
constexpr int kAttendHintUsed = 8;   // when the last hint was used, 8..11 (see hintUsedAt)

// Saved records.
extern unsigned char ex_cInfo[kInfoSize];      // "tessalinInfo.dat"
extern signed char ex_cProb[kProbCount];       // "flowprob.dat"
extern unsigned char ex_cAttendDay[kAttendSize];  // "flowattend.dat"

// Current level and board.
extern signed char ex_cPlayType;   // kPlaySingle or kPlayVersus
extern int16_t ex_nProbIdx;
extern int16_t ex_nSolvedIdx;
extern signed char ex_cGrid;
extern signed char ex_cColor;
extern signed char ex_cFlowLvl;
extern int16_t ex_cAddmapLockIdx;
extern signed char ex_cLanguage;
extern char ex_szToday[5];
// Colour marks on the dots (1 on); a setting of the key/value store, not of the save files.
extern unsigned char ex_bColourMarks;
extern int32_t ex_nYoutube;

// Versus.
extern char ex_szPlayer1Flag[4];
extern char ex_szPlayer2Flag[4];
extern char ex_szPlayer2Name[32];
extern int32_t ex_nPlayer1Win, ex_nPlayer1Lose;
extern int32_t ex_nPlayer2Win, ex_nPlayer2Lose;
extern int16_t ex_nMultiProb[3];
extern unsigned char ex_cMultiPlayMsg[kMessageSize];
extern signed char ex_cLoginStatus;

// The localised messages: 16 languages x 11 messages (defined with the language code in bridge/).
extern const char* const ex_cLangDesc[16][11];

// Full paths of the save files, built on first read.
extern std::string g_strInfoName, g_strProbName, g_strAttendName;

// The more-games manager's pictures: state and picture path.
struct EtcInfo {
  int state = 0;
  std::string path;
};
extern EtcInfo g_etcInfo[6];

// Little-endian helpers for the unaligned integers inside the records.
inline int32_t readLE32(const unsigned char* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
inline void writeLE32(unsigned char* p, int32_t v) {
  uint32_t u = uint32_t(v);
  p[0] = u & 0xff; p[1] = (u >> 8) & 0xff; p[2] = (u >> 16) & 0xff; p[3] = (u >> 24) & 0xff;
}
// Total stars, bytes 5..8 of ex_cInfo.
inline int32_t totalStars() { return readLE32(ex_cInfo + kInfoStars); }
inline void setTotalStars(int32_t v) { writeLE32(ex_cInfo + kInfoStars, v); }
// The moment the last hint was used, seconds since the epoch: bytes 8..11 of ex_cAttendDay. The
// five-minute refill counts from here.
inline int32_t hintUsedAt() { return readLE32(ex_cAttendDay + kAttendHintUsed); }
inline void setHintUsedAt(int32_t t) { writeLE32(ex_cAttendDay + kAttendHintUsed, t); }
