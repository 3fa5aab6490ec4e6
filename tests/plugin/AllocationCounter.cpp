/*
 * Replaces the global operator new and delete so tests can count allocations made on threads that
 * asked for it; a thread-local flag gates the count, and the atomic total is shared by every
 * thread.
 */
#include "tests/plugin/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

thread_local bool tCounting = false;
std::atomic<int> gCount{0};

} // namespace

namespace allocation_counter
{
void StartCountingOnThisThread() { tCounting = true; }
void StopCountingOnThisThread() { tCounting = false; }
int Count() { return gCount.load(); }
void Clear() { gCount = 0; }
} // namespace allocation_counter

void* operator new(std::size_t size)
{
  if (tCounting)
    ++gCount;
  // A zero-byte request asks malloc for one byte.
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
