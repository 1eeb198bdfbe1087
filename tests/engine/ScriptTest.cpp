/*
 * Feeds short scripts to runScriptText and checks what comes out: the return code (0 for a run to
 * the end or to quit, 2 for malformed text), the error text, the touches and keys that reach
 * listeners, and the frame count. The first group plays input into a scene whose node records each
 * touch as a string. The second group covers work handed over by other threads and waiting for
 * traced lines, where real time and the game clock have to be told apart.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Trace.h"

using namespace engine;

namespace {

class ScriptTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Node* n = Node::create();
    scene->addChild(n);
    auto* l = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so that its moves and its end come to this listener too.
    l->onTouchBegan = [this](Touch* t, Event*) {
      events.push_back("down " + pt(t->getLocation()));
      return true;
    };
    l->onTouchMoved = [this](Touch* t, Event*) { events.push_back("move " + pt(t->getLocation())); };
    l->onTouchEnded = [this](Touch* t, Event*) { events.push_back("up " + pt(t->getLocation())); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  }
  // Cuts each coordinate towards zero, so a drag step at 3.33 reads as 3; exact comparisons belong
  // on whole-number points.
  static std::string pt(Vec2 p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
  int run(const std::string& text, std::string* err = nullptr) {
    std::string e;
    int rc = runScriptText(text, "s.txt", driver, &e);
    if (err) *err = e;
    return rc;
  }
  std::vector<std::string> events;
};

TEST_F(ScriptTest, MalformedLinesAreNamedAndNothingRuns) {
  struct Case { const char* text; const char* line; };
  const Case cases[] = {
      {"down 1 2\nfly 3 4\n", "s.txt:2:"},
      {"down 1\n", "s.txt:1:"},
      {"move 1 2 3\n", "s.txt:1:"},
      {"drag 1 2 3\n", "s.txt:1:"},
      {"wait -1\n", "s.txt:1:"},
      {"wait soon\n", "s.txt:1:"},
      {"wait 40000000\n", "s.txt:1:"},
      {"wait 1e12\n", "s.txt:1:"},
      {"key home\n", "s.txt:1:"},
      {"key m m\n", "s.txt:1:"},
      {"shot frame.jpg\n", "s.txt:1:"},
      {"# fine\n\nup 3\n", "s.txt:3:"},
      {"quit now\n", "s.txt:1:"},
      // Further off the window than its size: a drag there would be billions of moves.
      {"drag 0 0 8000000000 0\n", "s.txt:1:"},
      {"drag 0 0 3e38 3e38\n", "s.txt:1:"},
      {"drag 0 0 10 10 961 0\n", "s.txt:1:"},
      {"down 0 -801\n", "s.txt:1:"},
      {"up\nmove -481 0\n", "s.txt:2:"},
  };
  for (const Case& c : cases) {
    events.clear();
    std::string err;
    EXPECT_EQ(run(c.text, &err), 2) << c.text;
    // rfind from position 0 can match only at the start, so this tests that the message begins
    // with the file and line.
    EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
    EXPECT_TRUE(events.empty()) << c.text;
  }
}

TEST_F(ScriptTest, PointsUpToAWindowSizeOffTheWindowAreFine) {
  ASSERT_EQ(director()->getVisibleSize(), Size(480, 800));
  // The limits themselves are allowed: x from -480 to 960 and y from -800 to 1600, one window size
  // beyond each edge. The malformed cases -481, 961 and -801 lie just one unit past them.
  EXPECT_EQ(run("drag -480 -800 960 1600\ndown 960 -800\nup\n"), 0);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "down -480,-800");
  EXPECT_EQ(events.back(), "up 960,-800");
}

TEST_F(ScriptTest, DragMovesInStepsOfAtMostFourUnits) {
  // The second leg goes on from 10,0 with the finger still down, so there is one down and one up
  // for the whole path.
  EXPECT_EQ(run("drag 0 0 10 0 10 8 # comment\n"), 0);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "down 0,0");
  EXPECT_EQ(events.back(), "up 10,8");
  // 10 units in 3 steps, 8 units in 2 steps.
  EXPECT_EQ(events.size(), 1u + 3u + 2u + 1u);
}

TEST_F(ScriptTest, WaitAdvancesTheClockFrameByFrameAndQuitStops) {
  unsigned long before = director()->frameCount();
  // Half a second is 30 frames, so a frame is 1/60 s. Had quit not stopped the script, the last
  // wait would add 600 more.
  EXPECT_EQ(run("wait 0.5\nquit\nwait 10\n"), 0);
  EXPECT_EQ(director()->frameCount() - before, 30u);
}

TEST_F(ScriptTest, KeysArePressedAndReleased) {
  std::vector<KeyCode> released;
  auto* l = EventListenerKeyboard::create();
  l->onKeyReleased = [&](KeyCode k, Event*) { released.push_back(k); };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
  EXPECT_EQ(run("key back\nkey m\n"), 0);
  EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::Back, KeyCode::M}));
}

TEST_F(ScriptTest, DownMoveUpAndShot) {
  std::string png = ::testing::TempDir() + "/script-shot.png";
  EXPECT_EQ(run("down 100 200\nmove 110 200\nup\nshot " + png + "\n"), 0);
  // up takes no point of its own and lifts the finger where the last move left it.
  EXPECT_EQ(events, (std::vector<std::string>{"down 100,200", "move 110,200", "up 110,200"}));
  FILE* f = std::fopen(png.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  // A PNG file starts with one non-letter byte and then the letters PNG, hence index 1.
  EXPECT_EQ(sig[1], 'P');
}

}  // namespace

namespace {

class ScriptNetworkTest : public EngineFixture {};

// settle and sleep let work from other threads arrive while the game clock stands still.
TEST_F(ScriptNetworkTest, SettleAndSleepDeliverWithoutAdvancingTheClock) {
  struct Case {
    const char* script;
    int expected;  // 2: malformed
  };
  const Case cases[] = {{"settle\n", 0}, {"sleep 0.05\n", 0}, {"sleep 0\n", 0},
                        {"settle 3\n", 2}, {"sleep\n", 2}, {"sleep 61\n", 2}, {"sleep -1\n", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::atomic<int> ran{0};
    std::thread other([&] {
      director()->getScheduler()->performFunctionInMainThread([&] { ++ran; });
    });
    // Joined before the script starts, so the work is already queued and the result does not hang
    // on thread timing.
    other.join();
    unsigned long frames = director()->frameCount();
    std::string err;
    EXPECT_EQ(runScriptText(c.script, "s.txt", driver, &err), c.expected) << err;
    EXPECT_EQ(director()->frameCount(), frames);
    // A malformed script runs no command, so the queued work must still be waiting.
    EXPECT_EQ(ran.load(), c.expected == 0 ? 1 : 0);
    // Empties the queue while ran still exists: after a malformed case the queued function holds a
    // reference to it and would otherwise run in a later case.
    director()->getScheduler()->runFunctionsFromOtherThreads();
  }
}

// await runs frames in real time until the line comes: from a game timer, from work another
// thread hands over, or already traced during an earlier command.
TEST_F(ScriptNetworkTest, AwaitRunsTheGameUntilTheLineIsTraced) {
  struct Case {
    const char* script;
    bool fromOtherThread;
    int expected;  // 2: malformed
  };
  const Case cases[] = {
      {"await board ready\n", false, 0},
      {"await board ready\n", true, 0},
      {"wait 1\nawait board ready\n", false, 0},
      {"await  board ready  # the rest is a comment\n", false, 0},
      {"await\n", false, 2},
      {"await   \n", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Node* n = Node::create();
    scene->addChild(n);
    n->scheduleOnce([](float) { trace("board ready 5"); }, 0.5f, "ready");
    std::thread other;
    if (c.fromOtherThread) {
      // With the timer gone, only the line from the other thread can end the await.
      n->unschedule("ready");
      other = std::thread([this] {
        director()->getScheduler()->performFunctionInMainThread([] { trace("board ready 6"); });
      });
    }
    unsigned long frames = director()->frameCount();
    std::string err;
    // A driver of its own for each case, so that nothing an earlier case left in one can matter.
    Driver fresh;
    EXPECT_EQ(runScriptText(c.script, "s.txt", fresh, &err), c.expected) << err;
    // Joining a thread that was never started throws, and destroying one not yet joined ends the
    // program.
    if (other.joinable()) other.join();
    if (c.expected == 0 && !c.fromOtherThread) {
      // The timer is due after 0.5 s, which is 30 frames. Posted work may come sooner, so that
      // case has no lower bound.
      EXPECT_GE(director()->frameCount() - frames, 30u);
    }
    // In the malformed cases no frame has run and the timer is still pending; it should not
    // outlive its case.
    n->removeFromParent();
  }
}

TEST_F(ScriptNetworkTest, EachTracedLineSatisfiesOneAwaitAndTheWaitIsBounded) {
  // Watching starts before the first trace, since the awaits below look for lines traced before
  // they are called.
  driver.watchTrace();
  trace("versus levels 1 2 3");
  trace("other");
  EXPECT_TRUE(driver.await("versus levels", 1));
  // The one matching line was used up by the await above, so this one gives up after 0.05 s.
  EXPECT_FALSE(driver.await("versus levels", 0.05f));
  trace("versus levels 4 5 6");
  // The text may stand anywhere in the line, not just at its start.
  EXPECT_TRUE(driver.await("levels 4", 1));
}

TEST_F(ScriptNetworkTest, WorkPostedFromAnotherThreadRunsOnTheNextFrameInOrder) {
  std::vector<int> order;
  std::thread other([&] {
    // i is captured by value because the functions run after the loop is over; order is shared by
    // reference.
    for (int i = 0; i < 3; ++i) director()->getScheduler()->performFunctionInMainThread([&order, i] { order.push_back(i); });
  });
  other.join();
  // Posting alone runs nothing; the functions wait for the main thread's next frame.
  EXPECT_TRUE(order.empty());
  director()->getScheduler()->unscheduleAll();  // posted work is not a timer
  driver.frame();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
