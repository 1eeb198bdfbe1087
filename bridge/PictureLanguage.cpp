/*
 * Keeps the engine's picture folder and its sprite frames in step with ex_cLanguage, and looks up
 * label words by the same index.
 */
#include "bridge/PictureLanguage.h"

#include "globals/Globals.h"
#include "bridge/MessageQueue.h"
#include "bridge/PictureWords.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"

void applyPictureLanguage() {
  int language = ex_cLanguage;
  if (language < 0 || language >= kLanguageCount) language = kLangEnglish;
  engine::FileUtils& files = engine::FileUtils::instance();
  // A report that leads to the folder already in use ends here, without a reload.
  if (files.pictureFolder() == kPictureLanguageFolder[language]) return;
  files.setPictureFolder(kPictureLanguageFolder[language]);
  // Must follow setPictureFolder, or the frames would be read for the previous language.
  engine::SpriteFrameCache::instance().reloadLocalised();
}

const char* wordText(int word) {
  int language = ex_cLanguage;
  if (language < 0 || language >= kLanguageCount) language = kLangEnglish;
  return word >= 0 && word < kWordCount ? kPictureWords[language][word] : "";
}

void followPictureLanguage() {
  setLanguageStoredHook(applyPictureLanguage);
  applyPictureLanguage();
}
