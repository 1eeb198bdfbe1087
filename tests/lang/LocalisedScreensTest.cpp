// Every screen in every language: no picture that carries words is shown in English where the
// language has its own, and the messages stay inside their dialog windows.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bridge/Language.h"
#include "bridge/PictureWords.h"
#include "engine/platform/Plist.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/BoardLayer.h"
#include "screen/Destinations.h"
#include "tests/support/PlayModes.h"
#include "map/MapLayer.h"
#include "start/GdprLayer.h"
#include "start/GdprManager.h"
#include "tests/support/GameFixture.h"
#include "title/TitleLayer.h"
#include "tools/assetgen/WordPictures.h"

namespace pic = tessalin::assets::pic;
using tessalin::assets::kWordPictures;

namespace {

// One test parameter. The code goes in through language(), and index then selects the expected row
// of kPictureLanguageFolder and kPictureWords, so the two must name the same language.
struct Language {
  const char* code;  // as the device reports it
  int index;
};

const Language kLanguages[] = {
    {"ko", kLangKorean},      {"en_US", kLangEnglish},   {"ja", kLangJapanese},
    {"zh_TW", kLangChineseTraditional}, {"es", kLangSpanish}, {"ru", kLangRussian},
    {"pt_BR", kLangPortuguese}, {"fr", kLangFrench},    {"de", kLangGerman},
    {"zh_CN", kLangChineseSimplified}, {"it", kLangItalian}, {"th", kLangThai},
    {"in", kLangIndonesian},  {"vi", kLangVietnamese},  {"hi", kLangHindi},
    {"tr", kLangTurkish},
};

// Cache key of a sheet's English texture. readEnglishFrames() files rectangles under it and walk()
// looks the texture up by it; a language's own sheet is keyed with a folder in front and ".webp"
// instead.
std::string sheetTexture(const std::string& sheet) { return sheet + ".png"; }

struct Rect {
  float left, bottom, right, top;
};

// Converts two opposite corners and sorts them, so a mirrored node still gives left <= right. The
// box is exact for scaled, mirrored or quarter-turned nodes, not for other angles.
Rect worldBox(engine::Node* n) {
  engine::Size s = n->getContentSize();
  engine::Vec2 a = n->convertToWorldSpace(engine::Vec2(0, 0));
  engine::Vec2 b = n->convertToWorldSpace(engine::Vec2(s.width, s.height));
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool inside(const Rect& in, const Rect& out) {
  constexpr float kSlack = 0.5f;
  return in.left >= out.left - kSlack && in.bottom >= out.bottom - kSlack && in.right <= out.right + kSlack &&
         in.top <= out.top + kSlack;
}

}  // namespace

class LocalisedScreens : public GameFixture, public ::testing::WithParamInterface<Language> {
 protected:
  std::string language() const override { return GetParam().code; }
  std::string country() const override { return "de"; }  // in the consent region

  void SetUp() override {
    GameFixture::SetUp();
    // This global outlives a test, and the versus test changes it.
    ex_cPlayType = kPlaySingle;
    TitleLayer::resetVisits();
    TitleLayer::setLoginStatus(0);
    // The day's rewards are due, so the title opens the attendance pop-up.
    ex_cAttendDay.setHintDay("0000");
    ex_cAttendDay.setAddmapDay("0000");
    GdprManager::getInstance()->m_bGdprTarget = true;
    readEnglishFrames();
  }

  // The English rectangle of every word frame, by its sheet's texture.
  void readEnglishFrames() {
    for (const auto& p : kWordPictures) {
      // Pictures without a sheet are whole textures of their own; walk() recognises them by
      // texture alone.
      if (!p.sheet) continue;
      engine::PlistValue root;
      const std::string plist = std::string(p.sheet) + ".plist";
      ASSERT_TRUE(engine::parsePlistFile(plist, root)) << plist;
      engine::Rect r;
      ASSERT_TRUE(engine::parsePlistRect(root["frames"][p.name]["frame"].asString(), r)) << p.name;
      englishFrames_[sheetTexture(p.sheet)].push_back({p.name, r});
    }
  }

  // Names of the word pictures the running scene shows (or keeps hidden) from the English art.
  std::vector<std::string> englishWordPictures() const {
    std::vector<std::string> found;
    walk(engine::Director::getInstance()->getRunningScene(), found);
    return found;
  }

  void walk(engine::Node* n, std::vector<std::string>& found) const {
    // The texture check keeps a null pointer from being compared with the cache lookups below.
    if (auto* s = dynamic_cast<engine::Sprite*>(n); s && s->getTexture()) {
      engine::TextureCache& textures = engine::TextureCache::instance();
      for (const auto& [texture, frames] : englishFrames_) {
        // Being on an English sheet is not yet a failure, since the sheet also holds pictures
        // without words. Only a rectangle that starts where a word frame starts counts; its width
        // and height are not compared.
        if (textures.find(texture) != s->getTexture()) continue;
        for (const auto& [name, rect] : frames)
          if (rect.origin.x == s->getTextureRect().origin.x && rect.origin.y == s->getTextureRect().origin.y)
            found.push_back(name);
      }
      for (const auto& p : kWordPictures)
        if (!p.sheet && textures.find(p.name) == s->getTexture()) found.push_back(p.name);
    }
    for (engine::Node* c : n->getChildren()) walk(c, found);
  }

  // Every word frame the loaded sheets hold comes from the language's own sheet.
  void expectLookupsLocalised() const {
    if (GetParam().index == kLangEnglish) return;
    // Joined to the sheet name without a separator, so the table entry has to bring its own.
    const std::string folder = kPictureLanguageFolder[GetParam().index];
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    for (const auto& p : kWordPictures) {
      if (!p.sheet || !cache.hasSheet(std::string(p.sheet) + ".plist")) continue;
      const engine::SpriteFrame* f = cache.getSpriteFrameByName(p.name);
      ASSERT_NE(f, nullptr) << p.name;
      EXPECT_EQ(f->texture, engine::TextureCache::instance().find(folder + p.sheet + ".webp")) << p.name;
    }
  }

  // Two checks that complement each other: the lookups cover frames that no node uses at the
  // moment, and the walk covers sprites already in the scene, including pictures that have no
  // sheet. Each English picture found is a separate failure, so one run lists them all. English
  // itself is exempt.
  void expectNoEnglishWords(const char* screen) {
    expectLookupsLocalised();
    if (GetParam().index == kLangEnglish) return;
    for (const std::string& name : englishWordPictures())
      ADD_FAILURE() << screen << " shows " << name << " in English";
  }

  void expectLabelInside(engine::Label* label, engine::Node* window, const std::string& what) {
    // The result is dropped: the call is there to bring the label's size up to date before
    // worldBox() reads it.
    label->getContentSizeNow();
    EXPECT_TRUE(inside(worldBox(label), worldBox(window))) << what << ": \"" << label->getString() << "\"";
  }

  // Texture key to the (frame name, rectangle) pairs on that sheet.
  std::map<std::string, std::vector<std::pair<std::string, engine::Rect>>> englishFrames_;
};

TEST_P(LocalisedScreens, TitleShowsTheLanguageInItsPicturesAndDialogs) {
  // Stops here if the device code did not lead to the expected language, since the later checks
  // all judge by the parameter's index.
  ASSERT_EQ(ex_cLanguage, GetParam().index);
  run(TitleLayer::createScene());
  auto* title = dynamic_cast<TitleLayer*>(engine::Director::getInstance()->getRunningScene()->getChildren().front());
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->m_pEverydayTitle, nullptr) << "the attendance pop-up is open";
  expectNoEnglishWords("title");
  // Each dialog, the consent pop-ups and the notice among them.
  for (int dlg = 1; dlg <= 6; ++dlg) {
    // Closes the previous dialog first, so that a failure is reported under the right number.
    title->disappearDlg();
    title->viewDlg(dlg);
    frame();
    expectNoEnglishWords(("title dialog " + std::to_string(dlg)).c_str());
  }
  // The loop ends on dialog 6, so the exit question has to be opened again before its label is
  // measured.
  title->disappearDlg();
  title->viewDlg(1);
  frame();
  expectLabelInside(title->m_pDlgLabel, title->m_pDlgWindow, "exit question");
}

TEST_P(LocalisedScreens, PlayScreenShowsTheLanguageInItsPicturesAndDialogs) {
  ex_nProbIdx = 0;
  ex_cFlowLvl = 0;
  // Five hints count as full, which makes the item label show a word from kPictureWords.
  ex_cInfo.setHints(5);
  run(BoardLayer::createScene());
  auto* board = dynamic_cast<BoardLayer*>(engine::Director::getInstance()->getRunningScene()->getChildren().front());
  ASSERT_NE(board, nullptr);
  expectNoEnglishWords("play screen");
  EXPECT_EQ(singleNodes(board).m_pItemLabel->getString(), kPictureWords[GetParam().index][kWordFull]) << "a full hint count";
  // Steps through the constants as consecutive integers, so their order matters here and in the
  // kDlgReview comparison below, which limits the label check to the later dialogs.
  for (int dlg = BoardLayer::kDlgOffer; dlg <= BoardLayer::kDlgRestartRequest; ++dlg) {
    board->viewDlg(dlg);
    frame();
    expectNoEnglishWords(("play dialog " + std::to_string(dlg)).c_str());
    if (dlg >= BoardLayer::kDlgReview)
      expectLabelInside(board->nodes().m_pDlgLabel, board->nodes().m_pDlgWindow, "play dialog " + std::to_string(dlg));
  }
}

TEST_P(LocalisedScreens, VersusScreenShowsTheLanguageInItsPictures) {
  for (int k = 0; k < 3; ++k) ex_nMultiProb[k] = int16_t(k + 1);
  // Set before the scene is created, as are the three levels above.
  ex_cPlayType = kPlayVersus;
  run(createVersusPlayScene());
  expectNoEnglishWords("versus screen");
  ex_cPlayType = kPlaySingle;
}

TEST_P(LocalisedScreens, LevelMapAndConsentScreenShowTheLanguage) {
  // Only this group builds the pop-up window. The walk ignores visibility, so its pictures can be
  // checked without opening it.
  ex_cFlowLvl = 4;  // the extra maps, with their explanation
  run(MapLayer::createScene());
  expectNoEnglishWords("level map");

  GdprManager* gdpr = GdprManager::getInstance();
  gdpr->m_bCheckingIp = false;
  gdpr->m_bShowGdpr = true;
  run(GdprLayer::createScene());
  frame();
  expectNoEnglishWords("consent screen");
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LocalisedScreens, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           std::string name = info.param.code;
                           // GoogleTest parameter names should hold only letters and digits, and
                           // must be unique: "pt_BR" becomes "ptxBR", while "zh_TW" and "zh_CN"
                           // stay distinct.
                           for (char& c : name)
                             if (c == '_') c = 'x';
                           return name;
                         });
