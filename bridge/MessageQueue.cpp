#include "bridge/MessageQueue.h"

#include <cstring>

#include "app/Globals.h"

namespace {

// The entry is allocated and filled before the lock and only linked under it, so a host
// thread never holds the main thread up for longer than a pointer swap.
void append(const Message& message) {
  std::list<Message> entry{message};
  std::lock_guard<std::mutex> lock(g_MsgLock);
  msgList.splice(msgList.end(), entry);
}

}  // namespace

void setMultiPlayMessage(const char* bytes, int len) {
  if (len > kMessageSize || len < 0) return;
  if (len > 0 && !bytes) return;
  Message message{};
  if (len > 0) std::memcpy(message.data(), bytes, size_t(len));
  append(message);
}

void queueMessageKind(char kind) {
  Message message{};
  message[0] = static_cast<unsigned char>(kind);
  append(message);
}

int getMessageCount() {
  std::lock_guard<std::mutex> lock(g_MsgLock);
  return int(msgList.size());
}

void getMessage() {
  ex_cMultiPlayMsg[0] = 0;
  std::list<Message> taken;
  {
    std::lock_guard<std::mutex> lock(g_MsgLock);
    if (!msgList.empty()) taken.splice(taken.end(), msgList, msgList.begin());
  }
  if (!taken.empty()) std::memcpy(ex_cMultiPlayMsg, taken.front().data(), kMessageSize);
}

void messageClear() {
  std::list<Message> dropped;
  {
    std::lock_guard<std::mutex> lock(g_MsgLock);
    dropped.swap(msgList);
  }
}
