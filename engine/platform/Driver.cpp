/*
 * Plays input and the passing of time against the director: touches and keys go straight to its
 * event dispatcher, and frames run through mainLoop in steps of kFrame. wait advances game time
 * only, settle and sleep let real time pass without frames, and await runs frames at the pace of
 * real time while it searches the trace lines queued by a watcher. A script is parsed completely
 * into commands before the first one is played, so a malformed line stops it with nothing done.
 * Running a script gives 0 when it finished or the application ended, 1 when an await timed out
 * and 2 when the script could not be read or parsed.
 */
#include "engine/platform/Driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/Trace.h"
#include "engine/platform/Director.h"
#include "engine/platform/HttpClient.h"

namespace engine {

// Trace lines not yet consumed by an await. Lines may come from the network host's thread.
struct Driver::Watch {
  static constexpr std::size_t kMaxLines = 4096;  // a flood of lines drops the oldest
  // Guards lines, which tracing threads fill and await empties.
  std::mutex lock;
  std::deque<std::string> lines;
  int id = 0;
};

Driver::Driver() = default;

Driver::~Driver() {
  if (watch_) removeTraceWatcher(watch_->id);
}

// Calling it again changes nothing. The callback holds only a weak pointer, so a line traced while
// the driver is being destroyed finds either a live queue or none at all.
void Driver::watchTrace() {
  if (watch_) return;
  watch_ = std::make_shared<Watch>();
  std::weak_ptr<Watch> weak = watch_;
  watch_->id = addTraceWatcher([weak](const std::string& line) {
    if (auto w = weak.lock()) {
      std::lock_guard<std::mutex> lock(w->lock);
      if (w->lines.size() == Watch::kMaxLines) w->lines.pop_front();
      w->lines.push_back(line);
    }
  });
}

// A finger that is still down is lifted first, where it last was, so the dispatcher gets an end
// for each touch before the next one begins.
void Driver::down(Vec2 p) {
  if (down_) up();
  down_ = true;
  pos_ = p;
  Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(0, p);
}

void Driver::move(Vec2 p) {
  if (!down_) return;
  pos_ = p;
  Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(0, p);
}

void Driver::up() { up(pos_); }

void Driver::up(Vec2 p) {
  if (!down_) return;
  down_ = false;
  pos_ = p;
  Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(0, p);
}

// Cuts each segment into equal moves no longer than step, which must be above zero: 25 units with
// a step of 10 give 3 moves, at one third, two thirds and the end. Two equal points still give one
// move. No frame runs in between, so the whole drag falls within one moment of game time.
void Driver::drag(const std::vector<Vec2>& pts, float step) {
  if (pts.empty()) return;
  down(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) {
    Vec2 a = pts[i - 1], b = pts[i];
    int n = std::max(1, int(std::ceil(a.distance(b) / step)));
    for (int k = 1; k <= n; ++k) move(a + (b - a) * (float(k) / n));
  }
  up(pts.back());
}

// Press and release follow each other without a frame between them, so code that looks at held
// keys once a frame does not see this one.
void Driver::key(KeyCode k) {
  EventDispatcher* d = Director::getInstance()->getEventDispatcher();
  d->dispatchKey(k, true);
  d->dispatchKey(k, false);
}

void Driver::frame() { Director::getInstance()->mainLoop(kFrame); }

void Driver::wait(float seconds) {
  // Written as a negation so that NaN is turned away too.
  if (!(seconds > 0)) return;
  // Rounds to the nearest whole frame: a time worth 2.6 frames runs 3, and less than half a frame
  // runs none.
  long long frames = std::llround(double(seconds) / kFrame);
  for (long long i = 0; i < frames && !Director::getInstance()->isEnded(); ++i) frame();
}

namespace {

// The script's names of the keys a player has, as the window maps them.
KeyCode keyNamed(const std::string& name) {
  static const std::pair<const char*, KeyCode> names[] = {
      {"back", KeyCode::Back},       {"m", KeyCode::M},         {"left", KeyCode::Left},
      {"right", KeyCode::Right},     {"up", KeyCode::Up},       {"down", KeyCode::Down},
      {"space", KeyCode::Space},     {"enter", KeyCode::Enter}, {"tab", KeyCode::Tab},
      {"backtab", KeyCode::BackTab}, {"pageup", KeyCode::PageUp},
      {"pagedown", KeyCode::PageDown}, {"h", KeyCode::H},       {"p", KeyCode::P},
      {"w", KeyCode::W},             {"a", KeyCode::A},         {"s", KeyCode::S},
      {"d", KeyCode::D},
  };
  for (const auto& [n, k] : names)
    if (name == n) return k;
  // Stands for an unknown name, which parseLine refuses. Names match exactly, so "Back" is not a
  // key.
  return KeyCode::None;
}


// One round of delivery without a frame: posted functions, then finished requests.
int deliver() {
  return Director::getInstance()->getScheduler()->runFunctionsFromOtherThreads() +
         HttpClient::instance().dispatchCompletions();
}

constexpr auto kPoll = std::chrono::milliseconds(2);

}  // namespace

// Game time stands still here, so timers and actions do not advance. The quiet test comes before
// the deadline test, so even a limit of zero delivers one round and can succeed.
bool Driver::settle(float maxSeconds) {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration<double>(std::min(std::max(maxSeconds, 0.0f), kMaxSettle));
  for (;;) {
    // A delivered completion may start the next request, so quiet means both counts at zero.
    if (deliver() == 0 && HttpClient::instance().inFlight() == 0 &&
        Director::getInstance()->getScheduler()->backgroundWork() == 0)
      return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

void Driver::sleep(float seconds) {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration<double>(seconds > 0 ? std::min(seconds, kMaxSleep) : 0.0f);
  while (std::chrono::steady_clock::now() < deadline) {
    deliver();
    std::this_thread::sleep_for(kPoll);
  }
  // Picks up what arrived during the last nap; a sleep of zero also gets this one round.
  deliver();
}

// Lines are used up as far as the first match and later ones stay queued, so successive awaits
// match in the order of the trace. The first call starts the watching, and lines traced before
// that are not seen.
bool Driver::await(const std::string& text, float maxSeconds) {
  watchTrace();
  using Clock = std::chrono::steady_clock;
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
  const auto start = Clock::now();
  const auto deadline =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                  maxSeconds > 0 ? std::min(maxSeconds, kMaxAwait) : 0.0f));
  auto nextFrame = start;
  Director* d = Director::getInstance();
  for (;;) {
    {
      // Held only for the search. frame() and deliver() below run code that may trace, and the
      // watcher then takes this same mutex on this thread, which would deadlock.
      std::lock_guard<std::mutex> lock(watch_->lock);
      while (!watch_->lines.empty()) {
        bool hit = watch_->lines.front().find(text) != std::string::npos;
        watch_->lines.pop_front();
        if (hit) return true;
      }
    }
    // Checked after the queue, so a matching line traced by the very frame that ended the
    // application still counts.
    if (d->isEnded()) return false;
    auto now = Clock::now();
    if (now >= deadline) return false;
    if (now >= nextFrame) {
      frame();
      // A loaded machine runs behind; it does not catch up with a burst of frames.
      nextFrame = std::max(nextFrame + step, now);
    } else {
      deliver();
      // Never naps past the next frame's time, so polling does not delay it.
      std::this_thread::sleep_for(std::min<Clock::duration>(kPoll, nextFrame - now));
    }
  }
}

// Draws without running a frame, so input since the last frame shows if it changed nodes, but a
// scene still waiting to replace the running one does not. When drawScene reports nothing drawn,
// the buffer is already current.
bool Driver::shot(const std::string& path) {
  Director* d = Director::getInstance();
  d->drawScene();
  return d->frameBuffer().savePng(path);
}

namespace {

constexpr float kMaxWait = 86400;

// The kind decides which fields count: points for touches, key for a key, seconds for wait and
// sleep, text for the awaited words or the picture's path. line is kept for the message of a
// failed await.
struct Command {
  enum Kind { Down, Move, Up, Drag, Key, Wait, Settle, Sleep, Await, Shot, Quit } kind;
  std::vector<Vec2> points;
  KeyCode key = KeyCode::Back;
  float seconds = 0;
  std::string text;
  int line = 0;
};

// Consumes the rest of the line, so callers can check the exact count. A token must be a number to
// its last character: "12px" fails, and so do "nan" and "1e99", which overflows to infinity.
bool parseFloats(std::istringstream& in, std::vector<float>& out) {
  std::string tok;
  while (in >> tok) {
    char* end = nullptr;
    float v = std::strtof(tok.c_str(), &end);
    if (end == tok.c_str() || *end || !std::isfinite(v)) return false;
    out.push_back(v);
  }
  return true;
}

// A finger may wander off the window, but not by more than its size: further out is a typo,
// and a drag there would be millions of moves.
struct Bounds {
  Size window;
  // For a window of 480 by 800, x may run from -480 to 960 and y from -800 to 1600.
  bool contains(Vec2 p) const {
    return p.x >= -window.width && p.x <= 2 * window.width && p.y >= -window.height &&
           p.y <= 2 * window.height;
  }
};

// Returns false for a malformed line; a blank or comment line returns true with empty set, and c
// is then not to be used. Everything from the first # is cut, so awaited text and file names
// cannot contain one.
bool parseLine(const std::string& raw, const Bounds& bounds, Command& c, bool& empty) {
  std::string line = raw.substr(0, raw.find('#'));
  std::istringstream in(line);
  std::string word;
  empty = !(in >> word);
  if (empty) return true;
  std::vector<float> nums;
  if (word == "down" || word == "move") {
    if (!parseFloats(in, nums) || nums.size() != 2) return false;
    c.kind = word == "down" ? Command::Down : Command::Move;
    c.points = {Vec2(nums[0], nums[1])};
  } else if (word == "up") {
    if (!parseFloats(in, nums) || !nums.empty()) return false;
    c.kind = Command::Up;
  } else if (word == "drag") {
    // At least two points, and no coordinate left without its partner.
    if (!parseFloats(in, nums) || nums.size() < 4 || nums.size() % 2) return false;
    c.kind = Command::Drag;
    for (size_t i = 0; i < nums.size(); i += 2) c.points.emplace_back(nums[i], nums[i + 1]);
  } else if (word == "key") {
    std::string k, extra;
    if (!(in >> k) || (in >> extra)) return false;
    c.key = keyNamed(k);
    if (c.key == KeyCode::None) return false;
    c.kind = Command::Key;
  } else if (word == "wait") {
    // Beyond a day of game time a wait is a typo, not a test: refuse it rather than hang.
    if (!parseFloats(in, nums) || nums.size() != 1 || nums[0] < 0 || nums[0] > kMaxWait) return false;
    c.kind = Command::Wait;
    c.seconds = nums[0];
  } else if (word == "settle") {
    if (!parseFloats(in, nums) || !nums.empty()) return false;
    c.kind = Command::Settle;
  } else if (word == "sleep") {
    // Refused here, whereas Driver::sleep itself would quietly shorten a longer time to the limit.
    if (!parseFloats(in, nums) || nums.size() != 1 || nums[0] < 0 || nums[0] > Driver::kMaxSleep)
      return false;
    c.kind = Command::Sleep;
    c.seconds = nums[0];
  } else if (word == "await") {
    // The rest of the line, spaces inside kept: `await versus levels`.
    std::string rest;
    std::getline(in, rest);
    auto first = rest.find_first_not_of(" \t"), last = rest.find_last_not_of(" \t");
    if (first == std::string::npos) return false;
    c.kind = Command::Await;
    c.text = rest.substr(first, last - first + 1);
  } else if (word == "shot") {
    std::string file, extra;
    if (!(in >> file) || (in >> extra)) return false;
    // Five characters are the least that leave a name before the ending, as in "a.png".
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) return false;
    c.kind = Command::Shot;
    c.text = file;
  } else if (word == "quit") {
    std::string extra;
    if (in >> extra) return false;
    c.kind = Command::Quit;
  } else {
    return false;
  }
  for (const Vec2& p : c.points)
    if (!bounds.contains(p)) return false;
  return true;
}

}  // namespace

namespace {

// Stops at the first bad line; commands may then hold the lines before it, but neither caller
// plays them.
int parseScript(const std::string& text, const std::string& name, std::vector<Command>& commands,
                std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  const Bounds bounds{Director::getInstance()->getVisibleSize()};
  while (std::getline(in, line)) {
    ++number;
    // Scripts with Windows line ends leave a carriage return here, which would otherwise end up in
    // the text of an error message.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Command c{Command::Quit, {}, KeyCode::Back, 0, {}};
    bool empty = false;
    if (!parseLine(line, bounds, c, empty)) {
      if (error) *error = name + ":" + std::to_string(number) + ": malformed line: " + line;
      return 2;
    }
    c.line = number;
    if (!empty) commands.push_back(std::move(c));
  }
  return 0;
}

}  // namespace

int checkScriptText(const std::string& text, const std::string& name, std::string* error) {
  std::vector<Command> commands;
  return parseScript(text, name, commands, error);
}

int runScriptText(const std::string& text, const std::string& name, Driver& driver, std::string* error) {
  std::vector<Command> commands;
  if (int rc = parseScript(text, name, commands, error)) return rc;
  Director* d = Director::getInstance();
  for (const Command& c : commands)
    if (c.kind == Command::Await) {
      driver.watchTrace();  // a line traced before its await still counts
      break;
    }
  for (const Command& c : commands) {
    if (d->isEnded()) break;
    switch (c.kind) {
      case Command::Down: driver.down(c.points[0]); break;
      case Command::Move: driver.move(c.points[0]); break;
      case Command::Up: driver.up(); break;
      case Command::Drag: driver.drag(c.points); break;
      case Command::Key: driver.key(c.key); break;
      case Command::Wait: driver.wait(c.seconds); break;
      // Running out of time here does not fail the script; the next command simply follows.
      case Command::Settle: driver.settle(); break;
      case Command::Sleep: driver.sleep(c.seconds); break;
      case Command::Await:
        if (!driver.await(c.text)) {
          // await also returns false when the application ended, which counts as a normal finish.
          if (d->isEnded()) return 0;
          if (error)
            *error = name + ":" + std::to_string(c.line) + ": no trace line with \"" + c.text +
                     "\" within " + std::to_string(int(Driver::kMaxAwait)) + " s";
          return 1;
        }
        break;
      case Command::Shot:
        // A picture that cannot be written leaves its message in error while the script goes on
        // and the return value stays unaffected.
        if (!driver.shot(c.text) && error) *error = name + ": could not write " + c.text;
        break;
      case Command::Quit: return 0;
    }
  }
  return 0;
}

int runScript(const std::string& path, Driver& driver, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = path + ": cannot read script";
    return 2;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return runScriptText(ss.str(), path, driver, error);
}

}  // namespace engine
