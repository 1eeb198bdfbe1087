#include "tools/services/LoopbackServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

namespace loopback {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// Returns a bound socket that the caller must close, and stores its port. A fixedPort of 0 lets
// the system choose a free one. With listening false the port is merely reserved. Throws on
// failure.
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
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (listening && ::listen(fd, backlog) != 0)) {
    ::close(fd);
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  }
  // Reads the address back, because a port chosen by the system is known only after bind.
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

// "Name: value\r\n" lines onto a response; a line without a colon is left out.
void addHeaders(http::response<http::string_body>& res, const std::string& lines) {
  for (size_t pos = 0; pos < lines.size();) {
    size_t end = lines.find("\r\n", pos);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(pos, end - pos);
    const size_t colon = line.find(':');
    // A colon in first place would give an empty name, so that line is skipped too.
    if (colon != std::string::npos && colon > 0) {
      size_t value = line.find_first_not_of(' ', colon + 1);
      // insert keeps earlier fields of the same name, so a header may be repeated. "Retry-After:
      // 5" is stored as the value "5", without the leading space.
      res.insert(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
    }
    // Steps over the line break. After a last line without one this lands beyond the end, which
    // ends the loop.
    pos = end + 2;
  }
}

std::string serialize(const http::response<http::string_body>& res) {
  std::ostringstream out;
  out << res;
  return out.str();
}

// Without a length the client can tell the end of the body only by the connection closing, which
// is what respondUntilClose relies on.
std::string response(int status, const std::string& body, const std::string& extraHeaders, bool withLength) {
  http::response<http::string_body> res;
  res.version(11);
  res.result(static_cast<unsigned>(status));
  if (withLength) res.content_length(body.size());
  res.keep_alive(false);
  addHeaders(res, extraHeaders);
  res.body() = body;
  return serialize(res);
}

// The answer to a request that never reaches the handler, or none (a time-out, a peer gone).
int refusal(const beast::error_code& ec) {
  if (ec == http::error::header_limit) return 431;
  if (ec == http::error::body_limit) return 413;
  // For these the client has gone or ran out of time, and 0 tells serve to close without a reply.
  if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == asio::error::eof ||
      ec == asio::error::connection_reset || ec == http::error::partial_message)
    return 0;
  return 400;
}

// Clears just the one flag and keeps the others. On a non-blocking socket sendAll would take a
// full send buffer for a failure and cut the answer short.
void makeBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

// The thread starts last because acceptLoop uses the socket and the pipe at once. A constructor
// that throws gets no destructor call, so the socket is closed by hand when the pipe fails.
LoopbackServer::LoopbackServer(Handler handler, int port, Limits limits)
    : handler_(std::move(handler)), limits_(limits) {
  listenFd_ = listenOnLoopback(&port_, true, 64, port);
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("pipe failed");
  }
  acceptor_ = std::thread([this] { acceptLoop(); });
}

// The acceptor is joined first, so no connection can be added while the rest are collected.
// Joining then waits for each handler to return, and for a request still being read up to its
// deadline, since that read does not watch the pipe. The descriptors are closed last because the
// threads use them.
LoopbackServer::~LoopbackServer() {
  char byte = 1;
  ssize_t n = ::write(stopPipe_[1], &byte, 1);
  (void)n;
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
    // Checked before accepting, so a stop request wins over a waiting client.
    if (fds[1].revents) return;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // Finished threads are joined here, on the next accepted connection, which frees their places
    // before the limit is tested. The flag is set as the thread's last step, so the join is short.
    // After an erase the index stays, as the next element has moved into it.
    for (size_t i = 0; i < connections_.size();) {
      if (connections_[i].done->load()) {
        connections_[i].thread.join();
        connections_.erase(connections_.begin() + long(i));
      } else {
        ++i;
      }
    }
    // A limit of 0 or less is treated as 1. With a limit of 4 and four connections still running,
    // the fifth client gets the 503.
    if (connections_.size() >= size_t(std::max(limits_.connections, 1))) {
      // Said without waiting: a client that does not read must not stall the acceptor.
      static const char kBusy[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      ssize_t sent = ::send(fd, kBusy, sizeof kBusy - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
      (void)sent;
      ::close(fd);
      continue;
    }
    try {
      // Shared between the thread and its list entry, so the flag stays at one address while
      // entries move within the vector.
      auto done = std::make_shared<std::atomic<bool>>(false);
      connections_.push_back({std::thread([this, fd, done] {
                                serve(fd);
                                done->store(true);
                              }),
                              done});
    } catch (...) {
      ::close(fd);  // no thread to be had: the client sees its connection closed
    }
  }
}

// Runs on the connection's own thread and owns fd throughout. A handler must not close the
// descriptor, because the stream does so afterwards.
void LoopbackServer::serve(int fd) {
  bool owned = false;  // once the stream holds the socket, the stream closes it
  try {
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::error_code ec;
    stream.socket().assign(asio::ip::tcp::v4(), fd, ec);
    if (ec) {
      ::close(fd);
      return;
    }
    owned = true;
    // The whole request within the deadline, whatever pace the client sends it at.
    http::request_parser<http::string_body> parser;
    // The parser takes a 32-bit header limit, so a larger setting is clamped instead of wrapping
    // to a small one.
    parser.header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(limits_.headerBytes, UINT32_MAX)));
    parser.body_limit(limits_.bodyBytes);
    beast::flat_buffer buffer;
    stream.expires_after(limits_.requestTime);
    // Asynchronous although the thread just waits for it, because tcp_stream applies its deadline
    // to asynchronous operations only. io.run returns once the read has finished, failed or timed
    // out.
    http::async_read(stream, buffer, parser, [&ec](beast::error_code e, std::size_t) { ec = e; });
    io.run();
    makeBlocking(fd);  // asio's reads left it non-blocking; handlers write plainly

    if (ec) {
      if (int status = refusal(ec)) respond(fd, status, "");
    } else {
      const http::request<http::string_body>& req = parser.get();
      ServerRequest request;
      request.method = std::string(req.method_string());
      request.path = std::string(req.target());
      for (const auto& field : req) {
        // The break goes between fields, so the text has none at its end.
        if (!request.headers.empty()) request.headers += "\r\n";
        request.headers += std::string(field.name_string()) + ": " + std::string(field.value());
      }
      request.body = req.body();
      handler_(*this, fd, request);
    }
    beast::error_code ignored;
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream.socket().close(ignored);
  } catch (...) {
    // A handler (or an allocation) failed: the connection goes, the server stays.
    if (!owned) ::close(fd);
  }
}

// send may accept part of the data, so the loop goes on from where it stopped. An error ends it
// quietly, and the caller is not told that bytes were lost.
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

void LoopbackServer::respond(int fd, int status, const std::string& body, const std::string& extraHeaders) {
  sendAll(fd, response(status, body, extraHeaders, true));
}

void LoopbackServer::respondUntilClose(int fd, int status, const std::string& body) {
  sendAll(fd, response(status, body, "", false));
}

// Keeps the connection open without answering until the client closes it or the server stops.
// Whatever the client sends meanwhile is read and dropped, otherwise poll would return at once
// each time.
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

// Waits on the stop pipe as an interruptible sleep. poll returns 0 when the time has run out, so
// true means the pause was completed and false that the server is stopping.
bool LoopbackServer::pause(int ms) {
  pollfd fds[1] = {{stopPipe_[0], POLLIN, 0}};
  int rc;
  while ((rc = ::poll(fds, 1, ms)) < 0 && errno == EINTR) {
  }
  return rc == 0;
}

// Announces the full length at once, then sends the body one byte at a time, ending early if the
// client leaves or the server stops.
void LoopbackServer::trickle(int fd, size_t length, int perSecond) {
  http::response<http::string_body> head;
  head.version(11);
  head.result(http::status::ok);
  head.content_length(length);
  head.keep_alive(false);
  sendAll(fd, serialize(head));
  // Milliseconds between bytes: 4 per second gives 250, and 0 or less is treated as 1 per second.
  // Above 1000 the division gives 0, so there is no wait.
  const int interval = 1000 / std::max(1, perSecond);
  for (size_t sent = 0; sent < length; ++sent) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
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

// Binding finds a free port and closing releases it, so a connection is refused as long as nothing
// else takes the port.
int closedPort() {
  int port = 0;
  int fd = listenOnLoopback(&port, false);
  ::close(fd);
  return port;
}

// The filler connection occupies the one place in the queue and is never accepted, so on Linux a
// later connect gets no answer while this object lives.
UnansweredPort::UnansweredPort() {
  listenFd_ = listenOnLoopback(&port_, true, 0);  // a backlog of 0 still queues one connection
  fillerFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  // This succeeds without an accept, since the kernel completes the handshake for a queued
  // connection.
  if (::connect(fillerFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fillerFd_);
    ::close(listenFd_);
    throw std::runtime_error("filler connect failed");
  }
}

UnansweredPort::~UnansweredPort() {
  ::close(fillerFd_);
  ::close(listenFd_);
}

}  // namespace loopback
