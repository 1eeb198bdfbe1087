/*
 * Formats a trace line once and offers it to standard output, a single sink and a list of
 * watchers. trace() returns before formatting when none of them wants it. The text passes through
 * sanitize() first, so each receiver gets the same single line. The watcher list and its ids are
 * shared between threads under g_watchLock.
 */
#include "engine/core/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {
bool g_on = false;
std::function<void(const std::string&)> g_sink;
std::vector<std::pair<int, std::function<void(const std::string&)>>> g_watchers;
int g_nextWatcher = 1;
std::mutex g_watchLock;  // the network host traces from its own thread

// Replace bytes that do not form valid UTF-8 so that a hostile name never garbles a line.
void sanitize(char* s) {
  auto* p = reinterpret_cast<unsigned char*>(s);
  while (*p) {
    // The closing zero is not a continuation byte, so a sequence cut short fails before p can pass
    // the end: a final 0xC3 asks for two bytes, finds the zero and becomes '?'.
    int len = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 0;
    bool ok = len > 0;
    for (int i = 1; ok && i < len; ++i) ok = (p[i] & 0xC0) == 0x80;
    if (!ok) { *p++ = '?'; continue; }
    if (len == 1 && (*p == '\n' || *p == '\r')) *p = ' ';
    p += len;
  }
}
}  // namespace

void setTraceEnabled(bool on) { g_on = on; }
bool traceEnabled() { return g_on; }
void setTraceSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }

int addTraceWatcher(std::function<void(const std::string&)> watcher) {
  std::lock_guard<std::mutex> lock(g_watchLock);
  g_watchers.emplace_back(g_nextWatcher, std::move(watcher));
  return g_nextWatcher++;
}

void removeTraceWatcher(int id) {
  std::lock_guard<std::mutex> lock(g_watchLock);
  for (auto it = g_watchers.begin(); it != g_watchers.end(); ++it)
    if (it->first == id) {
      g_watchers.erase(it);
      return;
    }
}

void trace(const char* fmt, ...) {
  bool watched;
  {
    std::lock_guard<std::mutex> lock(g_watchLock);
    watched = !g_watchers.empty();
  }
  if (!g_on && !g_sink && !watched) return;
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  // Longer text is cut to 1023 bytes plus the closing zero.
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  sanitize(buf);
  if (g_on) {
    std::fputs(buf, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  if (g_sink) g_sink(buf);
  if (watched) {
    const std::string line(buf);
    std::lock_guard<std::mutex> lock(g_watchLock);
    // Watchers run with g_watchLock held, so one must not call trace() or add or remove watchers.
    for (auto& w : g_watchers) w.second(line);
  }
}

}  // namespace engine
