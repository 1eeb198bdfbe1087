/*
 * Keeps the registered listeners and passes touches, keys and foreground events to them,
 * front-most node first. entries_ owns a reference to each listener, while sorted_ is a derived
 * list of those whose nodes are running, rebuilt by sortByPriority() when the listeners, roots or
 * scene graph change. A touch that begins records its id in the listeners that claim it, and later
 * events of that touch go to those listeners alone. Removal during a dispatch only marks a
 * listener; purge() drops it once the outermost dispatch is over.
 */
#include "engine/input/Event.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return createAutoreleased<EventListenerTouchOneByOne>();
}
EventListenerKeyboard* EventListenerKeyboard::create() {
  return createAutoreleased<EventListenerKeyboard>();
}

EventListenerForeground* EventListenerForeground::create() {
  return createAutoreleased<EventListenerForeground>();
}

EventDispatcher::EventDispatcher() {
  entries_.reserve(128);
  sorted_.reserve(128);
  order_.reserve(1024);
  // -1 marks a free slot, so touch ids must not be negative.
  for (int& id : touchIds_) id = -1;
}

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* l, Node* node) {
  if (!l || !node || l->registered_) return;
  l->registered_ = true;
  l->node_ = node;
  orderDirty_ = true;
  // Removed earlier in this same dispatch: its entry (and reference) is still here, revive it.
  for (Entry& e : entries_)
    if (e.listener == l) return;
  // This reference is given back in purge(), not at the moment of removal.
  l->retain();
  entries_.push_back(Entry{l, dynamic_cast<EventListenerTouchOneByOne*>(l) != nullptr, 0, nextSeq_++});
}

void EventDispatcher::removeEventListener(EventListener* l) {
  for (Entry& e : entries_)
    if (e.listener == l && l->registered_) {
      l->registered_ = false;
      l->node_ = nullptr;
      dirty_ = true;
    }
  // During a dispatch sorted_ still holds raw pointers to the listeners, so releasing one has to
  // wait.
  if (!dispatching_) purge();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  for (Entry& e : entries_)
    if (e.listener->registered_ && e.listener->node_ == node) {
      e.listener->registered_ = false;
      e.listener->node_ = nullptr;
      dirty_ = true;
    }
  if (recursive && node)
    for (Node* c : node->getChildren()) removeEventListenersForTarget(c, true);
  if (!dispatching_) purge();
}

void EventDispatcher::removeAllEventListeners() {
  for (Entry& e : entries_) {
    e.listener->registered_ = false;
    e.listener->node_ = nullptr;
  }
  dirty_ = true;
  if (!dispatching_) purge();
}

size_t EventDispatcher::listenerCount() const {
  size_t n = 0;
  // Removed listeners can still sit in entries_ until the next purge, so only registered ones
  // count.
  for (const Entry& e : entries_) n += e.listener->registered_;
  return n;
}

void EventDispatcher::purge() {
  if (!dirty_) return;
  size_t w = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Closes the gaps in place and keeps the order: with A, B, C and B removed, C moves to index 1
    // and the list shrinks to two.
    if (entries_[i].listener->registered_) entries_[w++] = entries_[i];
    else entries_[i].listener->release();
  }
  entries_.resize(w);
  dirty_ = false;
  orderDirty_ = true;  // sorted_ may name listeners just released
}

// Numbers every node in drawing order: negative-z children, the node, the other children.
void EventDispatcher::visitOrder(Node* n, unsigned& counter) {
  // The loops below expect children sorted by z. A root with children at z -1 and 0 gives them 1
  // and 3 and takes 2 itself.
  n->sortChildren();
  const auto& ch = n->getChildren();
  size_t i = 0;
  for (; i < ch.size() && ch[i]->getLocalZOrder() < 0; ++i) visitOrder(ch[i], counter);
  order_.push_back({n, counter++});
  for (; i < ch.size(); ++i) visitOrder(ch[i], counter);
}

void EventDispatcher::sortByPriority() {
  if (!orderDirty_ && orderGeneration_ == sceneGraphGeneration()) return;
  orderDirty_ = false;
  orderGeneration_ = sceneGraphGeneration();
  order_.clear();
  unsigned counter = 1;
  if (scene_) visitOrder(scene_, counter);
  // Visited after the scene, so its nodes get higher numbers and their listeners are asked first.
  if (overlay_) visitOrder(overlay_, counter);
  std::sort(order_.begin(), order_.end());  // by node pointer, for lookup
  sorted_.clear();
  for (const Entry& e : entries_) {
    if (!e.listener->registered_) continue;
    Node* n = e.listener->node_;
    // Numbering starts at 1, so the pair (n, 0) sorts just before n's own entry and lower_bound
    // lands on it. The node is dereferenced only after it was found under one of the roots.
    auto it = std::lower_bound(order_.begin(), order_.end(), std::make_pair(n, 0u));
    if (it == order_.end() || it->first != n || !n->isRunning()) continue;
    Entry s = e;
    s.order = it->second;
    sorted_.push_back(s);
  }
  // Front-most first; the same node's listeners in the order they were added.
  std::sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order > b.order : a.seq < b.seq;
  });
}

// Finds the slot already holding this id or, for a beginning touch, the first free one. Returns
// null for an eleventh simultaneous touch, and for a move or end whose beginning was not recorded,
// and the callers then ignore the event.
Touch* EventDispatcher::touchFor(int id, Vec2 p, bool begin) {
  int slot = -1;
  for (int i = 0; i < 10; ++i)
    if (touchIds_[i] == id) slot = i;
  if (slot < 0 && begin)
    for (int i = 0; i < 10 && slot < 0; ++i)
      if (touchIds_[i] < 0) slot = i;
  if (slot < 0) return nullptr;
  touchIds_[slot] = id;
  touches_[slot].setTouchInfo(id, p, begin);
  return &touches_[slot];
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 p) {
  if (touchObserver_) touchObserver_();
  Touch* t = touchFor(id, p, true);
  if (!t) return;
  ++dispatching_;
  sortByPriority();
  for (const Entry& e : sorted_) {
    if (!e.touch) continue;
    auto* l = static_cast<EventListenerTouchOneByOne*>(e.listener);
    // Checked for each listener at its turn, because a handler called earlier in this loop may
    // have removed or disabled it.
    if (!l->registered_ || !l->enabled_ || !l->onTouchBegan) continue;
    Event ev(Event::Type::Touch);
    ev.setCurrentTarget(l->node_);
    bool claimed = l->onTouchBegan(t, &ev);
    // A listener removed during its own call gets no claim and does not swallow, so the touch goes
    // on to those behind it.
    if (claimed && l->registered_) {
      l->claimed_.push_back(id);
      if (l->swallow_) break;
    }
    if (ev.isStopped()) break;
  }
  --dispatching_;
  if (!dispatching_) purge();
}

template <typename F>
void EventDispatcher::forClaimants(int id, F f) {
  ++dispatching_;
  sortByPriority();
  for (const Entry& e : sorted_) {
    if (!e.touch) continue;
    auto* l = static_cast<EventListenerTouchOneByOne*>(e.listener);
    auto it = std::find(l->claimed_.begin(), l->claimed_.end(), id);
    if (it == l->claimed_.end()) continue;
    if (!l->registered_ || !l->enabled_) continue;
    Event ev(Event::Type::Touch);
    ev.setCurrentTarget(l->node_);
    f(l, &ev);
    if (ev.isStopped()) break;
  }
  // No purge here: finishTouch() must first clear the claims, so the callers purge afterwards.
  --dispatching_;
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 p) {
  Touch* t = touchFor(id, p, false);
  if (!t) return;
  forClaimants(id, [t](EventListenerTouchOneByOne* l, Event* ev) {
    if (l->onTouchMoved) l->onTouchMoved(t, ev);
  });
  if (!dispatching_) purge();
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 p) { finishTouch(id, p, false); }
void EventDispatcher::dispatchTouchCancelled(int id, Vec2 p) { finishTouch(id, p, true); }

// The last event of a touch: its claimants hear it, then the touch and its claims are gone.
void EventDispatcher::finishTouch(int id, Vec2 p, bool cancelled) {
  Touch* t = touchFor(id, p, false);
  if (!t) return;
  forClaimants(id, [t, cancelled](EventListenerTouchOneByOne* l, Event* ev) {
    auto& handler = cancelled ? l->onTouchCancelled : l->onTouchEnded;
    if (handler) handler(t, ev);
  });
  // Goes through entries_ rather than sorted_, so claims also vanish from listeners that are
  // disabled, removed or on a node that stopped running. A claim left behind would catch a later
  // touch with the same id.
  for (const Entry& e : entries_)
    if (e.touch) {
      auto& c = static_cast<EventListenerTouchOneByOne*>(e.listener)->claimed_;
      c.erase(std::remove(c.begin(), c.end(), id), c.end());
    }
  // Freed only after the handlers ran, since the Touch they receive lives in this slot.
  for (int& slot : touchIds_)
    if (slot == id) slot = -1;
  if (!dispatching_) purge();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  ++dispatching_;
  sortByPriority();
  bool stopped = false;
  for (const Entry& e : sorted_) {
    if (e.touch) continue;
    auto* l = dynamic_cast<EventListenerKeyboard*>(e.listener);
    if (!l || !l->registered_ || !l->enabled_) continue;
    Event ev(Event::Type::Keyboard);
    ev.setCurrentTarget(l->node_);
    if (pressed && l->onKeyPressed) l->onKeyPressed(key, &ev);
    if (!pressed && l->onKeyReleased) l->onKeyReleased(key, &ev);
    if (ev.isStopped()) {
      stopped = true;
      break;
    }
  }
  --dispatching_;
  if (!dispatching_) purge();
  // Runs after the dispatch has ended and removed listeners are purged. Only presses get here; a
  // release that no listener stopped is dropped.
  if (pressed && !stopped && unhandledKey_) unhandledKey_(key);
}

void EventDispatcher::visitTouchListeners(
    const std::function<bool(EventListenerTouchOneByOne&)>& visit) {
  // dispatching_ is not raised here, so a removal inside `visit` would release the listener at
  // once while sorted_ still names it; `visit` must not remove listeners. Disabled listeners are
  // passed to it too.
  sortByPriority();
  for (const Entry& e : sorted_) {
    if (!e.touch || !e.listener->registered_) continue;
    if (!visit(*static_cast<EventListenerTouchOneByOne*>(e.listener))) return;
  }
}

void EventDispatcher::dispatchForeground() {
  ++dispatching_;
  sortByPriority();
  for (const Entry& e : sorted_) {
    auto* l = dynamic_cast<EventListenerForeground*>(e.listener);
    if (!l || !l->registered_ || !l->enabled_) continue;
    // The callback gets no Event, so it cannot stop the listeners behind it from hearing this.
    if (l->onForeground) l->onForeground();
  }
  --dispatching_;
  if (!dispatching_) purge();
}

}  // namespace engine
