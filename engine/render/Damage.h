// The pixels a frame has to draw again: a short list of boxes, kept disjoint by merging boxes
// that overlap, and merged further (the pair that grows least) when there would be too many.
#pragma once

#include "engine/core/Geometry.h"

namespace engine {

class Damage {
 public:
  static constexpr int kMaxBoxes = 8;

  void add(const PixelBox& box);
  // The whole frame: a box that holds everything.
  void setWhole(const PixelBox& box);
  void clear() { count_ = 0; whole_ = false; }
  bool empty() const { return count_ == 0; }
  bool whole() const { return whole_; }
  int count() const { return count_; }
  const PixelBox* boxes() const { return boxes_; }
  long long area() const;

 private:
  PixelBox boxes_[kMaxBoxes];
  int count_ = 0;
  bool whole_ = false;
};

// What the director's next frame redraws; nodes add to it as they change or go.
Damage& frameDamage();

}  // namespace engine
