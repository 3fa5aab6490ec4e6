// Automatic input gain: two level detectors measure the host's input, and a smoother moves
// "Input Gain" toward the smaller of their target gains.

#include <algorithm>
#include <cmath>

#include "ZorvekQuindrelle.h"
#include "dsp/Units.h"

using namespace iplug;

namespace
{

// Rising gain creeps up over 10 s, so a quiet passage is not pumped up; falling gain acts within
// 10 ms, so a loud entry is caught.
constexpr double kRiseTimeMs = 10000.;
constexpr double kFallTimeMs = 10.;
// Levels below this never set the target: a gain derived from near silence would be noise.
constexpr double kDetectorThresholdDb = -30.;
// +40 dB; "Input Gain" clamps the result to its own range anyway.
constexpr double kMaxGain = 100.;

/** The per-sample coefficient that comes within 1 % of a step in timeMs. */
double SmootherCoeff(int sampleRate, double timeMs)
{
  return std::pow(0.01, 1. / (sampleRate * timeMs * 0.001));
}

} // namespace

void ZorvekQuindrelle::PrepareAutoGain()
{
  mAutoGainRiseCoeff = SmootherCoeff(mSampleRate, kRiseTimeMs);
  mAutoGainFallCoeff = SmootherCoeff(mSampleRate, kFallTimeMs);
  mSmoothedAutoGain = 0.;
  // The detectors measure the host's input, before oversampling.
  for (AutoGainVU& detector : mAutoGain)
  {
    detector.mNumChannels = 1;
    detector.SetSampleRate(mSampleRate);
    detector.Reset();
    detector.mThresholdDb = kDetectorThresholdDb;
  }
}

void ZorvekQuindrelle::RequestAutoGainReset()
{
  for (AutoGainVU& detector : mAutoGain)
    detector.requestReset();
}

void ZorvekQuindrelle::SetAutoGainTarget(double targetDb) noexcept
{
  for (AutoGainVU& detector : mAutoGain)
    detector.mTargetDb = targetDb;
}

void ZorvekQuindrelle::RunAutoGain(double** inputs, int nFrames) noexcept
{
  // The meter shows the detectors' levels, so they measure whether automatic gain is on or not.
  mAutoGain[0].Process(&inputs[0], nFrames);
  mAutoGain[1].Process(&inputs[1], nFrames);
  if (GetParam(kAutoGain)->Value() < 0.5)
    return;

  const double target = std::fabs(std::min(mAutoGain[1].mTargetGain, std::min(mAutoGain[0].mTargetGain, kMaxGain)));
  double smoothed = mSmoothedAutoGain;
  for (int i = 0; i < nFrames; ++i)
  {
    const double c = target > smoothed ? mAutoGainRiseCoeff : mAutoGainFallCoeff;
    smoothed = smoothed * c + (1. - c) * target;
  }
  mSmoothedAutoGain = smoothed;
  const double gainDb = units::gainToDb(smoothed);
  IParam& inputGain = *GetParam(kInputGain);
  inputGain.Set(std::clamp(gainDb, inputGain.GetMin(), inputGain.GetMax()));
  OnParamChange(kInputGain, EParamSource::kUnknown, -1);
  // No automation is written: a format only keeps the host's view of the value in step.
  SendParameterValueFromAPI(kInputGain, gainDb, false);
  // This block already runs with the new gain (and the linked output gain).
  ApplyParamChanges();
}
