// The versus wire, defined once: the 52-byte messages two players exchange, the kinds the host
// delivers, the stage values and the levels per stage. Header only, with no state, below
// everything that speaks it: the play screen builds and reads progress with it, the desktop
// host's opponent and network service build and queue the same bytes, and the match server
// (server/Protocol.h) relays them and takes its matching frame types from these kinds.
//
// Progress 'm': byte 0 'm', byte 1 the sender's stage (0 the 5 x 5, 1 the 6 x 6, 2 the 7 x 7,
// 3 all three solved), then for stages 0..2 one byte per cell of that board (1 covered, 0
// empty), cell i = column + row * n, row 0 at the top. Bytes after the board are not read.
#pragma once

#include <cstdint>

namespace wire {

constexpr int kMessageBytes = 52;
constexpr int kStages = 3;
constexpr int kFirstStage = 0;
constexpr int kStageDone = 3;          // stage byte once all three boards are solved
constexpr int kLevelsPerStage = 150;   // stage k plays level k * 150 + its offset
constexpr int kFirstCell = 2;

// Message kinds (byte 0).
enum Kind : unsigned char {
  kBack = 'b',         // the host closed its waiting screen
  kConnected = 'c',    // a match was made; its data is in the globals
  kDisconnected = 'd',
  kError = 'e',
  kLogin = 'g',        // byte 1: 1 signed in
  kMove = 'm',         // opponent progress
  kOpponentLeft = 'o',
  kRestartAsked = 'r', // the opponent forfeited and asks for a restart
  kRestart = 's',      // a new match on the same screen; levels in the globals
  kWaiting = 'w',
};

// Board side of a stage (5, 6, 7); stage 3 and anything else has no board.
constexpr int stageSide(int stage) { return stage >= 0 && stage < kStages ? 5 + stage : 0; }
// The level index a stage plays for an offset 0..149 (out-of-range offsets wrap into the block).
constexpr int stageLevel(int stage, int offset) {
  return stage * kLevelsPerStage + ((offset % kLevelsPerStage) + kLevelsPerStage) % kLevelsPerStage;
}

// Starts a progress message for a stage: kind and stage bytes; the cells follow with setCell.
inline void beginProgress(unsigned char* msg, int stage) {
  msg[0] = kMove;
  msg[1] = static_cast<unsigned char>(stage);
}
inline void setCell(unsigned char* msg, int cell, bool covered) {
  msg[kFirstCell + cell] = covered ? 1 : 0;
}
// A whole progress message from a covered-cell test, for a stage's board.
template <typename Covered>
inline void buildProgress(unsigned char* msg, int stage, Covered covered) {
  beginProgress(msg, stage);
  const int n = stageSide(stage);
  for (int i = 0; i < n * n; ++i) setCell(msg, i, covered(i));
}

inline int progressStage(const unsigned char* msg) { return msg[1]; }
// Whether cell i of the sender's current board is covered; only meaningful for stages 0..2.
inline bool progressCell(const unsigned char* msg, int cell) { return msg[kFirstCell + cell] == 1; }

}  // namespace wire
