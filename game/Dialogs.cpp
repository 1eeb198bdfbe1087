// The nine numbered dialogs in one window: what each shows, how it opens over whatever is on
// screen, and how closing it gives the screen back.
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
  // The window's size; viewDlg places the buttons, pictures and question text relative to it.
  float width, height;
  int message;        // slot of the message table, -1 for a picture dialog
  bool noticeLabel;   // label at y 200 instead of h/2 + 40
  bool ok, close, yesNo;
  bool offerPictures, freePictures;
};

// Indexed directly by dialog number, so the rows must stay in the order of the kDlg constants. The
// empty first row only fills index 0, and viewDlg turns away numbers outside the range.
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

// Skips a null node, so callers can pass pictures that were not built.
void show(Node* node, bool on) {
  if (node) node->setVisible(on);
}
}  // namespace

bool BoardLayer::dialogOpen() const {
  return m_nodes.m_pDlgWindow && m_nodes.m_pDlgWindow->isVisible();
}

// One window serves every dialog, so each optional part is explicitly shown or hidden here;
// otherwise a dialog opened over another would keep the earlier one's parts. Numbers out of range
// change nothing.
void BoardLayer::viewDlg(int dlgNo) {
  if (dlgNo < kDlgOffer || dlgNo > kDlgRestartRequest) return;
  const DialogLook& look = kDialogs[dlgNo];
  const screen::Visible v(m_visibleSize, m_visibleOrigin);
  Nodes& n = m_nodes;
  const float w = look.width, h = look.height;

  // Remembered because the buttons are shared: cb_gamedlgmenu_touched needs it to tell which
  // dialog was answered.
  m_nDlgNo = dlgNo;
  if (look.sound) playEffect(look.sound);
  n.m_pDlgWindow->setContentSize(Size(w, h));
  // The forfeit question leaves room above it for the medium advertisement.
  if (dlgNo == kDlgForfeit && m_traits.middleAd) {
    doMiddleAdOn();
    n.m_pDlgWindow->setPosition(v.cx, v.cy - 210);
  } else {
    n.m_pDlgWindow->setPosition(v.cx, v.cy - 40);
  }

  if (look.message >= 0) {
    n.m_pDlgLabel->setString(langText(look.message));
    // Measured from the window's bottom: in a window 270 high a question sits at 175 and a notice
    // at 200.
    n.m_pDlgLabel->setPosition(w / 2, look.noticeLabel ? 200 : h / 2 + 40);
  }
  show(n.m_pDlgLabel, look.message >= 0);

  show(n.m_pGetItemText, look.offerPictures);
  show(n.m_pGetItemImage, look.offerPictures);
  if (n.m_pGetItemText) n.m_pGetItemText->setPosition(w / 2, h - 50);
  if (n.m_pGetItemImage) n.m_pGetItemImage->setPosition(w / 2, h / 2);
  show(n.m_pGetFreeText, look.freePictures);
  if (n.m_pGetFreeText) n.m_pGetFreeText->setPosition(w / 2, h - 50);
  for (int i = 0; i < 3; ++i) {
    show(n.m_pGetFree[i], look.freePictures);
    // Three pictures spaced 110 apart around the middle; at height 520 they stand at 370, 260 and
    // 150.
    if (n.m_pGetFree[i]) n.m_pGetFree[i]->setPosition(w / 2, h / 2 + 110 - 110 * i);
  }

  n.m_pDlgOk->setPosition(w / 2, 50);
  n.m_pDlgYes->setPosition(w / 2 + 100, 50);
  n.m_pDlgNo->setPosition(w / 2 - 100, 50);
  // Just outside the window's top right corner, unlike the other buttons, which share a row at the
  // bottom.
  n.m_pDlgClose->setPosition(w + 5, h + 4);
  show(n.m_pDlgOk, look.ok);
  show(n.m_pDlgClose, look.close);
  show(n.m_pDlgYes, look.yesNo);
  show(n.m_pDlgNo, look.yesNo);
  n.m_pDlgWindow->setVisible(true);

  placeDim(false);
  n.m_pDimSprite->setVisible(true);
  enableTouch(false);
  // Menus underneath are disabled but stay visible, since disappearDlg reads their visibility to
  // decide what to give back.
  if (n.m_pTopMenu && n.m_pTopMenu->isVisible() && n.m_pTopMenu->isEnabled()) n.m_pTopMenu->setEnabled(false);
  if (n.m_pResultMenu->isVisible()) n.m_pResultMenu->setEnabled(false);
  if (n.m_pPauseMenu->isVisible()) n.m_pPauseMenu->setEnabled(false);
}

// Gives input back to whatever lay under the dialog: the pause or result menu if one is visible,
// otherwise the board and its top menu.
void BoardLayer::disappearDlg() {
  Nodes& n = m_nodes;
  // Read before the window is hidden, as dialogOpen looks only at its visibility.
  const bool wasOpen = dialogOpen();
  // The names inside the braces still mean the Nodes reference; the loop's own n replaces it only
  // in the body.
  for (Node* n : {static_cast<Node*>(n.m_pDlgOk), static_cast<Node*>(n.m_pDlgYes),
                  static_cast<Node*>(n.m_pDlgNo), static_cast<Node*>(n.m_pDlgClose),
                  static_cast<Node*>(n.m_pGetItemText), static_cast<Node*>(n.m_pGetItemImage),
                  static_cast<Node*>(n.m_pDlgLabel)})
    show(n, false);
  show(n.m_pGetFreeText, false);
  for (Sprite* s : n.m_pGetFree) show(s, false);
  if (m_traits.middleAd) doMiddleAdOff();
  n.m_pDlgWindow->setVisible(false);

  const bool pause = n.m_pPauseMenu->isVisible(), result = n.m_pResultMenu->isVisible();
  // Board touches return only when no menu covers it; otherwise strokes could be drawn beneath the
  // overlay.
  if (!pause && !result) {
    n.m_pDimSprite->setVisible(false);
    enableTouch(true);
    if (n.m_pTopMenu && n.m_pTopMenu->isVisible()) n.m_pTopMenu->setEnabled(true);
  } else {
    // Dialogs dim the whole screen; the result screen's own dim leaves its buttons clear.
    if (!pause) placeDim(true);
    if (result) n.m_pResultMenu->setEnabled(true);
    if (pause) n.m_pPauseMenu->setEnabled(true);
  }
  // From here the answered dialog's number is lost, so callers that still need it must read it
  // first.
  m_nDlgNo = kDlgNone;
  // The short quiet keeps the tap that closed the dialog from also firing the item button. Without
  // an open dialog there was no such tap.
  if (wasOpen) beginInputQuiet();
}

void BoardLayer::cb_gamedlgmenu_touched(Ref* sender) {
  const int tag = static_cast<Node*>(sender)->getTag();
  switch (tag) {
    case kDlgNoOrClose:
      // Declining a restart leaves the screen, whereas No or Close on the other dialogs just
      // closes the window.
      if (m_nDlgNo == kDlgRestartRequest) {
        replace_scene(false);
        return;
      }
      playEffect(sfx::kButton);
      disappearDlg();
      return;
    case kDlgOk:
      // These notices offer only OK, and it leaves the screen without asking the mode.
      if (m_nDlgNo == kDlgOpponentLeft || m_nDlgNo == kDlgNetworkUnstable || m_nDlgNo == kDlgErrorToMenu) {
        replace_scene(false);
        return;
      }
      m_mode->dialogOk(m_nDlgNo);
      // Must come before disappearDlg, which resets m_nDlgNo.
      if (m_nDlgNo == kDlgReview) doGameCall(kStorePackage);
      playEffect(sfx::kButton);
      disappearDlg();
      return;
    case kDlgYes: {
      // Copied because the mode's handler may close the dialog and so reset m_nDlgNo before the
      // forfeit test below.
      const int dlgNo = m_nDlgNo;
      m_mode->dialogYes(dlgNo);
      if (dlgNo == kDlgForfeit) replace_scene(false);
      return;
    }
  }
}
