#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"

namespace iplug
{

class IPlugVST3;

/** The 20 ms idle timer of every VST3 instance of the process, with or without a window. A Linux host
    has one main thread and may lend its loop (IRunLoop) to plug-ins: as the factory's host context, or
    through an instance (its context, its component handler) or an open window's frame. Each loan lasts
    until its lender withdraws it: the factory's until the host takes it back, an instance's until it is
    terminated or released, a view's until the view is removed. The clock ticks on the factory's loop
    when there is one, else on the oldest loan still held, and on a thread of its own when there is none;
    a loop lent stops that thread before the loan returns, and a loop withdrawn carries no tick once the
    withdrawal returns, so no tick runs off the host's main thread while a window exists and no loop is
    used after its lender let it go. Every function may be called from any thread. */
class VST3IdleClock final : public Steinberg::U::ImplementsNonDestroyable<Steinberg::U::Directly<Steinberg::Linux::ITimerHandler>>
{
public:
  static VST3IdleClock& Get();

  /** The instance ticks from now on. */
  void Join(IPlugVST3& plug);
  /** No tick of the instance runs once this returns, and no loop it lent is used any more. */
  void Leave(IPlugVST3& plug);
  /** The loop the host gave the factory; null when it took it back. It wins over any other. */
  void SetFactoryRunLoop(Steinberg::Linux::IRunLoop* loop);
  /** A loop of the host's that `lender` lends until it withdraws it; a lender's second loan replaces its
      first. */
  void Lend(const void* lender, Steinberg::Linux::IRunLoop* loop);
  /** The lender's loop carries no tick and is released once this returns. */
  void Withdraw(const void* lender);
  /** Never waits: the ticks run on a loop of the host's, on its main thread. */
  bool TicksOnHostLoop() const { return mOnHostLoop.load(std::memory_order_acquire); }

  /** The host's loop: a tick on the host's main thread. */
  void PLUGIN_API onTimer() override;

private:
  using RunLoopPtr = Steinberg::IPtr<Steinberg::Linux::IRunLoop>;
  using Loan = std::pair<const void*, RunLoopPtr>;

  VST3IdleClock() = default;
  /** Ticks every instance; on the host's loop or on the clock's thread. Under mLock. */
  void Tick(bool onHostLoop);
  /** Under mLock: registers on the loop that should carry the timer now, or runs the clock's thread when
      there is none. */
  void Update();
  /** Under mLock. */
  void StopThread();
  void RunThread();

  // Held by every tick and every change, so that Leave and Withdraw wait for a tick in progress;
  // recursive, as a host called back from a tick may release an instance or a view right there.
  std::recursive_mutex mLock;
  std::vector<IPlugVST3*> mPlugs; // under mLock, as every member up to mThread
  RunLoopPtr mFactoryLoop;
  std::vector<Loan> mLoans; // oldest first
  RunLoopPtr mRegisteredOn;
  std::thread mThread;
  std::atomic<bool> mOnHostLoop{false}; // written under mLock, read by any thread
  std::mutex mThreadLock;
  std::condition_variable mThreadWake;
  std::atomic<bool> mStopThread{false}; // set under mLock and mThreadLock; the clock's thread reads it
};

} // namespace iplug
