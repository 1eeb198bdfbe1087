// A tiny HTTP/1.1 server on 127.0.0.1 (an ephemeral port unless one is given), one thread per
// connection. Each connection serves one request and is closed afterwards. The promotion
// service (tools/services) runs on it as well.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform_test {

struct ServerRequest {
  std::string method;
  std::string path;
  std::string headers;  // raw header block
  std::string body;
};

class LoopbackServer {
 public:
  using Handler = std::function<void(LoopbackServer& server, int fd, const ServerRequest& request)>;
  explicit LoopbackServer(Handler handler, int port = 0);
  ~LoopbackServer();  // releases held connections and joins every thread

  int port() const { return port_; }
  std::string url(const std::string& path) const;

  // Responses for handlers.
  static void respond(int fd, int status, const std::string& body, const std::string& extraHeaders = "");
  // No Content-Length: the body ends when the connection closes.
  static void respondUntilClose(int fd, int status, const std::string& body);
  static void sendAll(int fd, const std::string& bytes);
  // Keeps the connection open without answering until the peer goes or the server stops.
  void hold(int fd);
  // Waits up to `ms` milliseconds; false when the server is stopping (handlers that trickle).
  bool pause(int ms);
  // Answers 200 with a declared body of `length` bytes, then sends them `perSecond` a second
  // until all are sent, the peer goes or the server stops.
  void trickle(int fd, size_t length, int perSecond);

 private:
  void acceptLoop();
  void serve(int fd);

  Handler handler_;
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

}  // namespace platform_test
