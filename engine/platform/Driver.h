// Drives the game from outside with the manual clock: one finger, keys, time and
// screenshots. The --script runner and the screen tests both use it.
#pragma once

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
  static constexpr float kMaxSettle = 10.0f;
  static constexpr float kMaxSleep = 60.0f;
  // Draws the current state and saves it.
  bool shot(const std::string& pngPath);

  bool isDown() const { return down_; }
  Vec2 position() const { return pos_; }

 private:
  bool down_ = false;
  Vec2 pos_;
};

// Runs a script file of driver commands. Returns 0, or 2 with `error` naming the malformed line
// ("FILE:LINE: ..."). The whole file is checked before anything runs.
int runScript(const std::string& path, Driver& driver, std::string* error);
// Same, from text (tests).
// Checks every line as runScriptText would, running nothing.
int checkScriptText(const std::string& text, const std::string& name, std::string* error);
int runScriptText(const std::string& text, const std::string& name, Driver& driver, std::string* error);

}  // namespace engine
