/*
 * Mirrors one stored on/off setting in ex_bColourMarks as 1 or 0; a write is flushed at once,
 * without waiting for exit.
 */
#include "state/ColourMarks.h"

#include "globals/Globals.h"
#include "engine/platform/UserDefault.h"

const char kColourMarksKey[] = "COLOUR_MARKS";

void colourMarksRead() {
  ex_bColourMarks = engine::UserDefault::instance().getBoolForKey(kColourMarksKey, false) ? 1 : 0;
}

void colourMarksWrite(bool on) {
  ex_bColourMarks = on ? 1 : 0;
  engine::UserDefault& store = engine::UserDefault::instance();
  store.setBoolForKey(kColourMarksKey, on);
  store.flush();
}
