// Drives the game from outside with the manual clock: one finger, keys, time and
// screenshots. The --script runner and the screen tests both use it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/input/Event.h"

namespace engine {

class Driver {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  void down(Vec2 p);
  void move(Vec2 p);
  void up();
  void up(Vec2 p);
  // Down at the first point, moves along every segment in steps of at most `step` units, up at
  // the last point.
  void drag(const std::vector<Vec2>& points, float step = 4.0f);
  void tap(Vec2 p) { down(p); up(); }
  void key(KeyCode k);
  // Advances the clock frame by frame (1/60 s each).
  void wait(float seconds);
  void frame();
  // Real time passes while the game clock stands still; network completions and work handed
  // over from other threads are delivered as they arrive. settle() returns once no request is
  // in flight, no background work is out and nothing is left to deliver (true), or after
  // `maxSeconds` (false).
  bool settle(float maxSeconds = kMaxSettle);
  void sleep(float seconds);
  // Runs the game in real time, one frame per 1/60 s as a window would, until a trace line
  // containing `text` appears (true), or `maxSeconds` pass or the game ends (false). Lines count
  // from the previous await's match, or from watchTrace() for the first; each match is used once.
  bool await(const std::string& text, float maxSeconds = kMaxAwait);
  void watchTrace();
  static constexpr float kMaxSettle = 10.0f;
  static constexpr float kMaxSleep = 60.0f;
  static constexpr float kMaxAwait = 60.0f;
  // Draws the current state and saves it.
  bool shot(const std::string& pngPath);

  bool isDown() const { return down_; }
  Vec2 position() const { return pos_; }

  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

 private:
  struct Watch;
  bool down_ = false;
  Vec2 pos_;
  std::shared_ptr<Watch> watch_;
};

// Runs a script file of driver commands (down, move, up, drag, key, wait, settle, sleep, await,
// shot, quit). Returns 0, or 2 with `error` naming the malformed line
// ("FILE:LINE: ..."). The whole file is checked before anything runs. An await that times out
// stops the script: 1, with `error` naming its line.
int runScript(const std::string& path, Driver& driver, std::string* error);
// Same, from text (tests).
// Checks every line as runScriptText would, running nothing.
int checkScriptText(const std::string& text, const std::string& name, std::string* error);
int runScriptText(const std::string& text, const std::string& name, Driver& driver, std::string* error);

}  // namespace engine
