#pragma once

#include <vector>

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"

namespace iplug
{

class IPlugAPIBase;

/** The 20 ms idle timer of every VST3 instance of the process. A Linux host has one main thread and
    lends its loop (IRunLoop) to plug-ins in two ways: as the factory's host context, or through the
    frame of an open window. The clock registers one timer on the factory's loop when there is one,
    else on the first window's, and keeps that loop while any instance lives, so the idle work goes on
    on the host's main thread after every window has closed. Instances created before any loop was
    offered start ticking with the first window of the process. Main thread only. */
class VST3IdleClock final : public Steinberg::U::ImplementsNonDestroyable<Steinberg::U::Directly<Steinberg::Linux::ITimerHandler>>
{
public:
  static VST3IdleClock& Get();

  /** The instance ticks from now on, as soon as there is a loop. */
  void Join(IPlugAPIBase& plug);
  void Leave(IPlugAPIBase& plug);
  /** The loop the host gave the factory; null when it took it back. It wins over a window's. */
  void SetFactoryRunLoop(Steinberg::Linux::IRunLoop* loop);
  /** The loop of a window's frame; taken when the clock has none. */
  void OfferRunLoop(Steinberg::Linux::IRunLoop* loop);

  void PLUGIN_API onTimer() override;

private:
  VST3IdleClock() = default;
  /** Registers on the loop that should carry the timer now, or on none. */
  void Update();

  Steinberg::IPtr<Steinberg::Linux::IRunLoop> mFactoryLoop;
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> mWindowLoop;
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> mRegisteredOn;
  std::vector<IPlugAPIBase*> mPlugs;
};

} // namespace iplug
