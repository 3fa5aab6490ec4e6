#pragma once

#include <string>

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

  /** Every kIdleTimerMs, with or without a window: on the host's main thread, or, in a host that lends
      the format no loop, on a timer thread of the format's while no window can be open. */
  virtual void OnIdle() {}

  /** The framework's timer tick, on OnIdle's thread: delivers queued values to the window, then runs OnIdle. */
  void OnTimer();

  /** Names the host; the framework recognises some hosts by name. */
  void SetHost(const char* name);
  EHost GetHost() const { return mHost; }

  /** The name of the host's track (or channel) the instance sits on; empty until the host gives one.
      Main thread. */
  const std::string& GetTrackName() const { return mTrackName; }
  /** The format passes on the name the host gives. Main thread. */
  void SetTrackName(const char* name) { mTrackName = name ? name : ""; }

  /** The host sets a parameter (automation). */
  void SetParameterValueFromHost(int paramIdx, double normalizedValue);

  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;

protected:
  /** Tells the host a parameter moved; formats override. */
  virtual void InformHostOfParamChange(int /*paramIdx*/, double /*normalizedValue*/) {}

private:
  EHost mHost = EHost::kHostUninit;
  std::string mTrackName; // main thread: the format writes, the window's name box reads
};

} // namespace iplug
