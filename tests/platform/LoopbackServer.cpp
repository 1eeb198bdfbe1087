/*
 * A small HTTP server for tests, bound to 127.0.0.1. One thread accepts connections and gives each
 * its own thread, which reads a single request, passes it to the handler and closes the socket.
 * The handler answers, or stalls on purpose, through the sending and waiting helpers. The
 * destructor writes one byte to stopPipe_ that nothing here reads, so the pipe stays readable and
 * wakes every loop polling it.
 */
#include "tests/platform/LoopbackServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform_test {

namespace {

// Returns a bound socket that the caller must close, and stores its port. Without `listening` the
// port is only reserved, and a fixedPort of 0 lets the kernel choose one.
int listenOnLoopback(int* port, bool listening, int backlog = 64, int fixedPort = 0) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  if (fixedPort) {
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // restart without waiting
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(fixedPort));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (listening && ::listen(fd, backlog) != 0))
    throw std::runtime_error("bind/listen failed");
  // With port 0 the number is known only after bind, so it is read back from the socket.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler, int port) : handler_(std::move(handler)) {
  // The socket and the pipe must exist before the thread starts, since acceptLoop polls both.
  // Clients can connect as soon as the constructor returns, because the socket is already
  // listening.
  listenFd_ = listenOnLoopback(&port_, true, 64, port);
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  char byte = 1;
  ssize_t n = ::write(stopPipe_[1], &byte, 1);
  (void)n;
  // The acceptor goes first, so no connection can be added once the list is taken. The descriptors
  // are closed last because the threads poll them.
  acceptor_.join();
  std::vector<Connection> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connections.swap(connections_);
  }
  for (Connection& c : connections) c.thread.join();
  ::close(listenFd_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before accepting, so a connection still queued at shutdown is not taken.
    if (fds[1].revents) return;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // Joins finished threads at each new connection, so the list does not keep one entry for every
    // request ever served. The index stays put after an erase, because the next entry has moved
    // into that slot.
    for (size_t i = 0; i < connections_.size();) {
      if (connections_[i].done->load()) {
        connections_[i].thread.join();
        connections_.erase(connections_.begin() + long(i));
      } else {
        ++i;
      }
    }
    // Shared by the list entry and the thread, so the flag stays valid when the vector moves its
    // entries.
    auto done = std::make_shared<std::atomic<bool>>(false);
    connections_.push_back({std::thread([this, fd, done] {
                              serve(fd);
                              done->store(true);
                            }),
                            done});
  }
}

void LoopbackServer::serve(int fd) {
  std::string data;
  char buffer[4096];
  size_t headerEnd;
  // Searches all data so far, so a blank line split between two reads is still found. A client
  // that leaves before it gets no handler call.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ::close(fd);
      return;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  ServerRequest request;
  std::string head = data.substr(0, headerEnd);
  size_t lineEnd = head.find("\r\n");
  std::string requestLine = head.substr(0, lineEnd);
  request.headers = lineEnd == std::string::npos ? "" : head.substr(lineEnd + 2);
  // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so the path is the 3 characters from
  // position 4.
  size_t sp1 = requestLine.find(' ');
  size_t sp2 = requestLine.find(' ', sp1 + 1);
  request.method = requestLine.substr(0, sp1);
  request.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  size_t length = 0;
  for (size_t pos = 0; pos < request.headers.size();) {
    size_t end = request.headers.find("\r\n", pos);
    if (end == std::string::npos) end = request.headers.size();
    std::string line = request.headers.substr(pos, end - pos);
    // Header names ignore case; 15 is the length of "Content-Length:", and stoul skips the blank
    // after it.
    if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0) length = std::stoul(line.substr(15));
    pos = end + 2;
  }
  // The reads above may already have picked up part or all of the body, so only the rest is
  // fetched. If the client closes early, the handler gets the shorter body.
  request.body = data.substr(headerEnd + 4);
  while (request.body.size() < length) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.body.append(buffer, static_cast<size_t>(n));
  }
  // The handler only borrows the socket, which is closed as soon as it returns.
  handler_(*this, fd, request);
  ::close(fd);
}

void LoopbackServer::sendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // The client may hang up early (body caps): no SIGPIPE for that.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Each extra header must bring its own line ending, as in "Location: /ok\r\n", because the blank
// line follows directly.
void LoopbackServer::respond(int fd, int status, const std::string& body, const std::string& extraHeaders) {
  sendAll(fd, "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
}

// Sends no length, so the client learns where the body ends only when serve closes the socket.
void LoopbackServer::respondUntilClose(int fd, int status, const std::string& body) {
  sendAll(fd, "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\nConnection: close\r\n\r\n" + body);
}

// Keeps the connection open without answering, discarding what the client sends, until the client
// closes or the server stops.
void LoopbackServer::hold(int fd) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno == EINTR) continue;
    if (fds[1].revents) return;
    if (fds[0].revents) {
      char buffer[256];
      if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
    }
  }
}

// Returns true if the full time passed and false if the server is stopping.
bool LoopbackServer::pause(int ms) {
  pollfd fds[1] = {{stopPipe_[0], POLLIN, 0}};
  int rc;
  while ((rc = ::poll(fds, 1, ms)) < 0 && errno == EINTR) {
  }
  return rc == 0;
}

void LoopbackServer::trickle(int fd, size_t length, int perSecond) {
  sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n");
  // At 4 bytes per second the interval is 250 ms, so 500 bytes take about 125 seconds. A rate of 0
  // is raised to 1 to avoid dividing by zero.
  const int interval = 1000 / std::max(1, perSecond);
  for (size_t sent = 0; sent < length; ++sent) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    // The poll is both the pause between bytes and the watch for a client hanging up or a stop.
    int n = ::poll(fds, 2, interval);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || fds[1].revents) return;
    if (fds[0].revents) {
      char buffer[256];
      if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;  // the client gave up
    }
    if (::send(fd, "t", 1, MSG_NOSIGNAL) != 1) return;
  }
}

int closedPort() {
  int port = 0;
  // Bound but never listening, then closed, which yields a port number where connections are
  // refused.
  int fd = listenOnLoopback(&port, false);
  ::close(fd);
  return port;
}

UnansweredPort::UnansweredPort() {
  listenFd_ = listenOnLoopback(&port_, true, 0);  // a backlog of 0 still queues one connection
  fillerFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  // The kernel completes this connection without an accept. It fills the queue and nothing ever
  // empties it, so later connection attempts get no answer.
  if (::connect(fillerFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    throw std::runtime_error("filler connect failed");
}

UnansweredPort::~UnansweredPort() {
  ::close(fillerFd_);
  ::close(listenFd_);
}

}  // namespace platform_test
