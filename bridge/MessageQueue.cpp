#include "bridge/MessageQueue.h"

#include <cstring>

#include "app/Globals.h"
#include "engine/core/Trace.h"

namespace {

// The entry is allocated and filled before the lock and only linked under it, so a host
// thread never holds the main thread up for longer than a pointer swap.
void append(const Message& message) {
  std::list<Message> entry{message};
  static bool dropping = false;  // under g_MsgLock: one trace line per run of drops
  bool firstDrop = false;
  {
    std::lock_guard<std::mutex> lock(g_MsgLock);
    if (msgList.size() < size_t(kMaxQueuedMessages)) {
      msgList.splice(msgList.end(), entry);
      dropping = false;
      return;
    }
    firstDrop = !dropping;
    dropping = true;
  }
  if (firstDrop) engine::trace("message dropped queue-full %d", kMaxQueuedMessages);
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
