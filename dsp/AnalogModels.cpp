#include "dsp/AnalogModels.h"

#include "dsp/SaturationCurve.h"
#include "dsp/VectorCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
    VectorCurves::transistor(samples, count, inputGain, nullptr, peak);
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
// bit for bit (tests/dsp/AnalogModelsReference.h), but not one step over the whole block at a
// time: every recursive section costs a multiply and an add of latency per sample, so sections
// run in turn would mostly wait, while the arithmetic between them is cheaper several samples per
// instruction. The block is cut into chunks; the recursions run in three per-sample stages
//   stage 1: input high-pass recursion, transformer emphasis, noise draws
//   stage 2: transformer de-emphasis; Tube: input gain, peak, tube input low-pass
//   stage 3: Tube: tube high-pass recursion and scaling, hiss, output high-pass; output low-pass
// and everything between them runs over whole chunks, vectorised by the compiler or VectorCurves:
//   block 0: headroom down, input part of the input high-pass
//   block 1: transformer curve
//   block 2: noise scaling; OpAmp: gain, peak, curve, hiss; Transistor: processTransistor, hiss;
//            Tube: table lookup; input part of the following high-pass
//   block 3: headroom up, limit
// The three stages share one loop over three consecutive chunks (a software pipeline), so all
// recursions overlap. Each section still sees its samples in order, and the noise is drawn in
// order, one value per sample.
template <int Model, bool Saturate, bool Hiss>
void AnalogModels::processModel(double* samples, int count) noexcept
{
  constexpr bool kTransformer = (Model == kTransistor || Model == kTube) && Saturate;
  constexpr bool kTubeStage = Model == kTube && Saturate;
  constexpr bool kHissInModel = Model == kOpAmp;
  const double inverseHeadroom = 1.0 / mHeadroomGain;
  const double headroom = mHeadroomGain;
  const double inputGain = mInputGain;
  const double hissGain = mHissGain;
  OnePole inHighPass = mInHighPass;
  OnePole outHighPass = mOutHighPass;
  OnePole outLowPass = mOutLowPass;
  Transformer transformer = mTransformer;
  TubeStage tube = mTube;
  const double plateOffset = tube.plateOffset();
  HissNoise noise = mNoise;
  std::int32_t draws[3][kChunk]; // raw noise of the three chunks in flight, by chunk index modulo 3
  double hiss[kChunk];           // scaled noise of the chunk in block 2 and stage 3
  double offsetInputs[kChunk + 1];
  double peak = 0.0;

  const int chunks = (count + kChunk - 1) / kChunk;
  const auto length = [&](int k) { return k < chunks ? std::min(kChunk, count - k * kChunk) : 0; };

  // A section's input part over a chunk: offset inputs, then b0*x + b1*x1 with x1 carried over.
  const auto forward = [&](OnePole& section, double* chunk, int n) noexcept {
    offsetInputs[0] = section.x1;
    for (int i = 0; i < n; ++i)
      offsetInputs[i + 1] = chunk[i] + 1e-23;
    for (int i = 0; i < n; ++i)
      chunk[i] = section.forward(offsetInputs[i + 1], offsetInputs[i]);
    section.x1 = offsetInputs[n];
  };

  const auto block0 = [&](int k) noexcept {
    double* chunk = samples + k * kChunk;
    const int n = length(k);
    for (int i = 0; i < n; ++i)
      chunk[i] *= inverseHeadroom;
    forward(inHighPass, chunk, n);
  };
  const auto stage1 = [&](int k, int i) noexcept {
    double& x = samples[k * kChunk + i];
    x = inHighPass.recurse(x);
    if constexpr (kTransformer)
      x = transformer.emphasize(x);
    if constexpr (Hiss)
      draws[k % 3][i] = noise.nextRaw();
  };
  const auto block1 = [&](int k) noexcept {
    if constexpr (kTransformer)
      Transformer::curve(samples + k * kChunk, length(k));
  };
  const auto stage2 = [&](int k, int i) noexcept {
    double& x = samples[k * kChunk + i];
    if constexpr (kTransformer)
      x = transformer.deemphasize(x);
    if constexpr (Model == kTube)
    {
      x = inputGain * x;
      peak = std::max(peak, std::abs(x));
      if constexpr (kTubeStage)
        x = tube.mInputLowPass.process(5.0 * x);
    }
  };
  const auto block2 = [&](int k) noexcept {
    double* chunk = samples + k * kChunk;
    const int n = length(k);
    if constexpr (Hiss)
      for (int i = 0; i < n; ++i)
        hiss[i] = hissGain * static_cast<double>(HissNoise::scale(draws[k % 3][i]));
    if constexpr (Model == kOpAmp)
    {
      if (Saturate && VectorCurves::available())
      {
        VectorCurves::opAmp(chunk, n, inputGain, Hiss ? hiss : nullptr, peak);
      }
      else
      {
        for (int i = 0; i < n; ++i)
        {
          double x = inputGain * chunk[i];
          peak = std::max(peak, std::abs(x));
          if constexpr (Saturate)
            x = x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : saturationCurve(x));
          if constexpr (Hiss)
            x += hiss[i];
          chunk[i] = x;
        }
      }
    }
    if constexpr (Model == kTransistor)
    {
      processTransistor(chunk, n);
      peak = std::max(peak, mBlockPeak);
    }
    if constexpr (kTubeStage)
    {
      if (VectorCurves::available())
        VectorCurves::tubeLookup(chunk, n, tube.mCathodeVoltage, plateOffset);
      else
        for (int i = 0; i < n; ++i)
          chunk[i] = plateOffset + TubeStage::lookup(chunk[i] - tube.mCathodeVoltage);
      forward(tube.mOutputHighPass, chunk, n);
    }
    else
    {
      if constexpr (Hiss && !kHissInModel)
        for (int i = 0; i < n; ++i)
          chunk[i] += hiss[i];
      forward(outHighPass, chunk, n);
    }
  };
  const auto stage3 = [&](int k, int i) noexcept {
    double& x = samples[k * kChunk + i];
    if constexpr (kTubeStage)
    {
      double y = tube.mOutputHighPass.recurse(x) / -350.0;
      if constexpr (Hiss)
        y += hiss[i];
      x = outHighPass.process(y);
    }
    else
    {
      x = outHighPass.recurse(x);
    }
    x = outLowPass.process(x);
  };
  const auto block3 = [&](int k) noexcept {
    double* chunk = samples + k * kChunk;
    const int n = length(k);
    for (int i = 0; i < n; ++i)
    {
      double x = chunk[i] * headroom;
      if constexpr (Saturate)
        x = std::abs(x * 0.5 + 0.5) - std::abs(x * 0.5 - 0.5);
      chunk[i] = x;
    }
  };

  // Fill the pipeline: chunk 0 through stage 2, chunk 1 through stage 1.
  block0(0);
  for (int i = 0; i < length(0); ++i)
    stage1(0, i);
  block1(0);
  block0(1);
  {
    int i = 0;
    for (; i < length(1); ++i)
    {
      stage1(1, i);
      stage2(0, i);
    }
    for (; i < length(0); ++i)
      stage2(0, i);
  }
  for (int k = 0; k < chunks; ++k)
  {
    block2(k);
    block1(k + 1);
    block0(k + 2);
    const int n2 = length(k + 2), n1 = length(k + 1), n0 = length(k); // n2 <= n1 <= n0
    int i = 0;
    for (; i < n2; ++i)
    {
      stage1(k + 2, i);
      stage2(k + 1, i);
      stage3(k, i);
    }
    for (; i < n1; ++i)
    {
      stage2(k + 1, i);
      stage3(k, i);
    }
    for (; i < n0; ++i)
      stage3(k, i);
    block3(k);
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
