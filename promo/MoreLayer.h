// The more-games screen: twelve of the maker's applications as icons on a full-screen
// background, a more button (the host's recommendation page) and start/close buttons back to
// the title. Everything it shows comes from MoreManager, which must be ready.
#pragma once

#include "engine/input/Event.h"
#include "engine/scene/Scene.h"
#include "promo/MoreManager.h"

// The layout of both orientations, in fractions of the 480 x 800 design area.
struct MoreLayout {
  int rows, columns;
  float leftMargin, rightMargin, firstRowY, bottomMargin, columnStep, rowStep;
};
extern const MoreLayout kMoreLayout[2];  // by m_cScreen: 0 landscape ("row"), 1 portrait ("col")

class MoreLayer : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static MoreLayer* create() { return engine::createAutoreleased<MoreLayer>(); }
  ~MoreLayer() override;

  void onEnter() override;
  bool init() override;
  virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

  void menuItemsCallback(engine::Ref* sender);
  void menuMoreCallback(engine::Ref* sender);
  void menuStartCallback(engine::Ref* sender);

  // Test tags: the plate of icon k is tag kPlateTag + k; the three buttons are tagged too.
  static constexpr int kPlateTag = 100;
  static constexpr int kCloseTag = 200, kMoreTag = 201, kStartTag = 202, kBadgeTag = 300;

  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;
  _IconInfo m_aIconInfo[MoreManager::kIconsShown];
  engine::EventListenerKeyboard* m_pKeyListener = nullptr;

 private:
  void leave();
};
