/*
 * Shared automatic-gain bookkeeping: Process carries out any pending reset, measures the block
 * through the subclass, publishes the level, and raises the target gain only for louder blocks.
 */
#include "dsp/AutoGainBase.h"

#include <algorithm>
#include <cmath>

#include "dsp/Units.h"

void AutoGainBase::Process(double** channels, int count) noexcept
{
  if (mResetRequested.exchange(false, std::memory_order_acquire))
    Reset();
  const double level = ComputeInputLevel(channels, count);
  mLevelDb.store(level, std::memory_order_relaxed);
  // Only a new loudest level at or above the threshold changes the gain; the boost is capped, e.g.
  // target 0 dB at level -40 dB asks +40 dB and gets +30 dB.
  if (level > mHeldLevelDb && level >= mThresholdDb)
  {
    mHeldLevelDb = level;
    mTargetGain = units::dbToGain(std::min(kMaxBoostDb, mTargetDb - level));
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
