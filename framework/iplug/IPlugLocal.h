#pragma once

#include <array>
#include <vector>

#include "iplug/IPlugAPIBase.h"
#include "iplug/IPlugProcessor.h"

namespace iplug
{

/** The format of our own host (host/): the one plug-in API built on this platform. The host calls
    the Host* functions the way a DAW drives a plug-in. */
class IPlugLocal : public IPlugAPIBase, public IPlugProcessor
{
public:
  IPlugLocal(const InstanceInfo& info, const Config& config);

  /** Host thread: the host initialises the plug-in; every parameter is announced. */
  void HostInitialize();
  /** Host thread: a new stream format; runs OnReset. */
  void HostSetStreamFormat(double sampleRate, int blockSize, int nInputs, int nOutputs);
  /** Audio thread: one block with one buffer per connected channel; unconnected channels read silence. */
  void HostProcess(double** inputs, double** outputs, int nFrames, bool transportRunning);
  /** Host thread, between blocks: the host's transport started or stopped. Every block brings the flag
      again. */
  void HostSetTransportRunning(bool running) { SetTransportIsRunning(running); }
  /** Host thread: automation. */
  void HostSetParameter(int paramIdx, double normalizedValue) { SetParameterValueFromHost(paramIdx, normalizedValue); }
  /** Main thread: the 20 ms timer. */
  void HostIdle() { OnTimer(); }

  const InstanceInfo& GetInstanceInfo() const { return mInstanceInfo; }

private:
  static constexpr int kMaxChannels = 2;

  InstanceInfo mInstanceInfo;
  std::vector<double> mSilence;
  std::vector<double> mScratch;
};

} // namespace iplug
