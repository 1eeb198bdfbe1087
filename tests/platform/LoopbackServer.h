// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, one thread per connection.
// Each connection serves one request and is closed afterwards.
#pragma once

#include <atomic>
#include <functional>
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
  explicit LoopbackServer(Handler handler);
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
  std::mutex mutex_;
  std::vector<std::thread> connections_;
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
