#include "bridge/MessageQueue.h"

#include <atomic>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include "engine/core/Trace.h"
#include "engine/core/Wake.h"

namespace {

// One queued item: a message, the globals of a host callback, or both (the globals of a 'c' go
// with the 'c').
struct Entry {
  bool hasMessage = false;
  bool hasUpdate = false;
  Message message{};
  HostUpdate update;
};

// Guarded by g_MsgLock, and nothing else is.
std::list<Entry> msgList;
std::mutex g_MsgLock;
int g_messageCount = 0;  // entries that hold a message
int g_updateCount = 0;   // entries that hold an update not stored yet

std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};
std::atomic<void (*)()> g_languageHook{nullptr};

bool onMainThread() { return std::this_thread::get_id() == g_mainThread.load(); }

void store(const HostUpdate& u) {
  if (u.fields & HostUpdate::kLanguage) {
    ex_cLanguage = u.language;
    if (void (*hook)() = g_languageHook.load()) hook();
  }
  if (u.fields & HostUpdate::kPlayer1Flag)
    std::memcpy(ex_szPlayer1Flag, u.player1Flag, sizeof ex_szPlayer1Flag);
  if (u.fields & HostUpdate::kMyScore) {
    ex_nPlayer1Win = u.player1Win;
    ex_nPlayer1Lose = u.player1Lose;
  }
  if (u.fields & HostUpdate::kOppName) std::memcpy(ex_szPlayer2Name, u.player2Name, sizeof ex_szPlayer2Name);
  if (u.fields & HostUpdate::kOppScore) {
    ex_nPlayer2Win = u.player2Win;
    ex_nPlayer2Lose = u.player2Lose;
    std::memcpy(ex_szPlayer2Flag, u.player2Flag, sizeof ex_szPlayer2Flag);
  }
  if (u.fields & HostUpdate::kStages) std::memcpy(ex_nMultiProb, u.multiProb, sizeof ex_nMultiProb);
}

// Lock held. Links a filled entry (allocated before the lock, so a host thread never holds the
// main thread up for longer than a pointer swap). Past kMaxQueuedMessages a message is dropped;
// an update it carried is still linked, because the globals it sets must not be lost. Returns
// whether this drop starts a run of drops (to be traced once, outside the lock).
bool link(std::list<Entry>& entry) {
  static bool dropping = false;
  bool firstDrop = false;
  Entry& e = entry.front();
  if (e.hasMessage && g_messageCount >= kMaxQueuedMessages) {
    e.hasMessage = false;
    firstDrop = !dropping;
    dropping = true;
  } else if (e.hasMessage) {
    dropping = false;
  }
  if (!e.hasMessage && !e.hasUpdate) return firstDrop;
  g_messageCount += e.hasMessage ? 1 : 0;
  g_updateCount += e.hasUpdate ? 1 : 0;
  msgList.splice(msgList.end(), entry);
  return firstDrop;
}

void traceDrop() { engine::trace("message dropped queue-full %d", kMaxQueuedMessages); }

// Lock held. Moves the leading entries into `out`: the update-only ones, and with `message`
// also the first entry that holds a message.
void unlinkFront(std::list<Entry>& out, bool message) {
  while (!msgList.empty()) {
    const Entry& front = msgList.front();
    if (front.hasMessage && !message) break;
    const bool last = front.hasMessage;
    g_messageCount -= front.hasMessage ? 1 : 0;
    g_updateCount -= front.hasUpdate ? 1 : 0;
    out.splice(out.end(), msgList, msgList.begin());
    if (last) break;
  }
}

// Lock held. Drops every message; an entry that also carries an update stays for it.
void dropMessages(std::list<Entry>& dropped) {
  for (auto it = msgList.begin(); it != msgList.end();) {
    auto next = std::next(it);
    if (it->hasUpdate)
      it->hasMessage = false;
    else
      dropped.splice(dropped.end(), msgList, it);
    it = next;
  }
  g_messageCount = 0;
}

void storeAll(const std::list<Entry>& entries) {
  for (const Entry& e : entries)
    if (e.hasUpdate) store(e.update);
}

void append(const Message& message) {
  std::list<Entry> entry(1);
  entry.front().hasMessage = true;
  entry.front().message = message;
  bool firstDrop;
  {
    std::lock_guard<std::mutex> lock(g_MsgLock);
    firstDrop = link(entry);
  }
  if (firstDrop) traceDrop();
  // The screens take messages on their timers; a window that sleeps wakes up for them.
  engine::wakeMainLoop();
}

}  // namespace

void postHostUpdate(const HostUpdate& update, char kind, bool clear) {
  const bool main = onMainThread();
  std::list<Entry> entry(1);
  Entry& e = entry.front();
  if (kind) {
    e.hasMessage = true;
    e.message[0] = static_cast<unsigned char>(kind);
  }
  std::list<Entry> dropped;
  bool storeNow = false;
  bool firstDrop = false;
  {
    std::lock_guard<std::mutex> lock(g_MsgLock);
    if (clear) dropMessages(dropped);
    // Only the main thread writes the globals; it may do so at once when nothing sent earlier
    // still waits to be stored.
    storeNow = main && g_updateCount == 0;
    if (!storeNow) {
      e.hasUpdate = true;
      e.update = update;
    }
    if (e.hasUpdate || e.hasMessage) firstDrop = link(entry);
  }
  if (firstDrop) traceDrop();
  if (!main) return;
  if (storeNow) store(update);  // nobody else takes messages, so this still precedes the message
  applyHostUpdates();
}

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
  std::list<Entry> ready;
  int count;
  {
    std::lock_guard<std::mutex> lock(g_MsgLock);
    unlinkFront(ready, false);
    count = g_messageCount;
  }
  storeAll(ready);
  return count;
}

void getMessage() {
  ex_cMultiPlayMsg[0] = 0;
  std::list<Entry> taken;
  {
    std::lock_guard<std::mutex> lock(g_MsgLock);
    unlinkFront(taken, true);
  }
  // The message's own globals go in before anyone can read the message.
  storeAll(taken);
  if (!taken.empty() && taken.back().hasMessage)
    std::memcpy(ex_cMultiPlayMsg, taken.back().message.data(), kMessageSize);
}

void applyHostUpdates() {
  std::list<Entry> ready;
  {
    std::lock_guard<std::mutex> lock(g_MsgLock);
    unlinkFront(ready, false);
  }
  storeAll(ready);
}

void bindMainThread() { g_mainThread = std::this_thread::get_id(); }

void messageClear() {
  std::list<Entry> dropped;
  {
    std::lock_guard<std::mutex> lock(g_MsgLock);
    dropMessages(dropped);
  }
  if (onMainThread()) applyHostUpdates();
}

void setLanguageStoredHook(void (*hook)()) { g_languageHook = hook; }
