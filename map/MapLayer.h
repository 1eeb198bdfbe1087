// The level map: the 450 levels of one group on 15 pages of 30 buttons, paged on an endless
// ring. Only five pages exist; the two outer ones are refilled after every turn, so the pages
// on either side of the one in view always show its neighbours.
#pragma once

#include <cstdint>

#include "engine/input/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "map/MapRules.h"

class UIPageViewRotate;

class MapLayer : public engine::Layer {
 public:
  // The map of group ex_cFlowLvl.
  static engine::Scene* createScene();
  static MapLayer* create();
  bool init() override;

  static constexpr int kPhysPages = maprules::kPhysicalPages;
  static constexpr int kButtons = maprules::kButtonsPerPage;

  void buttonTouchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
  void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);
  void cb_backmenu_touched(engine::Ref* sender);
  void cb_dlgmenu_touched(engine::Ref* sender);
  void keyPressed(engine::KeyCode key, engine::Event* event);
  void keyReleased(engine::KeyCode key, engine::Event* event);
  // Everything a screen must let go of before it is replaced.
  void release_proc();

  // The logical page physical page `physical` shows now.
  int logicalPageOf(int physical) const { return maprules::logicalPageOf(m_nCurPage, physical); }
  bool popupShown() const { return m_pDlgWindow && m_pDlgWindow->isVisible(); }

  // Geometry, read once when the screen is built.
  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;

  int m_nGroup = 0;
  int m_nGroupBase = 0;
  int m_nPageCount = maprules::kPageCount;
  int m_nCurPage = 0;
  int m_nPhysPage = 0;

  UIPageViewRotate* m_pPageView = nullptr;
  engine::ui::Layout* m_pPage[kPhysPages] = {};
  engine::ui::Button* m_pLevelButton[kPhysPages][kButtons] = {};
  engine::Label* m_pNumberLabel[kPhysPages][kButtons] = {};
  engine::Sprite* m_pStarOn[kPhysPages][kButtons][3] = {};
  engine::Sprite* m_pStarOff[kPhysPages][kButtons][3] = {};
  engine::Sprite* m_pLock[kPhysPages][kButtons] = {};
  engine::Sprite* m_pAddmapLock[kPhysPages][kButtons] = {};  // extra group only

  engine::Label* m_pSizeLabel = nullptr;
  engine::Sprite* m_pSizeX = nullptr;
  engine::Sprite* m_pGroupText = nullptr;
  engine::Label* m_pStarLabel = nullptr;
  engine::Sprite* m_pPageDot[maprules::kPageCount] = {};
  engine::Sprite* m_pPageMarker = nullptr;
  engine::Menu* m_pBackMenu = nullptr;

  // The extra group's pop-up on how extra levels are opened.
  engine::Sprite* m_pDimSprite = nullptr;
  engine::Scale9Sprite* m_pDlgWindow = nullptr;
  engine::Menu* m_pDlgMenu = nullptr;

  engine::EventListenerKeyboard* m_pKeyListener = nullptr;
  // Set once the map has asked for another scene; input is ignored from then on.
  bool m_bLeaving = false;

 private:
  void buildTopBar();
  void buildPages();
  void buildPageDots();
  void buildPopup();
  // Shows logical page `logical` on physical page `physical`; buttons become touchable as the
  // state table says for a page out of view.
  void fillPage(int physical, int logical);
  void setButtonLook(int physical, int button, signed char v);
  // Only slivers of the pages beside the one in view reach the screen while the pager rests, and
  // a cut star or badge there reads as a glitch: at rest their buttons show the bare tile (the
  // number, stars and extra lock turn transparent; their state stays as set). Everything is shown
  // while the pages move.
  void showPageDetails(bool moving);
  void placeSizeLabel();
  void placeMarker();
  // A tap that came to rest on a locked level shakes its lock: the tap was heard, the level is shut.
  void shakeLockAt(engine::Vec2 world);
  void showPopup();
  void closePopup();
  void leaveTo(engine::Scene* (*next)());
};
