// How loud a short sound is, the way ears hear it: the K-weighting of ITU-R BS.1770 (a gentle
// cut of the lows and lift of the highs), then the loudest 100 ms window. Shared by the tool,
// which matches the effects to one level, and the asset test, which checks that they are.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

// Mono samples at `rate`; returns the level in dB relative to full scale.
inline double shortTermLoudness(const std::vector<float>& x, double rate) {
  struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double run(double in) {
      double out = b0 * in + z1;
      z1 = b1 * in - a1 * out + z2;
      z2 = b2 * in - a2 * out;
      return out;
    }
  };
  // Stage 1: high shelf, +4 dB above about 1.7 kHz.
  double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(M_PI * f0 / rate), vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  // Stage 2: high pass at about 38 Hz.
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(M_PI * f0 / rate);
  a0 = 1 + k / q + k * k;
  Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};

  size_t win = std::max<size_t>(1, size_t(0.1 * rate));
  std::vector<double> sq(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    double y = highPass.run(shelf.run(x[i]));
    sq[i] = y * y;
  }
  double sum = 0, best = 0;
  for (size_t i = 0; i < sq.size(); ++i) {
    sum += sq[i];
    if (i >= win) sum -= sq[i - win];
    best = std::max(best, sum);
  }
  double mean = best / double(std::min(win, sq.size()));
  return mean > 0 ? -0.691 + 10 * std::log10(mean) : -200;
}

}  // namespace assetgen
