#pragma once

#include "iplug/IPluginBase.h"

namespace iplug
{

/** What every format shares on the host's side: the host's identity, host-driven parameter changes
    and the main-thread timer. */
class IPlugAPIBase : public IPluginBase
{
public:
  static constexpr int kIdleTimerMs = 20;

  explicit IPlugAPIBase(const Config& config);

  /** Main thread, every kIdleTimerMs, with or without a window. */
  virtual void OnIdle() {}

  /** The framework's timer tick: delivers queued values to the window, then runs OnIdle. */
  void OnTimer();

  /** Names the host; the framework recognises some hosts by name. */
  void SetHost(const char* name);
  EHost GetHost() const { return mHost; }

  /** The host sets a parameter (automation). */
  void SetParameterValueFromHost(int paramIdx, double normalizedValue);

  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;

protected:
  /** Tells the host a parameter moved; formats override. */
  virtual void InformHostOfParamChange(int /*paramIdx*/, double /*normalizedValue*/) {}

private:
  EHost mHost = EHost::kHostUninit;
};

} // namespace iplug
