// tessalin-match: the listener, one io_context per thread, and the player sessions.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace match {

struct ServerOptions {
  std::string listenAddress = "127.0.0.1";
  unsigned short port = 7788;           // 0 picks a free port
  std::string db = "tessalin-match.db";
  std::uint64_t seed = 0;
  bool seeded = false;                  // without --seed the offsets are random
  std::string redis;                    // HOST:PORT, "" for a lone server
  std::string postgres;                 // --postgres CONNINFO: the records in PostgreSQL
  int presenceSeconds = 10;             // --presence-ttl: a dead server's players go after this
  unsigned threads = 0;                 // 0: one per core
  unsigned perThread = 500;             // --per-thread: connections a thread takes before the next
  int pairWaitMs = 100;                 // --pair-wait MS: a quick match waits this long at most
                                        // for a partner on its own thread
  int idleSeconds = 30;                 // no frame and no pong for this long closes the connection
  std::size_t sendQueueFrames = 64;     // a reader this far behind is dropped
  double frameRate = 50;                // --frame-rate: frames a second a client may send on average
  double frameBurst = 100;              // --frame-burst: ... and at once
  int signInSeconds = 5;                // --sign-in-time: a connection not signed in by then is closed
  unsigned perAddress = 64;             // --per-address: connections one address may hold
  std::string cert, key;                // --cert FILE --key FILE (PEM): wss:// instead of ws://
  long long cellMicros = 20000;         // --cell-time MS: a board's cells are covered no faster
  double httpRate = 10;                 // --http-rate: rankings requests a second per address
  double httpBurst = 30;                // --http-burst: ... and at once
};

// Parses the command line; false (with a message in `error`) when it is wrong.
bool parseOptions(int argc, char** argv, ServerOptions& options, std::string& error);

class Server {
 public:
  explicit Server(const ServerOptions& options);  // throws when it cannot listen or open the db
  ~Server();
  unsigned short port() const;  // the bound port
  void run();                   // until stop()
  // Thread-safe; closes every connection (1001), records what was decided, stops the hub and
  // then the threads. run() returns after it.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace match
