#include "dsp/AutoGainBase.h"

#include <algorithm>
#include <cmath>

void AutoGainBase::Process(double** channels, int count) noexcept
{
  if (mResetRequested.exchange(false, std::memory_order_acquire))
    Reset();
  const double level = ComputeInputLevel(channels, count);
  mLevelDb.store(level, std::memory_order_relaxed);
  if (level > mHeldLevelDb && level >= mThresholdDb)
  {
    mHeldLevelDb = level;
    // Boosts stop at +30 dB; cuts have no limit.
    mTargetGain = std::exp(0.1151292546497 * std::min(30.0, mTargetDb - level));
  }
}

void AutoGainBase::SetSampleRate(int rate) noexcept
{
  mSampleRate = rate;
  ImplSetSampleRate(rate);
}

void AutoGainBase::Reset() noexcept
{
  mTargetGain = 1.0;
  mHeldLevelDb = -100.0;
  ImplReset();
}
