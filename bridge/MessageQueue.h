// The incoming match messages: host threads append 52-byte messages under g_MsgLock, the main
// thread takes at most one per timer tick into ex_cMultiPlayMsg.
#pragma once

// The screens take one message per tick and none while a pop-up is up; a host that keeps
// sending must not grow the queue without end. Past this many queued, new messages are dropped
// (one trace line per run of drops).
constexpr int kMaxQueuedMessages = 4096;

// Host thread. Messages longer than 52 bytes are dropped; shorter ones are padded with zeros.
void setMultiPlayMessage(const char* bytes, int len);
// A message of the given kind with a zero payload.
void queueMessageKind(char kind);

// Main thread.
int getMessageCount();
// Clears byte 0 of ex_cMultiPlayMsg, then moves the oldest message into it, if there is one.
void getMessage();

// Either thread: drops every queued message.
void messageClear();
