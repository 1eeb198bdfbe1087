// A private folder for the targets that go through real files. On /dev/shm when there is one:
// the game syncs every save, which costs little there.
#pragma once

#include <string>

#include <stdlib.h>
#include <sys/stat.h>

inline std::string scratchFolder(const char* name) {
  struct stat st;
  const std::string base = ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/tessalin-fuzz-" + name + "-XXXXXX";
  if (!::mkdtemp(&pattern[0])) __builtin_trap();
  return pattern + "/";
}
