// Where an installed game finds its assets: PREFIX/bin/tessalin reads PREFIX/share/tessalin, so
// a copy under /usr, /usr/local or a private prefix works wherever it was put.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/desktop/DesktopHost.h"

namespace hostdesktop {

std::string assetDirBeside(const std::string& executable) {
  size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return std::string();
  std::string candidate = executable.substr(0, slash) + "/../share/tessalin";
  char resolved[PATH_MAX];
  if (!::realpath(candidate.c_str(), resolved)) return std::string();
  struct stat st;
  if (::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
  return resolved;
}

std::string installedAssetDir() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = '\0';
  return assetDirBeside(path);
}

}  // namespace hostdesktop
