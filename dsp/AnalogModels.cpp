#include "dsp/AnalogModels.h"

#include "dsp/SaturationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr double kDbToGain = 0.1151292546497; // ln(10) / 20

double headroomGain(double headroomDb, double age) noexcept
{
  return std::exp(kDbToGain * (headroomDb + (-0.5 * age) * headroomDb));
}

double transistorCurve(double x) noexcept
{
  const double v = 0.5 * x + 0.5;
  const double r = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : saturationCurve(v));
  return 2.0 * r - 1.0 + 0.07576568547998053;
}
} // namespace

AnalogModels::AnalogModels()
  : mTolerance((std::rand() % 20 - 9) / 100.0)
{
  mHeadroomGain = headroomGain(mHeadroomDb, mAge);
}

double AnalogModels::highPassCornerHz() const noexcept
{
  return 80.0 * mAge + (10.0 * mTolerance + 10.0);
}

double AnalogModels::lowPassCornerHz() const noexcept
{
  return (20000.0 * mTolerance + 20000.0) + (-10000.0 * mAge);
}

void AnalogModels::designAgeFilters() noexcept
{
  mInHighPass.setHighPass(highPassCornerHz(), mSampleRate);
  mOutHighPass.setHighPass(highPassCornerHz(), mSampleRate);
  mOutLowPass.setLowPass(lowPassCornerHz(), mSampleRate);
}

void AnalogModels::setSampleRate(int rate) noexcept
{
  mSampleRate = rate;
  mTransformer.setSampleRate(rate);
  designAgeFilters();
  mTube.setup();
  mHeadroomGain = headroomGain(mHeadroomDb, mAge);
}

void AnalogModels::processTransistor(double* samples, int count) noexcept
{
  mBlockPeak = 0.0;
  if (count <= 0)
    return;
  const bool saturate = !mSaturationOff;
  const double inputGain = mInputGain;
  double peak = 0.0;
  for (int i = 0; i < count; ++i)
  {
    double x = inputGain * samples[i];
    peak = std::max(peak, std::abs(x));
    if (saturate)
      x = transistorCurve(x);
    samples[i] = x * 1.25458;
  }
  mBlockPeak = peak;
}

void AnalogModels::process(double* samples, int count) noexcept
{
  if (count <= 0)
  {
    if (mModel == kOpAmp || mModel == kTransistor || mModel == kTube)
      mBlockPeak = 0.0;
    return;
  }
  switch (mModel)
  {
    case kOpAmp: dispatch<kOpAmp>(samples, count); break;
    case kTransistor: dispatch<kTransistor>(samples, count); break;
    case kTube: dispatch<kTube>(samples, count); break;
    default: dispatch<-1>(samples, count); break; // no model stage
  }
}

template <int Model>
void AnalogModels::dispatch(double* samples, int count) noexcept
{
  const bool saturate = !mSaturationOff;
  if (saturate)
    mHissOn ? processModel<Model, true, true>(samples, count) : processModel<Model, true, false>(samples, count);
  else
    mHissOn ? processModel<Model, false, true>(samples, count) : processModel<Model, false, false>(samples, count);
}

// Every stage runs in the order and arithmetic of the step-by-step description (headroom down,
// input high-pass, model, hiss, output high-pass and low-pass, headroom up, limit), but the
// per-sample stages share one loop: the recursive sections then overlap instead of each waiting
// for its own chain over the block. Only the transformer and the Transistor stage, which work on
// the whole block, split the loop. The results are identical to running each step over the block.
template <int Model, bool Saturate, bool Hiss>
void AnalogModels::processModel(double* samples, int count) noexcept
{
  constexpr bool kBlockStages = Model == kTransistor || (Model == kTube && Saturate);
  const double inverseHeadroom = 1.0 / mHeadroomGain;
  const double headroom = mHeadroomGain;
  const double inputGain = mInputGain;
  const double hissGain = mHissGain;
  OnePole inHighPass = mInHighPass;
  OnePole outHighPass = mOutHighPass;
  OnePole outLowPass = mOutLowPass;
  TubeStage tube = mTube;
  HissNoise noise = mNoise;

  if constexpr (kBlockStages)
  {
    for (int i = 0; i < count; ++i)
      samples[i] = inHighPass.process(samples[i] * inverseHeadroom);
    if constexpr (Saturate)
      mTransformer.process(samples, count);
    if constexpr (Model == kTransistor)
      processTransistor(samples, count);
  }

  double peak = 0.0;
  for (int i = 0; i < count; ++i)
  {
    double x = samples[i];
    if constexpr (!kBlockStages)
      x = inHighPass.process(x * inverseHeadroom);
    if constexpr (Model == kOpAmp)
    {
      x = inputGain * x;
      peak = std::max(peak, std::abs(x));
      if constexpr (Saturate)
        x = x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : saturationCurve(x));
    }
    else if constexpr (Model == kTube)
    {
      x = inputGain * x;
      peak = std::max(peak, std::abs(x));
      if constexpr (Saturate)
        x = tube.process(5.0 * x) / -350.0;
    }
    if constexpr (Hiss)
      x += hissGain * noise.next();
    x = outHighPass.process(x);
    x = outLowPass.process(x);
    x *= headroom;
    if constexpr (Saturate)
      x = std::abs(x * 0.5 + 0.5) - std::abs(x * 0.5 - 0.5);
    samples[i] = x;
  }
  if constexpr (Model == kOpAmp || Model == kTube)
    mBlockPeak = peak;

  inHighPass.sanitizeHistory();
  outHighPass.sanitizeHistory();
  outLowPass.sanitizeHistory();
  tube.mInputLowPass.sanitizeHistory();
  tube.mOutputHighPass.sanitizeHistory();
  mInHighPass = inHighPass;
  mOutHighPass = outHighPass;
  mOutLowPass = outLowPass;
  mTube = tube;
  mNoise = noise;
}
