#include "dsp/AutoGainVU.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/Units.h"

namespace
{
// +3.9 dB: the rectified average of a sine (2/pi of its peak) then reads as the peak.
constexpr double kInputScale = 1.566751070108135;
// Readings are in dB VU, 0 VU standing for -18 dBFS.
constexpr double kReferenceDb = 18.0;

void follow(AutoGainVU::Ballistics& stage, double x) noexcept
{
  stage.state = (1.0 - stage.coefficient) * x + stage.coefficient * stage.state;
}
} // namespace

double AutoGainVU::ComputeInputLevel(double** channels, int count) noexcept
{
  if (count <= 0)
    return -std::numeric_limits<double>::infinity(); // 20 log10(0) + 18
  // Local copies: the samples read cannot alias them, so the states stay in registers.
  Ballistics stage1 = mStage1;
  Ballistics stage2 = mStage2;
  double a = 0.0;
  for (int i = 0; i < count; ++i)
  {
    double c = 0.0;
    for (int k = 0; k < mNumChannels; ++k)
    {
      // A non-finite sample counts as silence: one infinity would read +inf dB and cut the
      // automatic gain to nothing. The test is false for NaN too.
      const double magnitude = std::abs(channels[k][i]);
      if (magnitude <= std::numeric_limits<double>::max())
        c = std::max(c, magnitude);
    }
    const double x = std::abs(kInputScale * c);
    follow(stage1, x);
    follow(stage2, std::abs(stage1.state));
    a = std::max(a, stage2.state);
  }
  // In silence the states decay; they end at 0 rather than stalling in subnormal numbers, so a
  // silent block reads -inf dB. A finite sample near the largest double still overflows the
  // scaling, and would otherwise hold them at infinity for good.
  for (Ballistics* stage : {&stage1, &stage2})
    if (!(stage->state >= std::numeric_limits<double>::min() && std::isfinite(stage->state)))
      stage->state = 0.0;
  mStage1 = stage1;
  mStage2 = stage2;
  return units::gainToDb(a) + kReferenceDb;
}

void AutoGainVU::ImplSetSampleRate(int rate) noexcept
{
  // In double: the product overflows an int from 14,316,558 Hz on.
  const double coefficient = std::pow(0.01, 1.0 / (static_cast<double>(rate) * 150 * 0.001));
  mStage1 = {0.0, coefficient};
  mStage2 = {0.0, coefficient};
}

void AutoGainVU::ImplReset() noexcept
{
  mStage1.state = 0.0;
  mStage2.state = 0.0;
}
