#pragma once

#include "dspfilters/BiquadStage.h"

namespace Dsp
{

// First-order Butterworth sections by the bilinear transform with the cutoff prewarped,
// K = tan(pi * cutoff / sampleRate):
//   high-pass H(z) = (1 - z^-1) / ((1 + K) + (K - 1) z^-1)
//   low-pass  H(z) = K (1 + z^-1) / ((1 + K) + (K - 1) z^-1)
BiquadStage designButterworthHighPass1(double sampleRate, double cutoffFrequency) noexcept;
BiquadStage designButterworthLowPass1(double sampleRate, double cutoffFrequency) noexcept;

} // namespace Dsp
