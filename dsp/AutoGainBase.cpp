#include "dsp/AutoGainBase.h"

#include <algorithm>
#include <cmath>

void AutoGainBase::Process(double** channels, int count)
{
  const std::lock_guard<std::mutex> lock(mLock);
  const double level = ComputeInputLevel(channels, count);
  mLevelDb = level;
  if (level > mHeldLevelDb && level >= mThresholdDb)
  {
    mHeldLevelDb = level;
    // Boosts stop at +30 dB; cuts have no limit.
    mTargetGain = std::exp(0.1151292546497 * std::min(30.0, mTargetDb.load() - level));
  }
}

void AutoGainBase::SetSampleRate(int rate)
{
  mSampleRate = rate;
  ImplSetSampleRate(rate);
}

void AutoGainBase::Reset()
{
  const std::lock_guard<std::mutex> lock(mLock);
  mTargetGain = 1.0;
  mHeldLevelDb = -100.0;
  ImplReset();
}
