// A small seeded generator with fixed arithmetic, so a seed gives the same level on every
// compiler and standard library (std::uniform_int_distribution does not promise that).
#pragma once

#include <cstdint>

namespace puzzle {

inline uint64_t mixSeed(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    state_ += 0x9e3779b97f4a7c15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in 0..n-1 (n > 0); the tiny modulo bias does not matter for level shapes.
  int below(int n) { return int((next() >> 33) % uint64_t(n)); }

 private:
  uint64_t state_;
};

}  // namespace puzzle
