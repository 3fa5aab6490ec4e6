#include "support/AllocationCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

thread_local bool tCounting = false;
thread_local bool tFailing = false;
std::atomic<int> gCount{0};
std::atomic<int> gLockCount{0};

using MutexFunc = int (*)(pthread_mutex_t*);

/** The C library's own function behind the counting one below. Looked up at the first call, which
    comes long before any test counts (the test framework locks while it starts). */
MutexFunc Next(const char* name)
{
  return reinterpret_cast<MutexFunc>(dlsym(RTLD_NEXT, name));
}

} // namespace

namespace allocation_counter
{
void StartCountingOnThisThread() { tCounting = true; }
void StopCountingOnThisThread() { tCounting = false; }
void FailOnThisThread(bool fail) { tFailing = fail; }
int Count() { return gCount.load(); }
int LockCount() { return gLockCount.load(); }
void Clear()
{
  gCount = 0;
  gLockCount = 0;
}
} // namespace allocation_counter

// std::mutex, WDL_Mutex and the C library's own locks all come here.
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
  static const MutexFunc next = Next("pthread_mutex_lock");
  if (tCounting)
    ++gLockCount;
  return next(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
  static const MutexFunc next = Next("pthread_mutex_trylock");
  if (tCounting)
    ++gLockCount;
  return next(mutex);
}

void* operator new(std::size_t size)
{
  if (tCounting)
    ++gCount;
  if (void* p = tFailing ? nullptr : std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

// The SDK makes its objects with the nothrow form and deletes them with the plain delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  if (tCounting)
    ++gCount;
  return std::malloc(size ? size : 1);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
  std::free(p);
}

void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
