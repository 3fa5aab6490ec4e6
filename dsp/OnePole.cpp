/*
 * Designs first-order high- and low-pass sections from a corner frequency, clearing their history,
 * and zeroes non-finite or subnormal history.
 */
#include "dsp/OnePole.h"

#include <cmath>
#include <limits>
#include <numbers>

double OnePole::pole(double cornerHz, int sampleRate) noexcept
{
  // The ratio is rounded to single precision, so the pole carries that rounding.
  const float ratio = static_cast<float>(cornerHz) / static_cast<float>(sampleRate);
  return std::pow(std::numbers::e, static_cast<double>(ratio) * (-2.0 * std::numbers::pi));
}

void OnePole::setHighPass(double cornerHz, int sampleRate) noexcept
{
  const double p = pole(cornerHz, sampleRate);
  // b1 = -b0 gives zero gain at DC; the low-pass's b0 = 1 - p gives (1 - p) / (1 - p) = 1.
  b0 = (1.0 + p) / 2.0;
  b1 = -(1.0 + p) / 2.0;
  a1 = p;
  x1 = 0.0;
  y1 = 0.0;
}

void OnePole::setLowPass(double cornerHz, int sampleRate) noexcept
{
  const double p = pole(cornerHz, sampleRate);
  b0 = 1.0 - p;
  b1 = 0.0;
  a1 = p;
  x1 = 0.0;
  y1 = 0.0;
}

void OnePole::sanitizeHistory() noexcept
{
  const auto sanitized = [](double v) {
    return std::isfinite(v) && std::abs(v) >= std::numeric_limits<double>::min() ? v : 0.0;
  };
  x1 = sanitized(x1);
  y1 = sanitized(y1);
}
