// The rankings page in pieces: the request target, the escaping of players' names, the order of
// the records, the cache that lets a crowd of readers cost one query, and the per-address limit.
#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <memory>
#include <thread>

#include "server/Rankings.h"
#include "server/Records.h"
#include "tests/platform/TestDir.h"

using namespace match;
using platform_test::TestDir;

namespace {

// Exercises the rankings without a running server: a request target becomes a format and a query,
// a query becomes a page of ranked players, and a page becomes HTML or JSON. The renderer tests
// build their pages by hand, while the record tests get them from a SQLite store in a temporary
// directory. The cache tests pass in their own load and start functions and the limiter test
// passes in the time, so none of them has to sleep or wait for another thread.
struct TargetCase {
  const char* target;
  bool ok;
  RankingFormat format;
  // Counted from zero, while the address counts from one: `?page=3` is expected here as 2.
  std::uint32_t page;
  // The search after decoding and trimming: `Ana+Bo` gives "Ana Bo", and two encoded spaces give
  // an empty search.
  const char* search;
};

TEST(RankingTargetTest, ParsesOurRoutesAndRefusesTheRest) {
  const TargetCase cases[] = {
      {"/rankings", true, RankingFormat::Html, 0, ""},
      {"/rankings/", true, RankingFormat::Html, 0, ""},
      {"/rankings.json", true, RankingFormat::Json, 0, ""},
      {"/rankings.css", true, RankingFormat::Css, 0, ""},
      {"/rankings?page=3", true, RankingFormat::Html, 2, ""},
      {"/rankings.json?q=ana&page=2", true, RankingFormat::Json, 1, "ana"},
      {"/rankings?q=Ana+Bo", true, RankingFormat::Html, 0, "Ana Bo"},
      {"/rankings?q=%3Cb%3E", true, RankingFormat::Html, 0, "<b>"},
      {"/rankings?q=%20%20", true, RankingFormat::Html, 0, ""},
      {"/rankings?q=%ED%95%9C", true, RankingFormat::Html, 0, "\xed\x95\x9c"},
      {"/rankings?utm=x&page=1", true, RankingFormat::Html, 0, ""},
      {"/rankings?q=", true, RankingFormat::Html, 0, ""},
      {"/", false, {}, 0, ""},
      {"/rankings.html", false, {}, 0, ""},
      {"/rankingsx", false, {}, 0, ""},
      {"/rankings?page=0", false, {}, 0, ""},
      {"/rankings?page=-1", false, {}, 0, ""},
      {"/rankings?page=99999999", false, {}, 0, ""},
      {"/rankings?page=", false, {}, 0, ""},
      {"/rankings?q=%zz", false, {}, 0, ""},
      {"/rankings?q=%4", false, {}, 0, ""},
      {"/rankings?q=%0a", false, {}, 0, ""},        // a control character is never in a name
      {"/rankings?q=%ff%fe", false, {}, 0, ""},     // not UTF-8
      {"/rankings?q=0123456789012345678901234567890123", false, {}, 0, ""},  // longer than a name
  };
  for (const auto& c : cases) {
    auto r = parseRankingTarget(c.target);
    ASSERT_EQ(r.has_value(), c.ok) << c.target;
    // A refused target has no value to read, so the format, page and search in its row are only
    // fillers.
    if (!r) continue;
    EXPECT_EQ(r->format, c.format) << c.target;
    EXPECT_EQ(r->query.page, c.page) << c.target;
    EXPECT_EQ(r->query.search, c.search) << c.target;
  }
  // Twelve characters of route and 600 of search, far past the 34 that the table already refuses.
  EXPECT_FALSE(parseRankingTarget("/rankings?q=" + std::string(600, 'a')));
}

// The total is given apart from the rows, so a test can claim 120 players while supplying a
// handful, or none.
RankingPage pageOf(std::vector<RankedPlayer> players, std::uint64_t total, RankingQuery q = {}) {
  RankingPage page;
  page.query = q;
  page.total = total;
  page.players = std::move(players);
  // Fixed rather than read from the clock, so that the HTML test can look for the exact date.
  page.madeAt = 1798156800;  // 2026-12-25 00:00:00 UTC
  return page;
}

// The hostile names every renderer must show as text.
const char* const kHostileNames[] = {
    "<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>", "a'b\"c&d",
    "\xe2\x80\xae" "evil",  // right-to-left override
    "</td></tr></table>", "\xe2\x80\xa8" "line",
};

TEST(RankingRenderTest, NamesAreTextInTheHtml) {
  std::vector<RankedPlayer> players;
  std::uint64_t rank = 0;
  for (const char* n : kHostileNames) players.push_back({++rank, n, 3, 1});
  std::string html = renderRankingsHtml(pageOf(players, players.size()));
  // These searches cover the whole document, so the page's own markup must not contain these
  // strings either.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("</td></tr></table>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find("a&#39;b&quot;c&amp;d"), std::string::npos);
  // The override character is kept as it is; the bdi element confines its effect on text direction
  // to the name.
  EXPECT_NE(html.find("<bdi>\xe2\x80\xae" "evil</bdi>"), std::string::npos);
  // Each row has 3 wins and 1 loss, and 3 of 4 is 75.0 %.
  EXPECT_NE(html.find("75.0 %"), std::string::npos);
  EXPECT_NE(html.find("2026-12-25 00:00:00 UTC"), std::string::npos);
}

TEST(RankingRenderTest, JsonCarriesTheSameDataAndParses) {
  std::vector<RankedPlayer> players;
  std::uint64_t rank = 0;
  // Braced initialisers are evaluated left to right, so the wins read the rank already raised: the
  // first row gets rank 1 with 1 win.
  for (const char* n : kHostileNames) players.push_back({++rank, n, static_cast<std::uint32_t>(rank), 0});
  // No wins and no losses leave nothing to divide by; the win rate is expected as null, not as
  // zero.
  players.push_back({++rank, "never", 0, 0});
  std::string json = renderRankingsJson(pageOf(players, 120, RankingQuery{"x", 1}));
  // The names do contain this character, so it has to be written as an escape; the comparison
  // after parsing shows that nothing was lost by it.
  EXPECT_EQ(json.find('<'), std::string::npos);
  EXPECT_EQ(json.find("\xe2\x80\xa8"), std::string::npos);
  Json::Value v;
  Json::CharReaderBuilder b;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(b.newCharReader());
  ASSERT_TRUE(reader->parse(json.data(), json.data() + json.size(), &v, &errors)) << errors;
  // Page index 1 is shown as 2, and 120 players at fifty a page need 3 pages.
  EXPECT_EQ(v["page"].asInt(), 2);
  EXPECT_EQ(v["pages"].asInt(), 3);
  EXPECT_EQ(v["total"].asInt(), 120);
  EXPECT_EQ(v["search"].asString(), "x");
  ASSERT_EQ(v["players"].size(), players.size());
  for (Json::ArrayIndex i = 0; i < v["players"].size(); ++i) {
    EXPECT_EQ(v["players"][i]["name"].asString(), players[i].name);
    EXPECT_EQ(v["players"][i]["rank"].asUInt64(), players[i].rank);
  }
  EXPECT_TRUE(v["players"][static_cast<Json::ArrayIndex>(players.size() - 1)]["win_rate"].isNull());
  EXPECT_DOUBLE_EQ(v["players"][0]["win_rate"].asDouble(), 1.0);
}

TEST(RankingRenderTest, PagesLinkBothWaysAndKeepTheSearch) {
  struct Case {
    std::uint32_t page;
    std::uint64_t total;
    bool prev, next;
  } cases[] = {{0, 0, false, false}, {0, 50, false, false}, {0, 51, false, true},
               {1, 51, true, false}, {1, 151, true, true},  {9, 60, true, false}};
  for (const auto& c : cases) {
    // No rows are supplied, so the links can follow only from the total and the query: 50 players
    // fill one page, and the 51st opens a second.
    std::string html = renderRankingsHtml(pageOf({}, c.total, RankingQuery{"a b&", c.page}));
    EXPECT_EQ(html.find("rel=\"prev\"") != std::string::npos, c.prev) << c.page << " " << c.total;
    EXPECT_EQ(html.find("rel=\"next\"") != std::string::npos, c.next) << c.page << " " << c.total;
    if (c.next) {
      // One step for the next page and one for counting from one: index 0 links to page=2. The
      // search is percent-encoded, and the ampersand between the parameters is escaped for HTML.
      EXPECT_NE(html.find("/rankings?page=" + std::to_string(c.page + 2) + "&amp;q=a%20b%26"),
                std::string::npos);
    }
  }
  // Past the end, "previous" leads back to the last page that exists.
  std::string past = renderRankingsHtml(pageOf({}, 60, RankingQuery{"", 9}));
  // Sixty players make two pages. The closing quote in the pattern rules out page=20 and also
  // shows that an empty search adds no parameter.
  EXPECT_NE(past.find("/rankings?page=2\""), std::string::npos);
}

class RankingRecordsTest : public ::testing::Test {
 protected:
  // Declared before the store, so the directory exists when the database is opened and outlives it
  // on destruction.
  TestDir dir_;
  SqliteStore records_{dir_.file("r.db")};
  // Gives each outcome a match id of its own, m1, m2 and so on, so that none can pass for a repeat
  // of an earlier one.
  int match_ = 0;
  void play(const std::string& winner, const std::string& loser, int times = 1) {
    for (int i = 0; i < times; ++i)
      records_.count({Outcome{"m" + std::to_string(++match_), 0, winner, loser}});
  }
  static std::vector<std::string> names(const RankingPage& p) {
    std::vector<std::string> out;
    for (const auto& r : p.players) out.push_back(r.name);
    return out;
  }
};

TEST_F(RankingRecordsTest, OrderIsWinsThenFewestLossesThenName) {
  play("cy", "zed", 3);  // cy 3/0
  play("bo", "zed", 3);  // bo 3/1 after the next line
  play("zed", "bo");
  play("al", "zed", 3);  // al 3/0: ties cy, comes first by name
  RankingPage p = records_.rankings({});
  EXPECT_EQ(names(p), (std::vector<std::string>{"al", "cy", "bo", "zed"}));
  EXPECT_EQ(p.total, 4u);
  EXPECT_EQ(p.players[0].rank, 1u);
  // The one win is the match against bo; the nine losses are three each to cy, bo and al.
  EXPECT_EQ(p.players[3].wins, 1u);
  EXPECT_EQ(p.players[3].losses, 9u);
}

TEST_F(RankingRecordsTest, ASearchKeepsEachPlayersPlaceAndMatchesNoPattern) {
  play("anna", "x", 5);
  play("hana", "x", 4);
  play("bob", "x", 3);
  play("50%_off", "x", 2);
  RankingPage p = records_.rankings({"an", 0});
  EXPECT_EQ(names(p), (std::vector<std::string>{"anna", "hana"}));
  EXPECT_EQ(p.players[1].rank, 2u);
  EXPECT_EQ(names(records_.rankings({"AN", 0})), names(p));  // ASCII case does not matter
  // Taken as SQL wildcards, these two characters would match every name here; taken literally they
  // occur in one.
  EXPECT_EQ(names(records_.rankings({"%_", 0})), (std::vector<std::string>{"50%_off"}));
  // The only hit, yet its rank is its place among all players, behind those with 5, 4 and 3 wins.
  EXPECT_EQ(records_.rankings({"%_", 0}).players[0].rank, 4u);
  EXPECT_TRUE(records_.rankings({"_", 0}).players.size() == 1);
  EXPECT_TRUE(records_.rankings({"zz", 0}).players.empty());
}

TEST_F(RankingRecordsTest, PagesHoldFiftyAndTheRanksRunOn) {
  // The winners tie at one win and no loss, so names decide their order; starting at 1000 keeps
  // the numbers equally long. The shared loser is the 121st player.
  for (int i = 0; i < 120; ++i) play("p" + std::to_string(1000 + i), "loser");
  RankingPage first = records_.rankings({"", 0}), third = records_.rankings({"", 2});
  EXPECT_EQ(first.players.size(), kRankingPageSize);
  EXPECT_EQ(third.players.size(), 121u - 100u);
  EXPECT_EQ(third.players.front().rank, 101u);
  EXPECT_EQ(third.total, 121u);
  // A page past the end is empty, not an error.
  EXPECT_TRUE(records_.rankings({"", 5}).players.empty());
}

TEST(RankingCacheTest, ReadersOfOnePageShareOneQueryUntilItIsStale) {
  RankingCache cache(std::chrono::hours(1), 8);
  std::atomic<int> loads{0};
  auto load = [&](const RankingQuery& q) {
    ++loads;
    // The search comes back as the player's name, so a reader can tell which query its page
    // answers.
    return pageOf({{1, q.search, 1, 0}}, 1, q);
  };
  std::vector<std::function<void()>> jobs;
  // Holds each job instead of running it, so the test decides when a query finishes; true tells
  // the cache that the job was taken.
  auto start = [&](std::function<void()> job) {
    jobs.push_back(std::move(job));
    return true;
  };
  int answered = 0;
  for (int i = 0; i < 5; ++i)
    cache.get({"a", 0}, [&](std::shared_ptr<const RankingPage> p) {
      // A failed assertion leaves only this callback, before the count goes up, so the total
      // checked later falls short as well.
      ASSERT_TRUE(p);
      EXPECT_EQ(p->players[0].name, "a");
      ++answered;
    }, start, load);
  ASSERT_EQ(jobs.size(), 1u);  // one query in flight for five readers
  EXPECT_EQ(answered, 0);
  jobs[0]();
  EXPECT_EQ(answered, 5);
  cache.get({"a", 0}, [&](std::shared_ptr<const RankingPage>) { ++answered; }, start, load);
  EXPECT_EQ(answered, 6);  // fresh: answered at once
  EXPECT_EQ(jobs.size(), 1u);
  cache.get({"b", 0}, [&](std::shared_ptr<const RankingPage>) { ++answered; }, start, load);
  EXPECT_EQ(jobs.size(), 2u);  // another page is another query
  jobs[1]();
  // Seven readers, two queries: six shared the page for "a", and one asked for "b".
  EXPECT_EQ(loads.load(), 2);
}

TEST(RankingCacheTest, AFailedQueryIsReportedAndTriedAgain) {
  RankingCache cache(std::chrono::hours(1), 8);
  bool fail = true;
  auto load = [&](const RankingQuery& q) {
    if (fail) throw std::runtime_error("db gone");
    return pageOf({}, 0, q);
  };
  // Runs the job inside get(), so the answer is in by the time get() returns.
  auto run = [](std::function<void()> job) {
    job();
    return true;
  };
  // Starts out non-null, so that finding null afterwards proves the callback was called.
  std::shared_ptr<const RankingPage> got = std::make_shared<RankingPage>();
  cache.get({}, [&](std::shared_ptr<const RankingPage> p) { got = p; }, run, load);
  EXPECT_FALSE(got);
  fail = false;
  // The same query within the hour's lifetime loads again, so a failure must not be kept as an
  // entry.
  cache.get({}, [&](std::shared_ptr<const RankingPage> p) { got = p; }, run, load);
  EXPECT_TRUE(got);
  // A worker too busy to take the query answers at once, with nothing.
  auto busy = [](std::function<void()>) { return false; };
  // A query not asked before, so the cache cannot answer from an entry and has to turn to the
  // worker.
  cache.get({"other", 0}, [&](std::shared_ptr<const RankingPage> p) { got = p; }, busy, load);
  EXPECT_FALSE(got);
}

TEST(RankingCacheTest, StaysWithinItsEntries) {
  RankingCache cache(std::chrono::milliseconds(0), 4);
  int loads = 0;
  auto load = [&](const RankingQuery& q) {
    ++loads;
    return pageOf({}, 0, q);
  };
  auto run = [](std::function<void()> job) {
    job();
    return true;
  };
  // Each turn asks for a different page, 1000 in all against room for 4.
  for (std::uint32_t i = 0; i < 1000; ++i)
    cache.get({"", i}, [](std::shared_ptr<const RankingPage>) {}, run, load);
  EXPECT_EQ(loads, 1000);  // a zero lifetime caches nothing, and nothing piles up either
}

TEST(AddressRateLimitTest, EachAddressHasItsOwnBucket) {
  // Two tokens a second, a burst of three, and room for two addresses.
  AddressRateLimit limit(2, 3, 2);
  auto t0 = AddressRateLimit::Clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.allow("a", t0));
  EXPECT_FALSE(limit.allow("a", t0));
  // Spends one of three tokens, so this bucket is full again after half a second, well before the
  // last check at two seconds.
  EXPECT_TRUE(limit.allow("b", t0));
  EXPECT_FALSE(limit.allow("c", t0));  // the table is full of busy addresses
  // Half a second at two tokens a second refills exactly one.
  EXPECT_TRUE(limit.allow("a", t0 + std::chrono::milliseconds(500)));  // one token back
  // Once "b" is back to a full bucket it is forgotten, which makes room for "c".
  EXPECT_TRUE(limit.allow("c", t0 + std::chrono::seconds(2)));
}

}  // namespace
