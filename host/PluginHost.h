#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "host/AudioFile.h"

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

  /** Processes the whole input in blocks of the prepared size, running the idle timer every 20 ms of
      audio, and reports progress (0..1) after each block. */
  AudioBuffer Render(const AudioBuffer& input, int extraFrames, const std::function<void(double)>& progress = {});

  void Idle() { mPlug->HostIdle(); }
  void SetTransportRunning(bool running) { mTransportRunning = running; }

private:
  std::unique_ptr<ZorvekQuindrelle> mPlug;
  bool mInitialized = false;
  bool mTransportRunning = true;
  int mBlockSize = 512;
  int mNumChannels = 2;
  double mSampleRate = 44100.;
  std::vector<std::vector<double>> mInputScratch;
  std::vector<std::vector<double>> mOutputScratch;
};
