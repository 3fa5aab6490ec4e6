/*
 * Drives a plug-in from the framework's own host. Initialisation announces every parameter through
 * OnParamReset. A stream format change sets the rate, block size and channel counts before
 * OnReset. Processing splits host blocks into slices of at most kMaxFramesPerCall frames.
 */
#include "iplug/IPlugLocal.h"

#include <algorithm>

namespace iplug
{

IPlugLocal::IPlugLocal(const InstanceInfo& info, const Config& config)
: IPlugAPIBase(config)
, IPlugProcessor(config)
, mInstanceInfo(info)
, mSilence(kMaxFramesPerCall, 0.)
, mScratch(kMaxFramesPerCall, 0.)
{
}

void IPlugLocal::HostInitialize()
{
  OnParamReset(EParamSource::kReset);
}

void IPlugLocal::HostSetStreamFormat(double sampleRate, int blockSize, int nInputs, int nOutputs)
{
  SetSampleRate(sampleRate);
  // The block size reported to the plug-in is clamped to 1..kMaxFramesPerCall, the most frames
  // ProcessBlock ever receives at once.
  SetBlockSize(std::clamp(blockSize, 1, kMaxFramesPerCall));
  SetChannelConnections(nInputs, nOutputs);
  OnReset();
}

void IPlugLocal::HostProcess(double** inputs, double** outputs, int nFrames, bool transportRunning)
{
  // Held for the whole loop, so IsAudioThread is true during every ProcessBlock call.
  const AudioCallbackScope audioCallback;
  SetTransportIsRunning(transportRunning);
  const int nIn = NChannelsConnected(ERoute::kInput);
  const int nOut = NChannelsConnected(ERoute::kOutput);
  for (int offset = 0; offset < nFrames; offset += kMaxFramesPerCall)
  {
    // For example, 20000 frames become calls of 8192, 8192 and 3616 frames.
    const int n = std::min(kMaxFramesPerCall, nFrames - offset);
    std::array<double*, kMaxChannels> in{};
    std::array<double*, kMaxChannels> out{};
    for (int c = 0; c < kMaxChannels; ++c)
    {
      // Unconnected inputs read silence; unconnected outputs write into scratch nobody reads.
      in[static_cast<size_t>(c)] = c < nIn ? inputs[c] + offset : mSilence.data();
      out[static_cast<size_t>(c)] = c < nOut ? outputs[c] + offset : mScratch.data();
    }
    ProcessBlock(in.data(), out.data(), n);
  }
}

} // namespace iplug
