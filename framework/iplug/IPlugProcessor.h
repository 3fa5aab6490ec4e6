#pragma once

#include <atomic>
#include <vector>

#include "iplug/Config.h"
#include "iplug/IPlugConstants.h"

namespace iplug
{

/** A supported pair of input and output channel counts. */
struct IOConfig
{
  int nIn = 0;
  int nOut = 0;
};

/** The audio side of a plug-in: stream format, latency, tail and the two processing hooks. */
class IPlugProcessor
{
public:
  /** Longest block a format hands to ProcessBlock in one call; formats split longer host blocks. */
  static constexpr int kMaxFramesPerCall = 8192;

  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor() = default;
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  /** Audio thread. The default passes the inputs through. */
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames) noexcept;
  /** Called when the stream format changes or the host resets the plug-in. */
  virtual void OnReset() {}

  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  int NChannelsConnected(ERoute direction) const;
  int MaxNChannels(ERoute direction) const { return MaxNChannels(mIOConfigs, direction); }
  /** The most channels any of the configurations has in that direction. */
  static int MaxNChannels(const std::vector<IOConfig>& configs, ERoute direction);
  const std::vector<IOConfig>& GetIOConfigs() const { return mIOConfigs; }

  int GetLatency() const { return mLatency.load(std::memory_order_relaxed); }
  /** Reports a new latency to the host. */
  virtual void SetLatency(int samples) { mLatency.store(samples, std::memory_order_relaxed); }
  int GetTailSize() const { return mTailSize; }
  void SetTailSize(int samples) { mTailSize = samples; }

  /** Written by the format before each processed block, and when the host reports a change between
      blocks. */
  bool GetTransportIsRunning() const { return mTransportIsRunning.load(std::memory_order_relaxed); }

  /** Parses "1-1 2-2" into channel configurations. */
  static std::vector<IOConfig> ParseChannelIOStr(const char* channelIOStr);

  /** True on the thread that runs a format's audio callback, for the span of that callback: work that
      may wait (a lock another thread holds) is handed elsewhere there. */
  static bool IsAudioThread() noexcept;

protected:
  /** Formats hold one for the span of their audio callback, parameter changes included. */
  class AudioCallbackScope
  {
  public:
    AudioCallbackScope() noexcept;
    ~AudioCallbackScope();
    AudioCallbackScope(const AudioCallbackScope&) = delete;
    AudioCallbackScope& operator=(const AudioCallbackScope&) = delete;

  private:
    const bool mOuter;
  };

  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  void SetBlockSize(int blockSize) { mBlockSize = blockSize; }
  void SetChannelConnections(int nIn, int nOut);
  void SetTransportIsRunning(bool running) { mTransportIsRunning.store(running, std::memory_order_relaxed); }

private:
  double mSampleRate = 44100.;
  int mBlockSize = 0;
  int mInputsConnected = 0;
  int mOutputsConnected = 0;
  std::atomic<int> mLatency;
  int mTailSize = 0;
  std::atomic<bool> mTransportIsRunning{false}; // the format writes, the idle tick reads
  std::vector<IOConfig> mIOConfigs;
};

} // namespace iplug
