/*
 * Designs the first-order Butterworth high-pass and low-pass sections; both share the prewarped K
 * and the normalising factor 1 / (1 + K), and they differ only in their numerator.
 */
#include "dspfilters/Butterworth.h"

#include <cmath>
#include <numbers>

namespace Dsp
{

namespace
{
double prewarped(double sampleRate, double cutoffFrequency) noexcept
{
  // Maps the cutoff onto the bilinear transform's frequency scale; the cutoff must stay below half
  // the rate for K to be positive and finite.
  return std::tan(std::numbers::pi * cutoffFrequency / sampleRate);
}
} // namespace

BiquadStage designButterworthHighPass1(double sampleRate, double cutoffFrequency) noexcept
{
  const double K = prewarped(sampleRate, cutoffFrequency);
  const double norm = 1.0 / (1.0 + K);
  BiquadStage s;
  s.b0 = norm;
  s.b1 = -norm;
  s.a1 = (K - 1.0) * norm;
  return s;
}

BiquadStage designButterworthLowPass1(double sampleRate, double cutoffFrequency) noexcept
{
  // With the cutoff at a quarter of the rate, K = 1 and norm = 0.5, so b0 = b1 = 0.5 and a1 = 0,
  // which gives a DC gain of exactly 1.
  const double K = prewarped(sampleRate, cutoffFrequency);
  const double norm = 1.0 / (1.0 + K);
  BiquadStage s;
  s.b0 = K * norm;
  s.b1 = K * norm;
  s.a1 = (K - 1.0) * norm;
  return s;
}

} // namespace Dsp
