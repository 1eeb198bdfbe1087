// Board set-up: the model back to the level's starting position, every board sprite with it, and
// the panel and overlays as a new level starts them.
#include "engine/core/Trace.h"
#include "game/BoardLayer.h"

using namespace engine;

void BoardLayer::flow_init() {
  const int maxGrid = m_board.m_nMaxGrid;
  const int side = m_board.levelSide();
  const int n = side < 5 ? 5 : side > maxGrid ? maxGrid : side;

  // The model: only dots, no chains, nothing covered, no markers. A refused level leaves the
  // board empty: no dots, nothing to draw.
  const int colours = m_board.flow_init(n);
  m_nTick = 0;
  m_view.reset(m_board);
  m_mode->levelStarted();

  // Overlays and the cursor.
  if (m_nodes.m_pPauseMenu) m_nodes.m_pPauseMenu->setVisible(false);
  if (m_nodes.m_pResultMenu) m_nodes.m_pResultMenu->setVisible(false);
  board_resetKeyCursor();

  engine::trace("board %d %d top=%g cell=%g", n, colours,
                double(m_visibleOrigin.y + m_view.boardTop()), double(m_view.cellSize()));

  // A refused level cannot be played: the empty board shows until the screen is left, for the
  // level map in single play and the title in versus.
  if (m_board.m_bLevelRefused) replace_scene(m_traits.refusedToMap);
}
