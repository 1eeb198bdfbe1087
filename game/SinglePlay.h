// Single play: one level of a group at a time, its move counter and perfect count, the hint
// items, and the clear sequence (stars, unlocks, the extra-level celebration, the next level).
#pragma once

#include <cstdint>

#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/PlayMode.h"

class SinglePlay : public PlayMode {
 public:
  struct Nodes {
    engine::Sprite* m_pGroupText = nullptr;
    engine::Label* m_pGridSizeLabel = nullptr;
    engine::Sprite* m_pGridSizeX = nullptr;
    engine::Label* m_pItemLabel = nullptr;
    engine::Sprite* m_pBestDigit100[3] = {};
    engine::Sprite* m_pBestDigit10[10] = {};
    engine::Sprite* m_pBestDigit1[10] = {};
    engine::Sprite* m_pMoveDigit100[10] = {};
    engine::Sprite* m_pMoveDigit10[10] = {};
    engine::Sprite* m_pMoveDigit1[10] = {};
    engine::Sprite* m_pClearSprite = nullptr;
    engine::Sprite* m_pStar[3] = {};
    engine::Sprite* m_pStarSlot[3] = {};
    engine::Sprite* m_pOpenGroupSprite = nullptr;  // made during a clear that opens a group
    // The celebration of a new extra level, with its own darkening over the result.
    engine::Sprite* m_pShine = nullptr;
    engine::Sprite* m_pAddmapDim = nullptr;
    engine::Sprite* m_pAddmapSprite = nullptr;
    engine::Sprite* m_pOpenAddmapSprite = nullptr;
    engine::Menu* m_pAddmapGetMenu = nullptr;
  };

  Traits traits() const override { return {14, 16, true, true, true, true, true, {nullptr, nullptr}}; }
  const char* screenName() const override;

  void buildPanel() override;
  void buildResult() override;
  void buildTop() override;
  void levelLoaded(int side) override;
  void levelStarted() override;
  void draw_moveNum(int moves) override;
  void boardSolved() override;
  void tick() override;
  void foreground() override;
  void cb_gameclearTimer() override;
  bool boardPlayable() const override { return !celebrationShowing(); }
  void itemPressed() override { item_use(); }
  void pauseRetry() override;
  void resultRetry() override;
  void resultNext() override { startNextLevel(); }
  void dialogOk(int dlgNo) override;
  bool backKeyTaken() override;
  void leaving() override { m_bStopStarAnim = 1; }
  void replaced() override;

  // The clear sequence (game/ClearSequence.cpp).
  void cb_starmove_done(engine::Node* star);
  void cb_addmapOpen_touched(engine::Ref* sender);

  // Queries.
  const Nodes& nodes() const { return m_nodes; }
  int32_t totalStars() const { return m_nTotalStars; }
  bool celebrationShowing() const;

 private:
  void board_placeInfoBox(int side);  // the size texts above the board for the loaded level
  void recordClear(int rating);       // stars, unlocks, saves and the host report
  void openAddmapLevel();             // every twenty stars: the next extra level and the celebration
  void flyStar(int index, engine::Vec2 from, float scale);
  void landStars();                   // the stars of this clear in their places at once
  void askReviewIfDue();              // dialog 3 once the total first reaches 90
  void closeCelebration();
  void startNextLevel();
  // Hint items (game/HintItems.cpp).
  void item_setLabelAtCreation();
  void item_refillTick();
  void item_countDown();  // no item left: the time to the next one, or that item once it is due
  void item_use();
  void item_acceptOffer();
  void item_setText(const char* text);

  Nodes m_nodes;
  int16_t m_nShownMoves = 0;  // the move count the digits show
  int32_t m_nTotalStars = 0;
  int32_t m_nPrevTotalStars = 0;
  int8_t m_cClearStars = 0;
  uint8_t m_bStopStarAnim = 0;
  // Hint items: the refill start and the text last put into the label.
  int32_t m_tItemTime = 0;
  char m_szItemTime[16] = {};
};
