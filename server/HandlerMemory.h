// Memory for the sessions' asynchronous operations. A relay starts a read and a write whose
// operations are a few hundred bytes each; asio keeps one such block per thread for reuse, so
// with two of different sizes in turn every relayed frame went to the heap. Here each thread
// keeps the blocks its finished operations gave back, by size, and hands them out again.
#pragma once

#include <boost/asio/associated_allocator.hpp>
#include <boost/asio/associated_executor.hpp>

#include <cstddef>
#include <utility>

namespace match {

class HandlerMemory {
 public:
  static void* take(std::size_t size);
  static void give(void* block, std::size_t size) noexcept;
};

template <class T>
struct HandlerAllocator {
  using value_type = T;
  HandlerAllocator() noexcept = default;
  template <class U>
  HandlerAllocator(const HandlerAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(HandlerMemory::take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { HandlerMemory::give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const HandlerAllocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const HandlerAllocator<U>&) const noexcept { return false; }
};

// A completion handler whose operations, all the way down to the socket's, take their memory
// from HandlerMemory.
template <class Handler>
struct Recycled {
  Handler handler;
  using allocator_type = HandlerAllocator<void>;
  allocator_type get_allocator() const noexcept { return {}; }
  template <class... Args>
  void operator()(Args&&... args) {
    handler(std::forward<Args>(args)...);
  }
};

template <class Handler>
Recycled<std::decay_t<Handler>> recycled(Handler&& h) {
  return {std::forward<Handler>(h)};
}

}  // namespace match
