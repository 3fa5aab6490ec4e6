#pragma once

#include <cmath>

// The soft curve shared by the OpAmp and Transistor models and the transformer: odd, rising,
// inside (-1, 1), slope 0.9712 at 0. S(0.5) = 0.4621414634268957, S(1) = 0.7616947319108089.
inline double saturationCurve(double x) noexcept
{
  const double a = std::abs(x);
  const double a3 = a * a * a;
  const double a7 = a3 * a3 * a;
  const double p = 0.773062670268356 + a + 0.757118539838817 * a3 + 0.0139332362248817 * a7;
  const double xp = x * p;
  return xp / (std::abs(xp) + 0.795956503022967);
}
