#include "dsp/Transformer.h"

#include <algorithm>

#include "dsp/SaturationCurve.h"
#include "dsp/VectorCurves.h"

namespace
{
// A corner at or beyond the Nyquist frequency has no bilinear design (past it the shelf's poles
// leave the unit circle), so below 1735 Hz the mid shelves, and below 245 Hz the low ones, stop
// just short of it.
constexpr double kMaxCornerFraction = 0.49;

double cornerFraction(double cornerHz, int rate) noexcept
{
  return std::min(cornerHz / rate, kMaxCornerFraction);
}
} // namespace

void Transformer::setSampleRate(int rate) noexcept
{
  mSampleRate = rate;
  mLowBoost.Setup(cornerFraction(120.0, rate), 10.0, 1.4);
  mMidBoost.Setup(cornerFraction(850.0, rate), 6.0, 0.4);
  mLowCut.Setup(cornerFraction(120.0, rate), -10.0, 1.4);
  mMidCut.Setup(cornerFraction(850.0, rate), -6.0, 0.4);
}

void Transformer::rest() noexcept
{
  mLowBoost.Reset();
  mMidBoost.Reset();
  mLowCut.Reset();
  mMidCut.Reset();
}

// Each pair of shelves runs side by side in one loop, so their recursions overlap; the result is
// that of running each shelf over the whole block in turn.
void Transformer::process(double* samples, int count) noexcept
{
  Transformer local = *this; // keeps the histories in registers while samples are written
  for (int i = 0; i < count; ++i)
    samples[i] = local.emphasize(samples[i]);
  curve(samples, count);
  for (int i = 0; i < count; ++i)
    samples[i] = local.deemphasize(samples[i]);
  local.sanitizeHistory();
  *this = local;
}

void Transformer::curve(double* samples, int count) noexcept
{
  if (VectorCurves::available())
  {
    VectorCurves::transformerCurve(samples, count);
    return;
  }
  for (int i = 0; i < count; ++i)
  {
    // At or beyond +-1 (and NaN) the sample passes unchanged.
    const double x = samples[i];
    if (x > -1.0 && x < 1.0)
      samples[i] = saturationCurve(x);
  }
}

void Transformer::sanitizeHistory() noexcept
{
  mLowBoost.SanitizeHistory();
  mMidBoost.SanitizeHistory();
  mLowCut.SanitizeHistory();
  mMidCut.SanitizeHistory();
}
