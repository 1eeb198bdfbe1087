// What the host's native callbacks store. The JNI entry points are thin wrappers over these;
// the desktop host calls them directly. They may run on any thread and touch only the versus
// globals, the language and the message queue; see HostUpdate (MessageQueue.h) for when the
// main thread sees what they store.
#pragma once

// Device country (kept only when 3 bytes or fewer) and language code (7 bytes or fewer, else
// treated as empty), as raw bytes without terminator.
void setCountryLang(const char* country, int countryLen, const char* language, int languageLen);

void setMultiPlayMyScore(int win, int lose);
// At most 31 bytes of the name are kept.
void setMultiPlayOppName(const char* name);
// A match was made: stores the opponent's record, stages and country, then queues 'c'.
// country is the raw array (kept only when 3 bytes or fewer).
void setMultiPlayOppScore(const char* country, int countryLen, int win, int lose,
                          int stage0, int stage1, int stage2);
// Both players agreed to play again: new stages, then 's'.
void setMultiPlayReStart(int stage0, int stage1, int stage2);
