// The title screen, the hub of the game: the level groups, the host's pages, the slide-out
// online panel, the dialogs, the promotion pictures and the daily attendance reward shown on
// entry. The class is declared once here; its member functions live by subject in title/.
#pragma once

#include <cstdint>
#include <string>

#include "engine/input/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class TitleLayer : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static TitleLayer* create();
  ~TitleLayer() override;
  bool init() override;
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

  // Tags of the main menu, the bottom menu and the slide panel.
  enum MainTag : int {
    kMainEasy = 0, kMainNormal = 1, kMainHard = 2, kMainMaster = 3, kMainAddmap = 4, kMainMulti = 5,
    kMainAchieve = 6, kMainLeader = 7, kMainMore = 8, kMainBack = 9, kMainOption = 10,
  };
  enum BottomTag : int { kBottomMore = 0, kBottomShare = 1, kBottomFacebook = 2, kBottomYoutube = 3, kBottomControl = 4 };
  enum SlideTag : int {
    kSlideMulti = 0, kSlideLeader = 1, kSlideAchieve = 2, kSlideFriend = 3, kSlideInvite = 4,
    kSlideSignIn = 5, kSlideSignOut = 6,
  };
  // The promotion picture's menu is the layer's child with this tag.
  static constexpr int kCdnTag = 1000;
  static constexpr float kSlideDistance = 340;
  // Title screens built in this run (start-up resets the count); its parity picks the third
  // bottom button.
  static int32_t visits() { return s_nYoutube; }
  static void resetVisits() { s_nYoutube = 0; }
  // Sign-in state of the online service as the host last reported it (1 signed in, 0 not).
  static signed char loginStatus() { return s_cLoginStatus; }
  static void setLoginStatus(signed char status) { s_cLoginStatus = status; }

  // ---- screen and menus (title/TitleLayer.cpp) ----
  void cb_mainmenu_touched(engine::Ref* sender);
  void cb_bottommenu_touched(engine::Ref* sender);
  void cb_slidemenu_touched(engine::Ref* sender);
  void cb_slidemove_done();
  void release_proc();
  bool panelOut() const;   // the panel's x is left of the visible width
  bool panelAtRest() const;
  void slidePanel(bool out);
  void openGroup(int group);
  void openMoreGames();

  // ---- dialogs, consent boards, back key, timers (title/TitleDialogs.cpp) ----
  void viewDlg(int no);
  void disappearDlg();
  void makeGdprPopup();
  void cb_dlgmenu_touched(engine::Ref* sender);
  void cb_dlggdpr_agree_touched(engine::Ref* sender);
  void cb_dlggdpr_notice_touched(engine::Ref* sender);
  void cb_TitleTimer(float dt);
  void cb_ExitTimer(float dt);

  // ---- the entry chain and the promotion pictures (title/TitlePopups.cpp) ----
  void checkPopupProcess();
  void cb_TitleCdnBtn_touched(engine::Ref* sender);
  void cb_TitleCdnCloseBtn_touched(engine::Ref* sender);
  bool cdnShown() const { return getChildByTag(kCdnTag) != nullptr; }

  // ---- daily attendance (title/Attendance.cpp) ----
  void attend_setFlags();
  bool attendDue() const { return m_bDailyAttend || m_bAddmapAttend; }
  void attend_openPopup();
  void cb_attendmenu_touched(engine::Ref* sender);
  void attend_take(bool withSound);
  void attend_closePopup();

  // Geometry, read once when the screen is built.
  engine::Size m_visibleSize;
  engine::Vec2 m_visibleOrigin;

  engine::Menu* m_pMainMenu = nullptr;
  engine::Menu* m_pBottomMenu = nullptr;
  engine::Sprite* m_pDimSprite = nullptr;
  engine::Sprite* m_pSlidePanel = nullptr;
  engine::Menu* m_pSlideMenu = nullptr;
  engine::MenuItem* m_pSignInItem = nullptr;
  engine::MenuItem* m_pSignOutItem = nullptr;
  engine::Sprite* m_pHardLock = nullptr;    // null when hard is open
  engine::Sprite* m_pMasterLock = nullptr;  // null when master is open
  int32_t m_bSlideMoving = 0;
  float m_fTouchStartX = -1;
  engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
  engine::EventListenerKeyboard* m_pKeyListener = nullptr;
  // The language sheet added with "gfx/title1.plist", or null.
  const char* m_szLangSheet = nullptr;
  bool m_bReleased = false;  // release_proc has run
  // The second tap of a double tap must not press what a closing pop-up uncovers: for a
  // quarter of a second after one closes, the main and bottom menus ignore presses.
  double m_dQuietUntil = 0;
  void beginInputQuiet();
  bool inputQuiet() const;

  // Dialogs.
  int32_t m_nDlgNo = 0;
  engine::Scale9Sprite* m_pDlgWindow = nullptr;
  engine::Menu* m_pDlgMenu = nullptr;
  engine::Label* m_pDlgLabel = nullptr;
  engine::MenuItem* m_pSoundOnItem = nullptr;
  engine::MenuItem* m_pSoundOffItem = nullptr;
  engine::MenuItem* m_pReviewItem = nullptr;
  engine::MenuItem* m_pFacebookItem = nullptr;
  engine::MenuItem* m_pPrivacyItem = nullptr;
  engine::MenuItem* m_pDlgClose = nullptr;
  engine::MenuItem* m_pDlgYes = nullptr;
  engine::MenuItem* m_pDlgMore = nullptr;
  engine::MenuItem* m_pDlgNo = nullptr;
  engine::MenuItem* m_pDlgOk = nullptr;
  engine::Sprite* m_pUnlockHardText = nullptr;
  engine::Sprite* m_pUnlockMasterText = nullptr;
  engine::Sprite* m_pPopX = nullptr;
  engine::Sprite* m_pPopStar = nullptr;
  engine::Sprite* m_pStar50 = nullptr;
  engine::Sprite* m_pStar100 = nullptr;
  engine::Sprite* m_pGdprBoard = nullptr;
  engine::Sprite* m_pGdprNoticeBoard = nullptr;
  engine::Menu* m_pCdnCloseMenu = nullptr;
  bool m_bExitPending = false;
  std::string m_strCdnPicture;  // the file of the promotion picture on screen


  // Daily attendance.
  bool m_bDailyAttend = false;
  bool m_bAddmapAttend = false;
  signed char m_cAttendState = 0;
  bool m_bAttendOffered = false;  // the pop-up comes once per visit
  engine::Sprite* m_pShine = nullptr;
  engine::Menu* m_pAttendGetMenu = nullptr;
  engine::Sprite* m_pEverydayTitle = nullptr;
  engine::Sprite* m_pAttendItem = nullptr;
  engine::Sprite* m_pPlusOne = nullptr;
  engine::Sprite* m_pAddmapSprite = nullptr;
  engine::Sprite* m_pOpenAddmap = nullptr;

  // ---- online start: quick match, waiting panel, host messages (title/VersusStart.cpp) ----
  void multiplay_start();
  void multiplay_logout();
  void showWaitPanel();
  void closeWaitPanel(bool banner);
  void handleMessage();

  // Waiting for a match.
  engine::Label* m_pWaitLabel = nullptr;
  engine::Sprite* m_pLoadingSprite = nullptr;
  int32_t m_nWaitTick = 0;
  bool waiting() const { return m_pWaitLabel && m_pWaitLabel->isVisible(); }

 private:
  static inline int32_t s_nYoutube = 0;
  static inline signed char s_cLoginStatus = 0;

  void buildMainMenu();
  void buildBottomMenu();
  void buildSlidePanel();
  void buildDialogWindow();
  void buildWaitPanel();
  void buildListeners();
  void placeDim(float scaleY, int z);  // shows the darkening at (cx, cy)
  void placePanelDim();                // the darkening beside the slide panel, clear of the bottom menu
};
