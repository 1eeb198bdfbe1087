// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port unless one is given) for the sample
// services of tessalin-services and for the tests that stand in for real servers. Requests are
// read and parsed by Boost.Beast; a handler then answers on the connection's socket, with a
// proper response or, for the fault routes, with whatever bytes it likes. One thread per
// connection, one request per connection, closed afterwards.
//
// Everything a client sends is bounded (Limits): the request head, the body, the time to send
// the whole request and the connections served at once (more are answered 503 and closed). A
// request that breaks a bound or does not parse is answered 431, 413 or 400, one that is not
// sent in time is closed, and neither reaches the handler. No exception leaves a connection's
// thread: a handler that throws loses its connection, the server goes on.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

struct ServerRequest {
  std::string method;
  std::string path;     // the request target, query included
  std::string headers;  // "Name: value" lines as received, joined by CRLF
  std::string body;
};

struct Limits {
  std::size_t headerBytes = 16 * 1024;  // request line and header fields
  std::size_t bodyBytes = 1024 * 1024;
  std::chrono::milliseconds requestTime{10000};  // from accept to the end of the request
  int connections = 64;                          // served at once, held ones included
};

class LoopbackServer {
 public:

  // The handler runs on the connection's thread; `fd` is the connection's socket, blocking, and
  // is closed when the handler returns.
  using Handler = std::function<void(LoopbackServer& server, int fd, const ServerRequest& request)>;
  // Throws std::runtime_error when the port cannot be had.
  explicit LoopbackServer(Handler handler, int port = 0, Limits limits = Limits());
  ~LoopbackServer();  // releases held connections and joins every thread
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const;

  // Responses for handlers. `extraHeaders` are "Name: value\r\n" lines.
  static void respond(int fd, int status, const std::string& body, const std::string& extraHeaders = "");
  // No Content-Length: the body ends when the connection closes.
  static void respondUntilClose(int fd, int status, const std::string& body);
  // Raw bytes, for answers no well-behaved server gives.
  static void sendAll(int fd, const std::string& bytes);
  // Keeps the connection open without answering until the peer goes or the server stops.
  void hold(int fd);
  // Waits up to `ms` milliseconds; false when the server is stopping (handlers that trickle).
  bool pause(int ms);
  // Answers 200 with a declared body of `length` bytes, then sends them `perSecond` a second
  // until all are sent, the peer goes or the server stops.
  void trickle(int fd, std::size_t length, int perSecond);

 private:
  void acceptLoop();
  void serve(int fd);

  Handler handler_;
  Limits limits_;
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::thread acceptor_;
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mutex_;
  std::vector<Connection> connections_;  // finished ones are joined at the next accept
};

// A loopback port with nothing listening on it.
int closedPort();

// A loopback port whose accept queue is already full, so a new connection never completes:
// the kernel drops its handshake and the client waits for its connect time-out.
class UnansweredPort {
 public:
  UnansweredPort();
  ~UnansweredPort();
  int port() const { return port_; }

 private:
  int listenFd_ = -1;
  int fillerFd_ = -1;
  int port_ = 0;
};

}  // namespace loopback
