/*
 * Wraps one plug-in instance and feeds it audio the way a host would. Prepare must come before any
 * processing: it initialises the plug-in once, sizes the per-channel scratch buffers and works out
 * how many frames make one idle tick. Process counts frames and calls Idle at each tick. Render
 * cuts a whole buffer into blocks and copies them through the scratch buffers.
 */
#include "host/PluginHost.h"

#include <algorithm>

PluginHost::PluginHost()
: mPlug(MakePlug(nullptr))
{
}

void PluginHost::Prepare(double sampleRate, int blockSize, int nChannels)
{
  if (!mInitialized)
  {
    mPlug->HostInitialize();
    mInitialized = true;
  }
  mBlockSize = blockSize;
  mNumChannels = nChannels;
  // With a 20 ms tick at 48000 Hz this gives 960 frames per tick; the minimum of one keeps
  // Process's tick loop finite.
  mFramesPerTick = std::max(1, static_cast<int>(sampleRate * kIdleTickMs / 1000.));
  mFramesSinceTick = 0;
  mInputScratch.assign(static_cast<size_t>(nChannels), std::vector<double>(static_cast<size_t>(blockSize)));
  mOutputScratch.assign(static_cast<size_t>(nChannels), std::vector<double>(static_cast<size_t>(blockSize)));
  // The channel count is the same in and out.
  mPlug->HostSetStreamFormat(sampleRate, blockSize, nChannels, nChannels);
}

void PluginHost::SetTransportRunning(bool running)
{
  mTransportRunning = running;
  mPlug->HostSetTransportRunning(running);
}

void PluginHost::ProcessBlock(std::vector<double*>& channels, int nFrames)
{
  // The same buffers serve as input and output, so processing happens in place; this path neither
  // counts frames nor idles.
  mPlug->HostProcess(channels.data(), channels.data(), nFrames, mTransportRunning);
}

void PluginHost::Process(double** inputs, double** outputs, int nFrames)
{
  mPlug->HostProcess(inputs, outputs, nFrames, mTransportRunning);
  mFramesSinceTick += nFrames;
  // One long block can pass several ticks: 2000 frames at 960 per tick idles twice and carries 80
  // frames over.
  while (mFramesSinceTick >= mFramesPerTick)
  {
    mFramesSinceTick -= mFramesPerTick;
    Idle();
  }
}

AudioBuffer PluginHost::Render(const AudioBuffer& input, int extraFrames)
{
  const int nFrames = input.NumFrames() + std::max(extraFrames, 0);
  AudioBuffer output;
  output.sampleRate = input.sampleRate;
  output.channels.assign(static_cast<size_t>(mNumChannels), std::vector<double>(static_cast<size_t>(nFrames)));

  // Ticks are counted from the start of the render.
  mFramesSinceTick = 0;
  SetTransportRunning(true);
  std::vector<double*> in(static_cast<size_t>(mNumChannels));
  std::vector<double*> out(static_cast<size_t>(mNumChannels));
  for (int start = 0; start < nFrames; start += mBlockSize)
  {
    const int n = std::min(mBlockSize, nFrames - start);
    for (int c = 0; c < mNumChannels; ++c)
    {
      const auto& source = input.channels[static_cast<size_t>(c)];
      auto& scratch = mInputScratch[static_cast<size_t>(c)];
      for (int i = 0; i < n; ++i)
      {
        const int frame = start + i;
        // The input must have at least the prepared number of channels; frames past its end are
        // fed as silence.
        scratch[static_cast<size_t>(i)] = frame < input.NumFrames() ? source[static_cast<size_t>(frame)] : 0.;
      }
      in[static_cast<size_t>(c)] = scratch.data();
      out[static_cast<size_t>(c)] = mOutputScratch[static_cast<size_t>(c)].data();
    }
    Process(in.data(), out.data(), n);
    for (int c = 0; c < mNumChannels; ++c)
      std::copy_n(out[static_cast<size_t>(c)], n, output.channels[static_cast<size_t>(c)].begin() + start);
  }
  SetTransportRunning(false);
  return output;
}
