#pragma once

#include "dsp/BiquadLs.h"

// Shelving emphasis, the saturation curve, and the exact inverse de-emphasis: linear signals pass
// with the curve's small-signal gain only, while the curve sees the lows raised.
class Transformer
{
public:
  // Rate of the samples to process; designs the four shelves, keeping their histories.
  void setSampleRate(int rate) noexcept;

  void process(double* samples, int count) noexcept;

  int mSampleRate = 44100;
  Dsp::BiquadLowShelf<1> mLowBoost; // 120 Hz, +10 dB, slope 1.4
  Dsp::BiquadLowShelf<1> mMidBoost; // 850 Hz, +6 dB, slope 0.4
  Dsp::BiquadLowShelf<1> mLowCut;   // 120 Hz, -10 dB, slope 1.4
  Dsp::BiquadLowShelf<1> mMidCut;   // 850 Hz, -6 dB, slope 0.4
};
