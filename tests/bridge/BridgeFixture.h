#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "globals/Globals.h"
#include "bridge/MessageQueue.h"
#include "engine/core/Trace.h"

// Empty queue, cleared versus globals, and the trace lines of the test collected.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messageClear();
    std::memset(ex_cMultiPlayMsg, 0, sizeof ex_cMultiPlayMsg);
    ex_szPlayer1Flag[0] = ex_szPlayer2Flag[0] = ex_szPlayer2Name[0] = '\0';
    ex_nPlayer1Win = ex_nPlayer1Lose = ex_nPlayer2Win = ex_nPlayer2Lose = 0;
    ex_nMultiProb[0] = ex_nMultiProb[1] = ex_nMultiProb[2] = 0;
    ex_cLanguage = 0;
    engine::setTraceSink([this](const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override {
    engine::setTraceSink(nullptr);
    messageClear();
  }

  // Takes one message the way a screen's timer does; returns its kind (0 when none).
  unsigned char take() {
    getMessage();
    return ex_cMultiPlayMsg[0];
  }

  std::vector<std::string> lines;
};
