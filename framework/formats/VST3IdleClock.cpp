#include "formats/VST3IdleClock.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "formats/IPlugVST3.h"
#include "formats/VST3HostCall.h"

using namespace Steinberg;

namespace iplug
{

VST3IdleClock& VST3IdleClock::Get()
{
  // Never destroyed: at the process's exit no host object may be released any more.
  static VST3IdleClock* clock = new VST3IdleClock;
  return *clock;
}

void VST3IdleClock::Join(IPlugVST3& plug)
{
  {
    const std::lock_guard<std::recursive_mutex> lock(mPlugsLock);
    if (std::find(mPlugs.begin(), mPlugs.end(), &plug) == mPlugs.end())
      mPlugs.push_back(&plug);
  }
  Update();
}

void VST3IdleClock::Leave(IPlugVST3& plug)
{
  {
    const std::lock_guard<std::recursive_mutex> lock(mPlugsLock);
    mPlugs.erase(std::remove(mPlugs.begin(), mPlugs.end(), &plug), mPlugs.end());
  }
  // With no instance left nothing of a window's or an instance's host is held.
  if (mPlugs.empty())
    mOfferedLoop = nullptr;
  Update();
}

void VST3IdleClock::SetFactoryRunLoop(Linux::IRunLoop* loop)
{
  mFactoryLoop = loop;
  Update();
}

void VST3IdleClock::OfferRunLoop(Linux::IRunLoop* loop)
{
  if (!mOfferedLoop)
    mOfferedLoop = loop;
  Update();
}

void PLUGIN_API VST3IdleClock::onTimer()
{
  GuardHostCall([this] { Tick(true); });
}

void VST3IdleClock::Tick(bool onHostLoop)
{
  const std::lock_guard<std::recursive_mutex> lock(mPlugsLock);
  // By index: a host called back from one instance's tick may release another right there.
  for (size_t i = 0; i < mPlugs.size(); ++i)
  {
    IPlugVST3* plug = mPlugs[i];
    // One instance's failure stops neither the others' ticks nor its own next one.
    GuardHostCall([plug, onHostLoop] { plug->OnIdleTick(onHostLoop); });
  }
}

void VST3IdleClock::Update()
{
  Linux::IRunLoop* wanted = mPlugs.empty() ? nullptr : mFactoryLoop ? mFactoryLoop.get() : mOfferedLoop.get();
  if (wanted != mRegisteredOn.get())
  {
    if (mRegisteredOn)
      mRegisteredOn->unregisterTimer(this);
    mRegisteredOn = nullptr;
    if (wanted && wanted->registerTimer(this, IPlugAPIBase::kIdleTimerMs) == kResultTrue)
      mRegisteredOn = wanted;
  }
  // A host that lends a loop may show a window at any moment, so the thread stops even when the loop
  // refuses the timer: no idle work then rather than idle work beside the window's.
  if (mPlugs.empty() || wanted)
  {
    StopThread();
    return;
  }
  if (mThread.joinable())
    return;
  mStopThread = false;
  try
  {
    mThread = std::thread([this] { RunThread(); });
  }
  catch (const std::system_error&)
  {
    // The process has no thread to spare: the instances tick once the host offers a loop.
  }
}

void VST3IdleClock::StopThread()
{
  if (!mThread.joinable())
    return;
  {
    const std::lock_guard<std::mutex> lock(mThreadLock);
    mStopThread = true;
  }
  mThreadWake.notify_one();
  mThread.join();
}

void VST3IdleClock::RunThread()
{
  std::unique_lock<std::mutex> lock(mThreadLock);
  const auto period = std::chrono::milliseconds(IPlugAPIBase::kIdleTimerMs);
  while (!mThreadWake.wait_for(lock, period, [this] { return mStopThread; }))
  {
    lock.unlock();
    Tick(false);
    lock.lock();
  }
}

} // namespace iplug
