// The incoming match messages: host threads append 52-byte messages under g_MsgLock, the main
// thread takes at most one per timer tick into ex_cMultiPlayMsg.
#pragma once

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
