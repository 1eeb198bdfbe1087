// Game state that outlives one screen. Every global of the game is declared here once;
// the saved records are raw byte images written whole (see SaveRecords.h and SaveFiles.h).
#pragma once

#include <cstdint>
#include <string>

#include "globals/SaveRecords.h"
#include "puzzle/Catalog.h"
#include "wire/Versus.h"

constexpr int kProbCount = puzzle::kLevelCount;
constexpr int kMessageSize = wire::kMessageBytes;
constexpr int kGroupSize = puzzle::kGroupSize;

// Values of ex_cPlayType.
constexpr signed char kPlaySingle = 1;
constexpr signed char kPlayVersus = 2;

// Saved records.
extern InfoRecord ex_cInfo;        // "tessalinInfo.dat"
extern ProbRecord ex_cProb;        // "flowprob.dat"
extern AttendRecord ex_cAttendDay;  // "flowattend.dat"

// Current level and board.
extern signed char ex_cPlayType;   // kPlaySingle or kPlayVersus
extern int16_t ex_nProbIdx;
extern int16_t ex_nSolvedIdx;
extern signed char ex_cFlowLvl;
extern int16_t ex_cAddmapLockIdx;
extern signed char ex_cLanguage;
extern char ex_szToday[5];
// Colour marks on the dots (1 on); a setting of the key/value store, not of the save files.
extern unsigned char ex_bColourMarks;

// Versus.
extern char ex_szPlayer1Flag[4];
extern char ex_szPlayer2Flag[4];
extern char ex_szPlayer2Name[32];
extern int32_t ex_nPlayer1Win, ex_nPlayer1Lose;
extern int32_t ex_nPlayer2Win, ex_nPlayer2Lose;
extern int16_t ex_nMultiProb[3];
extern unsigned char ex_cMultiPlayMsg[kMessageSize];
