// Intrusive reference counting, the ownership model of the scene graph.
// A new object starts with one reference held by the autorelease pool, which lets go of it at the
// end of the frame; a parent, an action or a timer that keeps it takes its own reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain() { ++refCount_; }
  void release();
  Ref* autorelease();
  int referenceCount() const { return refCount_; }

 protected:
  Ref() = default;

 private:
  int refCount_ = 1;
};

// Objects created during a frame are released when the pool drains (end of frame, or by tests).
class AutoreleasePool {
 public:
  static AutoreleasePool& instance();
  void add(Ref* ref) { objects_.push_back(ref); }
  void drain();
  size_t size() const { return objects_.size(); }

 private:
  AutoreleasePool() { objects_.reserve(1024); }
  std::vector<Ref*> objects_;
  std::vector<Ref*> draining_;
};

// Creates T with `new`, runs init(args...) and autoreleases it; nullptr when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
  T* obj = new T();
  if (!obj->init(static_cast<Args&&>(args)...)) {
    delete obj;
    return nullptr;
  }
  obj->autorelease();
  return obj;
}

// A retaining handle for code outside the scene graph (tests, managers).
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
  ~RefPtr() { if (p_) p_->release(); }
  void reset(T* p = nullptr) {
    if (p) p->retain();
    if (p_) p_->release();
    p_ = p;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace engine
