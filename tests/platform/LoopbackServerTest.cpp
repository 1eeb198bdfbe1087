// The loopback HTTP server under tessalin-services and the tests' stand-in servers: what a client
// sends reaches the handler whole, and what breaks a bound never does.
#include "tools/services/LoopbackServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using loopback::LoopbackServer;
using loopback::ServerRequest;

namespace {

// A raw client: the bytes go out as given, the answer is read until the server closes (bounded,
// so a server that never closes fails the test instead of hanging it).
class Client {
 public:
  explicit Client(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Client() { ::close(fd_); }
  bool connected() const { return connected_; }

  void send(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
      ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;  // the server may close before all of a refused request is sent
      at += size_t(n);
    }
  }

  // Everything until the server closes; `closed` says whether it did within 20 s.
  std::string answer(bool* closed = nullptr) {
    std::string got;
    char buffer[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) break;
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        return got;
      }
      got.append(buffer, size_t(n));
    }
    if (closed) *closed = false;
    return got;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// Counts what reached the handler; "/hang" holds its connection, "/throw" throws.
struct Routes {
  std::mutex mutex;
  std::condition_variable changed;
  int handled = 0;
  int holding = 0;
  ServerRequest last;

  void handle(LoopbackServer& server, int fd, const ServerRequest& r) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++handled;
      last = r;
      if (r.path == "/hang") ++holding;
    }
    changed.notify_all();
    if (r.path == "/throw") throw std::runtime_error("handler failed");
    if (r.path == "/hang") return server.hold(fd);
    LoopbackServer::respond(fd, 200, "method=" + r.method + " body=" + r.body, "X-Route: " + r.path + "\r\n");
  }
  int handledCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return handled;
  }
};

class LoopbackServerTest : public ::testing::Test {
 protected:
  LoopbackServer::Handler handler() {
    return [this](LoopbackServer& s, int fd, const ServerRequest& r) { routes_.handle(s, fd, r); };
  }
  Routes routes_;
};

TEST_F(LoopbackServerTest, ARequestReachesTheHandlerWhole) {
  LoopbackServer server(handler());
  struct Case {
    const char* name;
    std::string request;
    const char* method;
    const char* body;
  };
  const Case cases[] = {
      {"a plain GET", "GET /a?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Tessalin: yes\r\n\r\n", "GET", ""},
      {"a POST with a length", "POST /b HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello", "POST", "hello"},
      {"a POST in chunks", "POST /c HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
       "POST", "abcde"},
  };
  for (const Case& c : cases) {
    Client client(server.port());
    ASSERT_TRUE(client.connected()) << c.name;
    client.send(c.request);
    bool closed = false;
    const std::string answer = client.answer(&closed);
    EXPECT_TRUE(closed) << c.name << ": one request per connection";
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK") << c.name;
    EXPECT_NE(answer.find("\r\n\r\nmethod=" + std::string(c.method) + " body=" + c.body), std::string::npos)
        << c.name << ": " << answer;
  }
  std::lock_guard<std::mutex> lock(routes_.mutex);
  EXPECT_EQ(routes_.last.path, "/c");
  // The fields as the client wrote them, for handlers that look one up by its text.
  EXPECT_NE(routes_.last.headers.find("Transfer-Encoding: chunked"), std::string::npos) << routes_.last.headers;
}

TEST_F(LoopbackServerTest, ResponsesCarryTheirLengthAndHeaders) {
  LoopbackServer server(handler());
  Client client(server.port());
  client.send("GET /r HTTP/1.1\r\nHost: h\r\n\r\n");
  const std::string answer = client.answer();
  const std::string body = "method=GET body=";
  EXPECT_NE(answer.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos) << answer;
  EXPECT_EQ(answer.substr(answer.size() - body.size()), body);
  EXPECT_NE(answer.find("X-Route: /r\r\n"), std::string::npos) << answer;
  EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << answer;
}

// Each of these once reached a hand-made parser (a length that is no number threw inside the
// connection's thread and ended the process); now each is refused before any handler runs.
TEST_F(LoopbackServerTest, RequestsBeyondTheBoundsNeverReachTheHandler) {
  loopback::Limits limits;
  limits.headerBytes = 1024;
  limits.bodyBytes = 64;
  LoopbackServer server(handler(), 0, limits);
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  };
  const Case cases[] = {
      {"a length that is no number", "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: many\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"a length beyond any integer", "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 99999999999999999999999\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"no request line", "\x01\x02 nonsense\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"a head over its bound", "GET /x HTTP/1.1\r\nHost: h\r\nX-Pad: " + std::string(2000, 'p') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"a declared body over its bound", "POST /x HTTP/1.1\r\nHost: h\r\nContent-Length: 65\r\n\r\n" + std::string(65, 'b'),
       "HTTP/1.1 413 Payload Too Large"},
      {"a chunked body over its bound",
       "POST /x HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n50\r\n" + std::string(80, 'c') + "\r\n0\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
  };
  for (const Case& c : cases) {
    Client client(server.port());
    client.send(c.request);
    EXPECT_EQ(statusLine(client.answer()), c.status) << c.name;
  }
  EXPECT_EQ(routes_.handledCount(), 0);

  // The server is still there for a good request.
  Client good(server.port());
  good.send("GET /after HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(statusLine(good.answer()), "HTTP/1.1 200 OK");
}

TEST_F(LoopbackServerTest, ARequestNotSentInTimeIsClosedUnanswered) {
  loopback::Limits limits;
  limits.requestTime = std::chrono::milliseconds(200);
  LoopbackServer server(handler(), 0, limits);
  Client client(server.port());
  client.send("GET /slow HTTP/1.1\r\nHost: h\r\n");  // the head never ends
  bool closed = false;
  EXPECT_EQ(client.answer(&closed), "");
  EXPECT_TRUE(closed);
  EXPECT_EQ(routes_.handledCount(), 0);
}

TEST_F(LoopbackServerTest, ConnectionsBeyondTheBoundAreTurnedAway) {
  loopback::Limits limits;
  limits.connections = 2;
  LoopbackServer server(handler(), 0, limits);
  Client first(server.port()), second(server.port());
  first.send("GET /hang HTTP/1.1\r\nHost: h\r\n\r\n");
  second.send("GET /hang HTTP/1.1\r\nHost: h\r\n\r\n");
  {
    std::unique_lock<std::mutex> lock(routes_.mutex);
    ASSERT_TRUE(routes_.changed.wait_for(lock, std::chrono::seconds(20), [this] { return routes_.holding == 2; }));
  }
  Client third(server.port());
  third.send("GET /r HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(statusLine(third.answer()), "HTTP/1.1 503 Service Unavailable");
  EXPECT_EQ(routes_.handledCount(), 2);
}

TEST_F(LoopbackServerTest, AHandlerThatThrowsLosesOnlyItsConnection) {
  LoopbackServer server(handler());
  Client failing(server.port());
  failing.send("GET /throw HTTP/1.1\r\nHost: h\r\n\r\n");
  bool closed = false;
  EXPECT_EQ(failing.answer(&closed), "");
  EXPECT_TRUE(closed);

  Client next(server.port());
  next.send("GET /r HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(statusLine(next.answer()), "HTTP/1.1 200 OK");
}

}  // namespace
