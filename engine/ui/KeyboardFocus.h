// Keyboard focus over the buttons of the screen in view: menu items and button widgets that a
// tap could reach right now. Tab and Shift-Tab walk them in reading order, the arrow keys move to
// the nearest one in that direction, Enter or Space taps the focused one at its centre, exactly
// as a finger would (so sounds, dialogs and the trace are those of the tap). The focus is shown
// as a ring in the director's overlay; it appears with the first navigation key and goes with
// the next real touch. Keys that a screen's own listener consumed never reach it.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/input/Event.h"

namespace engine {

class Node;
class LayerColor;

class KeyboardFocus {
 public:
  // Takes a key no listener stopped; true when it was a navigation key for the focus.
  bool onKey(KeyCode key);
  // A touch that did not come from here: the ring goes until the next navigation key.
  void onPointer();
  // Once a frame: follows the focused button, moves to another when it can no longer be
  // tapped (a dialog opened, the screen changed).
  void update();
  bool isShown() const { return shown_; }
  Node* focused() const { return focused_; }
  // Gives the focus up without a touch, as a screen that takes the keys for itself does.
  void hide();
  // Drops everything (between tests, at process end); the ring's nodes go with the overlay.
  void reset();

  // The buttons that can be focused, in reading order: top row first, left to right.
  const std::vector<Node*>& candidates();
  // A button's tap point and area in world space.
  static Rect worldBounds(const Node* n);

 private:
  void collect(Node* n);
  bool reachable(Node* candidate, Vec2 point) const;
  void move(KeyCode key);
  void tap();
  void place();
  Node* successor() const;

  std::vector<Node*> candidates_;
  Node* focused_ = nullptr;
  // Where the focused button was, and in what, when the ring last went round it.
  Vec2 lastCentre_;
  const Node* lastParent_ = nullptr;
  bool shown_ = false;
  bool tapping_ = false;  // our own tap is not the player's touch
  LayerColor* ring_[8] = {};
};

}  // namespace engine
