// Single play on the screen: its panel (the size texts, the move and perfect counts, the item
// label), what a new level resets, the buttons that act only here and the next level.
#include "game/SinglePlay.h"

#include <cstdio>

#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "state/Sound.h"
#include "bridge/HostCalls.h"
#include "game/BoardLayer.h"
#include "game/ClearRules.h"
#include "screen/Pictures.h"
#include "screen/ScreenNodes.h"

namespace sfx = tessalin::assets::sfx;
using namespace engine;
using screen::addSprite;
using screen::button;
using screen::copySprite;

namespace {
// The review question is due when the star total passes from below this number to this number or
// more.
constexpr int kReviewStars = 90;
// Once the counter reaches this, the next level waits behind a full advertisement and the counter
// restarts at 0.
constexpr int kAdThreshold = 12;
constexpr int kAdCountCap = 11;  // the counter grows only while at most this
constexpr int kShownMovesCap = 999;

// A turning picture: 45 degrees every 0.4 s, for ever.
void spin(Node* node) { node->runAction(RepeatForever::create(RotateBy::create(0.4f, 45))); }

// Stacks the pictures of one decimal place on the same spot; showing a digit means making one of
// them visible. count may be at most N and at most the ten frames.
template <size_t N>
void buildDigits(Node* parent, Sprite* (&digits)[N], int count, const tessalin::assets::Picture (&frames)[10],
                 float x, float y, bool shown) {
  for (int d = 0; d < count; ++d) digits[d] = addSprite(parent, frames[d].name, x, y, 2, shown);
}

// Only turns digits on, so the caller hides the old ones first. Leading zeros are shown: 43 lights
// 0, 4 and 3. A hundreds digit at or above hundredsCount has no picture and is left out.
void showDigits(Sprite* const* hundreds, int hundredsCount, Sprite* const* tens,
                Sprite* const* ones, int value) {
  if (value < 0) value = 0;
  if (value > 999) value = 999;
  int h = value / 100, t = value % 100 / 10, o = value % 10;
  if (h < hundredsCount && hundreds[h]) hundreds[h]->setVisible(true);
  if (tens[t]) tens[t]->setVisible(true);
  if (ones[o]) ones[o]->setVisible(true);
}

// Null entries are skipped, so an array filled only in part is fine if its remaining entries are
// null.
template <size_t N>
void hideAll(Sprite* (&sprites)[N]) {
  for (Sprite* s : sprites)
    if (s) s->setVisible(false);
}
}  // namespace

const char* SinglePlay::screenName() const { return playScreenName(kPlaySingle, ex_cFlowLvl); }

void SinglePlay::buildPanel() {
  BoardLayer& layer = screen();
  const screen::Visible v = layer.visible();
  Nodes& n = m_nodes;
  // Both totals start equal, so the review question in startNextLevel() needs stars gained on this
  // screen; a player who arrives with 90 or more does not meet it there.
  m_nTotalStars = ex_cInfo.totalStars();
  m_nPrevTotalStars = m_nTotalStars;

  // The size text and its x are placed by the level loader for each board.
  n.m_pGridSizeLabel = Label::createWithSystemFont("", "arial", 30);
  layer.addChild(n.m_pGridSizeLabel, 1);
  n.m_pGridSizeX = Sprite::createWithSpriteFrameName(pic::kMapX.name);
  layer.addChild(n.m_pGridSizeX, 1);
  addSprite(&layer, pic::kInfobox.name, v.cx, v.cy + 226, 1);
  layer.buildTopMenu();

  static const char* const kGroupTexts[5] = {pic::kTextEasy.name, pic::kTextNormal.name, pic::kTextHard.name,
                                             pic::kTextMaster.name, pic::kTextAddmap.name};
  // Negative and large values both fall back to kGroupExtra, which therefore has to be a valid
  // index into the five pictures above.
  int group = ex_cFlowLvl >= 0 && ex_cFlowLvl < puzzle::kGroupExtra ? int(ex_cFlowLvl) : int(puzzle::kGroupExtra);
  n.m_pGroupText = Sprite::createWithSpriteFrameName(kGroupTexts[group]);
  layer.addChild(n.m_pGroupText, 1);

  // The top panel.
  n.m_pItemLabel = Label::createWithSystemFont("", "arial", 18);
  n.m_pItemLabel->setPosition(v.right - 90, v.bottom + 22);
  layer.addChild(n.m_pItemLabel, 2);
  // Needs the label made just above, since item_setText() writes to it. With no hints left this
  // may also grant one at once, if the five minutes ran out before the screen was built.
  item_setLabelAtCreation();
  addSprite(&layer, pic::kMove.name, v.cx - 85, v.cy + 224, 2);
  addSprite(&layer, pic::kBest.name, v.cx + 45, v.cy + 224, 2);
  // The perfect count stays below 300, so only three hundreds digits exist.
  buildDigits(&layer, n.m_pBestDigit100, 3, pic::kBestNum, v.cx + 85, v.cy + 224, false);
  buildDigits(&layer, n.m_pBestDigit10, 10, pic::kBestNum, v.cx + 100, v.cy + 224, false);
  buildDigits(&layer, n.m_pBestDigit1, 10, pic::kBestNum, v.cx + 115, v.cy + 224, false);
  // Unlike the perfect count, the move count can run to 999, so all ten hundreds digits are made.
  buildDigits(&layer, n.m_pMoveDigit100, 10, pic::kMoveNum, v.cx - 38, v.cy + 224, false);
  buildDigits(&layer, n.m_pMoveDigit10, 10, pic::kMoveNum, v.cx - 23, v.cy + 224, false);
  buildDigits(&layer, n.m_pMoveDigit1, 10, pic::kMoveNum, v.cx - 8, v.cy + 224, false);
}

void SinglePlay::buildResult() {
  BoardLayer& layer = screen();
  const screen::Visible v = layer.visible();
  Nodes& n = m_nodes;
  n.m_pClearSprite = addSprite(&layer, pic::kClear.name, v.cx, v.cy + 60, 10, false);
  const float slotX[3] = {v.cx - 130, v.cx, v.cx + 130};
  n.m_pStarSlot[0] = Sprite::createWithSpriteFrameName(pic::kStar00.name);
  n.m_pStarSlot[1] = copySprite(n.m_pStarSlot[0], pic::kStar00);
  n.m_pStarSlot[2] = copySprite(n.m_pStarSlot[0], pic::kStar00);
  n.m_pStar[0] = Sprite::createWithSpriteFrameName(pic::kStar01.name);
  n.m_pStar[1] = copySprite(n.m_pStar[0], pic::kStar01);
  n.m_pStar[2] = copySprite(n.m_pStar[0], pic::kStar01);
  // Slots and stars share one drawing level, so the slots are added first to lie beneath the
  // stars.
  for (int i = 0; i < 3; ++i) {
    n.m_pStarSlot[i]->setPosition(slotX[i], v.cy - 60);
    n.m_pStarSlot[i]->setVisible(false);
    layer.addChild(n.m_pStarSlot[i], 10);
  }
  for (int i = 0; i < 3; ++i) {
    // The tag tells the three stars apart. No position is set here, unlike for the slots.
    n.m_pStar[i]->setTag(i);
    n.m_pStar[i]->setVisible(false);
    layer.addChild(n.m_pStar[i], 10);
  }
  // Null means there is no such picture; tick(), levelStarted() and startNextLevel() test for it
  // before use.
  n.m_pOpenGroupSprite = nullptr;
}

void SinglePlay::buildTop() {
  BoardLayer& layer = screen();
  const screen::Visible v = layer.visible();
  Nodes& n = m_nodes;
  // The result's clear title, stars and buttons sit under the celebration: darkened, they read as
  // waiting rather than pressable.
  n.m_pAddmapDim = addSprite(&layer, pic::kPopBack.name, v.cx, v.cy, 11, false);
  n.m_pAddmapDim->setOpacity(204);
  n.m_pAddmapDim->setScale(15, 25);
  n.m_pShine = addSprite(&layer, pic::kShine.name, v.cx, v.cy, 11, false);
  // The turning starts now, while the picture is still hidden, and goes on until replaced() stops
  // it.
  spin(n.m_pShine);
  MenuItemSprite* get =
      button(pic::kButtonGet, 0, [this](Ref* s) { cb_addmapOpen_touched(s); });
  get->setPosition(v.cx, v.cy - 220);
  n.m_pAddmapGetMenu = Menu::create(get);
  n.m_pAddmapGetMenu->setPosition(0, 0);
  n.m_pAddmapGetMenu->setVisible(false);
  layer.addChild(n.m_pAddmapGetMenu, 11);
  n.m_pAddmapSprite = addSprite(&layer, pic::kAddmap.name, v.cx, v.cy, 12, false);
  n.m_pOpenAddmapSprite = addSprite(&layer, pic::kOpenaddmap.name, v.cx, v.cy - 140, 12, false);
}

// read_data() calls this before it checks the level file, so the header shows the catalogue's size
// even when the file is then refused.
void SinglePlay::levelLoaded(int side) { board_placeInfoBox(side); }

// a moves the group text left of the centre and b moves the size text right of it. For side 10
// below index 1800 that is 50 and 72; sides under 8 keep the starting 47 and 53.
void SinglePlay::board_placeInfoBox(int side) {
  const int n = side;
  float a = 47, b = 53;
  // Tested before the side, so from this index on the size of the board no longer matters.
  if (ex_nProbIdx >= 1800) a = 50, b = 81;
  else if (n >= 13) a = 57, b = 67;
  else if (n >= 11) a = 57, b = 60;
  else if (n == 10) a = 50, b = 72;
  else if (n >= 8) a = 50, b = 80;
  const screen::Visible v = screen().visible();
  if (m_nodes.m_pGroupText) m_nodes.m_pGroupText->setPosition(v.cx - a, v.cy + 278);
  if (m_nodes.m_pGridSizeLabel) {
    char text[16];
    // The gap between the two numbers leaves room for the x picture, placed one unit further right
    // below.
    std::snprintf(text, sizeof text, "%d   %d", n, n);
    m_nodes.m_pGridSizeLabel->setString(text);
    m_nodes.m_pGridSizeLabel->setPosition(v.cx + b, v.cy + 272);
  }
  if (m_nodes.m_pGridSizeX) m_nodes.m_pGridSizeX->setPosition(v.cx + b + 1, v.cy + 272);
}

// Brings the panel back to its start and undoes the input locks of boardSolved(). The digits must
// be hidden before new ones are shown, because showDigits() never hides any.
void SinglePlay::levelStarted() {
  BoardLayer& layer = screen();
  Nodes& n = m_nodes;
  const int side = layer.board().gridSize();
  hideAll(n.m_pBestDigit100);
  hideAll(n.m_pBestDigit10);
  hideAll(n.m_pBestDigit1);
  hideAll(n.m_pMoveDigit100);
  hideAll(n.m_pMoveDigit10);
  hideAll(n.m_pMoveDigit1);
  // The perfect count is the number of cells less the number of colours: a side of 7 with 6
  // colours gives 49 - 6 = 43.
  showDigits(n.m_pBestDigit100, 3, n.m_pBestDigit10, n.m_pBestDigit1,
             side * side - layer.board().colourCount());
  // Has to match the digits on screen, since draw_moveNum() hides exactly the digits of this
  // value.
  m_nShownMoves = 0;
  showDigits(n.m_pMoveDigit100, 10, n.m_pMoveDigit10, n.m_pMoveDigit1, 0);
  hideAll(n.m_pStar);
  hideAll(n.m_pStarSlot);
  if (n.m_pOpenGroupSprite) {
    n.m_pOpenGroupSprite->setVisible(false);
    n.m_pOpenGroupSprite->removeFromParent();
    // Cleared so that tick() does not go on blinking a picture that has been removed.
    n.m_pOpenGroupSprite = nullptr;
  }
  if (n.m_pClearSprite) n.m_pClearSprite->setVisible(false);
  layer.enableTopMenu(true);
  layer.enableTouch(true);
  layer.enableKeys(true);
  layer.showDim(false);
}

void SinglePlay::draw_moveNum(int moves) {
  auto show = [this](int value, bool on) {
    if (value < 0) value = 0;
    if (value > kShownMovesCap) value = kShownMovesCap;
    Sprite* digits[3] = {m_nodes.m_pMoveDigit100[value / 100], m_nodes.m_pMoveDigit10[value % 100 / 10],
                         m_nodes.m_pMoveDigit1[value % 10]};
    for (Sprite* d : digits)
      if (d) d->setVisible(on);
  };
  // Hide first, then show: from 9 to 10 the hundreds 0 belongs to both numbers, and the reverse
  // order would leave it hidden.
  show(m_nShownMoves, false);
  show(moves, true);
  m_nShownMoves = int16_t(moves);
}

void SinglePlay::boardSolved() {
  BoardLayer& layer = screen();
  // Input is locked before the clear is scheduled, so no stroke or button can change the solved
  // board in the meantime.
  layer.enableTouch(false);
  layer.enableKeys(false);
  layer.enableTopMenu(false);
  layer.scheduleClear();
}

void SinglePlay::tick() {
  BoardLayer& layer = screen();
  // An enabled top menu stands for play in progress; the refill label is brought up to date only
  // then.
  if (layer.topMenuEnabled()) {
    item_refillTick();
  } else if (layer.resultMenuActive() && m_nodes.m_pOpenGroupSprite) {
    // Blinks in a cycle of six ticks: shown for remainders 0 to 2, hidden for 3 to 5.
    m_nodes.m_pOpenGroupSprite->setVisible(layer.tick() % 6 < 3);
  }
}

void SinglePlay::foreground() {
  // A player in the middle of a level finds it paused.
  if (screen().topMenuEnabled()) screen().openPauseOverlay();
}

void SinglePlay::pauseRetry() {
  playEffect(sfx::kRefresh);
  screen().flow_init();
  screen().beginInputQuiet();
}

void SinglePlay::resultRetry() {
  m_bStopStarAnim = 1;
  playEffect(sfx::kRefresh);
  screen().flow_init();
  screen().beginInputQuiet();
}

void SinglePlay::dialogOk(int dlgNo) {
  // Accepting the offer is the only OK that needs work here; other dialog numbers are ignored.
  if (dlgNo == BoardLayer::kDlgOffer) item_acceptOffer();
}

bool SinglePlay::backKeyTaken() {
  // While the celebration shows, the back key only closes it.
  if (!celebrationShowing()) return false;
  closeCelebration();
  return true;
}

void SinglePlay::replaced() {
  // The turning repeats for ever, so it is ended here, just before the scene is replaced.
  if (m_nodes.m_pShine) m_nodes.m_pShine->stopAllActions();
}

// Takes one of four ways: the review question, leaving when the group is finished, an
// advertisement with the level loaded later, or loading the level at once.
void SinglePlay::startNextLevel() {
  BoardLayer& layer = screen();
  m_bStopStarAnim = 1;
  // The review request comes once, before the next level; next is pressed again after it.
  if (!layer.dialogOpen() && m_nPrevTotalStars < kReviewStars && kReviewStars <= m_nTotalStars) {
    // The result stays behind the dialog: it shows every star earned, not where the flight was.
    landStars();
    // Makes the test above fail on the next press. With 88 before and 91 now the question is due;
    // afterwards both are 91 and play goes on.
    m_nPrevTotalStars = m_nTotalStars;
    // The back key can close the dialog only while the key listener is enabled.
    layer.enableKeys(true);
    layer.viewDlg(BoardLayer::kDlgReview);
    return;
  }

  // Moved on only after the review return, so the second press does not skip a level. read_data()
  // loads whatever this index names.
  ex_nProbIdx = int16_t(ex_nProbIdx + 1);
  const int weight = adWeight(ex_cFlowLvl);
  // Above the cap the count stands still: 11 can still grow, 12 cannot. It may stay there when a
  // group ends, as that way out does not reset it.
  auto countAd = [weight] {
    if (ex_cInfo.adCounter() > kAdCountCap) return;
    ex_cInfo.setAdCounter(ex_cInfo.adCounter() + weight);
    infoWrite();
  };

  if (pastGroup(ex_cFlowLvl, ex_nProbIdx, ex_cAddmapLockIdx)) {
    countAd();
    // Leaves for the title, not the map. replace_scene() makes its own advertisement call, so the
    // threshold is not tested on this path.
    layer.replace_scene(false);
    return;
  }
  countAd();
  playEffect(sfx::kButton);
  if (ex_cInfo.adCounter() >= kAdThreshold) {
    // Reset and written before the advertisement is called, so the count has already restarted
    // when it shows.
    ex_cInfo.setAdCounter(0);
    infoWrite();
    // The board waits behind the advertisement; nothing can be pressed until the level loads.
    m_nodes.m_pClearSprite->setVisible(false);
    layer.enableTouch(false);
    layer.enableKeys(false);
    layer.enableTopMenu(false);
    layer.showDim(false);
    layer.hidePauseMenu();
    layer.showResultMenu(false);
    for (int i = 0; i < 3; ++i) {
      m_nodes.m_pStar[i]->setVisible(false);
      m_nodes.m_pStarSlot[i]->setVisible(false);
    }
    if (m_nodes.m_pOpenGroupSprite) m_nodes.m_pOpenGroupSprite->setVisible(false);
    doFullAdOn();
    layer.scheduleNextLevel();
    return;
  }
  // The order matters: read_data() puts the new level on the board, and the set-up in flow_init()
  // works from it.
  layer.read_data();
  layer.flow_init();
  layer.beginInputQuiet();
}

// Shared by the get button and the back key. The result menu comes back to life here, and the
// review question waits until the celebration's pictures are hidden.
void SinglePlay::closeCelebration() {
  Nodes& n = m_nodes;
  n.m_pAddmapDim->setVisible(false);
  n.m_pShine->setVisible(false);
  n.m_pAddmapSprite->setVisible(false);
  n.m_pOpenAddmapSprite->setVisible(false);
  n.m_pAddmapGetMenu->setVisible(false);
  screen().enableResultMenu(true);
  askReviewIfDue();
}

void SinglePlay::cb_addmapOpen_touched(Ref*) { closeCelebration(); }
