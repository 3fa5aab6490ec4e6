#include "dsp/AnalogModels.h"

#include "dsp/SaturationCurve.h"
#include "dsp/VectorCurves.h"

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
  if (saturate && VectorCurves::available())
  {
    VectorCurves::transistor(samples, count, inputGain, nullptr, 0.0, peak);
  }
  else
  {
    for (int i = 0; i < count; ++i)
    {
      double x = inputGain * samples[i];
      peak = std::max(peak, std::abs(x));
      if (saturate)
        x = transistorCurve(x);
      samples[i] = x * 1.25458;
    }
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

// The steps run in the order and arithmetic of the step-by-step description and give its results
// bit for bit, but not one step over the whole block at a time: every recursive section costs a
// multiply and an add of latency per sample, so sections run in turn would wait on each other.
// The block is cut into chunks, and the steps are grouped into three stages:
//   input:  headroom down, input high-pass, transformer emphasis (one loop, recursions overlap)
//   model:  transformer curve, de-emphasis, input gain, peak, console curve or tube, hiss
//   output: output high-pass and low-pass, headroom up, limit
// The input stage of the next chunk shares its loop with the output stage of this one and with
// the noise draws for the next chunk, so all their recursions overlap, while the heavy arithmetic
// of the curves has loops of its own. Each section still sees its samples in order, and the noise
// is drawn in order, one value per sample.
template <int Model, bool Saturate, bool Hiss>
void AnalogModels::processModel(double* samples, int count) noexcept
{
  constexpr bool kTransformer = (Model == kTransistor || Model == kTube) && Saturate;
  const double inverseHeadroom = 1.0 / mHeadroomGain;
  const double headroom = mHeadroomGain;
  const double inputGain = mInputGain;
  const double hissGain = mHissGain;
  OnePole inHighPass = mInHighPass;
  OnePole outHighPass = mOutHighPass;
  OnePole outLowPass = mOutLowPass;
  Transformer transformer = mTransformer;
  TubeStage tube = mTube;
  HissNoise noise = mNoise;
  float hiss[kChunk]; // the noise of the chunk in the model stage
  double peak = 0.0;

  const auto input = [&](double* chunk, int i) noexcept {
    double x = inHighPass.process(chunk[i] * inverseHeadroom);
    if constexpr (kTransformer)
      x = transformer.emphasize(x);
    chunk[i] = x;
    if constexpr (Hiss)
      hiss[i] = noise.next();
  };
  const auto model = [&](double* chunk, int n) noexcept {
    if constexpr (kTransformer)
    {
      Transformer::curve(chunk, n);
      for (int i = 0; i < n; ++i)
        chunk[i] = transformer.deemphasize(chunk[i]);
    }
    if constexpr (Model == kTransistor)
    {
      processTransistor(chunk, n);
      peak = std::max(peak, mBlockPeak);
      if constexpr (Hiss)
        for (int i = 0; i < n; ++i)
          chunk[i] += hissGain * hiss[i];
      return;
    }
    if constexpr (Model == kOpAmp && Saturate)
    {
      if (VectorCurves::available())
      {
        VectorCurves::opAmp(chunk, n, inputGain, Hiss ? hiss : nullptr, hissGain, peak);
        return;
      }
    }
    for (int i = 0; i < n; ++i)
    {
      double x = chunk[i];
      if constexpr (Model == kOpAmp || Model == kTube)
      {
        x = inputGain * x;
        peak = std::max(peak, std::abs(x));
      }
      if constexpr (Model == kOpAmp && Saturate)
        x = x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : saturationCurve(x));
      if constexpr (Model == kTube && Saturate)
        x = tube.process(5.0 * x) / -350.0;
      if constexpr (Hiss)
        x += hissGain * hiss[i];
      chunk[i] = x;
    }
  };
  const auto output = [&](double* chunk, int i) noexcept {
    double x = outHighPass.process(chunk[i]);
    x = outLowPass.process(x);
    x *= headroom;
    if constexpr (Saturate)
      x = std::abs(x * 0.5 + 0.5) - std::abs(x * 0.5 - 0.5);
    chunk[i] = x;
  };

  for (int i = 0; i < std::min(kChunk, count); ++i)
    input(samples, i);
  for (int start = 0; start < count; start += kChunk)
  {
    double* chunk = samples + start;
    const int n = std::min(kChunk, count - start);
    model(chunk, n);
    double* next = chunk + n;
    const int nextCount = std::min(kChunk, count - start - n);
    int i = 0;
    for (; i < nextCount; ++i)
    {
      input(next, i);
      output(chunk, i);
    }
    for (; i < n; ++i)
      output(chunk, i);
  }

  if constexpr (Model == kOpAmp || Model == kTransistor || Model == kTube)
    mBlockPeak = peak;
  inHighPass.sanitizeHistory();
  outHighPass.sanitizeHistory();
  outLowPass.sanitizeHistory();
  transformer.sanitizeHistory();
  tube.mInputLowPass.sanitizeHistory();
  tube.mOutputHighPass.sanitizeHistory();
  mInHighPass = inHighPass;
  mOutHighPass = outHighPass;
  mOutLowPass = outLowPass;
  mTransformer = transformer;
  mTube = tube;
  mNoise = noise;
}
