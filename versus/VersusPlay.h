// A versus match on the play screen: the countdown, the three stages, both players' mini boards
// and the progress message, the other side's messages, results, forfeits and rematches.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/action/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/PlayMode.h"

class VersusPlay : public PlayMode {
 public:
  // The play screen in a match, as the title opens it once the other player is found.
  static engine::Scene* createScene();

  // The match's nodes; index 0 is the own side, 1 the opponent.
  struct Nodes {
    engine::Sprite* m_pMiniCell5[2][25] = {};
    engine::Sprite* m_pMiniCell6[2][36] = {};
    engine::Sprite* m_pMiniCell7[2][49] = {};
    engine::Sprite* m_pStageClear[2][3] = {};
    engine::Sprite* m_pStageCursor5[2] = {};
    engine::Sprite* m_pStageCursor7[2] = {};
    engine::Sprite* m_pCount[3] = {};
    engine::Sprite* m_pWinSprite = nullptr;
    engine::Sprite* m_pLoseSprite = nullptr;
    engine::Sprite* m_pMultiShine = nullptr;
    engine::Sprite* m_pMultiItem = nullptr;
    engine::Sprite* m_pMultiPlus1 = nullptr;
    engine::Sprite* m_pOpenAddmapText = nullptr;
    engine::Label* m_pScoreLabel[4] = {};
    engine::Label* m_pWaitLabel = nullptr;
    engine::Sprite* m_pLoadingSprite = nullptr;
  };

  ~VersusPlay() override;

  Traits traits() const override;
  const char* screenName() const override;

  void buildPanel() override;
  void buildMarks() override;
  void buildResult() override;
  void beforeFirstLevel() override;
  void afterFirstLevel() override { multi_startScreen(); }
  void levelStarted() override { m_bStageSolved = 0; }
  void boardSolved() override { m_bStageSolved = 1; }  // the stroke's end takes the match on
  void strokeEnded() override;
  void tick() override { multi_timerTick(); }
  void foreground() override { multi_foregroundLoss(); }
  void cb_gameclearTimer() override { multi_win(); }
  bool boardPlayable() const override;
  void pauseRetry() override;
  void resultRetry() override { multi_rematch(); }
  void dialogYes(int dlgNo) override;
  bool backKeyActs() const override;
  bool backKeyClosesDialog(int dlgNo) const override;
  void leaving() override;

  // The match (versus/Match.cpp).
  void multi_init();
  void draw_multi_griding(int player);  // 0 own (also builds m_cGridMoveMsg), 1 opponent
  void setScores();                     // the four score labels
  void open_addmap();

  // Queries.
  const Nodes& nodes() const { return m_nodes; }
  int stage() const { return m_cMultiStage; }
  int addmapOpenIdx() const { return m_nAddmapOpenIdx; }

 private:
  // Building (versus/VersusPanel.cpp).
  void game_buildVersusIcons();   // stage icons above the board
  void game_buildVersusPanel();   // mini boards, flags, names, scores
  void game_buildVersusMarks();   // stage-cleared marks and stage cursors
  void game_buildVersusResult();  // countdown, win and lose, reward, wait text
  // The match's steps.
  void multi_startScreen();       // the first level, the intro and the countdown
  void multi_timerTick();         // the versus part of cb_boardTimer
  void multi_foregroundLoss();    // back from the background mid-match
  void multi_takeMessage();
  void multi_restartMatch();      // an 's': the same screen, the new levels
  void multi_stageSolved();       // the stroke end of a solved board
  void multi_win();               // cb_gameclearTimer in versus
  void multi_countResult(bool won);
  void multi_forfeitRestart();    // dialog 5, yes
  void multi_acceptRestart();     // dialog 9, yes
  void multi_rematch();           // result menu retry
  void multi_showWait();
  void multi_traceLevels() const;

  Nodes m_nodes;
  int8_t m_cMultiStage = 0;
  uint8_t m_bResultCounted = 0;
  uint8_t m_bStageSolved = 0;  // the stroke being ended solved the board
  int16_t m_nAddmapOpenIdx = 450;  // the next extra level a win opens (450, the group size: none)
  unsigned char m_cGridMoveMsg[52] = {};
  // The 0.1 s pulse of a stage mark as it appears, made once per mark.
  engine::FiniteTimeAction* m_pMarkPulse[2][3] = {};
};
