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
  const std::lock_guard<std::recursive_mutex> lock(mLock);
  if (std::find(mPlugs.begin(), mPlugs.end(), &plug) == mPlugs.end())
    mPlugs.push_back(&plug);
  Update();
}

void VST3IdleClock::Leave(IPlugVST3& plug)
{
  const std::lock_guard<std::recursive_mutex> lock(mLock);
  std::erase(mPlugs, &plug);
  std::erase_if(mLoans, [&plug](const Loan& loan) { return loan.first == &plug; });
  Update();
}

void VST3IdleClock::SetFactoryRunLoop(Linux::IRunLoop* loop)
{
  const std::lock_guard<std::recursive_mutex> lock(mLock);
  mFactoryLoop = loop;
  Update();
}

void VST3IdleClock::Lend(const void* lender, Linux::IRunLoop* loop)
{
  const std::lock_guard<std::recursive_mutex> lock(mLock);
  const auto it = std::find_if(mLoans.begin(), mLoans.end(), [lender](const Loan& loan) { return loan.first == lender; });
  if (it != mLoans.end())
    it->second = loop;
  else if (loop)
    mLoans.emplace_back(lender, loop);
  std::erase_if(mLoans, [](const Loan& loan) { return !loan.second; });
  Update();
}

void VST3IdleClock::Withdraw(const void* lender)
{
  Lend(lender, nullptr);
}

void PLUGIN_API VST3IdleClock::onTimer()
{
  GuardHostCall(__func__, [this] {
    const std::lock_guard<std::recursive_mutex> lock(mLock);
    // A loop may still run a timer that was taken off it within its own round.
    if (mRegisteredOn)
      Tick(true);
  });
}

void VST3IdleClock::Tick(bool onHostLoop)
{
  // By index: a host called back from one instance's tick may release another right there.
  for (size_t i = 0; i < mPlugs.size(); ++i)
  {
    IPlugVST3* plug = mPlugs[i];
    // One instance's failure stops neither the others' ticks nor its own next one.
    GuardHostCall("idle tick", [plug, onHostLoop] { plug->OnIdleTick(onHostLoop); });
  }
}

void VST3IdleClock::Update()
{
  Linux::IRunLoop* wanted = nullptr;
  if (!mPlugs.empty())
    wanted = mFactoryLoop ? mFactoryLoop.get() : !mLoans.empty() ? mLoans.front().second.get() : nullptr;
  if (wanted != mRegisteredOn.get())
  {
    if (mRegisteredOn)
      mRegisteredOn->unregisterTimer(this);
    mRegisteredOn = nullptr;
    if (wanted && wanted->registerTimer(this, IPlugAPIBase::kIdleTimerMs) == kResultTrue)
      mRegisteredOn = wanted;
  }
  mOnHostLoop.store(mRegisteredOn != nullptr, std::memory_order_release);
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
    // The process has no thread to spare: the instances tick once the host lends a loop.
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
  const auto period = std::chrono::milliseconds(IPlugAPIBase::kIdleTimerMs);
  std::unique_lock<std::mutex> wait(mThreadLock);
  while (!mThreadWake.wait_for(wait, period, [this] { return mStopThread.load(); }))
  {
    wait.unlock();
    // Never waits for the clock's lock: whoever holds it may be stopping this thread, and a tick it
    // misses comes again 20 ms later.
    if (const std::unique_lock<std::recursive_mutex> lock(mLock, std::try_to_lock); lock.owns_lock() && !mStopThread)
      Tick(false);
    wait.lock();
  }
}

} // namespace iplug
