#include "server/HandlerMemory.h"

#include <new>

namespace match {
namespace {

constexpr std::size_t kGrain = 64;      // block sizes are multiples of this
constexpr std::size_t kClasses = 32;    // up to 2 KiB; larger blocks come from the heap each time
constexpr unsigned kKeptPerClass = 64;  // what a thread keeps of one size, at most

struct Block {
  Block* next;
};

thread_local bool ended = false;  // this thread's cache is gone: blocks go back to the heap

// A thread's blocks by size class, given back to the heap when the thread ends.
struct Cache {
  Block* heads[kClasses] = {};
  unsigned counts[kClasses] = {};
  ~Cache() {
    ended = true;
    for (auto*& head : heads)
      while (head) {
        Block* b = head;
        head = b->next;
        ::operator delete(b);
      }
  }
};

thread_local Cache cache;

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* HandlerMemory::take(std::size_t size) {
  std::size_t c = classOf(size);
  if (size == 0 || c >= kClasses) return ::operator new(size ? size : 1);
  if (ended) return ::operator new((c + 1) * kGrain);
  if (Block* b = cache.heads[c]) {
    cache.heads[c] = b->next;
    --cache.counts[c];
    return b;
  }
  return ::operator new((c + 1) * kGrain);
}

void HandlerMemory::give(void* block, std::size_t size) noexcept {
  std::size_t c = classOf(size);
  if (size == 0 || c >= kClasses || ended || cache.counts[c] >= kKeptPerClass)
    return ::operator delete(block);
  auto* b = static_cast<Block*>(block);
  b->next = cache.heads[c];
  cache.heads[c] = b;
  ++cache.counts[c];
}

}  // namespace match
