#pragma once

#include <mutex>

/** A recursive mutex: the thread that holds it may enter it again, and must leave it as often. */
class WDL_Mutex
{
public:
  WDL_Mutex() = default;
  WDL_Mutex(const WDL_Mutex&) = delete;
  WDL_Mutex& operator=(const WDL_Mutex&) = delete;

  void Enter() { mMutex.lock(); }
  void Leave() { mMutex.unlock(); }

  // Lockable, so the standard guards work too.
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return mMutex.try_lock(); }

private:
  std::recursive_mutex mMutex;
};

/** Holds a WDL_Mutex for the guard's scope. */
class WDL_MutexLock
{
public:
  explicit WDL_MutexLock(WDL_Mutex* mutex)
  : mMutex(mutex)
  {
    mMutex->Enter();
  }
  ~WDL_MutexLock() { mMutex->Leave(); }
  WDL_MutexLock(const WDL_MutexLock&) = delete;
  WDL_MutexLock& operator=(const WDL_MutexLock&) = delete;

private:
  WDL_Mutex* mMutex;
};
