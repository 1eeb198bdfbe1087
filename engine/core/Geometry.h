// Small value types: points, sizes, rectangles, colours and 2D affine transforms.
// Design units, y grows upwards, rotation in degrees clockwise-positive.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Exact float comparison without tolerance: points that differ only by rounding are unequal, and
  // a NaN coordinate makes a point unequal to itself.
  constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(Size o) const { return !(*this == o); }
};

// With y growing upwards, origin is the lower left corner as long as the size is not negative. A
// negative width or height puts max below min, and containsPoint() is then false for every point.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midX() const { return origin.x + size.width / 2; }
  constexpr float midY() const { return origin.y + size.height / 2; }
  // All four edges are included, so neighbours share their border: (10, 5) lies in both Rect(0, 0,
  // 10, 10) and Rect(10, 0, 10, 10).
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  // Rectangles that merely touch count as intersecting, unlike PixelBox, where touching boxes
  // share no pixel.
  constexpr bool intersects(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(Color3B o) const { return !(*this == o); }
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
  static constexpr Color3B gray() { return {166, 166, 166}; }
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  // The defaults are the identity. identity(), translation() and scaling() depend on that, since
  // they leave the other fields untouched.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static constexpr Affine identity() { return {}; }
  static Affine translation(float x, float y) { Affine t; t.tx = x; t.ty = y; return t; }
  static Affine scaling(float sx, float sy) { Affine t; t.a = sx; t.d = sy; return t; }
  // Clockwise rotation in a y-up space.
  static Affine rotation(float degrees) {
    // The minus turns clockwise degrees into the counter-clockwise radians that cos and sin
    // expect. For 90 degrees, cs is 0 and sn is -1, so (0, 1) maps to (1, 0): up turns to the
    // right.
    float r = -degrees * float(M_PI) / 180.f;
    float cs = std::cos(r), sn = std::sin(r);
    // Snap the quarter turns so that axis-aligned sprites stay pixel exact.
    if (std::fabs(cs) < 1e-6f) cs = 0;
    if (std::fabs(sn) < 1e-6f) sn = 0;
    Affine t; t.a = cs; t.b = sn; t.c = -sn; t.d = cs;
    return t;
  }
  // (this * o)(p) = this(o(p)).
  Affine operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    // The offset of o passes through this transform's linear part first, so order matters:
    // translation(10, 0) * scaling(2, 2) takes (1, 0) to (12, 0), the reverse product takes it to
    // (22, 0).
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine inverse() const {
    float det = a * d - b * c;
    // A transform that flattens an axis, such as scaling(0, 1), has no inverse; the identity comes
    // back instead of a division by zero.
    if (det == 0) return {};
    float id = 1.f / det;
    Affine r;
    r.a = d * id; r.b = -b * id; r.c = -c * id; r.d = a * id;
    // Needs the inverted linear part from the line above. Scale 2 with tx 10 gives r.a 0.5 and
    // r.tx -5, so 12 maps back to 1.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
};

// A rectangle of whole pixels, half open: x0 <= x < x1, y0 <= y < y1 (y down from the top).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  // Widened before multiplying, since 100000 by 100000 pixels would overflow an int.
  long long area() const { return empty() ? 0 : (long long)(x1 - x0) * (y1 - y0); }
  PixelBox intersect(const PixelBox& o) const {
    // Takes the larger start and the smaller end on each axis. Boxes that do not overlap come out
    // empty or inverted and are replaced by the all-zero box, so empty results compare equal.
    PixelBox r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
    return r.empty() ? PixelBox{} : r;
  }
  bool operator==(const PixelBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

}  // namespace engine
