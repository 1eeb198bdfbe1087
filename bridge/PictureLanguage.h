// The pictures in the reader's language: the engine looks for sheets and picture files in the
// current language's folder first (bridge/PictureWords.h) and falls back to the English ones.
#pragma once

// Points the engine at the folder of ex_cLanguage; English, and an index out of range, use the
// base pictures. Sheets already loaded take the new language's frames at once.
void applyPictureLanguage();

// Applies the current language now and again whenever the host reports one.
void followPictureLanguage();
