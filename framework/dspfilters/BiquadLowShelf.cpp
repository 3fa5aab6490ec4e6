/*
 * Designs one low-shelf biquad section. The gain in dB becomes an amplitude A and the frequency
 * becomes an angle w0, and every coefficient is divided by a0 so the section's leading denominator
 * term is 1.
 */
#include "dspfilters/BiquadLowShelf.h"

#include <cmath>
#include <numbers>

namespace Dsp
{

BiquadStage designLowShelf(double normalizedFrequency, double gainDb, double shelfSlope) noexcept
{
  // RBJ Audio EQ Cookbook, low shelf with shelf slope S.
  const double A = std::pow(10.0, gainDb / 40.0);
  const double w0 = 2.0 * std::numbers::pi * normalizedFrequency;
  const double cosW0 = std::cos(w0);
  const double alpha = std::sin(w0) / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / shelfSlope - 1.0) + 2.0);
  const double twoSqrtAAlpha = 2.0 * std::sqrt(A) * alpha;

  const double a0 = (A + 1.0) + (A - 1.0) * cosW0 + twoSqrtAAlpha;
  BiquadStage s;
  s.b0 = A * ((A + 1.0) - (A - 1.0) * cosW0 + twoSqrtAAlpha) / a0;
  s.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosW0) / a0;
  s.b2 = A * ((A + 1.0) - (A - 1.0) * cosW0 - twoSqrtAAlpha) / a0;
  s.a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosW0) / a0;
  // With gainDb 0, A is 1 and numerator and denominator match term for term, so the section passes
  // the signal through; at DC the gain works out to A squared, so 6 dB gives about 2.
  s.a2 = ((A + 1.0) + (A - 1.0) * cosW0 - twoSqrtAAlpha) / a0;
  return s;
}

} // namespace Dsp
