#include <algorithm>
#include <cmath>

#include "ZorvekQuindrelle.h"

using namespace iplug;

namespace
{

// The microphone boost goes in ahead of the channel model and comes out again with the output gain.
constexpr double kMicBoost = 10.;
constexpr int kLogicTailSamples = 0xFFFFFF;

struct OversamplingChoice
{
  EFactor factor;
  int ratio;
  int latency; // host samples the oversampler delays the chain by
};

OversamplingChoice ChooseOversampling(int sampleRate)
{
  const int r = sampleRate > 0 ? 192000 / sampleRate : 1;
  switch (r)
  {
    case 2: return {EFactor::k2x, 2, 4};
    case 4: return {EFactor::k4x, 4, 5};
    case 8: return {EFactor::k8x, 8, 5};
    default: return {EFactor::kNone, 1, 0};
  }
}

} // namespace

void ZorvekQuindrelle::OnReset()
{
  const int nChans = std::min(NChannelsConnected(ERoute::kInput), NChannelsConnected(ERoute::kOutput));
  const int blockSize = GetBlockSize();
  const double sampleRate = GetSampleRate();

  if (blockSize != mBlockSize || sampleRate != static_cast<double>(mSampleRate) || nChans != mChannels)
  {
    mSampleRate = static_cast<int>(sampleRate);
    mBlockSize = blockSize;
    mChannels = nChans ? nChans : kMaxChannels;

    // Built for two channels whatever this reset brings, so a later reset never outgrows it.
    if (!mOversampler)
      mOversampler = std::make_unique<OverSampler<double>>(EFactor::kNone, true, kMaxChannels, kMaxChannels);

    PrepareAutoGain();

    const OversamplingChoice choice = ChooseOversampling(mSampleRate);
    mOversampleRatio = choice.ratio;
    if (mOversampler->GetOverSampling() != choice.factor)
      mOversampler->SetOverSampling(choice.factor);
    SetLatency(choice.latency);
    mOversampler->Reset(mBlockSize);

    // A new chain rate keeps the filters' corners where the parameters put them.
    DesignFilters(kHiPassFreq, GetParam(kHiPassFreq)->Value());
    DesignFilters(kLowPassFreq, GetParam(kLowPassFreq)->Value());

    for (AnalogModels& model : mChannelModels)
      model.setSampleRate(mOversampleRatio * mSampleRate);
  }

  if (GetHost() == EHost::kHostLogic)
    SetTailSize(kLogicTailSamples);
}

void ZorvekQuindrelle::ProcessBlock(double** inputs, double** outputs, int nFrames) noexcept
{
  if (nFrames < 1 || mChannels == 0)
    return;

  const int nOut = NChannelsConnected(ERoute::kOutput);
  if (mChannels != nOut)
    mChannels = nOut;
  if (mBlockSize != GetBlockSize())
    mBlockSize = GetBlockSize();

  ApplyParamChanges();
  RunAutoGain(inputs, nFrames);

  mOversampler->ProcessBlock(inputs, outputs, nFrames, mChannels, mChannels,
                             [this](double** in, double** out, int n) { ProcessChannels(in, out, n); });
}

void ZorvekQuindrelle::ProcessChannels(double** inputs, double** outputs, int nFrames) noexcept
{
  const bool phase = mCachedValues[kPhaseInvert].load() != 0.;
  for (int i = 0; i < mChannels; ++i)
  {
    const size_t c = static_cast<size_t>(i);
    // The chain runs in the output buffer: without oversampling the inputs are the host's, and a
    // host may read them again after the block.
    double* x = outputs[i];
    if (x != inputs[i])
      std::copy_n(inputs[i], nFrames, x);
    if (GetParam(kHiPassOn)->Value() >= 0.5)
      mHiPass[c].ProcessI(nFrames, x, 0);
    if (GetParam(kLowPassOn)->Value() >= 0.5)
      mLowPass[c].ProcessI(nFrames, x, 0);
    const bool micMode = GetParam(kMicMode)->Value() >= 0.5;
    if (micMode)
      for (int k = 0; k < nFrames; ++k)
        x[k] *= kMicBoost;

    AnalogModels& model = mChannelModels[c];
    model.process(x, nFrames);
    mExchange->setInLevel(i, model.mBlockPeak * model.mHeadroomGain, -1);

    const double gain = micMode ? mOutputGain * (1. / kMicBoost) : mOutputGain;
    const double a = phase ? -gain : gain;
    for (int k = 0; k < nFrames; ++k)
      x[k] *= a;
  }
}
