// The rasterizer works in texel space: for each covered pixel row it solves, once, which pixels
// have their centre inside the source rectangle, then walks that span with fixed-point texel
// coordinates. Four kinds cover what the game draws:
//  - exact: the texel grid lands on the pixel grid (any quarter turn or mirror, integer offset),
//    texels are copied 1:1 (contiguous loads for the unturned case);
//  - separable: scaled, at a quarter turn (the board's cells, pipes and dots). The covered
//    pixels form a rectangle, every column has the same taps, so each row filters one source
//    line across (two rows or two columns of texels) and then filters along it with per-column
//    weights computed once per sprite. Edge taps are clamped when the weights are made, so the
//    inner loop has no bounds checks at all;
//  - bilinear: any other angle, with 8-bit weights; the inner part of a span, where all four
//    taps are inside the source rectangle, skips the edge clamping;
//  - solid fills.
// The span loops have a 256-bit variant, chosen at run time, beside the SSE2 baseline.
// Colours are premultiplied; "over" is out = src + dst * (255 - src.a) / 255, rounded exactly.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <atomic>

// TESSALIN_PORTABLE_RENDER leaves the vector paths out, so that an x86 machine builds and tests
// the plain loops a core without SSE2 (a phone's ARM core) runs.
#if defined(__SSE2__) && !defined(TESSALIN_PORTABLE_RENDER)
#define TESSALIN_RENDER_SSE2 1
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif
#endif

namespace engine {

namespace {

// Per-channel multipliers 0..255 in memory order (b, g, r, a): the tint scaled by the opacity.
struct Tint {
  uint16_t b, g, r, a;
  bool identity;
};

Tint makeTint(Color4B c) {
  auto mul = [](int x, int y) { int t = x * y + 128; return uint16_t((t + (t >> 8)) >> 8); };
  Tint t;
  t.b = mul(c.b, c.a);
  t.g = mul(c.g, c.a);
  t.r = mul(c.r, c.a);
  t.a = c.a;
  t.identity = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  return t;
}

inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

uint32_t premultiply(Color4B c) {
  return (uint32_t(c.a) << 24) | (div255(c.r * c.a) << 16) | (div255(c.g * c.a) << 8) | div255(c.b * c.a);
}

// Scalar reference of one pixel: tint, then "over".
inline void blendPixelScalar(uint32_t s, uint32_t* dst, const Tint& t) {
  uint32_t sb = s & 255, sg = (s >> 8) & 255, sr = (s >> 16) & 255, sa = s >> 24;
  if (!t.identity) {
    sb = div255(sb * t.b); sg = div255(sg * t.g); sr = div255(sr * t.r); sa = div255(sa * t.a);
  }
  if (sa == 0 && (sb | sg | sr) == 0) return;
  if (sa == 255) { *dst = (sa << 24) | (sr << 16) | (sg << 8) | sb; return; }
  uint32_t d = *dst, ia = 255 - sa;
  uint32_t ob = sb + div255((d & 255) * ia);
  uint32_t og = sg + div255(((d >> 8) & 255) * ia);
  uint32_t orr = sr + div255(((d >> 16) & 255) * ia);
  uint32_t oa = sa + div255((d >> 24) * ia);
  *dst = (std::min(oa, 255u) << 24) | (std::min(orr, 255u) << 16) | (std::min(og, 255u) << 8) | std::min(ob, 255u);
}

// Bilinear sample of the taps top-left, top-right, bottom-left, bottom-right with 8-bit weights
// (0..255). Columns first, then across, in the same order and rounding as the SIMD path.
inline uint32_t bilinearScalar(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t fx, uint32_t fy) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t c0 = (((tl >> shift) & 255) * (256 - fy) + ((bl >> shift) & 255) * fy + 128) >> 8;
    uint32_t c1 = (((tr >> shift) & 255) * (256 - fy) + ((br >> shift) & 255) * fy + 128) >> 8;
    out |= ((c0 * (256 - fx) + c1 * fx + 128) >> 8) << shift;
  }
  return out;
}

#if defined(TESSALIN_RENDER_SSE2)
// x / 255 rounded, for x up to 255 * 255: ((x + 128) * 257) >> 16 is exact there.
inline __m128i div255x8(__m128i x) {
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Two pixels, unpacked to 16-bit lanes (premultiplied, tinted), over two destination pixels.
inline __m128i over2(__m128i s, __m128i d16) {
  __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  __m128i ia = _mm_xor_si128(a, _mm_set1_epi16(255));
  return _mm_add_epi16(s, div255x8(_mm_mullo_epi16(d16, ia)));
}

inline __m128i tintVector(const Tint& t) {
  return _mm_setr_epi16(short(t.b), short(t.g), short(t.r), short(t.a), short(t.b), short(t.g),
                        short(t.r), short(t.a));
}

// Four source pixels (packed) over four destination pixels.
inline void blend4(__m128i src, uint32_t* dst, const Tint& t, __m128i tintv) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
  __m128i alpha = _mm_and_si128(src, alphaMask);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) return;  // all four transparent
  if (t.identity && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), src);
    return;
  }
  __m128i lo = _mm_unpacklo_epi8(src, zero), hi = _mm_unpackhi_epi8(src, zero);
  if (!t.identity) {
    lo = div255x8(_mm_mullo_epi16(lo, tintv));
    hi = div255x8(_mm_mullo_epi16(hi, tintv));
  }
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  lo = over2(lo, _mm_unpacklo_epi8(d, zero));
  hi = over2(hi, _mm_unpackhi_epi8(d, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}

// Two tinted 16-bit-lane pixels over dst[0..1]; skips work when both are empty or both opaque.
inline void blend2Unpacked(__m128i s, uint32_t* dst) {
  const __m128i zero = _mm_setzero_si128();
  __m128i packed = _mm_packus_epi16(s, s);
  int emptyMask = _mm_movemask_epi8(_mm_cmpeq_epi32(packed, zero)) & 0xFF;
  if (emptyMask == 0xFF) return;
  int alphas = _mm_movemask_epi8(_mm_cmpeq_epi8(packed, _mm_set1_epi8(char(0xFF)))) & 0x88;
  if (alphas == 0x88) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), packed);
    return;
  }
  __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), zero);
  __m128i out = over2(s, d);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(out, out));
}

// Four tinted pixels in 16-bit lanes (two per register) over dst[0..3].
inline void blend4Unpacked(__m128i lo, __m128i hi, uint32_t* dst) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
  __m128i packed = _mm_packus_epi16(lo, hi);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(packed, zero)) == 0xFFFF) return;
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(packed, alphaMask), alphaMask)) == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), packed);
    return;
  }
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  lo = over2(lo, _mm_unpacklo_epi8(d, zero));
  hi = over2(hi, _mm_unpackhi_epi8(d, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}

// One tinted pixel in the low four 16-bit lanes over *dst.
inline void blend1Unpacked(__m128i s, uint32_t* dst) {
  const __m128i zero = _mm_setzero_si128();
  uint32_t packed = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(s, s)));
  if (packed == 0) return;
  if ((packed >> 24) == 255) { *dst = packed; return; }
  __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*dst)), zero);
  __m128i out = over2(s, d);
  *dst = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
}

// One bilinear sample from a 2 x 2 block whose top-left tap is at p (both taps of a row
// adjacent in memory). Result in the low four 16-bit lanes.
inline __m128i bilinearBlock(const uint32_t* p, ptrdiff_t stride, int fx, int fy) {
  const __m128i zero = _mm_setzero_si128();
  __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
  __m128i wy = _mm_set1_epi16(short(fy));
  __m128i iwy = _mm_set1_epi16(short(256 - fy));
  __m128i col = _mm_srli_epi16(
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(top, iwy), _mm_mullo_epi16(bottom, wy)),
                    _mm_set1_epi16(128)),
      8);
  __m128i wx = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - fx)), _mm_set1_epi16(short(fx)));
  __m128i h = _mm_mullo_epi16(col, wx);
  h = _mm_add_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), _mm_set1_epi16(128));
  return _mm_srli_epi16(h, 8);
}
#endif

#if defined(TESSALIN_RENDER_SSE2)
// Filters along a prepared line and composites: pixel i takes taps line[taps[i]] and the next
// texel with the weights of column i. Four pixels per step.
void alongSpan(uint32_t* dst, int count, const uint16_t* line, const int32_t* taps, const uint16_t* weights,
               const Tint& tint) {
  const __m128i half = _mm_set1_epi16(128);
  const __m128i tintv = tintVector(tint);
  auto sample = [&](int i) {
    __m128i h = _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + taps[i])),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i * 8)));
    return _mm_add_epi16(h, _mm_srli_si128(h, 8));  // low four lanes, before rounding
  };
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(sample(i), sample(i + 1)), half), 8);
    __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(sample(i + 2), sample(i + 3)), half), 8);
    if (!tint.identity) {
      lo = div255x8(_mm_mullo_epi16(lo, tintv));
      hi = div255x8(_mm_mullo_epi16(hi, tintv));
    }
    blend4Unpacked(lo, hi, dst + i);
  }
  for (; i < count; ++i) {
    __m128i p = _mm_srli_epi16(_mm_add_epi16(sample(i), half), 8);
    if (!tint.identity) p = div255x8(_mm_mullo_epi16(p, tintv));
    blend1Unpacked(p, dst + i);
  }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TESSALIN_HAVE_AVX2_PATH 1
// The same span eight pixels per step with 256-bit registers, for processors that have them.
// Pixel pairs (i, i+1) share a register, one per 128-bit half; the lanes are put back in
// memory order by one permute before the store.
#define TESSALIN_AVX2 __attribute__((target("avx2")))
TESSALIN_AVX2 inline __m256i avx2Div255(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
TESSALIN_AVX2 inline __m256i avx2Over(__m256i s, __m256i d) {
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm256_add_epi16(s, avx2Div255(_mm256_mullo_epi16(d, _mm256_xor_si256(a, _mm256_set1_epi16(255)))));
}
// Pixels i and i+1 filtered along, one per 128-bit half, low four lanes of each, before rounding.
TESSALIN_AVX2 inline __m256i avx2Pair(const uint16_t* line, const int32_t* taps, const uint16_t* weights, int i) {
  __m256i taps2 = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + taps[i]))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + taps[i + 1])), 1);
  __m256i h = _mm256_mullo_epi16(taps2, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + i * 8)));
  return _mm256_add_epi16(h, _mm256_srli_si256(h, 8));
}

TESSALIN_AVX2 void alongSpanAvx2(uint32_t* dst, int count, const uint16_t* line, const int32_t* taps,
                                 const uint16_t* weights, const Tint& tint) {
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i tintv = _mm256_setr_epi16(short(tint.b), short(tint.g), short(tint.r), short(tint.a), short(tint.b),
                                          short(tint.g), short(tint.r), short(tint.a), short(tint.b), short(tint.g),
                                          short(tint.r), short(tint.a), short(tint.b), short(tint.g), short(tint.r),
                                          short(tint.a));
  const __m256i toMemory = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i fromMemory = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    // Halves: A = pixels (i, i+2 | i+1, i+3), B = (i+4, i+6 | i+5, i+7).
    __m256i a = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_unpacklo_epi64(avx2Pair(line, taps, weights, i), avx2Pair(line, taps, weights, i + 2)), half), 8);
    __m256i b = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_unpacklo_epi64(avx2Pair(line, taps, weights, i + 4), avx2Pair(line, taps, weights, i + 6)), half), 8);
    if (!tint.identity) {
      a = avx2Div255(_mm256_mullo_epi16(a, tintv));
      b = avx2Div255(_mm256_mullo_epi16(b, tintv));
    }
    __m256i packed = _mm256_packus_epi16(a, b);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(packed, zero)) == -1) continue;
    uint32_t* out = dst + i;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(packed, alphaMask), alphaMask)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(packed, toMemory));
      continue;
    }
    __m256i d = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(out)), fromMemory);
    a = avx2Over(a, _mm256_unpacklo_epi8(d, zero));
    b = avx2Over(b, _mm256_unpackhi_epi8(d, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), toMemory));
  }
  if (i < count) alongSpan(dst + i, count - i, line, taps + i, weights + i * 8, tint);
}
#else
void alongSpanAvx2(uint32_t* dst, int count, const uint16_t* line, const int32_t* taps, const uint16_t* weights,
                   const Tint& tint) {
  alongSpan(dst, count, line, taps, weights, tint);
}
#endif

std::atomic<bool> g_wideAllowed{true};

bool wideVectorsAvailable() {
#if defined(TESSALIN_HAVE_AVX2_PATH)
  static const bool cpuHasAvx2 = __builtin_cpu_supports("avx2");
  return cpuHasAvx2 && g_wideAllowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}
#endif  // TESSALIN_RENDER_SSE2

// The filtered line holds one texel per 8 bytes: 16-bit lanes b, g, r, a (the layout of an SSE2
// register after unpacking, and of a uint64 on a little-endian machine).
inline uint64_t spread(uint32_t p) {
  return uint64_t(p & 0xFF) | uint64_t(p & 0xFF00) << 8 | uint64_t(p & 0xFF0000) << 16 | uint64_t(p & 0xFF000000u) << 24;
}
constexpr uint64_t kLaneMask = 0x00FF00FF00FF00FFull;
constexpr uint64_t kLaneHalf = 0x0080008000800080ull;

// line[i] = r0[i] * (256 - w) + r1[i] * w, rounded (two source rows into one line).
void filterRows(uint16_t* line, const uint32_t* r0, const uint32_t* r1, int n, int w) {
  int i = 0;
#if defined(TESSALIN_RENDER_SSE2)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i w1 = _mm_set1_epi16(short(w)), w0 = _mm_set1_epi16(short(256 - w));
  for (; i + 2 <= n; i += 2) {
    __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + i)), zero);
    if (w) {
      __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + i)), zero);
      a = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w0), _mm_mullo_epi16(b, w1)), half), 8);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i * 4), a);
  }
#endif
  for (; i < n; ++i) {
    uint64_t v = spread(r0[i]);
    if (w) v = ((v * uint64_t(256 - w) + spread(r1[i]) * uint64_t(w) + kLaneHalf) >> 8) & kLaneMask;
    std::memcpy(line + i * 4, &v, 8);
  }
}

// line[i] = c[i*stride] * (256 - w) + c[i*stride + 1] * w, rounded (two source columns; the taps
// of one texel row are neighbours in memory). With w = 0 the second tap is not read.
void filterColumns(uint16_t* line, const uint32_t* c, ptrdiff_t stride, int n, int w) {
  for (int i = 0; i < n; ++i, c += stride) {
#if defined(TESSALIN_RENDER_SSE2)
    const __m128i zero = _mm_setzero_si128();
    __m128i a;
    if (w) {
      const __m128i pair = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - w)), _mm_set1_epi16(short(w)));
      __m128i h = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)), zero), pair);
      a = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), _mm_set1_epi16(128)), 8);
    } else {
      a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(*c)), zero);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(line + i * 4), a);
#else
    uint64_t v = spread(c[0]);
    if (w) v = ((v * uint64_t(256 - w) + spread(c[1]) * uint64_t(w) + kLaneHalf) >> 8) & kLaneMask;
    std::memcpy(line + i * 4, &v, 8);
#endif
  }
}

// Portable form of alongSpan, same arithmetic.
[[maybe_unused]] void alongSpanScalar(uint32_t* dst, int count, const uint16_t* line, const int32_t* taps,
                                      const uint16_t* weights, const Tint& tint) {
  for (int i = 0; i < count; ++i) {
    uint64_t a, b;
    std::memcpy(&a, line + taps[i], 8);
    std::memcpy(&b, line + taps[i] + 4, 8);
    uint64_t h = ((a * weights[i * 8] + b * weights[i * 8 + 4] + kLaneHalf) >> 8) & kLaneMask;
    uint32_t p = uint32_t(h & 0xFF) | uint32_t((h >> 16) & 0xFF) << 8 | uint32_t((h >> 32) & 0xFF) << 16 |
                 uint32_t((h >> 48) & 0xFF) << 24;
    blendPixelScalar(p, dst + i, tint);
  }
}

// Span of exact texel copies: count pixels from src stepping `step` texels per pixel.
void exactSpan(uint32_t* dst, const uint32_t* src, ptrdiff_t step, int count, const Tint& t) {
  int i = 0;
#if defined(TESSALIN_RENDER_SSE2)
  __m128i tintv = tintVector(t);
  if (step == 1) {
    for (; i + 4 <= count; i += 4)
      blend4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), dst + i, t, tintv);
  } else {
    for (; i + 4 <= count; i += 4) {
      const uint32_t* s = src + i * step;
      __m128i v = _mm_setr_epi32(int(s[0]), int(s[step]), int(s[2 * step]), int(s[3 * step]));
      blend4(v, dst + i, t, tintv);
    }
  }
#endif
  for (; i < count; ++i) blendPixelScalar(src[i * step], dst + i, t);
}

void fillSpan(uint32_t* dst, int count, uint32_t color) {
  uint32_t a = color >> 24;
  if (a == 255) {
    std::fill(dst, dst + count, color);
    return;
  }
  if (color == 0) return;
  int i = 0;
#if defined(TESSALIN_RENDER_SSE2)
  const __m128i zero = _mm_setzero_si128();
  __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero);
  __m128i ia = _mm_set1_epi16(short(255 - a));
  for (; i + 4 <= count; i += 4) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i lo = _mm_add_epi16(s, div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia)));
    __m128i hi = _mm_add_epi16(s, div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  Tint identity{255, 255, 255, 255, true};
  for (; i < count; ++i) blendPixelScalar(color, dst + i, identity);
}

// Fixed-point texel walk of one bilinear span. u, v are 16.16 coordinates of the sample point
// relative to texel centres (that is, texel space minus one half).
struct BilinearWalk {
  const uint32_t* pixels;
  ptrdiff_t stride;
  int ix0, ix1, iy0, iy1;  // texel bounds, half open
};

inline uint32_t sampleClamped(const BilinearWalk& w, int32_t u, int32_t v) {
  int x0 = u >> 16, y0 = v >> 16;
  uint32_t fx = (uint32_t(u) >> 8) & 255, fy = (uint32_t(v) >> 8) & 255;
  int x1 = x0 + 1, y1 = y0 + 1;
  x0 = std::clamp(x0, w.ix0, w.ix1 - 1);
  x1 = std::clamp(x1, w.ix0, w.ix1 - 1);
  y0 = std::clamp(y0, w.iy0, w.iy1 - 1);
  y1 = std::clamp(y1, w.iy0, w.iy1 - 1);
  const uint32_t* r0 = w.pixels + y0 * w.stride;
  const uint32_t* r1 = w.pixels + y1 * w.stride;
  return bilinearScalar(r0[x0], r0[x1], r1[x0], r1[x1], fx, fy);
}

void bilinearSpanClamped(uint32_t* dst, int count, const BilinearWalk& w, int32_t u, int32_t v,
                         int32_t du, int32_t dv, const Tint& t) {
  for (int i = 0; i < count; ++i, u += du, v += dv) blendPixelScalar(sampleClamped(w, u, v), dst + i, t);
}

// All four taps inside the texel bounds for every pixel of the span.
void bilinearSpanInner(uint32_t* dst, int count, const BilinearWalk& w, int32_t u, int32_t v,
                       int32_t du, int32_t dv, const Tint& t) {
  int i = 0;
#if defined(TESSALIN_RENDER_SSE2)
  __m128i tintv = tintVector(t);
  for (; i + 2 <= count; i += 2) {
    const uint32_t* p0 = w.pixels + (v >> 16) * w.stride + (u >> 16);
    __m128i a = bilinearBlock(p0, w.stride, (u >> 8) & 255, (v >> 8) & 255);
    u += du; v += dv;
    const uint32_t* p1 = w.pixels + (v >> 16) * w.stride + (u >> 16);
    __m128i b = bilinearBlock(p1, w.stride, (u >> 8) & 255, (v >> 8) & 255);
    u += du; v += dv;
    __m128i s = _mm_unpacklo_epi64(a, b);
    if (!t.identity) s = div255x8(_mm_mullo_epi16(s, tintv));
    blend2Unpacked(s, dst + i);
  }
#endif
  for (; i < count; ++i, u += du, v += dv) {
    const uint32_t* p = w.pixels + (v >> 16) * w.stride + (u >> 16);
    uint32_t fx = (uint32_t(u) >> 8) & 255, fy = (uint32_t(v) >> 8) & 255;
    blendPixelScalar(bilinearScalar(p[0], p[1], p[w.stride], p[w.stride + 1], fx, fy), dst + i, t);
  }
}

// Narrows the real interval [xa, xb) to where lo <= base + k * x < hi.
inline void narrow(double base, double k, double lo, double hi, double& xa, double& xb) {
  if (std::fabs(k) < 1e-12) {
    if (!(base >= lo && base < hi)) xb = xa;
    return;
  }
  double p = (lo - base) / k, q = (hi - base) / k;
  if (k > 0) {
    xa = std::max(xa, p);
    xb = std::min(xb, q);
  } else {
    xa = std::max(xa, q);
    xb = std::min(xb, p);
  }
}

// Integer pixel indices in the real interval [xa, xb), within [c0, c1). (The row equations are
// written for pixel centres, so x here is already the pixel index.)
inline void pixelRange(double xa, double xb, int c0, int c1, int& x0, int& x1) {
  double a = std::max(xa, double(c0) - 1), b = std::min(xb, double(c1) + 1);
  x0 = std::max(c0, int(std::ceil(a)));
  x1 = std::min(c1, int(std::ceil(b)));
}

bool finite(const Affine& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Pixel bounds arrive as floats that may lie far off the frame; keep them in int range.
inline int floorToInt(float v) { return int(std::floor(std::clamp(v, -1e8f, 1e8f))); }
inline int ceilToInt(float v) { return int(std::ceil(std::clamp(v, -1e8f, 1e8f))); }

// Texel coordinate (relative to texel centres) into the first tap and the second tap's weight
// 0..256. The coordinate is already limited to the texture's range, so int conversion is safe.
inline void splitTap(double s, int& tap, int& weight) {
  int t = int(s);
  if (double(t) > s) --t;  // floor without a library call
  tap = t;
  weight = int((s - t) * 256 + 0.5);
}

bool near(float a, float b, float eps) { return std::fabs(a - b) <= eps; }

// Rounds to -1, 0 or 1 when within eps, else returns false.
bool unitStep(float v, int& out) {
  const float eps = 1e-4f;
  if (near(v, 0, eps)) { out = 0; return true; }
  if (near(v, 1, eps)) { out = 1; return true; }
  if (near(v, -1, eps)) { out = -1; return true; }
  return false;
}

void bounds(const Affine& m, float x0, float y0, float x1, float y1, float& minX, float& minY,
            float& maxX, float& maxY) {
  Vec2 p[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x0, y1}), m.apply({x1, y1})};
  minX = maxX = p[0].x;
  minY = maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
  }
}

}  // namespace

void Renderer::setWideVectorsEnabled(bool on) {
#if defined(TESSALIN_RENDER_SSE2)
  g_wideAllowed.store(on, std::memory_order_relaxed);
#else
  (void)on;
#endif
}

void Renderer::beginFrame(Image& target, const Affine& designToPixel, Color4B clear) {
  beginClipped(target, designToPixel, PixelBox{0, 0, target.width, target.height});
  clearBox(PixelBox{0, 0, target.width, target.height}, clear);
}

void Renderer::beginClipped(Image& target, const Affine& designToPixel, const PixelBox& clip) {
  target_ = &target;
  designToPixel_ = designToPixel;
  clip_ = {std::max(0, clip.x0), std::max(0, clip.y0), std::min(target.width, clip.x1),
           std::min(target.height, clip.y1)};
  if (clip_.x1 < clip_.x0) clip_.x1 = clip_.x0;
  if (clip_.y1 < clip_.y0) clip_.y1 = clip_.y0;
  clipDepth_ = 0;
  clipOverflow_ = 0;
  drawCalls_ = 0;
  reserve(target.width);
}

void Renderer::reserve(int width) {
  // Scratch for the largest span a frame this wide can hold; sized once per target size.
  const size_t columns = size_t(std::max(width, 1));
  if (columnTexel_.size() < columns) {
    columnTexel_.resize(columns);
    columnWeights_.resize(columns * 8);
  }
  if (line_.empty()) line_.resize((4096 + 2) * 4);
}

void Renderer::clearBox(const PixelBox& box, Color4B clear) {
  if (!target_) return;
  const int x0 = std::max(0, box.x0), x1 = std::min(target_->width, box.x1);
  const int y0 = std::max(0, box.y0), y1 = std::min(target_->height, box.y1);
  if (x0 >= x1 || y0 >= y1) return;
  const uint32_t c = premultiply(clear);
  for (int y = y0; y < y1; ++y) {
    uint32_t* p = target_->pixels.data() + size_t(y) * target_->width + x0;
    const int n = x1 - x0;
    int i = 0;
#if defined(TESSALIN_RENDER_SSE2)
    const __m128i v = _mm_set1_epi32(int(c));
    for (; i + 8 <= n; i += 8) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), v);
    }
#endif
    for (; i < n; ++i) p[i] = c;
  }
}

void Renderer::addMeasured(int x0, int y0, int x1, int y1) {
  if (x0 >= x1 || y0 >= y1) return;
  if (measured_.empty()) {
    measured_ = PixelBox{x0, y0, x1, y1};
    return;
  }
  measured_.x0 = std::min(measured_.x0, x0);
  measured_.y0 = std::min(measured_.y0, y0);
  measured_.x1 = std::max(measured_.x1, x1);
  measured_.y1 = std::max(measured_.y1, y1);
}

void Renderer::endFrame() {
  target_ = nullptr;
  clipDepth_ = 0;
  clipOverflow_ = 0;
}

// Texel space (y down, origin at the texture's top-left) to local (y up, row src.y at the top).
static Affine texelToLocal(const Rect& src) {
  Affine t;
  t.d = -1;
  t.tx = -src.origin.x;
  t.ty = src.origin.y + src.size.height;
  return t;
}

void Renderer::drawTexture(const Texture& tex, const Rect& src, const Affine& toDesign, Color4B color) {
  drawTexels(tex, src, designToPixel_ * toDesign * texelToLocal(src), color);
}

void Renderer::drawTextureSnapped(const Texture& tex, const Rect& src, const Affine& toDesign, Color4B color) {
  Affine m = designToPixel_ * toDesign * texelToLocal(src);
  const float eps = 1e-6f;
  if (std::fabs(m.b) < eps && std::fabs(m.c) < eps && std::fabs(m.a) > eps && std::fabs(m.d) > eps &&
      src.size.width > 0 && src.size.height > 0) {
    // The source rectangle's pixel edges, rounded; a sprite never vanishes below one pixel.
    auto snap = [](float lo, float hi, float& a, float& b) {
      a = std::round(std::min(lo, hi));
      b = std::round(std::max(lo, hi));
      if (b <= a) b = a + 1;
    };
    const float ex0 = m.a * src.minX() + m.tx, ex1 = m.a * src.maxX() + m.tx;
    const float ey0 = m.d * src.minY() + m.ty, ey1 = m.d * src.maxY() + m.ty;
    float x0, x1, y0, y1;
    snap(ex0, ex1, x0, x1);
    snap(ey0, ey1, y0, y1);
    Affine s;
    s.a = (m.a > 0 ? 1 : -1) * (x1 - x0) / src.size.width;
    s.d = (m.d > 0 ? 1 : -1) * (y1 - y0) / src.size.height;
    s.tx = (m.a > 0 ? x0 : x1) - s.a * src.minX();
    s.ty = (m.d > 0 ? y0 : y1) - s.d * src.minY();
    m = s;
  }
  drawTexels(tex, src, m, color);
}

void Renderer::drawTexels(const Texture& tex, const Rect& src, Affine m, Color4B color) {
  if (!target_ || color.a == 0 || tex.width() <= 0 || tex.height() <= 0) return;
  // 16.16 texel coordinates must not overflow.
  if (tex.width() > 32767 || tex.height() > 32767) return;
  if (!(src.size.width > 0 && src.size.height > 0)) return;
  if (!std::isfinite(src.origin.x + src.origin.y + src.size.width + src.size.height)) return;
  if (clip_.x0 >= clip_.x1 || clip_.y0 >= clip_.y1) return;
  if (!finite(m) || std::fabs(m.a * m.d - m.b * m.c) < 1e-8f) return;

  const float sx0 = src.minX(), sy0 = src.minY(), sx1 = src.maxX(), sy1 = src.maxY();
  float minX, minY, maxX, maxY;
  bounds(m, sx0, sy0, sx1, sy1, minX, minY, maxX, maxY);
  int y0 = std::max(clip_.y0, floorToInt(minY));
  int y1 = std::min(clip_.y1, ceilToInt(maxY));
  int bx0 = std::max(clip_.x0, floorToInt(minX));
  int bx1 = std::min(clip_.x1, ceilToInt(maxX));
  if (y0 >= y1 || bx0 >= bx1) return;
  if (measuring_) {
    addMeasured(bx0, y0, bx1, y1);
    if (recording_) recording_->push_back(DrawRecord{&tex, src, m, color, bx0, y0, bx1, y1});
    return;
  }
  ++drawCalls_;

  const Tint tint = makeTint(color);
  const Image& img = tex.image();
  const uint32_t* texels = img.pixels.data();
  const ptrdiff_t texStride = img.width;
  uint32_t* frame = target_->pixels.data();
  const int frameStride = target_->width;

  // Exact path: a signed permutation with the texel centres on pixel centres.
  int ea, eb, ec, ed;
  if (unitStep(m.a, ea) && unitStep(m.b, eb) && unitStep(m.c, ec) && unitStep(m.d, ed) &&
      std::abs(ea) + std::abs(ec) == 1 && std::abs(eb) + std::abs(ed) == 1 &&
      near(m.tx, std::round(m.tx), 1.f / 512) && near(m.ty, std::round(m.ty), 1.f / 512)) {
    // Pixel (x, y) shows texel (U, V): U = ia*x + ic*y + ou, V = ib*x + id*y + ov, where the
    // inverse of a signed permutation is its transpose.
    const int ia = ea, ib = ec, ic = eb, id = ed;
    const int tx = int(std::round(m.tx)), ty = int(std::round(m.ty));
    // Pixel = M(texel) with the texel centre (U + .5, V + .5) going to the pixel centre.
    // Solve U from x = ea*(U+.5) + ec*(V+.5) + tx - .5 via the transpose.
    // ou, ov: texel of pixel (0, 0).
    auto texelOf = [&](int x, int y, int& U, int& V) {
      float px = x + 0.5f - tx, py = y + 0.5f - ty;
      U = int(std::floor(ia * px + ic * py));
      V = int(std::floor(ib * px + id * py));
    };
    int ou, ov;
    texelOf(0, 0, ou, ov);
    // Texels whose centre lies in the source rectangle, within the texture.
    const int ux0 = std::max(0, ceilToInt(sx0 - 0.5f)), ux1 = std::min(img.width, ceilToInt(sx1 - 0.5f));
    const int vy0 = std::max(0, ceilToInt(sy0 - 0.5f)), vy1 = std::min(img.height, ceilToInt(sy1 - 0.5f));
    if (ux0 >= ux1 || vy0 >= vy1) return;
    const ptrdiff_t step = ia + ib * texStride;
    // Integer x range where lo <= k*x + c < hi for k in {-1, 0, 1}.
    auto solve = [](int k, int c, int lo, int hi, int& x0, int& x1) {
      if (k == 0) {
        if (c < lo || c >= hi) x1 = x0;
      } else if (k > 0) {
        x0 = std::max(x0, lo - c);
        x1 = std::min(x1, hi - c);
      } else {
        x0 = std::max(x0, c - hi + 1);
        x1 = std::min(x1, c - lo + 1);
      }
    };
    for (int y = y0; y < y1; ++y) {
      int cu = ic * y + ou, cv = id * y + ov;
      int x0 = bx0, x1 = bx1;
      solve(ia, cu, ux0, ux1, x0, x1);
      solve(ib, cv, vy0, vy1, x0, x1);
      if (x0 >= x1) continue;
      int U = ia * x0 + cu, V = ib * x0 + cv;
      exactSpan(frame + size_t(y) * frameStride + x0, texels + V * texStride + U, step, x1 - x0, tint);
    }
    return;
  }

  // Bilinear path. Inverse maps pixel coordinates to texel coordinates.
  const Affine inv = m.inverse();
  // A sprite shrunk below 1/30000 of a pixel per texel shows nothing; the steps would overflow.
  if (!finite(inv) || std::fabs(inv.a) > 30000 || std::fabs(inv.b) > 30000) return;
  const float srcBox[4] = {sx0, sy0, sx1, sy1};
  if (drawSeparable(img, inv, srcBox, bx0, y0, bx1, y1, color)) return;
  BilinearWalk walk{texels, texStride, std::max(0, floorToInt(sx0)), std::min(img.width, ceilToInt(sx1)),
                    std::max(0, floorToInt(sy0)), std::min(img.height, ceilToInt(sy1))};
  if (walk.ix0 >= walk.ix1 || walk.iy0 >= walk.iy1) return;
  // Inner region: both taps inside the texel bounds, kept a little away from the border so that
  // fixed-point drift along a span can never step outside.
  const double margin = 1.0 / 64;
  const double inU0 = walk.ix0 + 0.5 + margin, inU1 = walk.ix1 - 0.5 - margin;
  const double inV0 = walk.iy0 + 0.5 + margin, inV1 = walk.iy1 - 0.5 - margin;
  const int32_t du = int32_t(std::lround(double(inv.a) * 65536)), dv = int32_t(std::lround(double(inv.b) * 65536));

  // The spans and their fixed-point starts are worked out over the whole frame's columns and
  // only then cut to the clip, so that a pixel's sample never depends on where the clip lies.
  const int rx0 = std::max(0, floorToInt(minX)), rx1 = std::min(target_->width, ceilToInt(maxX));
  for (int y = y0; y < y1; ++y) {
    // Texel coordinates of the centre of pixel x on this row: base + k * x.
    double baseU = double(inv.a) * 0.5 + double(inv.c) * (y + 0.5) + inv.tx;
    double baseV = double(inv.b) * 0.5 + double(inv.d) * (y + 0.5) + inv.ty;
    double xa = rx0 - 1, xb = rx1 + 1;
    narrow(baseU, inv.a, sx0, sx1, xa, xb);
    narrow(baseV, inv.b, sy0, sy1, xa, xb);
    int x0, x1;
    pixelRange(xa, xb, rx0, rx1, x0, x1);
    if (x0 >= x1 || x1 <= bx0 || x0 >= bx1) continue;
    double ia = x0, ib = x1;
    narrow(baseU, inv.a, inU0, inU1, ia, ib);
    narrow(baseV, inv.b, inV0, inV1, ia, ib);
    int i0, i1;
    pixelRange(ia, ib, x0, x1, i0, i1);
    if (i0 >= i1) i0 = i1 = x1;

    uint32_t* row = frame + size_t(y) * frameStride;
    // One segment [a, b), its walk starting at pixel a, drawn inside the clip's columns only.
    auto segment = [&](int a, int b, bool inner) {
      const int from = std::max(a, bx0), to = std::min(b, bx1);
      if (from >= to) return;
      int32_t u = int32_t(std::lround((baseU + double(inv.a) * a - 0.5) * 65536));
      int32_t v = int32_t(std::lround((baseV + double(inv.b) * a - 0.5) * 65536));
      // The walk adds du per pixel; skipping ahead is the same sum, wrapping alike.
      u = int32_t(uint32_t(u) + uint32_t(from - a) * uint32_t(du));
      v = int32_t(uint32_t(v) + uint32_t(from - a) * uint32_t(dv));
      if (inner) bilinearSpanInner(row + from, to - from, walk, u, v, du, dv, tint);
      else bilinearSpanClamped(row + from, to - from, walk, u, v, du, dv, tint);
    };
    segment(x0, i0, false);
    segment(i0, i1, true);
    segment(i1, x1, false);
  }
}

bool Renderer::drawSeparable(const Image& img, const Affine& inv, const float src[4], int bx0, int by0,
                             int bx1, int by1, Color4B color) {
  // "Along" is the texel axis that changes with the pixel column, "across" the one that changes
  // with the row. Unturned or half-turned: along = u. Quarter-turned: along = v.
  const float eps = 1e-7f;
  double kAl, cAl, kAc, cAc;
  float alLo, alHi, acLo, acHi;
  int alLimit, acLimit;
  bool alongU;
  if (std::fabs(inv.b) < eps && std::fabs(inv.c) < eps) {
    alongU = true;
    kAl = inv.a; cAl = inv.tx; alLo = src[0]; alHi = src[2]; alLimit = img.width;
    kAc = inv.d; cAc = inv.ty; acLo = src[1]; acHi = src[3]; acLimit = img.height;
  } else if (std::fabs(inv.a) < eps && std::fabs(inv.d) < eps) {
    alongU = false;
    kAl = inv.b; cAl = inv.ty; alLo = src[1]; alHi = src[3]; alLimit = img.height;
    kAc = inv.c; cAc = inv.tx; acLo = src[0]; acHi = src[2]; acLimit = img.width;
  } else {
    return false;
  }
  // Texel bounds (half open) of both axes.
  const int al0 = std::max(0, floorToInt(alLo)), al1 = std::min(alLimit, ceilToInt(alHi));
  const int ac0 = std::max(0, floorToInt(acLo)), ac1 = std::min(acLimit, ceilToInt(acHi));
  if (al0 >= al1 || ac0 >= ac1) return true;

  // Covered pixels form a rectangle: columns by the along axis, rows by the across axis.
  double xa = bx0 - 1, xb = bx1 + 1, ya = by0 - 1, yb = by1 + 1;
  narrow(kAl * 0.5 + cAl, kAl, alLo, alHi, xa, xb);
  narrow(kAc * 0.5 + cAc, kAc, acLo, acHi, ya, yb);
  int x0, x1, y0, y1;
  pixelRange(xa, xb, bx0, bx1, x0, x1);
  pixelRange(ya, yb, by0, by1, y0, y1);
  if (x0 >= x1 || y0 >= y1) return true;

  // Tap index and weights of every column. At the edges both taps are the edge texel.
  const int count = x1 - x0;
  const int lineLength = al1 - al0;
  if (line_.size() < size_t(lineLength + 2) * 4) line_.resize(size_t(lineLength + 2) * 4);
  int32_t* taps = columnTexel_.data();
  uint16_t* weights = columnWeights_.data();
  // Only the texels these columns reach are filtered (a clip may leave few of them).
  int reachLo = lineLength, reachHi = 0;
  for (int i = 0; i < count; ++i) {
    int t, w;
    splitTap(kAl * (x0 + i + 0.5) + cAl - 0.5, t, w);
    if (t < al0) { t = al0; w = 0; }
    if (t >= al1 - 1) { t = al1 - 1; w = 0; }
    reachLo = std::min(reachLo, t - al0);
    reachHi = std::max(reachHi, t - al0 + 2);
    taps[i] = (t - al0) * 4;
    for (int k = 0; k < 4; ++k) {
      weights[i * 8 + k] = uint16_t(256 - w);
      weights[i * 8 + 4 + k] = uint16_t(w);
    }
  }

  const Tint tint = makeTint(color);
  const uint32_t* texels = img.pixels.data();
  const ptrdiff_t stride = img.width;
  uint16_t* line = line_.data();
  std::memset(line + size_t(lineLength) * 4, 0, 8 * sizeof(uint16_t));  // padding read with weight 0
  uint32_t* frame = target_->pixels.data();
  int lastTap = -1, lastWeight = -1;

  for (int y = y0; y < y1; ++y) {
    int j, w;
    splitTap(kAc * (y + 0.5) + cAc - 0.5, j, w);
    if (j < ac0) { j = ac0; w = 0; }
    if (j >= ac1 - 1) { j = ac1 - 1; w = 0; }
    if (j != lastTap || w != lastWeight) {
      lastTap = j;
      lastWeight = w;
      const int lo = reachLo, n = std::min(reachHi, lineLength) - reachLo;
      if (alongU) {
        const uint32_t* r0 = texels + j * stride + al0 + lo;
        filterRows(line + size_t(lo) * 4, r0, w ? r0 + stride : r0, n, w);
      } else {
        filterColumns(line + size_t(lo) * 4, texels + ptrdiff_t(al0 + lo) * stride + j, stride, n, w);
      }
    }
    uint32_t* dst = frame + size_t(y) * target_->width + x0;
#if defined(TESSALIN_RENDER_SSE2)
    if (wideVectorsAvailable()) alongSpanAvx2(dst, count, line, taps, weights, tint);
    else alongSpan(dst, count, line, taps, weights, tint);
#else
    alongSpanScalar(dst, count, line, taps, weights, tint);
#endif
  }
  return true;
}

void Renderer::fillRect(const Rect& local, const Affine& toDesign, Color4B color) {
  if (!target_ || color.a == 0) return;
  if (!(local.size.width > 0 && local.size.height > 0)) return;
  if (!std::isfinite(local.origin.x + local.origin.y + local.size.width + local.size.height)) return;
  if (clip_.x0 >= clip_.x1 || clip_.y0 >= clip_.y1) return;
  Affine m = designToPixel_ * toDesign;
  if (!finite(m) || std::fabs(m.a * m.d - m.b * m.c) < 1e-8f) return;
  const float lx0 = local.minX(), ly0 = local.minY(), lx1 = local.maxX(), ly1 = local.maxY();
  float minX, minY, maxX, maxY;
  bounds(m, lx0, ly0, lx1, ly1, minX, minY, maxX, maxY);
  int y0 = std::max(clip_.y0, floorToInt(minY));
  int y1 = std::min(clip_.y1, ceilToInt(maxY));
  int bx0 = std::max(clip_.x0, floorToInt(minX));
  int bx1 = std::min(clip_.x1, ceilToInt(maxX));
  if (y0 >= y1 || bx0 >= bx1) return;
  if (measuring_) {
    addMeasured(bx0, y0, bx1, y1);
    if (recording_) recording_->push_back(DrawRecord{nullptr, local, m, color, bx0, y0, bx1, y1});
    return;
  }
  ++drawCalls_;

  const uint32_t c = premultiply(color);
  uint32_t* frame = target_->pixels.data();
  const int frameStride = target_->width;

  if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) {
    // Axis aligned: pixels whose centre is inside.
    int x0 = std::max(clip_.x0, ceilToInt(minX - 0.5f));
    int x1 = std::min(clip_.x1, ceilToInt(maxX - 0.5f));
    int ya = std::max(clip_.y0, ceilToInt(minY - 0.5f));
    int yb = std::min(clip_.y1, ceilToInt(maxY - 0.5f));
    for (int y = ya; y < yb; ++y)
      if (x0 < x1) fillSpan(frame + size_t(y) * frameStride + x0, x1 - x0, c);
    return;
  }

  const Affine inv = m.inverse();
  for (int y = y0; y < y1; ++y) {
    double baseX = double(inv.a) * 0.5 + double(inv.c) * (y + 0.5) + inv.tx;
    double baseY = double(inv.b) * 0.5 + double(inv.d) * (y + 0.5) + inv.ty;
    double xa = bx0 - 1, xb = bx1 + 1;
    narrow(baseX, inv.a, lx0, lx1, xa, xb);
    narrow(baseY, inv.b, ly0, ly1, xa, xb);
    int x0, x1;
    pixelRange(xa, xb, bx0, bx1, x0, x1);
    if (x0 < x1) fillSpan(frame + size_t(y) * frameStride + x0, x1 - x0, c);
  }
}

void Renderer::pushClip(const Rect& designRect) {
  if (clipDepth_ >= kMaxClipDepth) {
    // Deeper than any screen nests; keep the current clip and balance the pop.
    ++clipOverflow_;
    return;
  }
  clipStack_[clipDepth_++] = clip_;
  float minX, minY, maxX, maxY;
  bounds(designToPixel_, designRect.minX(), designRect.minY(), designRect.maxX(), designRect.maxY(),
         minX, minY, maxX, maxY);
  ClipBox box{ceilToInt(minX - 0.5f), ceilToInt(minY - 0.5f), ceilToInt(maxX - 0.5f), ceilToInt(maxY - 0.5f)};
  if (!(designRect.size.width > 0 && designRect.size.height > 0) || !std::isfinite(minX + minY + maxX + maxY))
    box = {0, 0, 0, 0};
  clip_.x0 = std::max(clip_.x0, box.x0);
  clip_.y0 = std::max(clip_.y0, box.y0);
  clip_.x1 = std::min(clip_.x1, box.x1);
  clip_.y1 = std::min(clip_.y1, box.y1);
  if (clip_.x1 < clip_.x0) clip_.x1 = clip_.x0;
  if (clip_.y1 < clip_.y0) clip_.y1 = clip_.y0;
}

void Renderer::popClip() {
  if (clipOverflow_ > 0) {
    --clipOverflow_;
    return;
  }
  if (clipDepth_ > 0) clip_ = clipStack_[--clipDepth_];
}

}  // namespace engine
