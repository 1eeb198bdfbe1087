/*
 * Gives the globals their single definition and start values; the records begin as zero bytes,
 * which in ex_cProb reads as every level open until setDefaults or a loaded file replaces them.
 */
#include "globals/Globals.h"

InfoRecord ex_cInfo;
ProbRecord ex_cProb;
AttendRecord ex_cAttendDay;

signed char ex_cPlayType = kPlaySingle;
int16_t ex_nProbIdx = -1;
int16_t ex_nSolvedIdx = -1;
signed char ex_cFlowLvl = 0;
int16_t ex_cAddmapLockIdx = 0;
signed char ex_cLanguage = 0;
char ex_szToday[5] = "";
unsigned char ex_bColourMarks = 0;

char ex_szPlayer1Flag[4] = "";
char ex_szPlayer2Flag[4] = "";
char ex_szPlayer2Name[32] = "";
int32_t ex_nPlayer1Win = 0, ex_nPlayer1Lose = 0;
int32_t ex_nPlayer2Win = 0, ex_nPlayer2Lose = 0;
int16_t ex_nMultiProb[3] = {0, 0, 0};
unsigned char ex_cMultiPlayMsg[kMessageSize];
