// The three saved records. Each is the raw byte image of its file (state/SaveFiles.h reads and
// writes them whole), and the byte layout lives here only: the screens go through the named
// accessors, never through offsets.
#pragma once

#include <cstdint>
#include <cstring>

#include "puzzle/Catalog.h"

// A record of N bytes; the file holds exactly these bytes, nothing around them.
template <typename Byte, int N>
class SaveRecord {
 public:
  static constexpr int kSize = N;

  // The whole image, for the save files and for tests of the file format.
  Byte* bytes() { return bytes_; }
  const Byte* bytes() const { return bytes_; }

 protected:
  // Little-endian, unaligned: the integers inside the records.
  int32_t readLE32(int at) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_ + at);
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
  }
  void writeLE32(int at, int32_t v) {
    auto* p = reinterpret_cast<unsigned char*>(bytes_ + at);
    const uint32_t u = uint32_t(v);
    p[0] = u & 0xff; p[1] = (u >> 8) & 0xff; p[2] = (u >> 16) & 0xff; p[3] = (u >> 24) & 0xff;
  }

  Byte bytes_[N] = {};
};

// Settings and progress, "tessalinInfo.dat". Values out of range are kept as read.
class InfoRecord : public SaveRecord<unsigned char, 10> {
 public:
  // 00 01 05 00 00 00 00 00 00 00: sound on, five hints.
  void setDefaults() {
    std::memset(bytes_, 0, kSize);
    bytes_[kSound] = 1;
    bytes_[kHints] = 5;
  }

  // The terms agreement was given.
  bool agreed() const { return bytes_[kAgreed] != 0; }
  void setAgreed() { bytes_[kAgreed] = 1; }
  // Music and effects: on only when the byte is exactly 1.
  bool soundOn() const { return bytes_[kSound] == 1; }
  void setSoundOn(bool on) { bytes_[kSound] = on ? 1 : 0; }
  // Hint items, 0..5 (a signed byte).
  int hints() const { return static_cast<signed char>(bytes_[kHints]); }
  void setHints(int count) { bytes_[kHints] = static_cast<unsigned char>(count); }
  // The out-of-hints offer has been shown.
  bool offerMade() const { return bytes_[kOfferMade] != 0; }
  void setOfferMade() { bytes_[kOfferMade] = 1; }
  // Full-screen advertisement pacing.
  int adCounter() const { return bytes_[kAdCounter]; }
  void setAdCounter(int n) { bytes_[kAdCounter] = static_cast<unsigned char>(n); }
  // Total stars over all levels.
  int32_t totalStars() const { return readLE32(kStars); }
  void setTotalStars(int32_t n) { writeLE32(kStars, n); }
  // Stars since the last extra-map reward, 0..19.
  int addmapStars() const { return bytes_[kAddmapStars]; }
  void setAddmapStars(int n) { bytes_[kAddmapStars] = static_cast<unsigned char>(n); }

 private:
  static constexpr int kAgreed = 0;
  static constexpr int kSound = 1;
  static constexpr int kHints = 2;
  static constexpr int kOfferMade = 3;
  static constexpr int kAdCounter = 4;
  static constexpr int kStars = 5;  // 5..8
  static constexpr int kAddmapStars = 9;
};

// Values of a level's state in ProbRecord.
constexpr signed char kProbOpen = 0;           // playable, not solved; 1..3: solved, its stars
constexpr signed char kProbLocked = 100;
constexpr signed char kProbAddmapHidden = 101;  // an extra-map level not granted yet

// The state of every level by its index, "flowprob.dat".
class ProbRecord : public SaveRecord<signed char, puzzle::kLevelCount> {
 public:
  // Everything locked, the extra maps not granted, the first level of the easy, normal and
  // extra groups open.
  void setDefaults() {
    const int extra = puzzle::groupFirst(puzzle::kGroupExtra);
    for (int i = 0; i < kSize; ++i) bytes_[i] = i < extra ? kProbLocked : kProbAddmapHidden;
    bytes_[puzzle::groupFirst(puzzle::kGroupEasy)] = kProbOpen;
    bytes_[puzzle::groupFirst(puzzle::kGroupNormal)] = kProbOpen;
    bytes_[extra] = kProbOpen;
  }

  signed char level(int prob) const { return bytes_[prob]; }
  void setLevel(int prob, signed char state) { bytes_[prob] = state; }
  bool locked(int prob) const { return bytes_[prob] == kProbLocked; }
};

// Daily rewards and the hint refill, "flowattend.dat". Bytes 12..15 are not used and are kept
// as read.
class AttendRecord : public SaveRecord<unsigned char, 16> {
 public:
  // The day (MMDD, four characters) each daily reward was last taken. Days compare by these
  // four characters only, so the same date a year later counts as taken.
  bool hintTakenOn(const char* mmdd) const { return std::memcmp(bytes_ + kHintDay, mmdd, 4) == 0; }
  void setHintDay(const char* mmdd) { std::memcpy(bytes_ + kHintDay, mmdd, 4); }
  bool addmapTakenOn(const char* mmdd) const { return std::memcmp(bytes_ + kAddmapDay, mmdd, 4) == 0; }
  void setAddmapDay(const char* mmdd) { std::memcpy(bytes_ + kAddmapDay, mmdd, 4); }
  // The first run offers both rewards while the file already holds today: only the first
  // character of each day is cleared, in memory.
  void offerBothRewards() {
    bytes_[kHintDay] = 0;
    bytes_[kAddmapDay] = 0;
  }
  // The moment the last hint was used, seconds since the epoch; the five-minute refill counts
  // from here.
  int32_t hintUsedAt() const { return readLE32(kHintUsed); }
  void setHintUsedAt(int32_t t) { writeLE32(kHintUsed, t); }

 private:
  static constexpr int kHintDay = 0;    // 0..3
  static constexpr int kAddmapDay = 4;  // 4..7
  static constexpr int kHintUsed = 8;   // 8..11
};
