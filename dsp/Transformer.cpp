#include "dsp/Transformer.h"

#include "dsp/SaturationCurve.h"

void Transformer::setSampleRate(int rate) noexcept
{
  mSampleRate = rate;
  mLowBoost.Setup(120.0 / rate, 10.0, 1.4);
  mMidBoost.Setup(850.0 / rate, 6.0, 0.4);
  mLowCut.Setup(120.0 / rate, -10.0, 1.4);
  mMidCut.Setup(850.0 / rate, -6.0, 0.4);
}

void Transformer::process(double* samples, int count) noexcept
{
  mLowBoost.ProcessII(count, samples, 0);
  mMidBoost.ProcessII(count, samples, 0);
  for (int i = 0; i < count; ++i)
  {
    // At or beyond +-1 (and NaN) the sample passes unchanged.
    const double x = samples[i];
    if (x > -1.0 && x < 1.0)
      samples[i] = saturationCurve(x);
  }
  mLowCut.ProcessII(count, samples, 0);
  mMidCut.ProcessII(count, samples, 0);
}
