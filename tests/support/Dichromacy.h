// How a picture looks without one kind of cone, and how far apart two colours are.
//
// Dichromacy: Machado, Oliveira and Fernandes, "A Physiologically-based Model for Simulation of
// Color Vision Deficiency" (2009), the full-severity matrices, applied to linear sRGB.
// Distance: CIEDE2000 (Sharma, Wu and Dalal 2005) between CIELAB colours under D65.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture.h"

namespace dichromacy {

// Takes 8-bit sRGB colours to linear light, applies the matrix of one deficiency and rounds back
// to 8 bits; a distance then takes two such results through CIELAB to a single number. The
// functions keep no state, and the frame version repeats the single-colour path for each pixel.
// The order of the kinds is also the order of the matrices, so the two must change together.
enum class Kind { Protanopia, Deuteranopia, Tritanopia };
inline constexpr Kind kKinds[3] = {Kind::Protanopia, Kind::Deuteranopia, Kind::Tritanopia};
inline const char* name(Kind k) {
  return k == Kind::Protanopia ? "protanopia" : k == Kind::Deuteranopia ? "deuteranopia" : "tritanopia";
}

struct Rgb {
  double r, g, b;  // sRGB, 0..255
};
struct Lab {
  double L, a, b;
};

inline double toLinear(double c8) {
  double c = c8 / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// Back to an 8-bit sRGB value, as a simulated picture stores it.
inline double toSrgb8(double l) {
  // Matrix results can leave 0..1: pure red under tritanopia gives a red of 1.2555 and a green of
  // -0.0784, which become 255 and 0.
  l = std::clamp(l, 0.0, 1.0);
  double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
  return std::round(c * 255.0);
}

inline Rgb simulate(Kind kind, Rgb in) {
  // Indexed by Kind, row by row for r, g and b. Each row sums to 1 within rounding, so greys keep
  // their value.
  static constexpr double kMatrix[3][9] = {
      {0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998},
      {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881},
      {1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900},
  };
  const double* m = kMatrix[int(kind)];
  const double r = toLinear(in.r), g = toLinear(in.g), b = toLinear(in.b);
  return {toSrgb8(m[0] * r + m[1] * g + m[2] * b), toSrgb8(m[3] * r + m[4] * g + m[5] * b),
          toSrgb8(m[6] * r + m[7] * g + m[8] * b)};
}

inline Lab toLab(Rgb c) {
  const double r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
  // Dividing by the sum of the row's weights brings white to 1 on each axis, hence L = 100 and a =
  // b = 0.
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  // The straight piece replaces the cube root near zero, where that is too steep; f(0) = 16/116
  // makes black L = 0.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline double ciede2000(Lab p, Lab q) {
  constexpr double kPi = 3.14159265358979323846;
  auto deg = [&](double rad) { return rad * 180 / kPi; };
  auto rad = [&](double d) { return d * kPi / 180; };
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
  const double cm7 = std::pow((c1 + c2) / 2, 7);
  // Stretches a by up to half for near-greys and hardly at all for strong colours; at a mean
  // chroma of 25, g is about 0.146.
  const double g = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double cp1 = std::hypot(a1, p.b), cp2 = std::hypot(a2, q.b);
  auto hue = [&](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    double h = deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.L - p.L, dC = cp2 - cp1;
  // The hue difference goes the short way round: 350 to 10 gives -340, then +20. A grey has no
  // hue, so it stays 0.
  double dh = 0;
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2));
  const double Lm = (p.L + q.L) / 2, Cm = (cp1 + cp2) / 2;
  // The mean hue also crosses 0 the short way: 350 and 20 sum to 370 and give 5, not 185. With a
  // grey, whose hue is 0, the sum is simply the other colour's hue.
  double hm = h1 + h2;
  if (cp1 * cp2 != 0) {
    if (std::fabs(h1 - h2) <= 180) hm = (h1 + h2) / 2;
    else hm = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(rad(hm - 30)) + 0.24 * std::cos(rad(2 * hm)) +
                   0.32 * std::cos(rad(3 * hm + 6)) - 0.20 * std::cos(rad(4 * hm - 63));
  const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  const double cm7p = std::pow(Cm, 7);
  const double rc = 2 * std::sqrt(cm7p / (cm7p + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * (Lm - 50) * (Lm - 50) / std::sqrt(20 + (Lm - 50) * (Lm - 50));
  const double sc = 1 + 0.045 * Cm, sh = 1 + 0.015 * Cm * t;
  // Couples chroma and hue differences around hue 275, in the blues. Its size stays below 2, so
  // the sum under the final root cannot go negative.
  const double rt = -std::sin(rad(2 * dTheta)) * rc;
  const double l = dL / sl, c = dC / sc, h = dH / sh;
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

// Colour distance as seen with the given deficiency.
inline double seenDistance(Kind kind, Rgb x, Rgb y) {
  // Both colours are rounded to 8 bits first, so a difference lost in that rounding counts as 0.
  return ciede2000(toLab(simulate(kind, x)), toLab(simulate(kind, y)));
}

// The pixel of an opaque frame (premultiplied ARGB) as sRGB.
inline Rgb pixel(const engine::Image& img, int x, int y) {
  // Alpha is ignored: premultiplied channels equal the plain colour only when the pixel is fully
  // opaque.
  const uint32_t p = img.at(x, y);
  return {double((p >> 16) & 0xff), double((p >> 8) & 0xff), double(p & 0xff)};
}

// A whole opaque frame as seen with the deficiency.
inline engine::Image simulate(Kind kind, const engine::Image& in) {
  engine::Image out(in.width, in.height);
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x) {
      const Rgb s = simulate(kind, pixel(in, x, y));
      // toSrgb8 returns whole numbers in 0..255, so the casts lose nothing and no channel spills
      // into its neighbour.
      out.pixels[size_t(y) * in.width + x] =
          0xff000000u | uint32_t(s.r) << 16 | uint32_t(s.g) << 8 | uint32_t(s.b);
    }
  return out;
}

}  // namespace dichromacy
