// The colour-mark setting: marks on the dots for players who cannot tell every flow colour
// apart. Kept in the key/value store under "COLOUR_MARKS", so the save files keep their layout.
#pragma once

// ex_bColourMarks from the store (off when never set).
void colourMarksRead();
// Sets ex_bColourMarks and remembers it at once.
void colourMarksWrite(bool on);

extern const char kColourMarksKey[];
