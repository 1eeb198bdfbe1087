// The desktop command line (see README): parsed into options before anything starts.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  std::string dataDir;
  std::string lang;
  std::string country;
  std::string consentServer;
  int level = -1;
  int group = -1;
  bool headless = false;
  std::string script;
  bool trace = false;
  bool colourMarks = false;
  // --size WxH: the window's first size and the headless frame's, in pixels (0: the default).
  int width = 0, height = 0;
  bool help = false;
  // Promotion sources for the desktop host (see README).
  std::string moreList;
  std::string crossList;
  std::string crossService;
  std::vector<std::string> installed;
  // The built-in versus opponent: fixed seconds per drawn cell (0: adapts), seed (-1: the time).
  float opponentPace = 0;
  long long seed = -1;
  // Versus through tessalin-match: "ws://HOST:PORT" or "wss://HOST:PORT", the name to sign in
  // with, whom to challenge, the authorities a wss:// server's certificate is checked against.
  std::string matchServer;
  std::string playerName;
  std::string challengeName;
  std::string matchCa;
};

extern const char kUsage[];

// Returns false with `error` set for an unknown option or a bad value.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
