/*
 * Drives the process-wide HTTP client against loopback servers and checks what the completions
 * receive. A request goes out through send and runs in the background while the test polls
 * inFlight. Its callback runs inside dispatchCompletions, which returns how many ran. The tests
 * therefore wait first, dispatch second and read their result map last. The client outlives each
 * test, so the fixture shuts it down and clears the agent afterwards.
 */
#include "engine/platform/HttpClient.h"

#include <chrono>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tools/services/LoopbackServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using loopback::LoopbackServer;
using loopback::ServerRequest;

namespace {

// Body limit of the requests built by request(). The routes on either side of it send 1000 bytes,
// which must pass, and 1001, which must fail.
constexpr size_t kCap = 1000;

// Routes of the test server; "/hang" accepts and never answers.
void route(LoopbackServer& server, int fd, const ServerRequest& r) {
  if (r.path == "/ok") return LoopbackServer::respond(fd, 200, "hello");
  if (r.path == "/empty") return LoopbackServer::respond(fd, 204, "");
  if (r.path == "/missing") return LoopbackServer::respond(fd, 404, "not here");
  if (r.path == "/broken") return LoopbackServer::respond(fd, 500, "oops");
  if (r.path == "/redirect") return LoopbackServer::respond(fd, 302, "", "Location: /ok\r\n");
  // The client must stop at this answer instead of opening the file, so the test expects the 302
  // itself plus an error text.
  if (r.path == "/to-file") return LoopbackServer::respond(fd, 302, "", "Location: file:///etc/passwd\r\n");
  if (r.path == "/at-cap") return LoopbackServer::respond(fd, 200, std::string(kCap, 'c'));
  if (r.path == "/over-declared") return LoopbackServer::respond(fd, 200, std::string(kCap + 1, 'd'));
  // No length is announced here, so the client can notice the excess only by counting bytes as
  // they arrive.
  if (r.path == "/over-streamed") return LoopbackServer::respondUntilClose(fd, 200, std::string(100000, 's'));
  // Only the start of the path is compared, so a test can append a query and get a distinct URL,
  // and with it a distinct key in its result map.
  if (r.path.compare(0, 5, "/echo") == 0)
    return LoopbackServer::respond(fd, 200, r.method + "|" + (r.headers.find("X-Tessalin: yes") != std::string::npos ? "header" : "no header") + "|" + r.body);
  if (r.path.compare(0, 6, "/agent") == 0) {
    size_t at = r.headers.find("User-Agent: ");
    // 12 is the length of "User-Agent: ". The value runs to the next carriage return. If this is
    // the last header and none follows, find yields npos and substr stops at the end of the
    // string.
    std::string agent = at == std::string::npos ? "none" : r.headers.substr(at + 12, r.headers.find('\r', at) - at - 12);
    return LoopbackServer::respond(fd, 200, agent);
  }
  if (r.path == "/hang") return server.hold(fd);
  if (r.path.compare(0, 8, "/trickle") == 0) return server.trickle(fd, 500, 4);  // within the cap
  LoopbackServer::respond(fd, 404, "");
}

class HttpClientTest : public ::testing::Test {
 protected:
  // The result maps are locals of the test body and are gone by now, so leftover requests have to
  // be dropped, not dispatched. This also happens before server_ is destroyed.
  void TearDown() override {
    client().shutdown();
    client().setUserAgent("");
  }
  static HttpClient& client() { return HttpClient::instance(); }

  // Waits until at most `remaining` requests are unfinished. The deadline only keeps a broken
  // client from hanging the suite; it measures nothing.
  static void waitUntilInFlight(int remaining) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (client().inFlight() > remaining && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // A fatal assertion leaves only this helper. The calling test carries on with its next line,
    // so its own checks still run after a failed wait.
    ASSERT_LE(client().inFlight(), remaining) << "requests never finished";
  }

  // Builds a request whose response is stored in the map under its own URL. Two requests with the
  // same URL would overwrite each other, and the map must outlive the dispatch because the
  // callback keeps a bare pointer to it.
  HttpRequest request(const std::string& url, std::map<std::string, HttpResponse>* into) {
    HttpRequest r;
    r.url = url;
    r.tag = url;
    r.maxBodyBytes = kCap;
    r.onComplete = [into](const HttpResponse& resp) { (*into)[resp.tag] = resp; };
    return r;
  }

  // The test framework builds a new fixture for each test, so every test has its own server and
  // port.
  LoopbackServer server_{route};
};

// An HTTP error status counts as failure but keeps its body and leaves the error text empty. An
// error text marks requests that the client itself gave up: a refused connection, a scheme it does
// not accept, or a body over the cap. In that last case the status stays 200 while the body is
// dropped.
TEST_F(HttpClientTest, OutcomesOfStatusRedirectSchemeAndBodyCap) {
  struct Case {
    std::string url;
    bool succeeded;
    long status;
    std::string body;
    std::string error;  // "*" = any non-empty text
  } cases[] = {
      {server_.url("/ok"), true, 200, "hello", ""},
      {server_.url("/empty"), true, 204, "", ""},
      {server_.url("/missing"), false, 404, "not here", ""},
      {server_.url("/broken"), false, 500, "oops", ""},
      {server_.url("/redirect"), true, 200, "hello", ""},
      {server_.url("/to-file"), false, 302, "", "*"},
      {server_.url("/at-cap"), true, 200, std::string(kCap, 'c'), ""},
      {server_.url("/over-declared"), false, 200, "", "body too large"},
      {server_.url("/over-streamed"), false, 200, "", "body too large"},
      {"http://127.0.0.1:" + std::to_string(loopback::closedPort()) + "/ok", false, 0, "", "*"},
      {"file:///etc/passwd", false, 0, "", "*"},
      {"ftp://127.0.0.1:" + std::to_string(server_.port()) + "/", false, 0, "", "*"},
      {"not a url", false, 0, "", "*"},
  };
  std::map<std::string, HttpResponse> got;
  for (const Case& c : cases) client().send(request(c.url, &got));
  waitUntilInFlight(0);
  // Requests that never reach a server must complete as well: all 13 rows count, including the
  // malformed URL.
  EXPECT_EQ(client().dispatchCompletions(), static_cast<int>(std::size(cases)));
  for (const Case& c : cases) {
    // Checked before the lookup, because operator[] would insert an empty response for a missing
    // key and hide that the callback never ran.
    ASSERT_EQ(got.count(c.url), 1u) << c.url;
    const HttpResponse& r = got[c.url];
    EXPECT_EQ(r.succeeded, c.succeeded) << c.url;
    EXPECT_EQ(r.status, c.status) << c.url;
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), c.body) << c.url;
    if (c.error == "*")
      EXPECT_FALSE(r.error.empty()) << c.url;
    else
      EXPECT_EQ(r.error, c.error) << c.url;
  }
}

TEST_F(HttpClientTest, PostCarriesBodyAndHeaders) {
  std::map<std::string, HttpResponse> got;
  HttpRequest r = request(server_.url("/echo"), &got);
  r.method = HttpRequest::Method::Post;
  r.headers = {"X-Tessalin: yes"};
  r.body = "a=1&b=2";
  client().send(r);
  // The query keeps this result apart from the one stored under "/echo".
  HttpRequest empty = request(server_.url("/echo?empty"), &got);
  empty.method = HttpRequest::Method::Post;  // the consent check posts without a body
  client().send(empty);
  waitUntilInFlight(0);
  client().dispatchCompletions();
  const std::vector<char>& body = got[server_.url("/echo")].body;
  EXPECT_EQ(std::string(body.begin(), body.end()), "POST|header|a=1&b=2");
  EXPECT_TRUE(got[server_.url("/echo?empty")].succeeded);
}

// The application names itself; the engine sends no agent of its own. Each request carries the
// agent set when it was sent.
TEST_F(HttpClientTest, UserAgentIsTheOneSetWhenSent) {
  std::map<std::string, HttpResponse> got;
  const struct {
    const char* agent;
    const char* seen;
  } cases[] = {{"", "none"}, {"SomeGame/2.1", "SomeGame/2.1"}, {"", "none"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    client().setUserAgent(cases[i].agent);
    client().send(request(server_.url("/agent?" + std::to_string(i)), &got));
  }
  waitUntilInFlight(0);
  client().dispatchCompletions();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<char>& body = got[server_.url("/agent?" + std::to_string(i))].body;
    EXPECT_EQ(std::string(body.begin(), body.end()), cases[i].seen) << i;
  }
}

TEST_F(HttpClientTest, StalledServerTimesOutWithoutHoldingUpOthers) {
  std::map<std::string, HttpResponse> got;
  HttpRequest stalled = request(server_.url("/hang"), &got);
  stalled.readTimeoutSeconds = 2;
  client().send(stalled);
  client().send(request(server_.url("/ok"), &got));

  // One unfinished request is allowed, so this returns as soon as "/ok" is done, while the stalled
  // one is still waiting for its time-out.
  waitUntilInFlight(1);
  EXPECT_EQ(client().dispatchCompletions(), 1);
  EXPECT_TRUE(got[server_.url("/ok")].succeeded);
  EXPECT_EQ(got.count(server_.url("/hang")), 0u);

  waitUntilInFlight(0);
  EXPECT_EQ(client().dispatchCompletions(), 1);
  const HttpResponse& r = got[server_.url("/hang")];
  EXPECT_FALSE(r.succeeded);
  // The server accepted the connection but sent no status line, so there is no status to report.
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, SlowServersHoldUpNeitherOtherHostsNorRefusedConnections) {
  // More trickling transfers than one host may run at once; they would outlast this test.
  std::map<std::string, HttpResponse> got;
  const int kSlow = 6;
  for (int i = 0; i < kSlow; ++i) {
    HttpRequest slow = request(server_.url("/trickle?" + std::to_string(i)), &got);
    // These limits are loose enough to keep the transfers alive: a long window, a floor of one
    // byte per second and no total limit.
    slow.readTimeoutSeconds = 300;
    slow.lowSpeedBytesPerSecond = 1;
    slow.totalTimeoutSeconds = 0;
    client().send(slow);
  }
  // A second server has its own port, and its request must not queue behind the slow ones sent to
  // server_.
  LoopbackServer other{route};
  const std::string refused = "http://127.0.0.1:" + std::to_string(loopback::closedPort()) + "/ok";
  client().send(request(other.url("/ok"), &got));
  client().send(request(refused, &got));

  // Exactly the slow transfers may remain, so both quick requests must have finished, the refused
  // one included.
  waitUntilInFlight(kSlow);
  EXPECT_EQ(client().dispatchCompletions(), 2);
  EXPECT_TRUE(got[other.url("/ok")].succeeded);
  ASSERT_EQ(got.count(refused), 1u);
  EXPECT_FALSE(got[refused].succeeded);
  EXPECT_EQ(got.size(), 2u);
  // Ends the slow transfers while the server and the map they refer to still exist. Both are
  // locals and would be gone before TearDown.
  client().shutdown();
}

TEST_F(HttpClientTest, ATrickleBelowTheLowSpeedLimitIsEnded) {
  std::map<std::string, HttpResponse> got;
  HttpRequest slow = request(server_.url("/trickle"), &got);
  // The speed floor keeps its default here. The server never falls silent for long, so a check for
  // complete silence would not be enough to end this transfer.
  slow.readTimeoutSeconds = 1;
  slow.totalTimeoutSeconds = 0;  // only the speed limit can end it
  client().send(slow);
  waitUntilInFlight(0);
  EXPECT_EQ(client().dispatchCompletions(), 1);
  const HttpResponse& r = got[server_.url("/trickle")];
  EXPECT_FALSE(r.succeeded);
  EXPECT_TRUE(r.body.empty());
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, ConnectTimeOutApplies) {
  // Without the connect time-out libcurl would wait 300 s and the wait below would give up.
  loopback::UnansweredPort unanswered;
  std::map<std::string, HttpResponse> got;
  const std::string url = "http://127.0.0.1:" + std::to_string(unanswered.port()) + "/ok";
  HttpRequest r = request(url, &got);
  r.connectTimeoutSeconds = 1;
  // Zeroed so that the connect time-out alone is left to end the request.
  r.readTimeoutSeconds = 0;
  r.totalTimeoutSeconds = 0;
  client().send(r);
  waitUntilInFlight(0);
  client().dispatchCompletions();
  ASSERT_EQ(got.count(url), 1u);
  EXPECT_FALSE(got[url].succeeded);
  EXPECT_EQ(got[url].status, 0);
  EXPECT_FALSE(got[url].error.empty());
}

TEST_F(HttpClientTest, CompletionsRunOnlyOnTheDispatchingThread) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  // Appends without a lock, which is sound only because callbacks run on the thread that
  // dispatches. That is the very rule this test checks.
  auto record = [&](const HttpResponse&) { ranOn.push_back(std::this_thread::get_id()); };
  HttpRequest fromMain;
  fromMain.url = server_.url("/ok");
  fromMain.onComplete = record;
  client().send(fromMain);
  // The host's callbacks start requests from their own thread.
  std::thread host([&] {
    HttpRequest fromHost;
    fromHost.url = server_.url("/ok");
    fromHost.onComplete = record;
    client().send(fromHost);
  });
  // Joined before waiting, so that both requests are already counted. Otherwise inFlight could
  // read 0 before the second one was sent.
  host.join();

  waitUntilInFlight(0);
  EXPECT_TRUE(ranOn.empty()) << "a completion ran before the frame loop asked for it";
  EXPECT_EQ(client().dispatchCompletions(), 2);
  ASSERT_EQ(ranOn.size(), 2u);
  for (std::thread::id id : ranOn) EXPECT_EQ(id, mainThread);
  EXPECT_EQ(client().dispatchCompletions(), 0);
}

TEST_F(HttpClientTest, CallbackMaySendTheNextRequest) {
  // The promotion list's completion starts the picture downloads.
  std::map<std::string, HttpResponse> got;
  HttpRequest list = request(server_.url("/ok"), &got);
  // Replaces the callback set by request(), so the first response is not stored in the map.
  list.onComplete = [&](const HttpResponse&) { client().send(request(server_.url("/at-cap"), &got)); };
  client().send(list);
  waitUntilInFlight(0);
  // The request sent from inside the callback is not part of this count. It needs its own wait and
  // its own dispatch.
  EXPECT_EQ(client().dispatchCompletions(), 1);
  waitUntilInFlight(0);
  EXPECT_EQ(client().dispatchCompletions(), 1);
  EXPECT_TRUE(got[server_.url("/at-cap")].succeeded);
}

TEST_F(HttpClientTest, ShutdownDropsRunningAndPendingRequestsAndClientStaysUsable) {
  int called = 0;
  // More than run at once, so some are still queued.
  for (int i = 0; i < 7; ++i) {
    HttpRequest r;
    r.url = server_.url("/hang");
    r.readTimeoutSeconds = 300;
    r.totalTimeoutSeconds = 0;
    r.onComplete = [&](const HttpResponse&) { ++called; };
    client().send(r);
  }
  // This one may or may not have finished when shutdown is called. Either way its callback must
  // not run.
  HttpRequest done;
  done.url = server_.url("/ok");
  done.onComplete = [&](const HttpResponse&) { ++called; };
  client().send(done);
  // Returns without waiting for the stalled transfers' time-outs (the suite would stall).
  client().shutdown();
  EXPECT_EQ(client().inFlight(), 0);
  EXPECT_EQ(client().dispatchCompletions(), 0);
  EXPECT_EQ(called, 0);

  // A request sent after shutdown must work without any explicit restart.
  std::map<std::string, HttpResponse> got;
  client().send(request(server_.url("/ok"), &got));
  waitUntilInFlight(0);
  EXPECT_EQ(client().dispatchCompletions(), 1);
  EXPECT_TRUE(got[server_.url("/ok")].succeeded);
}

}  // namespace
