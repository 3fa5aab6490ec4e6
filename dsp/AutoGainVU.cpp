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
  const double k = x <= stage.state ? stage.fall : stage.rise;
  stage.state = (1.0 - k) * x + k * stage.state;
}
} // namespace

double AutoGainVU::ComputeInputLevel(double** channels, int count) noexcept
{
  if (count <= 0)
    return -std::numeric_limits<double>::infinity(); // 20 log10(0) + 18
  double a = 0.0;
  for (int i = 0; i < count; ++i)
  {
    double c = 0.0;
    for (int k = 0; k < mNumChannels; ++k)
      c = std::max(c, std::abs(channels[k][i]));
    const double x = std::abs(kInputScale * c);
    follow(mStage1, x);
    follow(mStage2, std::abs(mStage1.state));
    a = std::max(a, mStage2.state);
  }
  // In silence the states decay; they end at 0 rather than stalling in subnormal numbers, so a
  // silent block reads -inf dB. An infinite input would otherwise hold them at infinity for good.
  for (Ballistics* stage : {&mStage1, &mStage2})
    if (!(stage->state >= std::numeric_limits<double>::min() && std::isfinite(stage->state)))
      stage->state = 0.0;
  return units::gainToDb(a) + kReferenceDb;
}

void AutoGainVU::ImplSetSampleRate(int rate) noexcept
{
  const double coefficient = std::pow(0.01, 1.0 / (rate * 150 * 0.001));
  mStage1 = {0.0, coefficient, coefficient};
  mStage2 = {0.0, coefficient, coefficient};
}

void AutoGainVU::ImplReset() noexcept
{
  mStage1.state = 0.0;
  mStage2.state = 0.0;
}
