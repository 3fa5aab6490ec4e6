#include "formats/VST3IdleClock.h"

#include <algorithm>

#include "iplug/IPlugAPIBase.h"

using namespace Steinberg;

namespace iplug
{

VST3IdleClock& VST3IdleClock::Get()
{
  // Never destroyed: at the process's exit no host object may be released any more.
  static VST3IdleClock* clock = new VST3IdleClock;
  return *clock;
}

void VST3IdleClock::Join(IPlugAPIBase& plug)
{
  if (std::find(mPlugs.begin(), mPlugs.end(), &plug) == mPlugs.end())
    mPlugs.push_back(&plug);
  Update();
}

void VST3IdleClock::Leave(IPlugAPIBase& plug)
{
  mPlugs.erase(std::remove(mPlugs.begin(), mPlugs.end(), &plug), mPlugs.end());
  // With no instance left nothing of a window's host is held.
  if (mPlugs.empty())
    mWindowLoop = nullptr;
  Update();
}

void VST3IdleClock::SetFactoryRunLoop(Linux::IRunLoop* loop)
{
  mFactoryLoop = loop;
  Update();
}

void VST3IdleClock::OfferRunLoop(Linux::IRunLoop* loop)
{
  if (!mWindowLoop)
    mWindowLoop = loop;
  Update();
}

void VST3IdleClock::onTimer()
{
  // A copy: an instance's idle work may not change whom the clock drives.
  const std::vector<IPlugAPIBase*> plugs = mPlugs;
  for (IPlugAPIBase* plug : plugs)
    plug->OnTimer();
}

void VST3IdleClock::Update()
{
  Linux::IRunLoop* wanted = mPlugs.empty() ? nullptr : mFactoryLoop ? mFactoryLoop.get() : mWindowLoop.get();
  if (wanted == mRegisteredOn.get())
    return;
  if (mRegisteredOn)
    mRegisteredOn->unregisterTimer(this);
  mRegisteredOn = nullptr;
  if (wanted && wanted->registerTimer(this, IPlugAPIBase::kIdleTimerMs) == kResultTrue)
    mRegisteredOn = wanted;
}

} // namespace iplug
