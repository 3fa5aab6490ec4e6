#pragma once

#include "ZorvekQuindrelle.h"

/** Read access to the plug-in's private chain state for tests. */
struct ZorvekQuindrelleProbe
{
  ZorvekQuindrelle& plug;

  int Channels() const { return plug.mChannels; }
  int SampleRate() const { return plug.mSampleRate; }
  int OversampleRatio() const { return plug.mOversampleRatio; }
  bool HasOversampler() const { return plug.mOversampler != nullptr; }
  const AnalogModels& Model(int c) const { return plug.mChannelModels[static_cast<size_t>(c)]; }
  AutoGainVU& Detector(int c) const { return plug.mAutoGain[static_cast<size_t>(c)]; }
  double OutputGain() const { return plug.mOutputGain; }
  /** What the audio thread does at the start of a block, for tests that look at the chain right after
      a handler ran. */
  void ApplyParamChanges() const { plug.ApplyParamChanges(); }
  double CachedValue(int idx) const { return plug.mCachedValues[static_cast<size_t>(idx)].load(); }
  double SmoothedAutoGain() const { return plug.mSmoothedAutoGain; }
  double RiseCoeff() const { return plug.mAutoGainRiseCoeff; }
  double FallCoeff() const { return plug.mAutoGainFallCoeff; }
  bool GroupSelectionChanged() const { return plug.mGroupSelectionChanged.load(); }
  const Dsp::ButterHighPass<1, 1>& HiPass(int c) const { return plug.mHiPass[static_cast<size_t>(c)]; }
  const Dsp::ButterLowPass<1, 1>& LowPass(int c) const { return plug.mLowPass[static_cast<size_t>(c)]; }
};
