#include "engine/render/Damage.h"

#include <algorithm>

namespace engine {

namespace {
PixelBox unite(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
bool overlaps(const PixelBox& a, const PixelBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
}  // namespace

Damage& frameDamage() {
  static Damage d;
  return d;
}

void Damage::setWhole(const PixelBox& box) {
  count_ = 0;
  whole_ = false;
  if (box.empty()) return;
  boxes_[0] = box;
  count_ = 1;
  whole_ = true;
}

long long Damage::area() const {
  long long a = 0;
  for (int i = 0; i < count_; ++i) a += boxes_[i].area();
  return a;
}

void Damage::add(const PixelBox& box) {
  if (box.empty()) return;
  PixelBox b = box;
  // Swallow every box that overlaps, again after each growth, so the list stays disjoint.
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 0; i < count_; ++i) {
      if (!overlaps(boxes_[i], b)) continue;
      if (boxes_[i].x0 <= b.x0 && boxes_[i].y0 <= b.y0 && boxes_[i].x1 >= b.x1 && boxes_[i].y1 >= b.y1) return;
      b = unite(b, boxes_[i]);
      boxes_[i] = boxes_[--count_];
      grew = true;
      break;
    }
  }
  while (count_ == kMaxBoxes) {
    // Full: merge the pair (the new box among them) whose union adds the fewest pixels, and
    // go on swallowing what that union now overlaps.
    int bi = -1, bj = -1;
    long long best = -1;
    for (int i = -1; i < count_; ++i)
      for (int j = i + 1; j < count_; ++j) {
        const PixelBox& p = i < 0 ? b : boxes_[i];
        const PixelBox& q = boxes_[j];
        long long extra = unite(p, q).area() - p.area() - q.area();
        if (best < 0 || extra < best) { best = extra; bi = i; bj = j; }
      }
    PixelBox merged = unite(bi < 0 ? b : boxes_[bi], boxes_[bj]);
    if (bi < 0) {
      boxes_[bj] = boxes_[--count_];
    } else {
      // Remove both (higher index first), then put the new box back among the list.
      int hi = std::max(bi, bj), lo = std::min(bi, bj);
      boxes_[hi] = boxes_[--count_];
      boxes_[lo] = boxes_[--count_];
      boxes_[count_++] = b;
    }
    add(merged);
    return;
  }
  boxes_[count_++] = b;
}

}  // namespace engine
