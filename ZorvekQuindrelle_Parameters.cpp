#include <algorithm>
#include <cmath>

#include "ZorvekQuindrelle.h"

using namespace iplug;

namespace
{

constexpr double kDbToLog = 0.1151292546497; // ln(10) / 20: exp(kDbToLog * dB) is the linear gain

} // namespace

void ZorvekQuindrelle::OnParamChange(int paramIdx, EParamSource source, int)
{
  const IParam& param = *GetParam(paramIdx);
  const double value = param.Value();
  mCachedValues[static_cast<size_t>(paramIdx)].exchange(value);
  const bool link = mCachedValues[kLinkIOGain].load() != 0. && source != EParamSource::kPresetRecall;

  switch (paramIdx)
  {
    case kInputGain:
      SetInputGain(value);
      if (link)
        LinkGain(kInputGain, kOutputGain);
      break;
    case kOutputGain:
      mOutputGain = std::exp(kDbToLog * value);
      if (link)
        LinkGain(kOutputGain, kInputGain);
      break;
    case kConsoleType:
      for (AnalogModels& model : mChannelModels)
        model.mModel = static_cast<int>(value);
      break;
    case kAutoGain:
      for (AutoGainVU& detector : mAutoGain)
        detector.Reset();
      break;
    case kAutoGainTarget:
      for (AutoGainVU& detector : mAutoGain)
        detector.mTargetDb = value;
      break;
    case kHiss:
      for (AnalogModels& model : mChannelModels)
        model.mHissOn = mCachedValues[kHiss].load() != 0.; // a NaN counts as on
      break;
    case kHissLevel:
      for (AnalogModels& model : mChannelModels)
        model.mHissGain = std::exp(kDbToLog * mCachedValues[kHissLevel].load());
      break;
    case kAge:
    {
      const double age = std::clamp(param.GetNormalized(), 0., 1.);
      for (AnalogModels& model : mChannelModels)
      {
        model.mAge = age;
        model.designAgeFilters();
        model.updateHeadroomGain();
      }
      break;
    }
    case kSaturation:
      for (AnalogModels& model : mChannelModels)
        model.mSaturationOff = !(value >= 0.5); // a NaN turns saturation off
      break;
    case kGroup:
      if (value == 0.)
        mExchange->setNoGroup();
      else
      {
        mExchange->setCurrentGroup(static_cast<int>(value));
        mGroupSelectionChanged = true;
      }
      break;
    case kHeadroom:
    {
      const double headroomDb = 18. * std::clamp(param.GetNormalized(), 0., 1.);
      for (AnalogModels& model : mChannelModels)
      {
        model.mHeadroomDb = headroomDb;
        model.updateHeadroomGain();
      }
      break;
    }
    case kHiPassFreq:
    case kLowPassFreq:
      DesignFilters(paramIdx, mCachedValues[static_cast<size_t>(paramIdx)].load());
      break;
    default:
      break;
  }
}

void ZorvekQuindrelle::SetInputGain(double gainDb)
{
  const double gain = std::exp(kDbToLog * gainDb);
  for (AnalogModels& model : mChannelModels)
    model.mInputGain = gain;
}

void ZorvekQuindrelle::LinkGain(int fromIdx, int toIdx)
{
  const double negated = -GetParam(fromIdx)->Value();
  GetParam(toIdx)->Set(negated);
  SendParameterValueFromDelegate(toIdx, negated, false);
  const double valueDb = GetParam(toIdx)->Value();
  if (toIdx == kOutputGain)
    mOutputGain = std::exp(kDbToLog * valueDb);
  else
    SetInputGain(valueDb);
}

void ZorvekQuindrelle::DesignFilters(int paramIdx, double cutoffHz)
{
  const double cutoff = cutoffHz / static_cast<double>(mOversampleRatio * mSampleRate);
  if (paramIdx == kHiPassFreq)
  {
    for (auto& filter : mHiPass)
      filter.setup(1, 1., cutoff);
  }
  else
  {
    for (auto& filter : mLowPass)
      filter.setup(1, 1., cutoff);
  }
}
