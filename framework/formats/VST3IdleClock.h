#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"

namespace iplug
{

class IPlugVST3;

/** The 20 ms idle timer of every VST3 instance of the process, with or without a window. A Linux host
    has one main thread and may lend its loop (IRunLoop) to plug-ins: as the factory's host context, as
    the context an instance is initialised with, or through the frame of an open window. The clock ticks
    on the factory's loop when there is one, else on the first other loop offered, and keeps that loop
    while any instance lives, so the idle work goes on on the host's main thread after every window has
    closed. Until a loop is offered it ticks on a thread of its own; a loop offered stops that thread
    before the offer returns, so that no tick runs off the host's main thread once a window may exist.
    Every function but onTimer and the thread: the host's main thread. */
class VST3IdleClock final : public Steinberg::U::ImplementsNonDestroyable<Steinberg::U::Directly<Steinberg::Linux::ITimerHandler>>
{
public:
  static VST3IdleClock& Get();

  /** The instance ticks from now on. */
  void Join(IPlugVST3& plug);
  /** No tick of the instance runs once this returns. */
  void Leave(IPlugVST3& plug);
  /** The loop the host gave the factory; null when it took it back. It wins over any other. */
  void SetFactoryRunLoop(Steinberg::Linux::IRunLoop* loop);
  /** A loop of the host's (an instance's context, a window's frame); taken when the clock has none. */
  void OfferRunLoop(Steinberg::Linux::IRunLoop* loop);

  /** The host's loop: a tick on the host's main thread. */
  void PLUGIN_API onTimer() override;

private:
  VST3IdleClock() = default;
  /** Ticks every instance; on the host's loop or on the clock's thread. */
  void Tick(bool onHostLoop);
  /** Registers on the loop that should carry the timer now, or runs the clock's thread when there is none. */
  void Update();
  void StopThread();
  void RunThread();

  // The host's main thread only.
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> mFactoryLoop;
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> mOfferedLoop;
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> mRegisteredOn;
  std::thread mThread;
  // Held by every tick, so that Leave waits for one in progress; recursive, as a host called back from
  // a tick may release an instance right there.
  std::recursive_mutex mPlugsLock;
  std::vector<IPlugVST3*> mPlugs; // the host's main thread writes, under mPlugsLock; ticks read
  std::mutex mThreadLock;
  std::condition_variable mThreadWake;
  bool mStopThread = false; // under mThreadLock: the main thread sets, the clock's thread reads
};

} // namespace iplug
