// Input: one-by-one touch listeners and keyboard listeners, dispatched by scene-graph priority
// (the front-most node's listener first). A touch listener claims a touch by returning true from
// onTouchBegan; it then receives that touch's moves and end. A claiming listener that swallows
// stops the touch from reaching the listeners behind it.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Touch {
 public:
  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }           // design units, y up
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  void setTouchInfo(int id, Vec2 location, bool begin) {
    id_ = id;
    previous_ = begin ? location : location_;
    if (begin) start_ = location;
    location_ = location;
  }

 private:
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

class Event {
 public:
  enum class Type { Touch, Keyboard };
  explicit Event(Type t) : type_(t) {}
  Type getType() const { return type_; }
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  Node* getCurrentTarget() const { return target_; }
  void setCurrentTarget(Node* n) { target_ = n; }

 private:
  Type type_;
  bool stopped_ = false;
  Node* target_ = nullptr;
};

// The keys with a use: the back and menu keys of a phone, and on the desktop the keys that play
// and move the focus (BackTab is Shift-Tab; W, A, S, D move like the arrows on the board, H is
// the hint, P the pause menu, M the colour marks). Every other key is Other.
enum class KeyCode {
  None, Back, Menu, Enter, Space, Left, Right, Up, Down, Tab, BackTab, PageUp, PageDown,
  H, M, P, W, A, S, D, Other
};

class EventListener : public Ref {
 public:
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  Node* getAssociatedNode() const { return node_; }

 protected:
  friend class EventDispatcher;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  bool init() { return true; }
  void setSwallowTouches(bool on) { swallow_ = on; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
  std::vector<int> claimed_;  // touch ids this listener claimed
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  bool init() { return true; }
  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
};

// Hears the application come back from the background (dispatchForeground), while its node runs.
class EventListenerForeground : public EventListener {
 public:
  static EventListenerForeground* create();
  bool init() { return true; }
  std::function<void()> onForeground;
};

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();

  // The listener follows `node`: it only hears events while the node is running, and its priority
  // is the node's place in the drawing order (front-most first).
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();
  size_t listenerCount() const;

  // Input from the backend or a script. Points are design units.
  void dispatchTouchBegan(int id, Vec2 p);
  void dispatchTouchMoved(int id, Vec2 p);
  void dispatchTouchEnded(int id, Vec2 p);
  void dispatchTouchCancelled(int id, Vec2 p);
  void dispatchKey(KeyCode key, bool pressed);
  // The application is back from the background (the host calls it before the loop restarts).
  void dispatchForeground();
  // A key press no listener stopped goes here (the keyboard focus); a touch that begins is
  // reported to `onTouch` first.
  void setUnhandledKeyHandler(std::function<void(KeyCode)> handler) { unhandledKey_ = std::move(handler); }
  void setTouchBeganObserver(std::function<void()> observer) { touchObserver_ = std::move(observer); }
  // Touch listeners in the order a touch asks them, front-most first, while `visit` says go on.
  void visitTouchListeners(const std::function<bool(EventListenerTouchOneByOne&)>& visit);

  // Roots whose running nodes take part, front-most last (the running scene, then the overlay).
  void setRoots(Node* scene, Node* overlay) {
    if (scene != scene_ || overlay != overlay_) orderDirty_ = true;
    scene_ = scene;
    overlay_ = overlay;
  }

 private:
  struct Entry {
    EventListener* listener;
    bool touch;
    unsigned order;
    unsigned seq;  // registration order, breaks ties between listeners of one node
  };
  void sortByPriority();
  void visitOrder(Node* n, unsigned& counter);
  void purge();
  Touch* touchFor(int id, Vec2 p, bool begin);
  void finishTouch(int id, Vec2 p, bool cancelled);
  template <typename F>
  void forClaimants(int id, F f);

  std::function<void(KeyCode)> unhandledKey_;
  std::function<void()> touchObserver_;
  std::vector<Entry> entries_;
  std::vector<Entry> sorted_;
  std::vector<std::pair<Node*, unsigned>> order_;
  Touch touches_[10];
  int touchIds_[10];
  Node* scene_ = nullptr;
  Node* overlay_ = nullptr;
  int dispatching_ = 0;
  bool dirty_ = false;
  // The priority order is kept until the scene graph or the listeners change.
  bool orderDirty_ = true;
  unsigned orderGeneration_ = 0;
  unsigned nextSeq_ = 0;
};

}  // namespace engine
