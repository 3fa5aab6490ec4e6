#pragma once

#include "dsp/SaturationCurve.h"

// The Transistor model's asymmetric curve: S bends (x + 1) / 2, so only inputs from -3 to 1 are
// shaped and the two sides clip at different levels.

// Cancels the curve's output at rest, 2 S(0.5) - 1, to within 5e-5.
inline constexpr double kTransistorOffset = 0.07576568547998053;
// Scales the stage's output, with saturation on or off; with it on, the small-signal gain is 0.98.
inline constexpr double kTransistorGain = 1.25458;

inline double transistorCurve(double x) noexcept
{
  const double v = 0.5 * x + 0.5;
  const double r = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : saturationCurve(v));
  return 2.0 * r - 1.0 + kTransistorOffset;
}
