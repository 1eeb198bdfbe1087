/*
 * Synthesises the game's sounds from code and encodes them as Ogg Vorbis. renderSound() picks a
 * music theme or an entry of the effects table by name; both mix voices into a Track through
 * play() and noise(), and a finishing step sets the level before the samples go into an Audio for
 * writeOgg(). A theme lets its last notes ring past the loop, and wrapLoop() has to fold them back
 * before the cyclic reverb runs. Noise seeds are fixed, so repeated renders use the same noise.
 */
#include "tools/assetgen/Sound.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>

#include "tools/assetgen/Loudness.h"
#include "tools/assetgen/Output.h"

namespace assetgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSr = kSampleRate;
constexpr double kEffectLoudness = -15.0;  // dB, K-weighted, loudest 100 ms

// Equal temperament with A4, note 69, at 440 Hz. Twelve steps double the frequency: 81 gives 880
// Hz and 60 about 261.6 Hz.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Moves a note of C major by scale steps, so a shifted melody stays in the key.
int diatonic(int midi, int steps) {
  static const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
  // The loop finds the highest scale note not above pc, so a note outside C major drops to the one
  // below it: 61 counts as C.
  int octave = midi / 12, pc = midi % 12, degree = 0;
  while (degree < 6 && scale[degree + 1] <= pc) ++degree;
  int d = degree + steps;
  // Division that rounds down, so a shift below C goes to the octave beneath: d = -1 gives -1
  // octave and, after the next line, degree 6. Upwards, 71 moved by 2 steps reaches d = 8, one
  // octave up at degree 1, which is 74.
  int o = octave + (d >= 0 ? d / 7 : (d - 6) / 7);
  d = ((d % 7) + 7) % 7;
  return o * 12 + scale[d];
}

// Small deterministic noise source.
struct Noise {
  // Xorshift state. It must never be 0, because shifts and xors would keep it there, so a zero
  // seed becomes 1.
  uint32_t s;
  explicit Noise(uint32_t seed) : s(seed ? seed : 1) {}
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit state to the range from -1 to 1.
    return float(s) / 2147483648.0f - 1.0f;
  }
};

// A mono or stereo track that voices are mixed into.
struct Track {
  int channels;
  std::vector<float> l, r;
  // A mono track leaves r empty. The initialiser of r reads l.size(), so l has to stay declared
  // before r.
  Track(int ch, double seconds) : channels(ch), l(size_t(seconds * kSr)), r(ch == 2 ? l.size() : 0) {}
  size_t size() const { return l.size(); }
  void add(size_t i, float v, double pan = 0) {
    // Samples beyond the end are dropped, which lets a voice ring longer than its track; the tail
    // is simply cut.
    if (i >= l.size()) return;
    if (channels == 1) {
      l[i] += v;
      return;
    }
    // Pan runs from -1 for left to 1 for right, giving an angle from 0 to a quarter turn. In the
    // centre both factors are 0.7071 x 1.4142, about 1, so each side gets v unchanged; fully left
    // puts 1.41 v on one side and nothing on the other. Mono tracks ignore pan.
    double a = (pan + 1) * M_PI / 4;  // constant-power pan
    l[i] += float(v * std::cos(a) * 1.4142);
    r[i] += float(v * std::sin(a) * 1.4142);
  }
};

enum class Wave { Sine, Triangle, Square, Saw, Bell, Pluck, Organ };

// One band-limited-enough sample of a waveform at phase p (cycles).
double waveAt(Wave w, double p) {
  // Only the fraction of the cycle matters, so the phase may grow without limit or go negative, as
  // frequency modulation can make it.
  double x = p - std::floor(p);
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPi * x);
    case Wave::Triangle:
      return 1 - 4 * std::fabs(x - 0.5);
    case Wave::Square:  // a few odd harmonics, soft rather than buzzy
      return (std::sin(kTwoPi * x) + std::sin(3 * kTwoPi * x) / 3 + std::sin(5 * kTwoPi * x) / 5 +
              std::sin(7 * kTwoPi * x) / 7) * 0.8;
    case Wave::Saw:
      return (std::sin(kTwoPi * x) - std::sin(2 * kTwoPi * x) / 2 + std::sin(3 * kTwoPi * x) / 3 -
              std::sin(4 * kTwoPi * x) / 4 + std::sin(5 * kTwoPi * x) / 5) * 0.6;
    case Wave::Bell:
      return std::sin(kTwoPi * x) * 0.7 + std::sin(kTwoPi * x * 2.0) * 0.2 +
             std::sin(kTwoPi * x * 3.01) * 0.1;
    case Wave::Pluck:
      return std::sin(kTwoPi * x) * 0.8 + std::sin(kTwoPi * x * 2) * 0.25 + std::sin(kTwoPi * x * 4) * 0.08;
    case Wave::Organ:
      return std::sin(kTwoPi * x) * 0.6 + std::sin(kTwoPi * x * 2) * 0.3 + std::sin(kTwoPi * x * 3) * 0.15;
  }
  return 0;
}

// One voice for play(). Callers fill it by position in braces, so the order of the fields is part
// of its use: a new field belongs at the end, with a default.
struct Note {
  double start;           // seconds
  double length;          // seconds the note is held
  double hz;              // start frequency
  double hzEnd = 0;       // glide target, 0 for none (exponential glide over the length)
  double amp = 0.3;
  Wave wave = Wave::Sine;
  double attack = 0.005;
  double decay = 0.0;     // exponential decay time constant while held, 0 for a flat sustain
  double release = 0.05;
  double pan = 0;
  double vibrato = 0;     // depth in semitones
  double fm = 0;          // modulation index of a 2:1 FM partial (electric-piano colour)
};

// Adds one note to the track. Its sound lasts length plus release, and several notes may overlap
// because samples are summed. The start must not be negative, since it becomes an unsigned index.
void play(Track& t, const Note& n) {
  size_t s0 = size_t(n.start * kSr);
  size_t total = size_t((n.length + n.release) * kSr);
  double phase = 0, mphase = 0;
  for (size_t i = 0; i < total; ++i) {
    double tt = i / kSr;
    double hz = n.hz;
    // Moves by equal ratios, which the ear hears as an even glide. From 150 to 45 Hz the halfway
    // point is about 82 Hz, and the end pitch holds through the release. A glide needs a length
    // above 0.
    if (n.hzEnd > 0) hz = n.hz * std::pow(n.hzEnd / n.hz, std::min(1.0, tt / n.length));
    // Swings the pitch 5.5 times a second by up to the given semitones either way.
    if (n.vibrato > 0) hz *= std::pow(2.0, n.vibrato * std::sin(kTwoPi * 5.5 * tt) / 12);
    // Rises along half a cosine from 0 to 1, so the note starts without a click.
    double env = tt < n.attack ? 0.5 - 0.5 * std::cos(M_PI * tt / n.attack) : 1.0;
    // Starts once the attack is over and goes on through the release; after each further decay
    // time about 37 % of the level is left.
    if (n.decay > 0) env *= std::exp(-std::max(0.0, tt - n.attack) / n.decay);
    if (tt > n.length) {
      double k = (tt - n.length) / n.release;
      // Fades from whatever level the decay has reached down to 0, so the end is smooth too.
      env *= 0.5 + 0.5 * std::cos(M_PI * std::min(1.0, k));
    }
    double fmv = 0;
    if (n.fm > 0) {
      // The modulator runs at twice the note's frequency and dies away quickly, giving a bright
      // strike and a plain tail. Its index is in radians, hence the division by kTwoPi when it is
      // added to a phase in cycles.
      mphase += 2 * hz / kSr;
      fmv = n.fm * std::exp(-tt * 6) * std::sin(kTwoPi * mphase);
    }
    // Adding up the phase sample by sample keeps the wave continuous while glide and vibrato
    // change the frequency; computing it as frequency times time would make it jump.
    phase += hz / kSr;
    t.add(s0 + i, float(waveAt(n.wave, phase + fmv / kTwoPi) * env * n.amp), n.pan);
  }
}

// Filtered noise burst: band centred on hz (sweeping to hzEnd), shaped by an envelope.
void noise(Track& t, double start, double length, double hz, double hzEnd, double amp, double attack,
           double release, uint32_t seed, double q = 1.5, double pan = 0) {
  // Each burst has its own generator, so the same seed repeats the same noise whatever else has
  // been played.
  Noise rng(seed);
  size_t s0 = size_t(start * kSr);
  size_t total = size_t((length + release) * kSr);
  double low = 0, band = 0;
  for (size_t i = 0; i < total; ++i) {
    double tt = i / kSr;
    // The sweep is spread over length and release together, whereas play() finishes its glide at
    // the end of the length.
    double f = hz * std::pow(hzEnd / hz, std::min(1.0, tt / (length + release)));
    // Filter coefficient for the current frequency. Capping f at a sixth of the sample rate keeps
    // it at 2 sin(30°) = 1 or below, since this kind of filter becomes unstable at high settings.
    double fc = 2 * std::sin(M_PI * std::min(f, kSr / 6) / kSr);
    double in = rng.next();
    // state-variable filter, band-pass output
    low += fc * band;
    // band / q is the damping: a larger q narrows the band and makes the noise more like a pitch.
    // The three updates depend on each other in this order.
    double high = in - low - band / q;
    band += fc * high;
    double env = tt < attack ? 0.5 - 0.5 * std::cos(M_PI * tt / attack) : 1.0;
    if (tt > length) env *= 0.5 + 0.5 * std::cos(M_PI * std::min(1.0, (tt - length) / release));
    t.add(s0 + i, float(band * env * amp), pan);
  }
}

void kick(Track& t, double start, double amp) {
  // A sine dropping from 150 to 45 Hz within 20 ms; the thump is mostly its decay at the low
  // pitch.
  play(t, {start, 0.02, 150, 45, amp, Wave::Sine, 0.002, 0.09, 0.12});
}
void hat(Track& t, double start, double amp, uint32_t seed, double pan = 0.2) {
  noise(t, start, 0.005, 9000, 8000, amp, 0.001, 0.04, seed, 0.8, pan);
}
void snare(Track& t, double start, double amp, uint32_t seed) {
  // Rattle from filtered noise, with a short falling tone at 40 % of its level as the drum's body.
  noise(t, start, 0.01, 2500, 1800, amp, 0.001, 0.12, seed, 0.7, -0.05);
  play(t, {start, 0.01, 220, 160, amp * 0.4, Wave::Sine, 0.001, 0.05, 0.06});
}

// A light room: a few feedback delays and two all-passes, run over the loop twice so the tail
// of the end flows into the start.
void reverb(Track& t, double wet, bool cyclic) {
  // Delay lengths in samples, so the apparent size of the room follows the sample rate. They
  // differ so that the echoes do not fall together into one ringing pitch.
  const int combs[4] = {1557, 1617, 1491, 1422};
  const int alls[2] = {225, 556};
  for (int ch = 0; ch < t.channels; ++ch) {
    std::vector<float>& x = ch == 0 ? t.l : t.r;
    size_t n = x.size();
    std::vector<float> out(n, 0.0f);
    // The right channel's delays are 23 samples longer, which makes the two tails differ and sound
    // wide.
    int spread = ch * 23;
    std::vector<std::vector<float>> cb(4);
    std::vector<size_t> ci(4, 0);
    std::vector<float> cf(4, 0.0f);
    for (int k = 0; k < 4; ++k) cb[k].assign(combs[k] + spread, 0.0f);
    std::vector<std::vector<float>> ab(2);
    std::vector<size_t> ai(2, 0);
    for (int k = 0; k < 2; ++k) ab[k].assign(alls[k] + spread, 0.0f);
    // In a loop the first pass only fills the delay lines and its output is dropped. The second
    // pass then begins with the tail of the end already sounding. Both read the dry signal,
    // because x is changed only after the last pass.
    int passes = cyclic ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      for (size_t i = 0; i < n; ++i) {
        float in = x[i] * 0.015f;
        float acc = 0;
        for (int k = 0; k < 4; ++k) {
          float y = cb[k][ci[k]];
          // A low-pass inside the feedback path, so high tones die away sooner than low ones.
          cf[k] = y * 0.8f + cf[k] * 0.2f;
          // The feedback of 0.84 has to stay below 1, or the echoes would grow instead of fading.
          cb[k][ci[k]] = in + cf[k] * 0.84f;
          ci[k] = (ci[k] + 1) % cb[k].size();
          acc += y;
        }
        for (int k = 0; k < 2; ++k) {
          float b = ab[k][ai[k]];
          // The all-pass stages multiply the echoes into a denser tail without favouring
          // particular tones much.
          float y = -acc + b;
          ab[k][ai[k]] = acc + b * 0.5f;
          ai[k] = (ai[k] + 1) % ab[k].size();
          acc = y;
        }
        if (pass == passes - 1) out[i] = acc;
      }
    }
    // The dry signal stays at full level and wet sets how much room is added.
    for (size_t i = 0; i < n; ++i) x[i] += float(out[i] * wet);
  }
}

// Folds everything past `loop` samples back onto the start, then cuts to the loop.
void wrapLoop(Track& t, size_t loop) {
  for (int ch = 0; ch < t.channels; ++ch) {
    std::vector<float>& x = ch == 0 ? t.l : t.r;
    // Adds the overhang to where it would sound in the next round: sample loop + 5 goes onto
    // sample 5. The remainder also covers an overhang longer than a loop. The track must be at
    // least loop samples long, or the resize would append silence.
    for (size_t i = loop; i < x.size(); ++i) x[i % loop] += x[i];
    x.resize(loop);
  }
}

// --- effects --------------------------------------------------------------------------------

using EffectFn = std::function<void(Track&)>;

// Maps each name to its length in seconds and the function that fills a mono track of that length.
// Levels matter only relative to each other within one effect, since finishEffect() scales the sum
// afterwards.
const std::map<std::string, std::pair<double, EffectFn>>& effects() {
  static const std::map<std::string, std::pair<double, EffectFn>> m = {
      {"attendance", {1.1, [](Track& t) {  // bright rising arpeggio with a sparkle
         // C, E, G and the next C, 90 ms apart, each still ringing when the next one starts.
         const double notes[] = {72, 76, 79, 84};
         for (int i = 0; i < 4; ++i)
           play(t, {i * 0.09, 0.12, midiHz(notes[i]), 0, 0.28, Wave::Bell, 0.004, 0.25, 0.35});
         play(t, {0.36, 0.3, midiHz(88), 0, 0.18, Wave::Bell, 0.004, 0.3, 0.4});
         play(t, {0.36, 0.3, midiHz(91), 0, 0.12, Wave::Sine, 0.004, 0.3, 0.4});
       }}},
      {"button", {0.12, [](Track& t) {  // soft round pop
         play(t, {0, 0.015, 880, 620, 0.5, Wave::Sine, 0.002, 0.03, 0.05});
         play(t, {0, 0.01, 1760, 1300, 0.12, Wave::Sine, 0.001, 0.015, 0.03});
       }}},
      {"clear_star", {1.0, [](Track& t) {  // chime chord with shimmer
         const double notes[] = {79, 83, 86, 91};
         for (int i = 0; i < 4; ++i)
           play(t, {i * 0.05, 0.1, midiHz(notes[i]), 0, 0.2, Wave::Bell, 0.003, 0.35, 0.45});
         // Six quiet high notes after the chord, cycling through 96, 99 and 102 at 60 ms
         // intervals.
         for (int i = 0; i < 6; ++i)
           play(t, {0.2 + i * 0.06, 0.03, midiHz(96 + (i % 3) * 3), 0, 0.06, Wave::Sine, 0.002, 0.08, 0.1});
       }}},
      {"connect_end", {0.2, [](Track& t) {  // two-note settle, downwards
         play(t, {0, 0.04, midiHz(79), 0, 0.32, Wave::Pluck, 0.002, 0.05, 0.05});
         // Starts while the first note is still releasing, so the two run together; 79 to 74 is a
         // step down of a fourth.
         play(t, {0.055, 0.05, midiHz(74), 0, 0.32, Wave::Pluck, 0.002, 0.06, 0.06});
       }}},
      {"connect_start", {0.14, [](Track& t) {  // quick upward blip
         // A single note gliding up a fifth during its 50 ms.
         play(t, {0, 0.05, midiHz(72), midiHz(79), 0.34, Wave::Pluck, 0.002, 0.06, 0.05});
       }}},
      {"error", {0.42, [](Track& t) {  // low two-step buzz
         play(t, {0, 0.11, midiHz(50), 0, 0.25, Wave::Square, 0.004, 0.2, 0.03});
         play(t, {0.14, 0.16, midiHz(45), 0, 0.25, Wave::Square, 0.004, 0.2, 0.08});
       }}},
      {"fill", {0.3, [](Track& t) {  // gentle reminder tick
         play(t, {0, 0.02, midiHz(88), 0, 0.22, Wave::Bell, 0.002, 0.08, 0.2});
         play(t, {0, 0.02, midiHz(76), 0, 0.14, Wave::Sine, 0.002, 0.08, 0.2});
       }}},
      {"multi_lose", {1.5, [](Track& t) {  // falling minor line
         const double notes[] = {67, 65, 63, 60};
         for (int i = 0; i < 4; ++i)
           play(t, {i * 0.22, 0.18, midiHz(notes[i]), 0, 0.26, Wave::Triangle, 0.01, 0, 0.12, 0, 0.15});
         // Comes at 0.88 s, exactly one 0.22 s step after the fourth note, as a low C under the
         // end of the line.
         play(t, {0.88, 0.35, midiHz(48), 0, 0.2, Wave::Triangle, 0.01, 0.4, 0.2});
       }}},
      {"multi_win", {1.6, [](Track& t) {  // short fanfare
         // Each row holds start, note and length; the last note is held longest. A softer triangle
         // an octave below thickens it.
         const double line[][3] = {{0, 67, 0.1}, {0.12, 72, 0.1}, {0.24, 76, 0.1}, {0.36, 79, 0.45}};
         for (auto& n : line) {
           play(t, {n[0], n[2], midiHz(n[1]), 0, 0.22, Wave::Saw, 0.008, 0, 0.12, 0, 0.1});
           play(t, {n[0], n[2], midiHz(n[1] - 12), 0, 0.12, Wave::Triangle, 0.008, 0, 0.12});
         }
         const double chord[] = {72, 76, 79, 84};
         // The chord enters at 0.84 s, during the release of the line's last note at 0.81 s, so no
         // gap is heard.
         for (double c : chord) play(t, {0.84, 0.3, midiHz(c), 0, 0.1, Wave::Bell, 0.01, 0.4, 0.3});
       }}},
      {"net_intro", {1.2, [](Track& t) {  // whoosh into a bright chord
         // The noise rises from 400 to 4000 Hz over half a second, and the chord comes in at 0.4 s
         // under its fading end.
         noise(t, 0, 0.35, 400, 4000, 1.2, 0.2, 0.15, 77, 2.0);
         const double chord[] = {62, 69, 74, 78};
         for (double c : chord)
           play(t, {0.4, 0.25, midiHz(c), 0, 0.12, Wave::Saw, 0.02, 0.4, 0.35, 0, 0.08});
       }}},
      {"page", {0.28, [](Track& t) {  // paper swish
         noise(t, 0, 0.1, 1200, 3500, 1.4, 0.03, 0.12, 31, 1.2);
       }}},
      {"refresh", {0.5, [](Track& t) {  // upward whirr with a sweep of notes
         noise(t, 0, 0.2, 600, 2500, 0.9, 0.05, 0.15, 53, 2.5);
         const double notes[] = {67, 71, 74, 79};
         for (int i = 0; i < 4; ++i)
           play(t, {0.03 + i * 0.05, 0.04, midiHz(notes[i]), 0, 0.16, Wave::Pluck, 0.002, 0.08, 0.08});
       }}},
      {"usehint", {0.9, [](Track& t) {  // magic twinkle
         // Steps of five semitones folded into one octave scatter the notes: 84, 89, 94, 87, 92,
         // 85, 90.
         for (int i = 0; i < 7; ++i)
           play(t, {i * 0.05, 0.05, midiHz(84 + (i * 5) % 12), 0, 0.14, Wave::Bell, 0.002, 0.15, 0.2});
         play(t, {0, 0.5, midiHz(72), midiHz(84), 0.12, Wave::Sine, 0.05, 0, 0.2, 0, 0.2});
       }}},
  };
  return m;
}

void finishEffect(Track& t) {
  // Every effect at the same loudness as heard, then fades so neither end clicks.
  double level = shortTermLoudness(t.l, kSr);
  // Turns the difference in decibels into a factor: an effect measured at -21 dB needs 6 dB more,
  // about 2.0 times. The clamp stops single peaks from passing full scale. Only l is used, so this
  // is for mono tracks.
  double gain = std::pow(10.0, (kEffectLoudness - level) / 20);
  for (float& v : t.l) v = float(std::clamp(v * gain, -0.98, 0.98));
  size_t n = t.l.size();
  // 3 ms in and 10 ms out, limited to the track's length so that a very short one stays within
  // bounds. The fades come after the gain and make the first and last samples 0.
  size_t fin = std::min(n, size_t(0.003 * kSr)), fout = std::min(n, size_t(0.01 * kSr));
  for (size_t i = 0; i < fin; ++i) t.l[i] *= float(0.5 - 0.5 * std::cos(M_PI * i / fin));
  for (size_t i = 0; i < fout; ++i) t.l[n - 1 - i] *= float(0.5 - 0.5 * std::cos(M_PI * i / fout));
}

// --- music ----------------------------------------------------------------------------------

struct Chord {
  int root;              // bass note
  int tones[4];          // pad and arpeggio notes
};

// The title theme: bright and bouncy, 100 BPM, sixteen bars.
void titleTheme(Track& t, size_t loop) {
  // Seconds per beat at 100 BPM. renderSound() works out the loop length from the same value, so
  // both have to change together.
  const double beat = 0.6;
  const Chord prog[8] = {
      {48, {60, 64, 67, 72}}, {45, {57, 60, 64, 69}}, {41, {57, 60, 65, 69}}, {43, {59, 62, 67, 71}},
      {41, {57, 60, 65, 69}}, {43, {59, 62, 67, 71}}, {40, {59, 64, 67, 71}}, {45, {57, 60, 64, 69}},
  };
  // melody: (bar, beat offset, midi, beats)
  const double mel[][4] = {
      {0, 0, 76, 1}, {0, 1, 79, 1}, {0, 2, 84, 1.5}, {0, 3.5, 83, 0.5},
      {1, 0, 81, 1}, {1, 1, 79, 1}, {1, 2, 76, 2},
      {2, 0, 77, 1}, {2, 1, 81, 1}, {2, 2, 84, 1}, {2, 3, 81, 1},
      {3, 0, 79, 1.5}, {3, 1.5, 77, 0.5}, {3, 2, 74, 2},
      {4, 0, 77, 0.5}, {4, 0.5, 79, 0.5}, {4, 1, 81, 1}, {4, 2, 84, 1}, {4, 3, 81, 1},
      {5, 0, 83, 1}, {5, 1, 86, 1}, {5, 2, 83, 1}, {5, 3, 79, 1},
      {6, 0, 79, 1}, {6, 1, 76, 1}, {6, 2, 79, 1}, {6, 3, 83, 1},
      {7, 0, 81, 3}, {7, 3, 79, 1},
  };
  for (int bar = 0; bar < 16; ++bar) {
    // Eight chords for sixteen bars, so the progression is heard twice.
    const Chord& c = prog[bar % 8];
    double b0 = bar * 4 * beat;
    // pad
    for (int k = 0; k < 3; ++k)
      play(t, {b0, 4 * beat - 0.05, midiHz(c.tones[k]), 0, 0.045, Wave::Saw, 0.25, 0, 0.3,
               (k - 1) * 0.4, 0.06});
    // bass: root on 1 and 3, octave pops between
    for (int q = 0; q < 8; ++q) {
      // The fourth and eighth of the eight half-beat notes jump an octave; the notes on the beat
      // are louder than those between.
      int note = (q % 4 == 3) ? c.root + 12 : c.root;
      double amp = (q % 2 == 0) ? 0.24 : 0.14;
      play(t, {b0 + q * beat / 2, beat / 2 - 0.06, midiHz(note), 0, amp, Wave::Triangle, 0.005, 0.25, 0.04});
    }
    // arpeggio in eighths
    for (int q = 0; q < 8; ++q) {
      // Stepping by three through four tones visits each of them once in every four notes: bar 0
      // plays 0, 3, 2, 1. Adding the bar number starts each bar on a different tone.
      int note = c.tones[(q * 3 + bar) % 4] + 12;
      play(t, {b0 + q * beat / 2, 0.05, midiHz(note), 0, 0.06, Wave::Pluck, 0.003, 0.12, 0.12,
               (q % 2 ? 0.45 : -0.45)});
    }
    // drums
    kick(t, b0, 0.34);
    kick(t, b0 + 2 * beat, 0.3);
    // An extra kick half a beat before the end of every fourth bar leads into the next group.
    if (bar % 4 == 3) kick(t, b0 + 3.5 * beat, 0.2);
    // Every drum hit gets its own seed, so no two have identical noise.
    snare(t, b0 + beat, 0.24, 1000 + bar * 2);
    snare(t, b0 + 3 * beat, 0.24, 1001 + bar * 2);
    for (int q = 0; q < 8; ++q) hat(t, b0 + q * beat / 2, q % 2 ? 0.25 : 0.4, 2000 + bar * 8 + q);
  }
  // melody over bars 0-7 and again over 8-15 an octave-down answer on the first half
  for (int rep = 0; rep < 2; ++rep)
    for (auto& m : mel) {
      // Start in seconds: repeat 1, bar 2, beat 1 gives (8 + 2) x 2.4 + 0.6 = 24.6.
      double st = (rep * 8 + m[0]) * 4 * beat + m[1] * beat;
      double midi = m[2] - (rep == 1 && m[0] < 4 ? 12 : 0);
      play(t, {st, m[3] * beat - 0.05, midiHz(midi), 0, 0.13, Wave::Bell, 0.01, 0.6, 0.12, 0.1, 0.08, 0.6});
    }
  // Must come before the reverb, which then hears the folded tails and wraps its own echo round
  // the same loop length.
  wrapLoop(t, loop);
  reverb(t, 0.35, true);
}

// The map theme: calm electric piano, 90 BPM, sixteen bars.
void mapTheme(Track& t, size_t loop) {
  // 90 BPM, two thirds of a second a beat; renderSound() repeats this value for the loop length.
  const double beat = 60.0 / 90;
  const Chord prog[4] = {
      {50, {62, 65, 69, 72}},  // Dm7
      {43, {59, 62, 65, 69}},  // G7 (9)
      {48, {59, 64, 67, 71}},  // Cmaj7
      {45, {60, 64, 67, 72}},  // Am7
  };
  const double mel[][4] = {
      {0, 0.5, 77, 1}, {0, 1.5, 76, 0.5}, {0, 2, 74, 1.5},
      {1, 0, 71, 1}, {1, 1, 74, 1}, {1, 2, 77, 2},
      {2, 0, 76, 1.5}, {2, 1.5, 74, 0.5}, {2, 2, 71, 1}, {2, 3, 67, 1},
      {3, 0, 69, 3},
  };
  for (int bar = 0; bar < 16; ++bar) {
    const Chord& c = prog[bar % 4];
    double b0 = bar * 4 * beat;
    // electric piano comping on 1 and the and of 2
    const double hits[] = {0, 1.5, 2.5};
    // The chord tones are spread from left to right, and the modulation index of 1.4 gives the
    // plain sine its electric-piano strike.
    for (double h : hits)
      for (int k = 0; k < 4; ++k)
        play(t, {b0 + h * beat, beat * 0.8, midiHz(c.tones[k]), 0, 0.05, Wave::Sine, 0.004, 0.5, 0.2,
                 (k - 1.5) * 0.25, 0, 1.4});
    // bass
    play(t, {b0, beat * 1.4, midiHz(c.root), 0, 0.26, Wave::Triangle, 0.008, 0.6, 0.1});
    // The fifth on beat 3 and the octave on beat 4 lead back to the root of the next bar.
    play(t, {b0 + 2 * beat, beat * 0.9, midiHz(c.root + 7), 0, 0.2, Wave::Triangle, 0.008, 0.6, 0.1});
    play(t, {b0 + 3 * beat, beat * 0.9, midiHz(c.root + 12), 0, 0.16, Wave::Triangle, 0.008, 0.6, 0.1});
    // brushes
    kick(t, b0, 0.32);
    kick(t, b0 + 2.5 * beat, 0.22);
    snare(t, b0 + beat, 0.18, 3000 + bar * 2);
    snare(t, b0 + 3 * beat, 0.18, 3001 + bar * 2);
    // The off-beat hats come 40 ms late and softer, which gives the rhythm a light swing.
    for (int q = 0; q < 8; ++q) hat(t, b0 + q * beat / 2 + (q % 2 ? 0.04 : 0), q % 2 ? 0.16 : 0.24, 4000 + bar * 8 + q, -0.2);
  }
  // Four phrases of four bars. The last one, bars 12 to 15, has accompaniment only.
  for (int phrase = 0; phrase < 4; ++phrase) {
    if (phrase == 3) continue;  // a bar of air before the loop comes round
    for (auto& m : mel) {
      // The first melody note, 77, is played as 77 in phrase 0, 81 in phrase 1 and 65 in phrase 2.
      double st = (phrase * 4 + m[0]) * 4 * beat + m[1] * beat;
      // the answer a third higher, then the theme again an octave down
      int midi = phrase == 1 ? diatonic(int(m[2]), 2) : int(m[2]) - (phrase == 2 ? 12 : 0);
      play(t, {st, m[3] * beat - 0.05, midiHz(midi), 0, 0.12, Wave::Organ, 0.02, 0.9, 0.15, 0.15, 0.05});
    }
  }
  wrapLoop(t, loop);
  reverb(t, 0.45, true);
}

// Brings the track to a steady listening level (about -19 dBFS RMS) and rounds off the drum
// peaks that would otherwise set the level, with a soft knee so nothing clips.
void finishMusic(Track& t) {
  double sum = 0;
  for (float v : t.l) sum += double(v) * v;
  for (float v : t.r) sum += double(v) * v;
  double rms = std::sqrt(sum / double(t.l.size() + t.r.size()));
  // The level is measured over both channels together, so their balance stays as mixed; a silent
  // track keeps a gain of 1 instead of dividing by 0.
  double gain = rms > 0 ? 0.11 / rms : 1;
  // Below 0.7 a sample passes unchanged. Above it the curve leaves with the same slope and bends
  // towards 0.92, which it cannot exceed: 1.0 becomes about 0.89.
  auto limit = [](double x) {
    const double knee = 0.7, room = 0.22;
    double a = std::fabs(x);
    if (a <= knee) return x;
    double y = knee + room * std::tanh((a - knee) / room);
    return x < 0 ? -y : y;
  };
  for (float& v : t.l) v = float(limit(v * gain));
  for (float& v : t.r) v = float(limit(v * gain));
}

}  // namespace

// Accepts a bare name or an asset path, so snd/button.ogg and button give the same sound. An
// unknown name returns false and leaves out untouched.
bool renderSound(const std::string& path, Audio* out) {
  std::string name = path;
  if (name.rfind("snd/", 0) == 0) name = name.substr(4);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0) name.resize(name.size() - 4);

  if (name == "main" || name == "stage_select") {
    bool title = name == "main";
    double beat = title ? 0.6 : 60.0 / 90;
    size_t loop = size_t(std::llround(16 * 4 * beat * kSr));
    // Four seconds beyond the loop give the last notes room to ring; wrapLoop() folds that part
    // back, and the track then has loop samples.
    Track t(2, 16 * 4 * beat + 4);
    if (title)
      titleTheme(t, loop);
    else
      mapTheme(t, loop);
    finishMusic(t);
    // The file starts a tenth of a second before the downbeat, where the drums have died away:
    // a codec rebuilds the first samples of a stream a little less exactly, and a smooth spot
    // keeps that from ticking each time the loop comes round.
    size_t start = loop - size_t(0.1 * kSr);
    out->channels = 2;
    out->samples.resize(loop * 2);
    for (size_t i = 0; i < loop; ++i) {
      // Reads the loop in a circle, so the last tenth of a second comes first. The joint between
      // the file's end and start is then an ordinary point inside the music.
      size_t k = (start + i) % loop;
      // Left and right alternate, the layout writeOgg() takes apart again.
      out->samples[2 * i] = t.l[k];
      out->samples[2 * i + 1] = t.r[k];
    }
    return true;
  }
  auto it = effects().find(name);
  if (it == effects().end()) return false;
  Track t(1, it->second.first);
  it->second.second(t);
  finishEffect(t);
  out->channels = 1;
  out->samples = t.l;
  return true;
}

// Encodes interleaved samples at a variable bit rate, with a lower quality setting for stereo
// music than for mono effects. Returns false if the encoder refuses the settings, the file cannot
// be opened or closing it fails.
bool writeOgg(const Audio& audio, const std::string& path, const std::string& name) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  float quality = audio.channels == 2 ? 0.3f : 0.4f;
  if (vorbis_encode_init_vbr(&vi, audio.channels, kSampleRate, quality) != 0) return false;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", name.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // Identifies the stream inside the Ogg container. Taking it from the name instead of a random
  // number gives the same serial on every run; the mask below keeps it positive as an int.
  uint32_t serial = 2166136261u;  // FNV-1a of the name
  for (char c : name) serial = (serial ^ uint8_t(c)) * 16777619u;
  ogg_stream_init(&os, int(serial & 0x7fffffff));

  makeParents(path);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  ogg_packet hdr, hdrComm, hdrCode;
  // The three header packets must be the first in the stream and in this order, as decoders need
  // them to set up.
  vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
  ogg_stream_packetin(&os, &hdr);
  ogg_stream_packetin(&os, &hdrComm);
  ogg_stream_packetin(&os, &hdrCode);
  ogg_page og;
  // Flush forces out even a part-filled page, so the audio data begins on a page of its own, as
  // the Vorbis mapping requires.
  while (ogg_stream_flush(&os, &og)) {
    std::fwrite(og.header, 1, og.header_len, f);
    std::fwrite(og.body, 1, og.body_len, f);
  }
  size_t frames = audio.samples.size() / audio.channels;
  const size_t chunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min(chunk, frames - pos);
    // Writing 0 samples tells the encoder that the input is over; it then marks its last packet,
    // which ends the outer loop. Empty audio comes here in the first round.
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      // The encoder wants one array for each channel, so the interleaved samples are separated
      // here.
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < audio.channels; ++c) buf[c][i] = audio.samples[(pos + i) * audio.channels + c];
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    // One chunk may yield several blocks or none, so everything ready is drained before more input
    // is given.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (!eos && ogg_stream_pageout(&os, &og)) {
          std::fwrite(og.header, 1, og.header_len, f);
          std::fwrite(og.body, 1, og.body_len, f);
          // The page carrying the end mark is the last one; after it both page and chunk loops
          // stop.
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Released in reverse order of setup; the info goes last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // Closing writes out what is still buffered, so a full disk can show up only here.
  return std::fclose(f) == 0;
}

}  // namespace assetgen
