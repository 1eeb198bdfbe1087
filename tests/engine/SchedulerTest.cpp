/*
 * Checks when timers and per-frame updates run, by stepping whole frames and counting calls.
 * Ticker's callbacks write to one shared log, so the order across nodes can be compared as well as
 * the number of calls. Several tests change the set of timers from inside a running callback,
 * where the walk over them must neither skip nor repeat an entry. Expected counts come from frames
 * of 1/60 s, so 0.1 s is six of them.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace engine;

namespace {

// Global because the Ticker methods have no link to the test; SetUp empties it so that nothing
// carries over from an earlier test.
std::vector<std::string> g_log;

class Ticker : public Node {
 public:
  static Ticker* create() { return createAutoreleased<Ticker>(); }
  void a(float) { g_log.push_back(name() + ".a"); }
  void b(float) { g_log.push_back(name() + ".b"); }
  void once(float) {
    g_log.push_back(name() + ".once");
    unschedule(&Ticker::once);
  }
  void selfStop(float) {
    ++selfCalls;
    unschedule(&Ticker::selfStop);
  }
  void stopsOther(float) {
    g_log.push_back(name() + ".stopsOther");
    if (other) other->unschedule(&Ticker::a);
  }
  std::string name() const { return getName(); }
  int selfCalls = 0;
  Ticker* other = nullptr;
};

class SchedulerTest : public EngineFixture {
 protected:
  void SetUp() override {
    // Has to run before ticker() is used, since that adds to the scene made here.
    EngineFixture::SetUp();
    g_log.clear();
  }
  Ticker* ticker(const char* name) {
    Ticker* t = Ticker::create();
    t->setName(name);
    scene->addChild(t);
    return t;
  }
};

TEST_F(SchedulerTest, TimersFireInTheOrderTheyWereScheduled) {
  Ticker* x = ticker("x");
  Ticker* y = ticker("y");
  // y goes first although x was created and added earlier: order follows the schedule calls, not
  // the nodes.
  y->schedule(&Ticker::a, 0.1f);
  x->schedule(&Ticker::b, 0.1f);
  x->schedule(&Ticker::a, 0.1f);
  frames(6);
  EXPECT_EQ(g_log, (std::vector<std::string>{"y.a", "x.b", "x.a"}));
}

TEST_F(SchedulerTest, IntervalCountsWholeFramesWithoutDrift) {
  Ticker* x = ticker("x");
  x->schedule(&Ticker::a, 0.1f);
  frames(5);
  EXPECT_TRUE(g_log.empty()) << "0.1 s is six frames of 1/60 s";
  frame();
  EXPECT_EQ(g_log.size(), 1u);
  // Six float steps of 1/60 need not add up to exactly 0.1. A timer that slipped to the seventh
  // frame on each call would fire 85 times in 600 frames, not 100.
  frames(600 - 6);  // ten seconds in all
  EXPECT_EQ(g_log.size(), 100u);
}

TEST_F(SchedulerTest, RepeatAndDelayGiveExactCallCounts) {
  struct Case { float interval; unsigned repeat; float delay; int frames; size_t calls; };
  const Case cases[] = {
      {0.1f, 2, 0, 120, 3},      // first call + two repeats
      {0.f, 0, 0.5f, 29, 0},     // once, before its delay
      {0.f, 0, 0.5f, 30, 1},     // once, at its delay
      {0.f, 0, 0.5f, 300, 1},    // once means once
      {0.f, kRepeatForever, 0, 10, 10},  // every frame
  };
  for (const Case& c : cases) {
    g_log.clear();
    Ticker* x = ticker("x");
    // The cast turns a Ticker method into the general pointer type that scheduleSelector takes.
    x->scheduleSelector(static_cast<SEL_SCHEDULE>(&Ticker::a), c.interval, c.repeat, c.delay);
    frames(c.frames);
    EXPECT_EQ(g_log.size(), c.calls) << "interval " << c.interval << " repeat " << c.repeat
                                     << " delay " << c.delay << " frames " << c.frames;
    // Otherwise this case's timer could go on writing to the log while the next case counts.
    x->removeFromParent();
  }
}

TEST_F(SchedulerTest, ATimerMayUnscheduleItselfInsideItsOwnCall) {
  Ticker* x = ticker("x");
  x->schedule(&Ticker::selfStop, 0.f);
  // Comes right after the timer that removes itself. Five calls in five frames show that it is not
  // skipped even in the frame of the removal.
  x->schedule(&Ticker::a, 0.f);
  frames(5);
  EXPECT_EQ(x->selfCalls, 1);
  EXPECT_FALSE(x->isScheduled(&Ticker::selfStop));
  EXPECT_EQ(g_log.size(), 5u) << "the timer after it keeps running";
}

TEST_F(SchedulerTest, UnscheduledLaterTimerDoesNotFireInTheSameFrame) {
  Ticker* x = ticker("x");
  Ticker* y = ticker("y");
  x->other = y;
  // Scheduled first, so in each frame it runs before y's timer, which is gone before its first
  // turn. In the later frames it unschedules a timer that is no longer there, and that must change
  // nothing.
  x->schedule(&Ticker::stopsOther, 0.f);
  y->schedule(&Ticker::a, 0.f);
  frames(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"x.stopsOther", "x.stopsOther", "x.stopsOther"}));
}

TEST_F(SchedulerTest, TimersPauseWhileTheNodeIsOffTheSceneAndStopOnCleanup) {
  // The reference is also needed at the end, where x is asked about its timer after leaving the
  // scene.
  RefPtr<Ticker> keep(Ticker::create());  // off the scene nothing else keeps it
  Ticker* x = keep.get();
  x->setName("x");
  x->schedule(&Ticker::a, 0.f);
  frames(3);
  EXPECT_TRUE(g_log.empty()) << "not running yet";
  scene->addChild(x);
  frames(2);
  EXPECT_EQ(g_log.size(), 2u);
  x->removeFromParent();  // cleans up
  frames(2);
  EXPECT_EQ(g_log.size(), 2u);
  EXPECT_FALSE(x->isScheduled(&Ticker::a));
}

TEST_F(SchedulerTest, ScheduleOnceWithKeyedCallback) {
  Ticker* x = ticker("x");
  int calls = 0;
  x->scheduleOnce([&](float) { ++calls; }, 0.4f, "clear");
  // 0.4 s is 24 frames. The checks at 23 and 25 leave a frame on each side for rounding.
  frames(23);
  EXPECT_EQ(calls, 0);
  frames(2);
  EXPECT_EQ(calls, 1);
  frames(60);
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

class Updater : public engine::Node {
 public:
  static Updater* create() { return engine::createAutoreleased<Updater>(); }
  void update(float) override {
    ++updates;
    // Starting many other per-frame updates from inside one must not disturb the running one.
    if (spawn)
      for (int i = 0; i < 100; ++i) {
        Updater* u = Updater::create();
        // Both the parent's child list and the list of updates grow by a hundred while the latter
        // is being walked, so a walk that held on to a place in storage that moved would break.
        getParent()->addChild(u);
        u->scheduleUpdate();
        spawned.push_back(u);
      }
    // Spawning happens once; the new nodes start with the flag off, so they add no more.
    spawn = false;
  }
  int updates = 0;
  bool spawn = false;
  std::vector<Updater*> spawned;
};

TEST_F(SchedulerTest, UpdatesScheduledInsideAnUpdateStartNextFrame) {
  Updater* first = Updater::create();
  scene->addChild(first);
  first->spawn = true;
  first->scheduleUpdate();
  frame();
  // Stops the test here if the count is wrong, because the next line reads the first element.
  ASSERT_EQ(first->spawned.size(), 100u);
  EXPECT_EQ(first->spawned[0]->updates, 0);
  frame();
  EXPECT_EQ(first->updates, 2);
  // After two frames the first node has had two updates and each spawned one had one: they joined
  // during frame one and began in frame two.
  for (Updater* u : first->spawned) EXPECT_EQ(u->updates, 1);
}

}  // namespace
