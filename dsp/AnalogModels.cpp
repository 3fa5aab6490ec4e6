#include "dsp/AnalogModels.h"

#include "dsp/SaturationCurve.h"
#include "dsp/TransistorCurve.h"
#include "dsp/Units.h"
#include "dsp/VectorCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

// Where GCC targets x86-64, the channel model is compiled a second time for processors with
// AVX-512F, chosen at run time: its 32 vector registers hold every filter history of the
// pipeline's stages, where the 16 of the baseline spill some to memory (each spilled history
// adds a store and a load to its recursion), and the chunk passes run four samples per
// instruction. AVX-512F brings fused multiply-add, so contraction is switched off for that copy:
// it then emits exactly the operations of the baseline copy, in the same order, with the same
// results. The pipeline's functions are always inlined so that all of its code takes the target.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZQ_WIDE_COPY 1
#define ZQ_TARGET_WIDE __attribute__((target("avx512f,prefer-vector-width=256"), optimize("fp-contract=off")))
#define ZQ_INLINE __attribute__((always_inline))
#else
#define ZQ_WIDE_COPY 0
#define ZQ_TARGET_WIDE
#define ZQ_INLINE
#endif

AnalogModels::AnalogModels()
  : mTolerance((std::rand() % 20 - 9) / 100.0)
{
  updateHeadroomGain();
}

void AnalogModels::updateHeadroomGain() noexcept
{
  mHeadroomGain = units::dbToGain(mHeadroomDb + (-0.5 * mAge) * mHeadroomDb);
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
  mTransformer.rest();
  designAgeFilters();
  mTube.setup();
  updateHeadroomGain();
  // A model stage that stands off zero: the output high-pass starts with that as its last input,
  // as process() forms it. For the others the cleared history is the rest point.
  if (const double standing = standingOutput(mModel, mSaturationOff); standing != 0.0)
    mOutHighPass.x1 = standing + OnePole::kInputOffset;
  mRunningModel = mModel;
  mRunningSaturationOff = mSaturationOff;
}

double AnalogModels::standingOutput(int model, bool saturationOff) noexcept
{
  return model == kTransistor && !saturationOff ? transistorCurve(0.0) * kTransistorGain : 0.0;
}

void AnalogModels::switchIn() noexcept
{
  if (runsTransformer(mModel, mSaturationOff) && !runsTransformer(mRunningModel, mRunningSaturationOff))
    mTransformer.rest();
  if (runsTubeStage(mModel, mSaturationOff) && !runsTubeStage(mRunningModel, mRunningSaturationOff))
    mTube.rest();
  mOutHighPass.x1 += standingOutput(mModel, mSaturationOff) - standingOutput(mRunningModel, mRunningSaturationOff);
  mRunningModel = mModel;
  mRunningSaturationOff = mSaturationOff;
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
      samples[i] = x * kTransistorGain;
    }
  }
  mBlockPeak = peak;
}

void AnalogModels::process(double* samples, int count) noexcept
{
  if (mModel != mRunningModel || mSaturationOff != mRunningSaturationOff)
    switchIn();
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

namespace
{
#if ZQ_WIDE_COPY
// Read once when the program loads, so the audio thread never runs a first-call guard.
const bool kHasWideRegisters = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
#else
constexpr bool kHasWideRegisters = false;
#endif

bool hasWideRegisters() noexcept
{
  return kHasWideRegisters;
}
} // namespace

template <int Model>
void AnalogModels::dispatch(double* samples, int count) noexcept
{
  const bool saturate = !mSaturationOff;
  if (hasWideRegisters() && !mBaselineOnly)
  {
    if (saturate)
      mHissOn ? processModelWide<Model, true, true>(samples, count) : processModelWide<Model, true, false>(samples, count);
    else
      mHissOn ? processModelWide<Model, false, true>(samples, count) : processModelWide<Model, false, false>(samples, count);
    return;
  }
  if (saturate)
    mHissOn ? processModelBaseline<Model, true, true>(samples, count) : processModelBaseline<Model, true, false>(samples, count);
  else
    mHissOn ? processModelBaseline<Model, false, true>(samples, count) : processModelBaseline<Model, false, false>(samples, count);
}

template <int Model, bool Saturate, bool Hiss>
void AnalogModels::processModelBaseline(double* samples, int count) noexcept
{
  processModel<Model, Saturate, Hiss>(samples, count);
}

template <int Model, bool Saturate, bool Hiss>
ZQ_TARGET_WIDE void AnalogModels::processModelWide(double* samples, int count) noexcept
{
  processModel<Model, Saturate, Hiss>(samples, count);
}

namespace
{
// Runs a block through a software pipeline over chunks of Chunk samples. Recursion stage s
// (1 .. Stages) takes chunk t - s + 1 in iteration t, one sample after the other and interleaved
// with the other stages, which work on other chunks: every recursive section waits a multiply
// and an add per sample, and so the waits overlap. Chunk pass s (0 .. Stages) takes chunk t - s
// before the recursions of iteration t: the arithmetic between the recursions, over whole chunks,
// several samples per instruction. Every chunk goes through pass 0, stage 1, pass 1, ..., stage
// Stages, pass Stages in this order, and each stage sees its chunks in order.
template <int Chunk, int Stages, class Pass, class Recursion>
ZQ_INLINE inline void runPipeline(int count, const Pass& pass, const Recursion& recursion) noexcept
{
  const int chunks = (count + Chunk - 1) / Chunk;
  const int fullChunks = count / Chunk;
  const auto length = [&](int c) noexcept ZQ_INLINE { return c >= 0 && c < chunks ? std::min(Chunk, count - c * Chunk) : 0; };
  // Stages Lo .. Hi of iteration t, each on a whole chunk.
  const auto wholeChunks = [&]<int Lo, int Hi>(int t) noexcept ZQ_INLINE {
    for (int i = 0; i < Chunk; ++i)
      [&]<int... S>(std::integer_sequence<int, S...>) noexcept ZQ_INLINE {
        (recursion(std::integral_constant<int, Lo + S>{}, t - (Lo + S) + 1, i), ...);
      }(std::make_integer_sequence<int, Hi - Lo + 1>{});
  };
  for (int t = 0; t < chunks + Stages; ++t)
  {
    [&]<int... S>(std::integer_sequence<int, S...>) noexcept ZQ_INLINE {
      ((length(t - S) > 0 ? pass(std::integral_constant<int, S>{}, t - S, length(t - S)) : void()), ...);
    }(std::make_integer_sequence<int, Stages + 1>{});

    // The stages with a chunk in this iteration: all of them once the pipeline is full, the
    // first ones while it fills, the last ones while it drains.
    const int first = std::max(1, t - chunks + 2);
    const int last = std::min(Stages, t + 1);
    const bool whole = t - first + 1 < fullChunks; // the newest chunk in the iteration is whole
    if (whole && first == 1 && last == Stages)
    {
      wholeChunks.template operator()<1, Stages>(t);
    }
    else if (whole && first == 1)
    {
      [&]<int... S>(std::integer_sequence<int, S...>) noexcept ZQ_INLINE {
        ((last == S + 1 ? wholeChunks.template operator()<1, S + 1>(t) : void()), ...);
      }(std::make_integer_sequence<int, Stages - 1>{});
    }
    else if (whole && last == Stages)
    {
      [&]<int... S>(std::integer_sequence<int, S...>) noexcept ZQ_INLINE {
        ((first == S + 2 ? wholeChunks.template operator()<S + 2, Stages>(t) : void()), ...);
      }(std::make_integer_sequence<int, Stages - 1>{});
    }
    else // the short last chunk, or a block shorter than the pipeline
    {
      int n[static_cast<std::size_t>(Stages)];
      int longest = 0;
      for (int s = 0; s < Stages; ++s)
        longest = std::max(longest, n[s] = length(t - s));
      for (int i = 0; i < longest; ++i)
        [&]<int... S>(std::integer_sequence<int, S...>) noexcept ZQ_INLINE {
          ((i < n[S] ? recursion(std::integral_constant<int, S + 1>{}, t - S, i) : void()), ...);
        }(std::make_integer_sequence<int, Stages>{});
    }
  }
}
} // namespace

// The steps run in the order and arithmetic of the step-by-step description and give its results
// bit for bit (tests/dsp/AnalogModelsReference.h), but through runPipeline. Where a recursive
// section ends a stage or begins one, the arithmetic that does not wait for its previous output
// goes to the chunk pass beside it, without reordering a single operation:
// - a first-order section y = (b0*x + b1*x1) + a1*y1: the sum in parentheses in the pass before
//   it (OnePole::forward), the last multiply and add in the stage (OnePole::recurse);
// - a shelf in Direct Form II: the state w = (x - a2*w2) - a1*w1 in the stage, kept per sample,
//   and the output (b0*w + b1*w1) + b2*w2 from the kept states in the pass after it.
// Stages and passes, for the Tube model with saturation (the others leave out what they lack):
//   pass 0   headroom down; input high-pass, input part
//   stage 1  input high-pass recursion; low boost; mid boost state
//   pass 1   mid boost output; transformer curve
//   stage 2  low cut; mid cut state
//   pass 2   mid cut output; input gain, peak, 5x; tube low-pass, input part
//   stage 3  tube low-pass recursion
//   pass 3   table lookup; tube high-pass, input part
//   stage 4  tube high-pass recursion; noise draws
//   pass 4   /-supply voltage; hiss; output high-pass, input part
//   stage 5  output high-pass recursion; output low-pass
//   pass 5   headroom up; limit
// The noise is drawn in the stage before the pass that adds it, so in order, one value per sample.
template <int Model, bool Saturate, bool Hiss>
ZQ_INLINE inline void AnalogModels::processModel(double* samples, int count) noexcept
{
  constexpr bool kTransformer = (Model == kTransistor || Model == kTube) && Saturate;
  constexpr bool kTubeStage = Model == kTube && Saturate;
  constexpr bool kHissInModel = Model == kOpAmp;
  // Stage numbers; -1 for what this configuration does not run.
  constexpr int kInput = 1;
  constexpr int kCut = kTransformer ? 2 : -1;
  constexpr int kModelPass = kTransformer ? 2 : 1;
  constexpr int kTubeLowPass = kTubeStage ? 3 : -1;
  constexpr int kTubeHighPass = kTubeStage ? 4 : -1;
  constexpr int kHissPass = kTubeStage ? kTubeHighPass : kModelPass;
  constexpr int kOutput = kHissPass + 1;
  constexpr int kStages = kOutput;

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
  std::int32_t draws[kChunk];
  double hiss[kChunk];
  double offsetInputs[kChunk + 1];
  // Per shelf split in two: the states w2 and w1 before the chunk, then the chunk's states.
  double midBoostStates[kChunk + 2], midCutStates[kChunk + 2];
  double peak = 0.0;

  const auto keepStates = [](const Dsp::BiquadLowShelf<1>& shelf, double* states) noexcept ZQ_INLINE {
    states[0] = shelf.StateII(0, 2);
    states[1] = shelf.StateII(0, 1);
  };
  if constexpr (kTransformer)
  {
    keepStates(transformer.mMidBoost, midBoostStates);
    keepStates(transformer.mMidCut, midCutStates);
  }

  // A first-order section's input part over a chunk: offset inputs, then b0*x + b1*x1 with x1
  // carried over.
  const auto forward = [&](OnePole& section, double* chunk, int n) noexcept ZQ_INLINE {
    offsetInputs[0] = section.x1;
    for (int i = 0; i < n; ++i)
      offsetInputs[i + 1] = chunk[i] + OnePole::kInputOffset;
    for (int i = 0; i < n; ++i)
      chunk[i] = section.forward(offsetInputs[i + 1], offsetInputs[i]);
    section.x1 = offsetInputs[n];
  };
  // A shelf's outputs over a chunk from its kept states; the last two states move to the front.
  const auto shelfOutput = [](const Dsp::BiquadLowShelf<1>& shelf, double* states, double* chunk, int n) noexcept ZQ_INLINE {
    for (int i = 0; i < n; ++i)
      chunk[i] = shelf.OutputII(states[i + 2], states[i + 1], states[i]);
    states[0] = states[n];
    states[1] = states[n + 1];
  };

  const auto pass = [&](auto stage, int c, int n) noexcept ZQ_INLINE {
    constexpr int s = decltype(stage)::value;
    double* chunk = samples + c * kChunk;
    if constexpr (s == 0)
    {
      for (int i = 0; i < n; ++i)
        chunk[i] *= inverseHeadroom;
      forward(inHighPass, chunk, n);
    }
    if constexpr (kTransformer && s == kInput)
    {
      shelfOutput(transformer.mMidBoost, midBoostStates, chunk, n);
      Transformer::curve(chunk, n);
    }
    if constexpr (s == kCut)
      shelfOutput(transformer.mMidCut, midCutStates, chunk, n);
    if constexpr (Hiss && s == kHissPass)
      for (int i = 0; i < n; ++i)
        hiss[i] = hissGain * static_cast<double>(HissNoise::scale(draws[i]));
    if constexpr (s == kModelPass)
    {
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
      if constexpr (Model == kTube)
      {
        for (int i = 0; i < n; ++i)
        {
          double x = inputGain * chunk[i];
          peak = std::max(peak, std::abs(x));
          if constexpr (kTubeStage)
            x = kTubeDrive * x;
          chunk[i] = x;
        }
        if constexpr (kTubeStage)
          forward(tube.mInputLowPass, chunk, n);
      }
    }
    if constexpr (s == kTubeLowPass)
    {
      if (VectorCurves::available())
        VectorCurves::tubeLookup(chunk, n, tube.mCathodeVoltage, plateOffset);
      else
        for (int i = 0; i < n; ++i)
          chunk[i] = plateOffset + TubeStage::lookup(chunk[i] - tube.mCathodeVoltage);
      forward(tube.mOutputHighPass, chunk, n);
    }
    if constexpr (s == kTubeHighPass)
      for (int i = 0; i < n; ++i)
        chunk[i] = chunk[i] / -TubeStage::kSupplyVoltage;
    if constexpr (s == kHissPass)
    {
      if constexpr (Hiss && !kHissInModel)
        for (int i = 0; i < n; ++i)
          chunk[i] += hiss[i];
      forward(outHighPass, chunk, n);
    }
    if constexpr (s == kStages)
    {
      for (int i = 0; i < n; ++i)
      {
        double x = chunk[i] * headroom;
        if constexpr (Saturate)
          x = std::abs(x * 0.5 + 0.5) - std::abs(x * 0.5 - 0.5);
        chunk[i] = x;
      }
    }
  };

  const auto recursion = [&](auto stage, int c, int i) noexcept ZQ_INLINE {
    constexpr int s = decltype(stage)::value;
    double& x = samples[c * kChunk + i];
    if constexpr (s == kInput)
    {
      const double y = inHighPass.recurse(x);
      if constexpr (kTransformer)
        midBoostStates[i + 2] = transformer.mMidBoost.RecurseII(transformer.mLowBoost.ProcessSampleII(y, 0), 0);
      else
        x = y;
    }
    if constexpr (s == kCut)
      midCutStates[i + 2] = transformer.mMidCut.RecurseII(transformer.mLowCut.ProcessSampleII(x, 0), 0);
    if constexpr (s == kTubeLowPass)
      x = tube.mInputLowPass.recurse(x);
    if constexpr (s == kTubeHighPass)
      x = tube.mOutputHighPass.recurse(x);
    if constexpr (s == kOutput)
      x = outLowPass.process(outHighPass.recurse(x));
    if constexpr (Hiss && s == kHissPass)
      draws[i] = noise.nextRaw();
  };

  runPipeline<kChunk, kStages>(count, pass, recursion);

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
