#pragma once

#include "dsp/HissNoise.h"
#include "dsp/OnePole.h"
#include "dsp/Transformer.h"
#include "dsp/TubeStage.h"

// The channel model of one audio channel: headroom, DC high-pass, one of three console models
// with its input gain and saturation, hiss, the age-dependent output filters, and the final limit.
// Owned by the audio thread: the plug-in writes the public fields there, at the start of a block, from
// the values its parameter handler stored (and on the reset thread while no block runs); process()
// reads them once per block.
class AnalogModels
{
public:
  // Values of mModel (the plug-in's EConsoleModel).
  static constexpr int kOpAmp = 0;
  static constexpr int kTransistor = 1;
  static constexpr int kTube = 2;
  // The Tube model drives the triode's grid with five times the sample and reads the plate swing
  // back as a fraction of the supply voltage, inverted.
  static constexpr double kTubeDrive = 5.0;
  // The stage's level sits this far below its clipping point at age 0 with full headroom.
  static constexpr double kMaxHeadroomDb = 18.0;

  // Draws this channel's tolerance from the C library's rand().
  AnalogModels();

  // Designs every section for the rate; every stage then rests, those with a standing offset at it.
  void setSampleRate(int rate) noexcept;

  // Designs mInHighPass, mOutHighPass and mOutLowPass for mTolerance, mAge and mSampleRate and
  // clears their histories (at every rate change and every change of mAge).
  void designAgeFilters() noexcept;
  // mHeadroomGain from mHeadroomDb and mAge (at every rate change and every change of either).
  void updateHeadroomGain() noexcept;
  double highPassCornerHz() const noexcept;
  double lowPassCornerHz() const noexcept;

  // Processes one channel in place. Real-time safe. A stage that mModel or mSaturationOff has
  // switched in since the last call starts at its rest point.
  void process(double* samples, int count) noexcept;

  // The Transistor model's stage: input gain, peak, asymmetric curve, output scaling.
  void processTransistor(double* samples, int count) noexcept;

  int mModel = kOpAmp;
  int mSampleRate = 44100;
  bool mHissOn = true;
  bool mSaturationOff = false;
  double mAge = 0.0;          // 0..1, years / 30
  double mHeadroomGain = 1.0; // exp(k * (mHeadroomDb - 0.5 * mAge * mHeadroomDb))
  double mHeadroomDb = kMaxHeadroomDb;
  double mTolerance = 0.0;    // one of -0.09, -0.08, ..., 0.10; fixed for the object's life
  double mInputGain = 1.0;
  double mHissGain = 5.011872336273938e-06;
  double mBlockPeak = 0.0;    // largest |sample| after the input gain in the last process call
  TubeStage mTube;
  Transformer mTransformer;
  OnePole mInHighPass;
  OnePole mOutHighPass;
  OnePole mOutLowPass;
  HissNoise mNoise;
  // Runs the baseline copy of process() even where the AVX-512 copy could run, so that tests
  // check both against the step-by-step computation.
  bool mBaselineOnly = false;

private:
  // What the model stage puts out for silence in: the Transistor's curve stands off zero, and the
  // output high-pass takes that away.
  static double standingOutput(int model, bool saturationOff) noexcept;
  static bool runsTransformer(int model, bool saturationOff) noexcept
  {
    return (model == kTransistor || model == kTube) && !saturationOff;
  }
  static bool runsTubeStage(int model, bool saturationOff) noexcept { return model == kTube && !saturationOff; }
  // Moves from the configuration last run to mModel and mSaturationOff: a transformer or tube stage
  // coming in rests (rather than ringing out the history it stopped with), and the output
  // high-pass's history follows the change of standing output, so silence stays silent across
  // the switch and programme material gets no step.
  void switchIn() noexcept;

  template <int Model, bool Saturate, bool Hiss>
  void processModel(double* samples, int count) noexcept;
  template <int Model, bool Saturate, bool Hiss>
  void processModelBaseline(double* samples, int count) noexcept;
  template <int Model, bool Saturate, bool Hiss>
  void processModelWide(double* samples, int count) noexcept;
  template <int Model>
  void dispatch(double* samples, int count) noexcept;

  static constexpr int kChunk = 64;

  // The configuration of the last process() or setSampleRate().
  int mRunningModel = kOpAmp;
  bool mRunningSaturationOff = false;
};
