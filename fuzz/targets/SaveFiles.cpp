// The three save files: whatever bytes lie in the data folder, start-up reads them, fixes what
// it must, and the level map and the rewards use them.
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/AppDelegate.h"
#include "globals/Globals.h"
#include "state/SaveFiles.h"
#include "engine/platform/FileUtils.h"
#include "fuzz/targets/Scratch.h"
#include "map/MapRules.h"

namespace {

void put(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void removeAny(const std::string& path) {
  if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
}

}  // namespace

// Input: three bytes of layout, then the info file, the prob file and the attendance file (the
// rest). Byte 0: info length (low 5 bits) and what stands in one file's place (bits 5..6: a
// regular file, a named pipe, a directory, a link to a named pipe); byte 1: prob length / 16;
// byte 2: which file that is.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = scratchFolder("save");
  if (size < 3) return 0;
  size_t infoLength = data[0] & 31, probLength = size_t(data[1]) * 16;
  const int odd = (data[0] >> 5) & 3, oddFile = data[2] % 3;
  data += 3, size -= 3;
  infoLength = infoLength < size ? infoLength : size;
  probLength = probLength < size - infoLength ? probLength : size - infoLength;
  const std::string paths[3] = {folder + "tessalinInfo.dat", folder + "flowprob.dat",
                                folder + "flowattend.dat"};
  const size_t starts[4] = {0, infoLength, infoLength + probLength, size};
  for (int i = 0; i < 3; ++i) {
    removeAny(paths[i]);
    if (odd && i == oddFile) continue;
    put(paths[i], data + starts[i], starts[i + 1] - starts[i]);
  }
  const std::string pipe = folder + "pipe";
  removeAny(pipe);
  if (odd == 1) ::mkfifo(paths[oddFile].c_str(), 0600);
  if (odd == 2) ::mkdir(paths[oddFile].c_str(), 0700);
  if (odd == 3 && ::mkfifo(pipe.c_str(), 0600) == 0) ::symlink(pipe.c_str(), paths[oddFile].c_str());

  engine::FileUtils::instance().setWritablePath(folder);
  resetSavePaths();
  initGameState();

  char stars[16];
  maprules::starText(ex_cInfo.totalStars(), stars, sizeof stars);
  for (int i = 0; i < kProbCount; ++i) {
    const bool extra = i >= 4 * kGroupSize;
    maprules::buttonLook(ex_cProb.level(i), extra);
    maprules::buttonTouchable(ex_cProb.level(i), extra, true);
  }
  grantAddmapLevel();
  return 0;
}
