// The incoming match messages: host threads append 52-byte messages under the queue's lock, the
// main thread takes at most one per timer tick into ex_cMultiPlayMsg. The globals the host's
// callbacks set travel through the same queue (see HostUpdate).
#pragma once

#include <array>
#include <cstdint>

#include "globals/Globals.h"

using Message = std::array<unsigned char, kMessageSize>;

// The globals one host callback sets. Only the main thread writes them: a callback on another
// thread queues its update, and the main thread stores the updates in the order the host sent
// them, each before any message queued after it. So a screen that takes a 'c' sees the name
// and the record that came with or before it.
struct HostUpdate {
  enum Field : unsigned {
    kLanguage = 1u << 0,     // ex_cLanguage
    kPlayer1Flag = 1u << 1,  // ex_szPlayer1Flag
    kMyScore = 1u << 2,      // ex_nPlayer1Win, ex_nPlayer1Lose
    kOppName = 1u << 3,      // ex_szPlayer2Name
    kOppScore = 1u << 4,     // ex_nPlayer2Win, ex_nPlayer2Lose, ex_szPlayer2Flag
    kStages = 1u << 5,       // ex_nMultiProb
  };
  unsigned fields = 0;
  signed char language = 0;
  char player1Flag[4] = {};
  int32_t player1Win = 0, player1Lose = 0;
  char player2Name[32] = {};
  int32_t player2Win = 0, player2Lose = 0;
  char player2Flag[4] = {};
  int16_t multiProb[3] = {};
};

// Any thread. Stores the update (at once on the main thread when no earlier update is still
// waiting, else in its turn), then queues a message of `kind` with a zero payload unless kind is
// 0. `clear` first drops every queued message; the updates they carried still apply.
void postHostUpdate(const HostUpdate& update, char kind, bool clear);

// The screens take one message per tick and none while a pop-up is up; a host that keeps
// sending must not grow the queue without end. Past this many queued, new messages are dropped
// (one trace line per run of drops).
constexpr int kMaxQueuedMessages = 4096;

// Host thread. Messages longer than 52 bytes are dropped; shorter ones are padded with zeros.
void setMultiPlayMessage(const char* bytes, int len);
// A message of the given kind with a zero payload.
void queueMessageKind(char kind);

// Main thread. Each of these first stores the updates that wait ahead of the oldest message.
int getMessageCount();
// Clears byte 0 of ex_cMultiPlayMsg, then moves the oldest message into it, if there is one.
void getMessage();
// Stores waiting updates; start-up runs it every frame, so updates reach the screens that never
// take messages too.
void applyHostUpdates();
// The thread that counts as the main one: the thread that loaded the game, until start-up
// claims it for the engine's thread with this.
void bindMainThread();

// Called on the main thread whenever a reported language has been stored in ex_cLanguage; null
// for none. The pictures follow the language through it (bridge/PictureLanguage.h).
void setLanguageStoredHook(void (*hook)());

// Either thread: drops every queued message. On the main thread every update still waiting is
// stored first, so a screen that resets versus globals should do so after calling this.
void messageClear();
