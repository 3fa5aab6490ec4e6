#pragma once

#include "dspfilters/BiquadLowShelf.h"

// Shelving emphasis, the saturation curve, and the exact inverse de-emphasis: linear signals pass
// with the curve's small-signal gain only, while the curve sees the lows raised.
class Transformer
{
public:
  // Rate of the samples to process; designs the four shelves, keeping their histories.
  void setSampleRate(int rate) noexcept;
  // Clears the four shelves' histories: silence has no history to ring out.
  void rest() noexcept;

  // The whole transformer over a block, in place.
  void process(double* samples, int count) noexcept;

  // The three steps one at a time, for a caller that runs them inside its own loops: emphasis
  // and de-emphasis take one sample (each pair of shelves side by side), the curve a block. Such
  // a caller ends each block with sanitizeHistory(), as process() does.
  double emphasize(double x) noexcept { return mMidBoost.ProcessSampleII(mLowBoost.ProcessSampleII(x, 0), 0); }
  static void curve(double* samples, int count) noexcept;
  double deemphasize(double x) noexcept { return mMidCut.ProcessSampleII(mLowCut.ProcessSampleII(x, 0), 0); }
  void sanitizeHistory() noexcept;

  int mSampleRate = 44100;
  Dsp::BiquadLowShelf<1> mLowBoost; // 120 Hz, +10 dB, slope 1.4
  Dsp::BiquadLowShelf<1> mMidBoost; // 850 Hz, +6 dB, slope 0.4
  Dsp::BiquadLowShelf<1> mLowCut;   // 120 Hz, -10 dB, slope 1.4
  Dsp::BiquadLowShelf<1> mMidCut;   // 850 Hz, -6 dB, slope 0.4
};
