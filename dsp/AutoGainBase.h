#pragma once

#include <atomic>
#include <limits>
#include <mutex>

// Level bookkeeping of the automatic gain: the loudest level seen since the last reset sets the
// linear gain that would bring it to the target. Subclasses supply the measurement.
class AutoGainBase
{
public:
  // Measures one block (audio thread). Holds mLock while it runs, so a reset from another thread
  // lands between blocks, never inside one; a reset is a few stores, so the wait is short.
  void Process(double** channels, int count);
  void SetSampleRate(int rate);
  // Target gain back to 1, held level to -100 dB, measurement history cleared. Any thread.
  void Reset();

  std::atomic<double> mTargetDb{0.0};                  // written by the parameter handler, any thread
  std::atomic<double> mLevelDb{-std::numeric_limits<double>::infinity()}; // read by the main thread
  std::atomic<double> mTargetGain{1.0};                // read by the audio thread after Process
  double mHeldLevelDb = -100.0;
  double mThresholdDb = -120.0;
  int mNumChannels = 0;
  int mSampleRate = 44100;
  std::mutex mLock;

protected:
  AutoGainBase() = default;
  ~AutoGainBase() = default; // never deleted through the base

  virtual double ComputeInputLevel(double** channels, int count) = 0;
  virtual void ImplSetSampleRate(int rate) = 0;
  virtual void ImplReset() = 0;
};
