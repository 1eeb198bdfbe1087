// A small blocking WebSocket client of the match server, and the server and redis-server run as
// child processes on loopback. Shared by the server tests and the load benchmark.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/Protocol.h"

namespace match_test {

using namespace std::chrono_literals;

class Client {
 public:
  // Connects and completes the WebSocket handshake; check ok(). receiveBuffer > 0 shrinks the
  // socket's receive buffer first (a reader that falls behind fills it sooner).
  explicit Client(unsigned short port, int receiveBuffer = 0);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool ok() const;
  bool send(const std::string& frame);       // binary
  bool sendText(const std::string& text);
  // Control and partial frames, as a flood would send them.
  bool ping();
  bool pong();
  bool sendFragment(const std::string& bytes);  // a frame of a message that never ends
  // The next frame within `wait`; nullopt on time-out or when the connection closed.
  std::optional<std::string> next(std::chrono::milliseconds wait = 5s);
  std::optional<match::ServerFrame> nextFrame(std::chrono::milliseconds wait = 5s);
  // The next frame's type, 0 when no frame came or it did not decode: a check on it fails
  // instead of crashing.
  std::uint8_t nextType(std::chrono::milliseconds wait = 5s);
  // Reads until the server closes (true) or `wait` passes; the close reason after that. A
  // close without a close frame counts too, with an empty reason.
  bool waitClosed(std::chrono::milliseconds wait = 5s);
  const std::string& closeReason() const;
  int closeCode() const;  // the WebSocket close code, 0 without a close frame
  void drop();  // closes the socket without a close handshake, as a crash does

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A progress message of kind 'm': stage, then `covered` cells set, the rest zero.
std::string progress(int stage, int covered, std::uint8_t tail = 0);
// The frames of a round won: each board shown whole, the last with stage 3 after a stroke
// on it.
std::vector<std::string> solvedRound();
// `winner` sends them and `other` receives each; false when one did not arrive.
bool winRound(Client& winner, Client& other);
// Server options with the per-cell floor off, for tests that win rounds at once.
std::vector<std::string> anyPace(std::vector<std::string> extra = {});

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Starts argv[0] with its standard output (and with `withStderr` its standard error too) on a
  // pipe, as user `uid` when that is not -1; false when it cannot be started.
  bool start(const std::vector<std::string>& argv, bool withStderr = false, int uid = -1,
             int gid = -1);
  // Reads standard output until a line contains `text`; returns that line ("" on time-out or exit).
  std::string waitForLine(const std::string& text, std::chrono::milliseconds wait = 10s);
  // Everything it printed until it exits (or `wait` passes), including lines waitForLine read.
  std::string output(std::chrono::milliseconds wait = 60s);
  // Signal, then wait for the exit; the exit status as waitpid gives it (-1 when not running).
  int stop(int signal = 15);
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int out_ = -1;
  std::string buffered_, seen_;
};

// tessalin-match from the build tree on 127.0.0.1 and a free port.
class MatchServer {
 public:
  bool start(const std::string& db, const std::vector<std::string>& extra = {});
  int stop(int signal = 15) { return process_.stop(signal); }
  unsigned short port() const { return port_; }
  int pid() const { return process_.pid(); }

 private:
  ChildProcess process_;
  unsigned short port_ = 0;
};

// redis-server on 127.0.0.1 and a free port (or `port`, to come back where it was), keeping
// nothing on disk.
class RedisServer {
 public:
  bool start(const std::string& dir, unsigned short port = 0);
  unsigned short port() const { return port_; }
  void stop() { process_.stop(); }
  std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  ChildProcess process_;
  unsigned short port_ = 0;
};

// A private PostgreSQL cluster on 127.0.0.1 and a free port, with a password made for this run.
// PostgreSQL does not run as root: tests that are root run it as the `postgres` user.
class PostgresServer {
 public:
  ~PostgresServer();
  bool start();  // false when PostgreSQL is not installed or does not start
  void stop();
  // A libpq connection string without the password, which goes in PGPASSWORD.
  std::string conninfo() const;
  const std::string& password() const { return password_; }

 private:
  ChildProcess process_;
  std::string dir_, password_;
  unsigned short port_ = 0;
};

// One HTTP/1.1 request to 127.0.0.1:port and its answer (ok false when none came: refused,
// closed or timed out after 10 s). `padding` bytes of an extra header make a request too big.
struct HttpAnswer {
  bool ok = false;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string header(const std::string& name) const;  // "" when absent; names in any case
};
HttpAnswer httpRequest(unsigned short port, const std::string& target,
                       const std::string& method = "GET", std::size_t padding = 0);

unsigned short freePort();
// A throw-away certificate for 127.0.0.1 and its key (PEM) in dir, made with the openssl
// command; false when it cannot be made.
bool makeCertificate(const std::string& dir, const std::string& name, std::string& cert,
                     std::string& key);
// The server binary: TESSALIN_MATCH_SERVER, else the build tree's.
std::string matchServerPath();

}  // namespace match_test
