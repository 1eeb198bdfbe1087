// The match server's wire format (server/PROTOCOL.md): one binary WebSocket frame per message,
// its first byte the frame's type. Pure code, no sockets: the server, the desktop host's match
// service, the tests and the fuzz target all parse and build frames through this header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/Versus.h"

namespace match {

// The game's versus message (wire/Versus.h), relayed unchanged.
constexpr std::size_t kGameMessageSize = wire::kMessageBytes;
constexpr std::size_t kMaxNameBytes = 31;     // what the game keeps of a name
constexpr std::size_t kMaxCountryBytes = 3;
constexpr std::size_t kMaxFrameBytes = 256;   // no valid frame is longer
constexpr int kLevelOffsets = wire::kLevelsPerStage;  // a stage's level is stage * 150 + offset
constexpr std::size_t kTokenBytes = 32;       // an account's token: 128 random bits in hex

// Client to server.
enum ClientType : std::uint8_t {
  kHello = 'H',      // name, country, token: sign in
  kQuick = 'Q',      // quick match
  kChallenge = 'C',  // name: challenge that player
  kInbox = 'I',      // list the challenges waiting for me
  kAccept = 'A',     // accept the oldest waiting challenge
  kProgress = wire::kMove,  // the 52-byte progress message, relayed to the opponent
  kForfeit = 'F',    // forfeit this round and ask for a restart
  kRematch = 'R',    // play again (or accept the opponent's restart)
  kLeave = 'L',      // leave the match
  kResult = 'P',     // report the end of a round: won 0/1
  kCancel = 'T',     // stop waiting for a match
};

// Server to client. Where a frame means what a game message kind means, it is that kind.
enum ServerType : std::uint8_t {
  kWelcome = 'W',      // own record and a new token, if one was issued: signed in
  kWaiting = wire::kWaiting,  // queued, or challenge sent
  kMatched = 'M',      // a match: side, offsets, the opponent's record, country and name
  kRelay = wire::kMove,       // the opponent's progress message, unchanged
  kOpponentLeft = wire::kOpponentLeft,
  kOpponentForfeit = wire::kRestartAsked,
  kRestart = wire::kRestart,  // fresh offsets for both
  kInvited = 'N',      // name: a challenge arrived
  kPending = 'J',      // the names of the waiting challenges, oldest first
  kWaitOver = wire::kBack,    // the wait was cancelled
  kRefused = 'E',      // code, text: the request was refused, the connection stays
};

enum RefuseCode : std::uint8_t {
  kNotSignedIn = 1,
  kSignedInAlready = 2,
  kBusy = 3,            // already waiting or in a match
  kNoSuchPlayer = 4,    // not signed in anywhere, or busy
  kNoChallenge = 5,
  kNotInMatch = 6,
  kSelf = 7,
  kUnavailable = 8,     // the servers' shared state is out of reach: sign in again shortly
  kNotYours = 9,        // the name is registered and the token was missing or wrong
  kListFull = 10,       // the challenged player has too many challenges waiting
  kImplausible = 11,    // progress faster than anyone draws: the round went to the other side
  kInsecure = 12,       // a sign-in over plain ws:// from another machine
};

struct Offsets {
  std::uint16_t stage[wire::kStages] = {0, 0, 0};
};

struct Record {
  std::uint32_t win = 0, loss = 0;
};

struct MatchedInfo {
  std::uint8_t side = 0;  // 0 or 1; side 0 chooses the offsets of a rematch
  Offsets offsets;
  Record opponent;
  std::string country, name;
};

// A decoded client frame. Fields beyond type are set only for the types that carry them.
struct ClientFrame {
  ClientType type = kQuick;
  std::string name, country;     // hello, challenge
  std::string token;             // hello: "" on a first sign-in
  std::string message;           // progress: exactly 52 bytes
  bool won = false;              // result
};

// Why a client frame was rejected; empty when it was accepted.
struct DecodeResult {
  std::optional<ClientFrame> frame;
  std::string error;
};

// Checks everything: type, exact length, name (1..31 bytes of UTF-8 without control
// characters), country (0..3 ASCII letters), token ("" or 32 lowercase hex digits), progress
// (52 bytes, kind 'm', stage 0..3).
DecodeResult decodeClient(const std::uint8_t* data, std::size_t size);
DecodeResult decodeClient(const std::string& bytes);

bool validName(const std::string& name);
bool validCountry(const std::string& country);
bool validToken(const std::string& token);

// Client frame builders.
std::string hello(const std::string& name, const std::string& country,
                  const std::string& token = {});
std::string challenge(const std::string& name);
std::string result(bool won);
std::string simple(std::uint8_t type);  // quick, inbox, accept, forfeit, rematch, leave, cancel

// Server frame builders.
std::string welcome(Record own, const std::string& token = {});
std::string matched(const MatchedInfo& info);
std::string restart(Offsets offsets);
std::string invited(const std::string& name);
std::string pending(const std::vector<std::string>& names);
std::string refused(RefuseCode code, const std::string& text);

// A decoded server frame (the client's side). Fields are set for the types that carry them.
struct ServerFrame {
  std::uint8_t type = 0;
  Record record;                  // welcome
  std::string token;              // welcome: the account's token when it was just issued
  MatchedInfo matchedInfo;        // matched
  Offsets offsets;                // restart
  std::string message;            // relay: 52 bytes
  std::string name;               // invited
  std::vector<std::string> names; // pending
  std::uint8_t code = 0;          // refused
  std::string text;               // refused
};
std::optional<ServerFrame> decodeServer(const std::string& bytes);

}  // namespace match
