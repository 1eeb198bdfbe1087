// The title's dialog window (exit question, options, the two locked-group notices), the two
// consent boards reached from the options, the back key and the screen's timers.
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "bridge/Language.h"
#include "bridge/MessageQueue.h"
#include "engine/platform/Director.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"
#include "start/GdprManager.h"
#include "title/TitleLayer.h"
#include "title/TitleNodes.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;
using screen::addSprite;

namespace {
// Passed to doGameCall when the review row of the options is pressed.
constexpr char kStorePackage[] = "com.quenral.tessalin";
// Starting size of the window. viewDlg sets the size anew for each of dialogs 1 to 4, so positions
// worked out from these two hold only until a dialog is opened.
constexpr float kWindowWidth = 400, kWindowHeight = 340;

// Null is accepted because the privacy row and the two consent boards are built only for a consent
// target.
void show(Node* n, bool on) {
  if (n) n->setVisible(on);
}
// Positions and shows in one step: viewDlg first hides everything in the window and then places
// just what its dialog needs. A null node is skipped, so the options can place the privacy row
// without asking whether it exists.
void place(Node* n, float x, float y) {
  if (!n) return;
  n->setPosition(x, y);
  n->setVisible(true);
}
}  // namespace

// Builds one window with the parts of dialogs 1 to 4 all inside it. Nothing is created when a
// dialog opens; viewDlg resizes the window and shows a selection. It has to run before
// disappearDlg and viewDlg, which use the window without a null check.
void TitleLayer::buildDialogWindow() {
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  const float w = kWindowWidth, h = kWindowHeight;
  // The inner rectangle is the part that stretches, so the frame's corners keep their shape when
  // viewDlg changes the height to 260, 320 or 400.
  m_pDlgWindow = Scale9Sprite::createWithSpriteFrameName(pic::kWindow.name, Rect(18, 18, 12, 12));
  m_pDlgWindow->setContentSize(Size(w, h));
  m_pDlgWindow->setPosition(v.cx, v.cy - 40);
  addChild(m_pDlgWindow, 7);

  auto cb = [this](Ref* s) { cb_dlgmenu_touched(s); };
  struct Item {
    // Address of the field that receives the button, which lets one loop fill nine different
    // members.
    MenuItem** member;
    const tessalin::assets::Picture& picture;
    int tag;
    float x, y;
  };
  // Coordinates are relative to the window, so w / 2 is its middle. The two sound buttons share a
  // place because one of them shows at a time, and the close cross and No share tag 1 because both
  // just dismiss the dialog.
  const Item items[] = {
      {&m_pSoundOnItem, pic::kSoundOn, 4, w / 2, h / 2 + 120},
      {&m_pSoundOffItem, pic::kSoundOff, 5, w / 2, h / 2 + 120},
      {&m_pReviewItem, pic::kReview, 6, w / 2, h / 2 + 40},
      {&m_pFacebookItem, pic::kFacebook, 7, w / 2, h / 2 - 40},
      {&m_pDlgClose, pic::kClose, 1, w + 5, h + 4},
      {&m_pDlgYes, pic::kEndYes, 0, w / 2 + 90, h / 2 - 80},
      {&m_pDlgMore, pic::kEndMore, 3, w / 2, h / 2 - 80},
      {&m_pDlgNo, pic::kEndNo, 1, w / 2 - 90, h / 2 - 80},
      {&m_pDlgOk, pic::kOk, 2, w / 2, h / 2 - 100},
  };
  std::vector<MenuItem*> list;
  for (const Item& it : items) {
    MenuItemSprite* b = title::frameButton(it.picture, it.tag, cb);
    b->setPosition(it.x, it.y);
    *it.member = b;
    list.push_back(b);
  }
  // Only a consent target gets the privacy row (and the boards it leads to).
  if (GdprManager::getInstance()->m_bGdprTarget) {
    MenuItemSprite* privacy = title::fileButton(pic::kBtOptionGdprWebp, 8, cb);
    privacy->setPosition(w / 2, h / 2 - 120);
    m_pPrivacyItem = privacy;
    list.push_back(privacy);
  }
  m_pDlgMenu = Menu::createWithArray(list);
  m_pDlgMenu->setPosition(0, 0);
  m_pDlgWindow->addChild(m_pDlgMenu, 1);

  // Created empty; viewDlg sets the text when it opens the exit question.
  m_pDlgLabel = Label::createWithSystemFont("", "arial", 24, Size(), TextHAlign::Center);
  m_pDlgLabel->setColor(Color3B::black());
  m_pDlgLabel->setPosition(w / 2, h / 2);
  m_pDlgWindow->addChild(m_pDlgLabel, 1);
  // The notice pictures start at 0, 0 because viewDlg gives them their real places.
  m_pUnlockHardText = addSprite(m_pDlgWindow, pic::kTextUnlockHard.name, 0, 0, 1);
  m_pUnlockMasterText = addSprite(m_pDlgWindow, pic::kTextUnlockMaster.name, 0, 0, 1);
  m_pPopX = addSprite(m_pDlgWindow, pic::kPopX.name, 0, 0, 1);
  m_pPopStar = addSprite(m_pDlgWindow, pic::kPopStar.name, 0, 0, 1);
  m_pStar50 = addSprite(m_pDlgWindow, pic::kStar50.name, 0, 0, 1);
  m_pStar100 = addSprite(m_pDlgWindow, pic::kStar100.name, 0, 0, 1);
}

// Builds the consent board and the withdrawal notice, both hidden. For a player who is not a
// consent target the two pointers stay unset, and viewDlg, show and the back key test them for
// that reason.
void TitleLayer::makeGdprPopup() {
  if (!GdprManager::getInstance()->m_bGdprTarget) return;
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  struct Child {
    const tessalin::assets::Picture& picture;
    int tag;  // -1 for a plain picture
    float x, y;
  };
  // The agree button and the close cross share tag 32, so both lead back to the options.
  const Child consent[] = {
      {pic::kGdprTitleGdprWebp, -1, 225.5f, 405}, {pic::kGdprContentGdprWebp, -1, 225.5f, 280},
      {pic::kGdprBtAgreeBWebp, 32, 115.5f, 84},   {pic::kGdprBtDisagreeWebp, 33, 335.5f, 84},
      {pic::kGdprLearnmoreWebp, 34, 380, 192},    {pic::kGdprBtCloseWebp, 32, 410, 410},
  };
  // Tags 0 and 1 are also used in the dialog window with other meanings. They do not clash,
  // because this board has its own callback, where 0 withdraws the consent.
  const Child notice[] = {
      {pic::kGdprTitleNoticeWebp, -1, 225.5f, 405}, {pic::kGdprContentNoticeWebp, -1, 225.5f, 280},
      {pic::kGdprBtYesWebp, 0, 115.5f, 84},         {pic::kGdprBtNoWebp, 1, 335.5f, 84},
      {pic::kGdprLearnmoreWebp, 34, 380, 192},
  };
  // Turns a table into a board: rows with a negative tag become plain pictures, the others become
  // buttons gathered in one menu above them. At order 10 the board lies over the dim sprite, which
  // viewDlg puts at 5.
  auto build = [&](const Child* children, int count, MenuItem::Callback cb) {
    Sprite* board = Sprite::create(pic::kGdprBoardWebp.name);
    board->setPosition(v.cx, v.cy);
    board->setVisible(false);
    addChild(board, 10);
    std::vector<MenuItem*> buttons;
    for (int i = 0; i < count; ++i) {
      const Child& c = children[i];
      if (c.tag < 0) {
        Sprite* s = Sprite::create(c.picture.name);
        s->setPosition(c.x, c.y);
        board->addChild(s);
        continue;
      }
      MenuItemSprite* b = title::fileButton(c.picture, c.tag, cb);
      b->setPosition(c.x, c.y);
      buttons.push_back(b);
    }
    Menu* menu = Menu::createWithArray(buttons);
    menu->setPosition(0, 0);
    board->addChild(menu, 1);
    return board;
  };
  // The counts are written by hand and must match the tables, so a row added to one needs its
  // number raised here.
  m_pGdprBoard = build(consent, 6, [this](Ref* s) { cb_dlggdpr_agree_touched(s); });
  m_pGdprNoticeBoard = build(notice, 5, [this](Ref* s) { cb_dlggdpr_notice_touched(s); });
}

// Opens one dialog: 1 exit question, 2 options, 3 and 4 the locked hard and master groups, 5
// consent, 6 withdrawal notice. Other numbers are ignored. The number stays in m_nDlgNo until
// disappearDlg clears it, and moving from one dialog to another goes through disappearDlg first.
void TitleLayer::viewDlg(int no) {
  if (no < 1 || no > 6) return;
  Sprite* board = no == 5 ? m_pGdprBoard : no == 6 ? m_pGdprNoticeBoard : nullptr;
  // Without the consent target there is nothing to show for 5 and 6.
  if ((no == 5 || no == 6) && !board) return;
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  // Input is switched off only once the dialog is certain to open; the returns above leave the
  // menus working.
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);
  m_pMainMenu->setEnabled(false);
  m_pBottomMenu->setEnabled(false);
  m_nDlgNo = no;
  // Order 5 puts the dim over the menus and the slide panel (4) but under the window (7) and the
  // boards (10).
  placeDim(25, 5);
  if (board) {
    board->setVisible(true);
    return;
  }

  m_pDlgWindow->setVisible(true);
  // The window still holds whatever the previous dialog showed, so all of it is hidden before the
  // switch picks its own parts.
  for (Node* n : std::initializer_list<Node*>{
           m_pSoundOnItem, m_pSoundOffItem, m_pReviewItem, m_pFacebookItem, m_pPrivacyItem, m_pDlgClose,
           m_pDlgYes, m_pDlgMore, m_pDlgNo, m_pDlgOk, m_pDlgLabel, m_pUnlockHardText, m_pUnlockMasterText,
           m_pPopX, m_pPopStar, m_pStar50, m_pStar100})
    show(n, false);

  float w = 400, h = 0;
  switch (no) {
    case 1:
      h = 260;
      // Switched off again by No, by the back key, or by the destructor if the screen is left with
      // the question open.
      doMiddleAdOn();
      m_pDlgWindow->setContentSize(Size(w, h));
      m_pDlgWindow->setPosition(v.cx, v.cy - 180);
      m_pDlgLabel->setString(langText(kMsgExitQuestion));
      place(m_pDlgLabel, w / 2, h / 2 + 40);
      place(m_pDlgNo, w / 2 - 130, h / 2 - 80);
      place(m_pDlgMore, w / 2, h / 2 - 80);
      place(m_pDlgYes, w / 2 + 130, h / 2 - 80);
      break;
    case 2: {
      h = 400;
      m_pDlgWindow->setContentSize(Size(w, h));
      m_pDlgWindow->setPosition(v.cx, v.cy - 30);
      place(m_pDlgClose, w + 5, h + 4);
      MenuItem* sound = ex_cInfo.soundOn() ? m_pSoundOnItem : m_pSoundOffItem;
      // Four rows with the privacy button, three centred rows without it.
      const float top = m_pPrivacyItem ? 120 : 80;
      // With h at 400 and the privacy row the buttons stand at 320, 240, 160 and 80. Without it
      // they stand at 280, 200 and 120, centred on 200.
      place(sound, w / 2, h / 2 + top);
      place(m_pReviewItem, w / 2, h / 2 + top - 80);
      place(m_pFacebookItem, w / 2, h / 2 + top - 160);
      place(m_pPrivacyItem, w / 2, h / 2 - 120);
      break;
    }
    case 3:
    case 4:
      h = 320;
      m_pDlgWindow->setContentSize(Size(w, h));
      m_pDlgWindow->setPosition(v.cx, v.cy - 200);
      place(m_pDlgOk, w / 2, h / 2 - 100);
      place(m_pPopX, w / 2, h / 2);
      place(m_pPopStar, w / 2 - 60, h / 2 + 10);
      if (no == 3) {
        place(m_pUnlockHardText, w / 2, h - 70);
        place(m_pStar50, w / 2 + 50, h / 2);
      } else {
        place(m_pUnlockMasterText, w / 2, h - 70);
        place(m_pStar100, w / 2 + 60, h / 2);
      }
      // cb_mainmenu_touched plays no button sound for a locked group, so this is the sound that
      // answers the press.
      playEffect(sfx::kError);
      break;
    default:
      break;
  }
}

// Closes whichever dialog is open and gives the menus back; init also uses it to bring the fresh
// screen to its closed state. The quiet time starts only if a dialog was open, so that the second
// tap of a double tap does not reach the menu underneath.
void TitleLayer::disappearDlg() {
  if (m_nDlgNo != 0) beginInputQuiet();
  m_pMainMenu->setEnabled(true);
  m_pBottomMenu->setEnabled(true);
  show(m_pGdprBoard, false);
  show(m_pGdprNoticeBoard, false);
  m_pDlgWindow->setVisible(false);
  m_pDimSprite->setVisible(false);
  m_nDlgNo = 0;
  // Back under the slide panel, which sits at 4.
  if (m_pDimSprite->getLocalZOrder() != 3) reorderChild(m_pDimSprite, 3);
}

void TitleLayer::cb_dlgmenu_touched(Ref* sender) {
  switch (static_cast<Node*>(sender)->getTag()) {
    case 0:  // yes: leave the game
      stopBackgroundMusic();
      releaseAllEffect();
      Director::getInstance()->end();
      return;
    case 1:  // no, or the close cross
      playEffect(sfx::kButton);
      // The close cross of the options comes here too, although viewDlg switched no advertisement
      // on for it.
      doMiddleAdOff();
      disappearDlg();
      return;
    case 2:  // OK
      playEffect(sfx::kButton);
      disappearDlg();
      return;
    case 3:  // more games; the exit question stays when only the host's page opens
      playEffect(sfx::kButton);
      openMoreGames();
      return;
    case 4:  // sound is on: switch it off, silently
      ex_cInfo.setSoundOn(false);
      m_pSoundOnItem->setVisible(false);
      // The other button takes over the position of the pressed one: viewDlg placed just one of
      // the pair, and the height of the row depends on the privacy row.
      place(m_pSoundOffItem, m_pSoundOnItem->getPositionX(), m_pSoundOnItem->getPositionY());
      infoWrite();
      stopBackgroundMusic();
      return;
    case 5:  // sound is off: switch it on
      ex_cInfo.setSoundOn(true);
      place(m_pSoundOnItem, m_pSoundOffItem->getPositionX(), m_pSoundOffItem->getPositionY());
      m_pSoundOffItem->setVisible(false);
      infoWrite();
      playBackgroundMusic(sfx::kMain);
      return;
    case 6:
      playEffect(sfx::kButton);
      doGameCall(kStorePackage);
      return;
    case 7:
      playEffect(sfx::kButton);
      doFacebookQuenral();
      return;
    case 8:
      playEffect(sfx::kButton);
      // The options must be closed first, because viewDlg(5) shows the board without hiding the
      // window.
      disappearDlg();
      viewDlg(5);
      return;
    default:
      return;
  }
}

void TitleLayer::cb_dlggdpr_agree_touched(Ref* sender) {
  switch (static_cast<Node*>(sender)->getTag()) {
    case 32:  // agree or close: the stored answer stays as it is
      playEffect(sfx::kButton);
      disappearDlg();
      viewDlg(2);
      return;
    case 33:
      playEffect(sfx::kButton);
      // Disagreeing stores nothing yet; the notice board asks once more, and its Yes does the
      // withdrawal.
      disappearDlg();
      viewDlg(6);
      return;
    case 34:
      playEffect(sfx::kButton);
      GdprManager::getInstance()->goDetailView();
      return;
    default:
      return;
  }
}

void TitleLayer::cb_dlggdpr_notice_touched(Ref* sender) {
  // Between the withdrawal and the exit 0.3 s later further presses are dropped, so it cannot be
  // carried out twice.
  if (m_bExitPending) return;
  switch (static_cast<Node*>(sender)->getTag()) {
    case 1:
      playEffect(sfx::kButton);
      disappearDlg();
      viewDlg(2);
      return;
    case 34:
      playEffect(sfx::kButton);
      GdprManager::getInstance()->goDetailView();
      return;
    case 0:  // withdraw: the next launch asks again
      m_bExitPending = true;
      GdprManager::getInstance()->setDisAgree();
      doBannerAdOff();
      stopBackgroundMusic();
      scheduleOnce(&TitleLayer::cb_ExitTimer, 0.3f);
      return;
    default:
      return;
  }
}

// The back key acts on the topmost thing: promotion picture, attendance reward, dialog window,
// consent board, slide panel, and with none of these it opens the exit question. The order of the
// tests is that priority. While the screen waits for the host or is about to exit, the key does
// nothing.
void TitleLayer::onKeyReleased(KeyCode key, Event*) {
  if (key != KeyCode::Back) return;
  if (waiting() || m_bExitPending) return;
  if (cdnShown()) {
    checkPopupProcess();
    return;
  }
  if ((m_pAttendItem && m_pAttendItem->isVisible()) || (m_pAddmapSprite && m_pAddmapSprite->isVisible())) {
    // Back takes the offered reward instead of refusing it. With both rewards due, the first press
    // takes the hint and the next one the extra level.
    attend_take(false);
    return;
  }
  if (m_bSlideMoving) return;
  if (m_pDlgWindow->isVisible()) {
    doMiddleAdOff();
    disappearDlg();
  } else if ((m_nDlgNo == 5 && m_pGdprBoard) || (m_nDlgNo == 6 && m_pGdprNoticeBoard)) {
    // Both consent boards return to the options, as their own close and No buttons do.
    disappearDlg();
    viewDlg(2);
  } else if (panelOut()) {
    slidePanel(false);
  } else {
    viewDlg(1);
  }
}

// Runs every 0.1 s, as scheduled in init, and both counts the waiting time and hands on the host's
// messages.
void TitleLayer::cb_TitleTimer(float) {
  if (waiting()) {
    // The host is told after about 20 s of waiting and every 20 s after; it ends the wait.
    if (m_nWaitTick + 1 > 200) {
      // The count climbs from 0 to 200 in 200 calls and the next call lands here, so one round is
      // 201 calls, about 20.1 s.
      m_nWaitTick = 0;
      doConnectTimeOut();
    } else {
      ++m_nWaitTick;
    }
  }
  // Messages stay queued while a promotion picture is up. Otherwise one is handled per tick, so
  // three queued messages take three ticks.
  if (cdnShown() || getMessageCount() == 0) return;
  getMessage();
  handleMessage();
}

void TitleLayer::cb_ExitTimer(float) {
  unschedule(&TitleLayer::cb_ExitTimer);
  Director::getInstance()->end();
}
