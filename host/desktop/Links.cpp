#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/desktop/DesktopInternal.h"
#include "host/desktop/MatchService.h"

extern char** environ;

namespace hostdesktop {
namespace {

// Only web addresses are handed to the opener; a file: or custom-scheme address coming from
// a downloaded list must not launch anything. Control characters and spaces never appear in a
// well-formed address either.
bool isWebAddress(const std::string& url) {
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

// The address goes to the opener as one argument, never through a shell; its output is kept
// out of our standard output, which carries the trace.
bool spawnOpener(const std::string& opener, const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {opener.c_str(), url.c_str(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, opener.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  // Reaped off the main thread: a browser may take its time to hand over and exit.
  std::thread([pid] {
    int status;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

std::string findOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return std::string();
  std::string dirs = path;
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty()) {
      std::string candidate = dir + "/" + program;
      struct stat info;
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

bool launchLink(const std::string& url) {
  const DesktopState& s = state();
  return !s.options.headless && !s.opener.empty() && isWebAddress(url) &&
         spawnOpener(s.opener, url);
}

void openLink(const std::string& url) {
  // A path alone names no site: there is nothing to open and nothing worth showing.
  if (url.find("://") == std::string::npos) return showToast(kPageNotAvailable);
  if (!launchLink(url)) showToast(url);
}

std::string rankingsUrl(const std::string& matchServer) {
  std::string host;
  unsigned short port = 0;
  bool tls = false;
  if (!parseMatchServerUrl(matchServer, host, port, &tls)) return std::string();
  // The server answers plain HTTP beside its WebSocket, over TLS when it speaks wss.
  return (tls ? "https://" : "http://") + host + ":" + std::to_string(port) + "/rankings";
}

void openRankings() {
  std::string url = rankingsUrl(state().options.matchServer);
  if (url.empty())
    return showToast(kRankingsNeedServer);
  if (!launchLink(url)) showToast("Rankings: " + url);
}

}  // namespace hostdesktop
