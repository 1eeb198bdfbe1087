// Read-only views of the play screen's mode: its own queries and its nodes, for the tests and
// benchmarks that look at what single play or a match shows.
#pragma once

#include "game/BoardLayer.h"
#include "game/SinglePlay.h"
#include "versus/VersusPlay.h"

inline const SinglePlay& singleMode(const BoardLayer* b) {
  return dynamic_cast<const SinglePlay&>(b->mode());
}
inline const SinglePlay::Nodes& singleNodes(const BoardLayer* b) { return singleMode(b).nodes(); }
inline const VersusPlay& versusMode(const BoardLayer* b) {
  return dynamic_cast<const VersusPlay&>(b->mode());
}
inline const VersusPlay::Nodes& versusNodes(const BoardLayer* b) { return versusMode(b).nodes(); }
