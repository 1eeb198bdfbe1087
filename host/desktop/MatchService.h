// The desktop host's match service: who plays the other side of a versus match. The phone's Java
// host finds people through its game service; the desktop host hands the same activity methods
// to one of these. Two kinds exist: the built-in opponent (the default, no network) and a
// network service talking to tessalin-match.
//
// Contract, for every implementation:
// - Each method is called on the engine's main thread, from the host method named beside it,
//   after that method's trace line. None of them may block.
// - Answers reach the game only through the native setters, exactly as the phone's host sends
//   them, from the main thread or any other thread:
//     setMultiPlayOppName, then setMultiPlayOppScore (queues 'c')  a match was made
//     setMultiPlayReStart (queues 's')                             a new match, same opponent
//     setMultiPlayMessage                                          'b' 'd' 'e' 'g' 'm' 'o' 'r' 'w'
//   The 52-byte layouts are those of wire/Versus.h.
// - The player's own record is the host's (PlayerRecord below): the host reports it with
//   setMultiPlayMyScore before it calls quickMatch, challenge, inbox, rematch or
//   forfeitRestart, and stores what doPlayResult reports before it calls reportResult. The
//   built-in opponent never calls setMultiPlayMyScore; the network service does once, at
//   sign-in, with the record the server keeps, and stores that record as the host's.
// - A service's own delays follow the engine's clock (Director::now, the scheduler), so a
//   headless run with a manual clock is exact and repeatable. The network service has none of
//   its own: its answers come when the server's do, in real time (scripts use sleep).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hostdesktop {

class MatchService {
 public:
  virtual ~MatchService() = default;
  virtual void signIn() = 0;          // doGooPlayLogin: 'g' with byte 1 = 1 once signed in
  virtual void signOut() = 0;         // doGooPlayLogout
  virtual void quickMatch() = 0;      // doMultiQuickStart: any opponent; 'c', or 'd' / 'e'
  virtual void challenge() = 0;       // doSelectPlayers: invite someone; 'w' while waiting
  virtual void inbox() = 0;           // doInvitationInbox: accept an invitation; 'w' while waiting
  virtual void sendProgress(const unsigned char* message) = 0;  // doGridMove: 52 bytes
  virtual void forfeitRestart() = 0;  // doPlayRetry: the player gave this match up, asks again
  virtual void rematch() = 0;         // doMultiPlayStart: another match, same opponent ('s')
  virtual void leave() = 0;           // doMultiPlayEnd: the play screen was left
  virtual void reportResult(int wins, int losses, int addmapIndex) = 0;  // doPlayResult
  virtual void connectTimeOut() = 0;  // doConnectTimeOut: the title gave up waiting
};

// The player's versus record, kept in the engine's key/value store.
struct PlayerRecord {
  int wins = 0, losses = 0;
};
PlayerRecord loadPlayerRecord();
void savePlayerRecord(const PlayerRecord& record);

// The built-in opponent: seeded choices, game-clock timing. pace > 0 fixes seconds per drawn
// cell; otherwise the pace follows the player's recent stage times.
struct OpponentSettings {
  float pace = 0;
  uint64_t seed = 0;
};
std::unique_ptr<MatchService> makeBuiltInOpponent(const OpponentSettings& settings);

// The network service: tessalin-match at host:port (server/PROTOCOL.md), signed in as
// playerName (1..31 bytes of UTF-8) from country; challengeName is whom doSelectPlayers
// challenges ("" : a toast says how to name someone). The account's token, which the server
// issues at the first sign-in, is kept in the key/value store under "HOST_MATCH_TOKEN
// HOST:PORT". secure: wss://, the server's certificate checked against caFile, or the system's
// authorities when it is empty. Over plain ws:// the service signs in only to a server on
// this machine, so the token never crosses a network in the clear.
struct NetworkSettings {
  std::string host;
  unsigned short port = 0;
  std::string playerName, country, challengeName;
  bool secure = false;
  std::string caFile;
};
std::unique_ptr<MatchService> makeNetworkMatchService(const NetworkSettings& settings);
// "ws://HOST:PORT" or "wss://HOST:PORT" (a path after it is ignored); false when it is not of
// that form. secure, when given, tells which.
bool parseMatchServerUrl(const std::string& url, std::string& host, unsigned short& port,
                         bool* secure = nullptr);

// The service the activity methods use; install() sets the built-in opponent. Tests and other
// services replace it (null: every match request goes unanswered).
void setMatchService(std::unique_ptr<MatchService> service);
MatchService* matchService();

}  // namespace hostdesktop
