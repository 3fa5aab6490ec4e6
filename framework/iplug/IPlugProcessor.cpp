/*
 * Implements the audio side of a plug-in. A thread-local flag marks the span of a format's audio
 * callback, and the I/O configurations are parsed from the channel string at construction.
 * Connected channel counts are clamped to what those configurations allow, and the default
 * ProcessBlock copies each paired input to its output.
 */
#include "iplug/IPlugProcessor.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

namespace iplug
{

namespace
{
// Out of line: GCC's null-pointer check misreads inline stores to a thread_local class member.
thread_local bool tInAudioCallback = false;
} // namespace

bool IPlugProcessor::IsAudioThread() noexcept
{
  return tInAudioCallback;
}

IPlugProcessor::AudioCallbackScope::AudioCallbackScope() noexcept
: mOuter(tInAudioCallback)
{
  tInAudioCallback = true;
}

IPlugProcessor::AudioCallbackScope::~AudioCallbackScope()
{
  tInAudioCallback = mOuter;
}

IPlugProcessor::IPlugProcessor(const Config& config)
: mLatency(config.latency)
, mIOConfigs(ParseChannelIOStr(config.channelIOStr))
{
}

void IPlugProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames) noexcept
{
  // Only channels present on both sides are copied, so extra outputs keep whatever they held.
  const int nChans = std::min(mInputsConnected, mOutputsConnected);
  for (int c = 0; c < nChans; ++c)
  {
    if (inputs[c] != outputs[c])
      std::memcpy(outputs[c], inputs[c], sizeof(double) * static_cast<size_t>(std::max(nFrames, 0)));
  }
}

int IPlugProcessor::NChannelsConnected(ERoute direction) const
{
  return direction == ERoute::kInput ? mInputsConnected : mOutputsConnected;
}

int IPlugProcessor::MaxNChannels(const std::vector<IOConfig>& configs, ERoute direction)
{
  int maxChans = 0;
  for (const IOConfig& io : configs)
    maxChans = std::max(maxChans, direction == ERoute::kInput ? io.nIn : io.nOut);
  return maxChans;
}

void IPlugProcessor::SetChannelConnections(int nIn, int nOut)
{
  // With "1-1 2-2", a request for 6 inputs connects 2, and a negative request connects 0.
  mInputsConnected = std::clamp(nIn, 0, MaxNChannels(ERoute::kInput));
  mOutputsConnected = std::clamp(nOut, 0, MaxNChannels(ERoute::kOutput));
}

std::vector<IOConfig> IPlugProcessor::ParseChannelIOStr(const char* channelIOStr)
{
  std::vector<IOConfig> configs;
  std::istringstream words(channelIOStr);
  std::string word;
  while (words >> word)
  {
    IOConfig io;
    char dash = 0;
    std::istringstream pair(word);
    // Words that are not of the form n-m are skipped, so "2-2 x 1_1" yields only 2-2.
    if (pair >> io.nIn >> dash >> io.nOut && dash == '-')
      configs.push_back(io);
  }
  return configs;
}

} // namespace iplug
