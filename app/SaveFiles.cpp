#include "app/SaveFiles.h"

#include <string>

#include "app/Globals.h"
#include "bridge/HostCalls.h"
#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"

namespace {

const char kInfoFile[] = "tessalinInfo.dat";
const char kProbFile[] = "flowprob.dat";
const char kAttendFile[] = "flowattend.dat";

int readRecord(std::string& path, const char* name, void* record, size_t size) {
  if (path.empty()) path = engine::FileUtils::instance().getWritablePath() + name;
  // A short file fills only its leading bytes; the rest keep their defaults. Anything but a
  // regular file counts as absent, and the next save replaces it.
  return engine::FileUtils::readFilePrefix(path, record, size) < 0 ? 0 : 1;
}

// Saves go through a temporary file and a rename, so a crash mid-write can never leave a short
// file behind and lose the player's progress. Same names, same bytes as a plain write.
int writeRecord(const std::string& path, const char* name, const void* record, size_t size) {
  if (path.empty()) return 0;
  if (!engine::FileUtils::writeFileAtomically(path, record, size)) return 0;
  engine::trace("save %s", name);
  return 1;
}

}  // namespace

int infoRead() { return readRecord(g_strInfoName, kInfoFile, ex_cInfo, kInfoSize); }
int infoWrite() { return writeRecord(g_strInfoName, kInfoFile, ex_cInfo, kInfoSize); }
int probRead() { return readRecord(g_strProbName, kProbFile, ex_cProb, kProbCount); }
int probWrite() { return writeRecord(g_strProbName, kProbFile, ex_cProb, kProbCount); }
int attendRead() { return readRecord(g_strAttendName, kAttendFile, ex_cAttendDay, kAttendSize); }
int attendWrite() { return writeRecord(g_strAttendName, kAttendFile, ex_cAttendDay, kAttendSize); }

void resetSavePaths() {
  g_strInfoName.clear();
  g_strProbName.clear();
  g_strAttendName.clear();
}

int firstHiddenAddmap(const signed char* prob, int from) {
  const int base = puzzle::groupFirst(puzzle::kGroupExtra);
  for (int i = from < 0 ? 0 : from; i < kGroupSize; ++i)
    if (prob[base + i] == kProbAddmapHidden) return i;
  return kGroupSize;
}

int grantAddmapLevel() {
  const int base = puzzle::groupFirst(puzzle::kGroupExtra);
  const int i = firstHiddenAddmap(ex_cProb, 1);
  if (i >= kGroupSize) return 0;
  bool openBefore = false;
  for (int j = 0; j < i && !openBefore; ++j) openBefore = ex_cProb[base + j] == kProbOpen;
  ex_cProb[base + i] = openBefore ? kProbLocked : kProbOpen;
  doAddmapOpen(i);
  probWrite();
  return i;
}
