// The Korean terms agreement: two scrolling terms texts, each with a check box; ticking both
// saves the agreement and moves on.
#pragma once

#include "engine/input/Event.h"
#include "engine/platform/Plist.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "assetnames/AssetNames.h"

class AgreeLayer : public engine::LayerColor {
 public:
  static constexpr const char* kSheet = tessalin::assets::sheet::kAgree.plist;
  static constexpr const char* kTermsFile = tessalin::assets::kTermsText;

  static engine::Scene* createScene();
  static AgreeLayer* create();
  bool init() override;

  void cb_checkbtn_touched(engine::Ref* sender);
  void cb_AgreeTimer(float dt);
  void keyReleased(engine::KeyCode key, engine::Event* event);

  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;
  engine::Sprite* m_pCheckMark1 = nullptr;
  engine::Sprite* m_pCheckMark2 = nullptr;
  engine::EventListenerKeyboard* m_pKeyListener = nullptr;
  bool m_bAgree1 = false;
  bool m_bAgree2 = false;

  // Built once; kept for tests and the look of the screen.
  engine::ui::ScrollView* m_pScrollView[2] = {};
  engine::Menu* m_pCheckMenu = nullptr;

 private:
  // Fills a scroll view with the labels of entries `last` down to `first` (the lowest number on top).
  void buildText(engine::ui::ScrollView* view, const engine::PlistValue& terms, int first, int last);
};
