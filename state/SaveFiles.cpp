#include "state/SaveFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "globals/Globals.h"
#include "bridge/HostCalls.h"
#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"

namespace {

const char kInfoFile[] = "tessalinInfo.dat";
const char kProbFile[] = "flowprob.dat";
const char kAttendFile[] = "flowattend.dat";

// Full paths of the save files, built on first read.
std::string g_strInfoName, g_strProbName, g_strAttendName;

int readRecord(std::string& path, const char* name, void* record, size_t size) {
  if (path.empty()) path = engine::FileUtils::instance().getWritablePath() + name;
  // A short file fills only its leading bytes; the rest keep their defaults. Anything but a
  // regular file counts as absent, a symbolic link too (the game never makes one, and reading
  // through it would take any file as the player's state); the next save replaces it.
  return engine::FileUtils::readOwnFilePrefix(path, record, size) < 0 ? 0 : 1;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Saves go through a temporary file and a rename, so a crash mid-write can never leave a short
// file behind and lose the player's progress. Same names, same bytes as a plain write.
int writeRecord(const std::string& path, const char* name, const void* record, size_t size,
                bool& toldDirectory) {
  if (path.empty()) return 0;
  if (!engine::FileUtils::writeFileAtomically(path, record, size)) {
    // Nothing replaces a directory: every later save would fail too, unseen. Said once a run.
    if (!toldDirectory && isDirectory(path)) {
      toldDirectory = true;
      std::fprintf(stderr, "cannot save %s: a directory is in its place\n", path.c_str());
    }
    return 0;
  }
  engine::trace("save %s", name);
  return 1;
}

bool g_bInfoDirTold = false, g_bProbDirTold = false, g_bAttendDirTold = false;

}  // namespace

int infoRead() { return readRecord(g_strInfoName, kInfoFile, ex_cInfo.bytes(), InfoRecord::kSize); }
int infoWrite() { return writeRecord(g_strInfoName, kInfoFile, ex_cInfo.bytes(), InfoRecord::kSize, g_bInfoDirTold); }
int probRead() { return readRecord(g_strProbName, kProbFile, ex_cProb.bytes(), ProbRecord::kSize); }
int probWrite() { return writeRecord(g_strProbName, kProbFile, ex_cProb.bytes(), ProbRecord::kSize, g_bProbDirTold); }
int attendRead() { return readRecord(g_strAttendName, kAttendFile, ex_cAttendDay.bytes(), AttendRecord::kSize); }
int attendWrite() { return writeRecord(g_strAttendName, kAttendFile, ex_cAttendDay.bytes(), AttendRecord::kSize, g_bAttendDirTold); }

void resetSavePaths() {
  g_bInfoDirTold = g_bProbDirTold = g_bAttendDirTold = false;
  g_strInfoName.clear();
  g_strProbName.clear();
  g_strAttendName.clear();
}

int firstHiddenAddmap(const ProbRecord& prob, int from) {
  const int base = puzzle::groupFirst(puzzle::kGroupExtra);
  for (int i = from < 0 ? 0 : from; i < kGroupSize; ++i)
    if (prob.level(base + i) == kProbAddmapHidden) return i;
  return kGroupSize;
}

int grantAddmapLevel() {
  const int base = puzzle::groupFirst(puzzle::kGroupExtra);
  const int i = firstHiddenAddmap(ex_cProb, 1);
  if (i >= kGroupSize) return 0;
  bool openBefore = false;
  for (int j = 0; j < i && !openBefore; ++j) openBefore = ex_cProb.level(base + j) == kProbOpen;
  ex_cProb.setLevel(base + i, openBefore ? kProbLocked : kProbOpen);
  doAddmapOpen(i);
  probWrite();
  return i;
}
