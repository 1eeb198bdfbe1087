// Loading a level: the catalogue row of ex_nProbIdx and its level file.
#include <vector>

#include "globals/Globals.h"
#include "engine/core/Trace.h"
#include "engine/platform/FileUtils.h"
#include "game/BoardLayer.h"
#include "puzzle/Catalog.h"
#include "puzzle/Level.h"

void BoardLayer::read_data() {
  puzzle::CatalogEntry entry;
  if (!puzzle::catalogEntry(ex_nProbIdx, entry)) {
    // No such level: the board set-up that follows shows an empty board.
    m_board.refuseLevel();
    engine::trace("level %d refused no-such-level", int(ex_nProbIdx));
    return;
  }
  m_board.setLevelSide(entry.size);
  m_mode->levelLoaded(entry.size);

  // A missing, short or malformed file is refused here, before the set-up trusts its bytes:
  // the set-up indexes the colour tables by them and the hint indexes its path by the steps.
  bool found = false;
  std::vector<uint8_t> bytes = engine::FileUtils::instance().getDataFromFile(entry.path, &found);
  const char* reason = nullptr;
  if (entry.size > m_board.m_nMaxGrid || entry.colours > m_board.m_nMaxColor) {
    reason = "too-large";  // bigger than this screen's pools
  } else if (!found) {
    reason = "missing";
  } else {
    // The row's colour count is an upper bound: a file may use fewer, and the set-up counts the
    // colours it finds.
    puzzle::Validation v = puzzle::validateLevel(bytes.data(), bytes.size(), entry.size,
                                                 entry.colours);
    if (!v.ok()) reason = puzzle::faultName(v.fault);
  }
  if (reason) {
    m_board.refuseLevel();
    engine::trace("level %d refused %s", int(ex_nProbIdx), reason);
    return;
  }
  m_board.setLevel(bytes.data(), bytes.size());
}
