// The rankings over HTTP on the match server's own port: the real binary, records made by
// playing through the WebSocket side, read back as a page and as JSON.
#include <gtest/gtest.h>

#include <map>
#include <json/json.h>

#include <memory>

#include "tests/platform/TestDir.h"
#include "tests/server/MatchSupport.h"

using namespace match;
using namespace match_test;
namespace {

HttpAnswer get(unsigned short port, const std::string& target, std::size_t padding = 0,
               const std::string& method = "GET") {
  return httpRequest(port, target, method, padding);
}

class RankingsHttpTest : public ::testing::Test {
 protected:
  void start(std::vector<std::string> extra = {}) {
    ASSERT_TRUE(server_.start(dir_.file("records.db"), extra));
  }

  // With the token the name's first sign-in was given.
  std::unique_ptr<Client> signIn(const std::string& name) {
    auto c = std::make_unique<Client>(server_.port());
    EXPECT_TRUE(c->ok());
    c->send(hello(name, "kr", tokens_[name]));
    auto f = c->nextFrame();
    EXPECT_TRUE(f && f->type == kWelcome) << name;
    if (f && !f->token.empty()) tokens_[name] = f->token;
    return c;
  }
  std::map<std::string, std::string> tokens_;

  static void expect(Client& c, std::uint8_t type) {
    auto f = c.nextFrame();
    ASSERT_TRUE(f.has_value()) << "no frame, wanted " << char(type);
    EXPECT_EQ(char(f->type), char(type));
  }

  // `winner` beats `loser` `rounds` times: the loser reports each loss, then both ask again.
  void play(const std::string& winner, const std::string& loser, int rounds) {
    auto w = signIn(winner), l = signIn(loser);
    w->send(simple(kQuick));
    expect(*w, kWaiting);
    l->send(simple(kQuick));
    expect(*l, kWaiting);
    expect(*w, kMatched);
    expect(*l, kMatched);
    for (int i = 0; i < rounds; ++i) {
      l->send(result(false));
      w->send(simple(kRematch));
      l->send(simple(kRematch));
      expect(*w, kRestart);
      expect(*l, kRestart);
    }
    w->send(simple(kLeave));
    expect(*l, kOpponentLeft);
  }

  platform_test::TestDir dir_;
  MatchServer server_;
};

TEST_F(RankingsHttpTest, ThePageListsThePlayersInOrderWithTheirNamesAsText) {
  start();
  const std::string hostile = "<b>x</b>\"'&";
  play(hostile, "Bo", 3);
  play("Ana", "Bo", 2);
  HttpAnswer page = get(server_.port(), "/rankings");
  ASSERT_TRUE(page.ok);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.header("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  EXPECT_EQ(page.header("X-Content-Type-Options"), "nosniff");
  const std::string& body = page.body;
  EXPECT_EQ(body.find("<b>x</b>"), std::string::npos);
  auto escaped = body.find("&lt;b&gt;x&lt;/b&gt;&quot;&#39;&amp;");
  auto ana = body.find("<bdi>Ana</bdi>"), bo = body.find("<bdi>Bo</bdi>");
  ASSERT_NE(escaped, std::string::npos);
  ASSERT_NE(ana, std::string::npos);
  ASSERT_NE(bo, std::string::npos);
  EXPECT_LT(escaped, ana);
  EXPECT_LT(ana, bo);

  HttpAnswer json = get(server_.port(), "/rankings.json");
  ASSERT_TRUE(json.ok);
  EXPECT_EQ(json.status, 200);
  Json::Value v;
  std::string errors;
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> reader(b.newCharReader());
  const std::string& text = json.body;
  ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << errors;
  ASSERT_EQ(v["players"].size(), 3u);
  EXPECT_EQ(v["players"][0]["name"].asString(), hostile);
  EXPECT_EQ(v["players"][0]["wins"].asInt(), 3);
  EXPECT_EQ(v["players"][2]["name"].asString(), "Bo");
  EXPECT_EQ(v["players"][2]["losses"].asInt(), 5);

  HttpAnswer found = get(server_.port(), "/rankings.json?q=an");
  ASSERT_TRUE(found.ok);
  EXPECT_NE(found.body.find("\"rank\":2,\"name\":\"Ana\""), std::string::npos);
}

TEST_F(RankingsHttpTest, RequestsOutsideTheRulesGetNoPage) {
  start();
  struct Case {
    const char* target;
    std::size_t padding;
    const char* method;
    int status;  // 0: the connection closes without an answer
  } cases[] = {
      {"/", 0, "GET", 404},
      {"/rankings?page=0", 0, "GET", 404},
      {"/rankings", 0, "POST", 405},
      {"/rankings", 0, "HEAD", 200},
      {"/rankings", 16 * 1024, "GET", 0},  // headers beyond what a browser sends
  };
  for (const auto& c : cases) {
    HttpAnswer a = get(server_.port(), c.target, c.padding, c.method);
    EXPECT_EQ(a.ok ? a.status : 0, c.status) << c.target;
  }
  // The WebSocket side of the same port is unharmed.
  signIn("Ana");
}

TEST_F(RankingsHttpTest, AnAddressThatAsksTooOftenIsToldToWait) {
  start({"--http-rate", "1", "--http-burst", "3"});
  // The burst is served; asking on without pause meets the limit (at one a second, fifty
  // requests cannot all be refilled in time).
  int served = 0;
  bool limited = false;
  for (int i = 0; i < 50 && !limited; ++i) {
    HttpAnswer a = get(server_.port(), "/rankings.json");
    ASSERT_TRUE(a.ok);
    if (a.status == 200) ++served;
    if (a.status == 429) {
      limited = true;
      EXPECT_EQ(a.header("Retry-After"), "1");
    }
  }
  EXPECT_GE(served, 3);
  EXPECT_TRUE(limited);
  // Players are not readers: signing in still works from the same address.
  signIn("Bo");
}

}  // namespace
