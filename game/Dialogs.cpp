// The nine numbered dialogs in one window: what each shows, how it opens over whatever is on
// screen, and how closing it gives the screen back.
#include "globals/Globals.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "bridge/Language.h"
#include "game/BoardLayer.h"
#include "screen/ScreenNodes.h"
#include "assetnames/AssetNames.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;

namespace {
// One row per dialog. The message label sits in the upper middle for questions and a little
// higher for notices.
struct DialogLook {
  const char* sound;  // or null
  float width, height;
  int message;        // slot of the message table, -1 for a picture dialog
  bool noticeLabel;   // label at y 200 instead of h/2 + 40
  bool ok, close, yesNo;
  bool offerPictures, freePictures;
};

const DialogLook kDialogs[BoardLayer::kDlgRestartRequest + 1] = {
    {},
    {sfx::kError, 400, 340, -1, false, true, true, false, true, false},
    {sfx::kError, 400, 520, -1, false, true, false, false, false, true},
    {sfx::kError, 400, 340, kMsgRateRequest, false, true, true, false, false, false},
    {nullptr, 400, 270, kMsgForfeit, false, false, false, true, false, false},
    {nullptr, 400, 270, kMsgForfeitRestart, false, false, false, true, false, false},
    {nullptr, 400, 270, kMsgOpponentLeft, true, true, false, false, false, false},
    {nullptr, 400, 270, kMsgNetworkUnstable, true, true, false, false, false, false},
    {nullptr, 400, 270, kMsgErrorToMenu, true, true, false, false, false, false},
    {nullptr, 400, 270, kMsgRestartRequest, true, false, false, true, false, false},
};

constexpr char kStorePackage[] = "com.quenral.tessalin";

void show(Node* node, bool on) {
  if (node) node->setVisible(on);
}
}  // namespace

bool BoardLayer::dialogOpen() const { return m_pDlgWindow && m_pDlgWindow->isVisible(); }

void BoardLayer::viewDlg(int dlgNo) {
  if (dlgNo < kDlgOffer || dlgNo > kDlgRestartRequest) return;
  const DialogLook& look = kDialogs[dlgNo];
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  const bool single = ex_cPlayType == kPlaySingle;
  const float w = look.width, h = look.height;

  m_nDlgNo = dlgNo;
  if (look.sound) playEffect(look.sound);
  m_pDlgWindow->setContentSize(Size(w, h));
  // The forfeit question leaves room above it for the medium advertisement.
  if (dlgNo == kDlgForfeit && single) {
    doMiddleAdOn();
    m_pDlgWindow->setPosition(v.cx, v.cy - 210);
  } else {
    m_pDlgWindow->setPosition(v.cx, v.cy - 40);
  }

  if (look.message >= 0) {
    m_pDlgLabel->setString(langText(look.message));
    m_pDlgLabel->setPosition(w / 2, look.noticeLabel ? 200 : h / 2 + 40);
  }
  show(m_pDlgLabel, look.message >= 0);

  show(m_pGetItemText, look.offerPictures);
  show(m_pGetItemImage, look.offerPictures);
  if (m_pGetItemText) m_pGetItemText->setPosition(w / 2, h - 50);
  if (m_pGetItemImage) m_pGetItemImage->setPosition(w / 2, h / 2);
  show(m_pGetFreeText, look.freePictures);
  if (m_pGetFreeText) m_pGetFreeText->setPosition(w / 2, h - 50);
  for (int i = 0; i < 3; ++i) {
    show(m_pGetFree[i], look.freePictures);
    if (m_pGetFree[i]) m_pGetFree[i]->setPosition(w / 2, h / 2 + 110 - 110 * i);
  }

  m_pDlgOk->setPosition(w / 2, 50);
  m_pDlgYes->setPosition(w / 2 + 100, 50);
  m_pDlgNo->setPosition(w / 2 - 100, 50);
  m_pDlgClose->setPosition(w + 5, h + 4);
  show(m_pDlgOk, look.ok);
  show(m_pDlgClose, look.close);
  show(m_pDlgYes, look.yesNo);
  show(m_pDlgNo, look.yesNo);
  m_pDlgWindow->setVisible(true);

  placeDim(false);
  m_pDimSprite->setVisible(true);
  if (m_pTouchListener) m_pTouchListener->setEnabled(false);
  if (m_pTopMenu && m_pTopMenu->isVisible() && m_pTopMenu->isEnabled()) m_pTopMenu->setEnabled(false);
  if (m_pResultMenu->isVisible()) m_pResultMenu->setEnabled(false);
  if (m_pPauseMenu->isVisible()) m_pPauseMenu->setEnabled(false);
}

void BoardLayer::disappearDlg() {
  const bool wasOpen = dialogOpen();
  for (Node* n : {static_cast<Node*>(m_pDlgOk), static_cast<Node*>(m_pDlgYes),
                  static_cast<Node*>(m_pDlgNo), static_cast<Node*>(m_pDlgClose),
                  static_cast<Node*>(m_pGetItemText), static_cast<Node*>(m_pGetItemImage),
                  static_cast<Node*>(m_pDlgLabel)})
    show(n, false);
  if (ex_cPlayType == kPlaySingle) {
    show(m_pGetFreeText, false);
    for (Sprite* s : m_pGetFree) show(s, false);
    doMiddleAdOff();
  }
  m_pDlgWindow->setVisible(false);

  const bool pause = m_pPauseMenu->isVisible(), result = m_pResultMenu->isVisible();
  if (!pause && !result) {
    m_pDimSprite->setVisible(false);
    if (m_pTouchListener) m_pTouchListener->setEnabled(true);
    if (m_pTopMenu && m_pTopMenu->isVisible()) m_pTopMenu->setEnabled(true);
  } else {
    // Dialogs dim the whole screen; the result screen's own dim leaves its buttons clear.
    if (!pause) placeDim(true);
    if (result) m_pResultMenu->setEnabled(true);
    if (pause) m_pPauseMenu->setEnabled(true);
  }
  m_nDlgNo = kDlgNone;
  if (wasOpen) beginInputQuiet();
}

void BoardLayer::cb_gamedlgmenu_touched(Ref* sender) {
  const int tag = static_cast<Node*>(sender)->getTag();
  switch (tag) {
    case kDlgNoOrClose:
      if (m_nDlgNo == kDlgRestartRequest) {
        replace_scene(false);
        return;
      }
      playEffect(sfx::kButton);
      disappearDlg();
      return;
    case kDlgOk:
      if (m_nDlgNo == kDlgOpponentLeft || m_nDlgNo == kDlgNetworkUnstable || m_nDlgNo == kDlgErrorToMenu) {
        replace_scene(false);
        return;
      }
      if (m_nDlgNo == kDlgOffer) item_acceptOffer();
      if (m_nDlgNo == kDlgReview) doGameCall(kStorePackage);
      playEffect(sfx::kButton);
      disappearDlg();
      return;
    case kDlgYes:
      if (m_nDlgNo == kDlgForfeit) {
        // Giving up a match counts as a loss for this side and a win for the other.
        if (ex_cPlayType == kPlayVersus) {
          ++ex_nPlayer1Lose;
          ++ex_nPlayer2Win;
          doPlayResult(m_nAddmapOpenIdx);
        }
        replace_scene(false);
      }
      if (ex_cPlayType != kPlayVersus) return;
      if (m_nDlgNo == kDlgForfeitRestart) multi_forfeitRestart();
      else if (m_nDlgNo == kDlgRestartRequest) multi_acceptRestart();
      return;
  }
}
