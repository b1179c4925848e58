#pragma once

// Caches that belong to the calling thread, so that a loaded model stays
// read-only and any number of threads can share it. A thread keeps one cache
// of a kind, for the owner that used it last: a thread that alternates between
// two models starts afresh each time, which costs speed, never results.

#include <atomic>
#include <cstdint>

namespace german {

// A model part's claim on thread caches. Every owner, a copy too, has its own
// number, so a cache never outlives a change to the tables it was filled from.
class CacheOwner {
 public:
  CacheOwner() : id_(next_id()) {}
  CacheOwner(const CacheOwner&) : id_(next_id()) {}
  CacheOwner& operator=(const CacheOwner&) {
    id_ = next_id();
    return *this;
  }

  // The calling thread's cache of type Cache, emptied when the thread last
  // used it for another owner.
  template <typename Cache>
  Cache& cache() const {
    thread_local std::uint64_t current = 0;
    thread_local Cache cache;
    if (current != id_) {
      cache = Cache{};
      current = id_;
    }
    return cache;
  }

 private:
  static std::uint64_t next_id() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
  }

  std::uint64_t id_;
};

}  // namespace german
