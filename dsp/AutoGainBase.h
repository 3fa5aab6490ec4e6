#pragma once

#include <atomic>
#include <limits>

// Level bookkeeping of the automatic gain: the loudest level seen since the last reset sets the
// linear gain that would bring it to the target. Subclasses supply the measurement.
class AutoGainBase
{
public:
  // Quiet material is never lifted by more than this; cuts have no limit.
  static constexpr double kMaxBoostDb = 30.0;

  // Audio thread: measures one block, after carrying out a reset that another thread requested.
  void Process(double** channels, int count) noexcept;
  // Reset thread, while no block is measured.
  void SetSampleRate(int rate) noexcept;
  // Target gain back to 1, held level to -100 dB, measurement history cleared. Called by the thread
  // that owns the detector: the audio thread, or the reset thread while no block runs.
  void Reset() noexcept;
  // Any thread: the next Process starts with a Reset. Never waits.
  void requestReset() noexcept { mResetRequested.store(true, std::memory_order_release); }

  double mTargetDb = 0.0;    // audio thread writes, from the parameter handler's stored value
  std::atomic<double> mLevelDb{-std::numeric_limits<double>::infinity()}; // audio thread writes, main thread reads
  double mTargetGain = 1.0;  // audio thread writes and reads
  double mHeldLevelDb = -100.0;
  double mThresholdDb = -120.0;
  int mNumChannels = 0;
  int mSampleRate = 44100;

protected:
  AutoGainBase() = default;
  ~AutoGainBase() = default; // never deleted through the base

  virtual double ComputeInputLevel(double** channels, int count) noexcept = 0;
  virtual void ImplSetSampleRate(int rate) noexcept = 0;
  virtual void ImplReset() noexcept = 0;

private:
  std::atomic<bool> mResetRequested{false}; // any thread sets, the audio thread clears
};
