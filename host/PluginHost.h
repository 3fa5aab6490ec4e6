#pragma once

#include <memory>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/AudioBuffer.h"

/** Drives one plug-in instance the way a DAW does: initialise, prepare, process in blocks, idle. */
class PluginHost
{
public:
  static constexpr int kIdleTickMs = iplug::IPlugAPIBase::kIdleTimerMs;

  PluginHost();

  ZorvekQuindrelle& Plug() { return *mPlug; }

  /** Announces every parameter the first time, then sets the stream format (runs the reset). */
  void Prepare(double sampleRate, int blockSize, int nChannels);

  /** Processes one block in place on the given channels. */
  void ProcessBlock(std::vector<double*>& channels, int nFrames);

  /** Processes one block of at most the prepared size from one buffer per channel into another, and runs
      the idle timer each time another 20 ms of audio has passed since Prepare. */
  void Process(double** inputs, double** outputs, int nFrames);

  /** Processes the whole input (and `extraFrames` of silence after it) in blocks of the prepared size,
      as Process does, with the transport running; it stops at the end. */
  AudioBuffer Render(const AudioBuffer& input, int extraFrames);

  void Idle() { mPlug->HostIdle(); }
  /** The host's transport: running while it renders (from the start), stopped after. The plug-in learns
      a change at once, as a host tells it between blocks, and again with every block. */
  void SetTransportRunning(bool running);

private:
  std::unique_ptr<ZorvekQuindrelle> mPlug;
  bool mInitialized = false;
  bool mTransportRunning = true;
  int mBlockSize = 512;
  int mNumChannels = 2;
  int mFramesPerTick = 1;
  int mFramesSinceTick = 0;
  std::vector<std::vector<double>> mInputScratch;
  std::vector<std::vector<double>> mOutputScratch;
};
