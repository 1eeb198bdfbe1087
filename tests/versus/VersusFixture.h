// The play screen in versus, on levels written for the test (the snake levels of PlayFixture),
// with the match's messages fed through the same setters the host uses.
#pragma once

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "bridge/HostCalls.h"
#include "bridge/MessageQueue.h"
#include "bridge/NativeSetters.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/MatchService.h"
#include "screen/Destinations.h"
#include "tests/game/PlayFixture.h"
#include "wire/Versus.h"

class VersusFixture : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    ex_nPlayer1Win = ex_nPlayer1Lose = ex_nPlayer2Win = ex_nPlayer2Lose = 0;
    ex_szPlayer2Name[0] = 0;
    ex_szPlayer2Flag[0] = 0;
    messageClear();
  }
  void TearDown() override {
    ex_cPlayType = kPlaySingle;
    messageClear();
    PlayFixture::TearDown();
  }

  // The three levels of a match and the screen on them, as the title opens it after a 'c'.
  BoardLayer* openMatch(int o0 = 3, int o1 = 7, int o2 = 11) {
    const int offsets[3] = {o0, o1, o2};
    for (int k = 0; k < 3; ++k) {
      ex_nMultiProb[k] = int16_t(offsets[k]);
      writeLevel(k * 150 + offsets[k]);
    }
    ex_cPlayType = kPlayVersus;
    run(createVersusPlayScene());
    return layer();
  }
  void countdown() { wait(3.05f); }

  // The desktop host again, with a seeded built-in opponent (pace 0: it adapts).
  void installOpponent(long long seed, float pace) {
    hostdesktop::Options host;
    host.dataDir = dataDir_;
    host.headless = true;
    host.country = "us";
    host.lang = "en";
    host.seed = seed;
    host.opponentPace = pace;
    hostdesktop::install(host);
  }
  void tick() { wait(0.1f); }

  void queue(std::initializer_list<unsigned char> bytes) {
    std::vector<char> raw(bytes.begin(), bytes.end());
    setMultiPlayMessage(raw.data(), int(raw.size()));
  }
  // A progress message of the other side: its first `covered` cells set.
  void queueProgress(int stage, int covered) {
    unsigned char msg[52] = {};
    wire::buildProgress(msg, stage, [covered](int i) { return i < covered; });
    setMultiPlayMessage(reinterpret_cast<const char*>(msg), 52);
  }

  // The read part of a doGridMove trace line (kind, stage, the board's cells) for a stage with
  // the given cells covered.
  static std::string gridMoveLine(int stage, const std::vector<int>& covered, int side) {
    std::string line = "host doGridMove 6d";
    char byte[3];
    std::snprintf(byte, sizeof byte, "%02x", stage);
    line += byte;
    for (int i = 0; i < side * side; ++i)
      line += std::find(covered.begin(), covered.end(), i) != covered.end() ? "01" : "00";
    return line;
  }
  static std::vector<int> allCells(int count) {
    std::vector<int> cells;
    for (int i = 0; i < count; ++i) cells.push_back(i);
    return cells;
  }
  // The last message sent, cut after the board its stage byte names.
  std::string sentBoard() const {
    std::vector<std::string> sent = linesWithPrefix("host doGridMove ");
    if (sent.empty()) return "";
    const std::string& line = sent.back();
    const int stage = std::stoi(line.substr(18, 2), nullptr, 16);
    const int side = wire::stageSide(stage);
    return line.substr(0, 16 + 4 + 2 * side * side);
  }
  std::vector<std::string> linesWithPrefix(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
  }

  template <size_t N>
  static int shown(engine::Sprite* const (&cells)[N]) {
    int n = 0;
    for (engine::Sprite* s : cells) n += s->isVisible() ? 1 : 0;
    return n;
  }
};
