#include "dsp/Transformer.h"

#include "dsp/SaturationCurve.h"
#include "dsp/VectorCurves.h"

void Transformer::setSampleRate(int rate) noexcept
{
  mSampleRate = rate;
  mLowBoost.Setup(120.0 / rate, 10.0, 1.4);
  mMidBoost.Setup(850.0 / rate, 6.0, 0.4);
  mLowCut.Setup(120.0 / rate, -10.0, 1.4);
  mMidCut.Setup(850.0 / rate, -6.0, 0.4);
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
