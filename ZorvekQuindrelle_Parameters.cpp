/*
 * Declares the eighteen parameters and turns their changes into chain settings. OnParamChange may
 * run on any thread: it caches the value, applies the input/output link, and sets one pending bit
 * per parameter. ApplyParamChanges, on the audio thread, takes all the bits at once and updates
 * the channel models, gains and filters. "Auto Gain" and "Group" set no bit: the first only
 * restarts the detectors, the second joins a group at once, or through the idle tick when it
 * changes on the audio thread.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "ZorvekQuindrelle.h"
#include "dsp/Units.h"

using namespace iplug;

namespace
{

// Keeps a first-order design's pole at least 0.06 inside the unit circle (tan(pi * 0.49) = 31.8):
// a cutoff at or beyond the chain's Nyquist frequency has no bilinear design at all.
constexpr double kMaxCutoffFraction = 0.49;

// The eighteen indices 0..17 fit in the 32-bit pending mask.
constexpr uint32_t Bit(int paramIdx)
{
  return uint32_t{1} << paramIdx;
}

/** A stored value as an index 0..maxIndex; the values that reach it are finite, but a cast of
    anything out of range would be undefined. */
int ToIndex(double value, int maxIndex)
{
  // Example: 2.7 truncates to 2; -1 clamps to 0; 12 with maxIndex 2 clamps to 2.
  return static_cast<int>(std::clamp(std::trunc(value), 0., static_cast<double>(maxIndex)));
}

} // namespace

void ZorvekQuindrelle::DeclareParams()
{
  GetParam(kInputGain)->InitGain("Input Gain", 0., -20., 20., 0.1, IParam::kFlagMeta);
  GetParam(kOutputGain)->InitGain("Output Gain", 0., -20., 20., 0.1, IParam::kFlagMeta);
  GetParam(kLinkIOGain)->InitBool("Link IO Gain", true);
  GetParam(kMicMode)->InitBool("Mic mode (+20dB)", false);
  GetParam(kConsoleType)->InitEnum("Console Type", kModelOpAmp, 3);
  GetParam(kConsoleType)->SetDisplayText(kModelOpAmp, "OpAmp");
  GetParam(kConsoleType)->SetDisplayText(kModelTransistor, "Transistor");
  GetParam(kConsoleType)->SetDisplayText(kModelTube, "Tube");
  GetParam(kAutoGain)->InitBool("Auto Gain", false);
  GetParam(kAutoGainTarget)->InitDouble("Auto Gain Target", 0., 0., 3., 1., "VU");
  GetParam(kHiss)->InitBool("Hiss", true);
  GetParam(kHissLevel)->InitGain("Hiss Level", -100., -110., -80., 0.5);
  GetParam(kAge)->InitDouble("Age", 0., 0., 30., 1., "Years old");
  GetParam(kSaturation)->InitBool("Saturation", true);
  GetParam(kGroup)->InitEnum("Group", 0, kNumGroupNames);
  GetParam(kGroup)->SetDisplayText(0, "No group");
  for (int g = 1; g < kNumGroupNames; ++g)
    GetParam(kGroup)->SetDisplayText(g, ("group " + std::to_string(g)).c_str());
  GetParam(kHeadroom)->InitDouble("Headroom", 18., 0., 18., 1., "dB");
  GetParam(kPhaseInvert)->InitBool("Phase inv.", false);
  GetParam(kHiPassFreq)->InitFrequency("Hi Pass freq.", 80., 20., 2000., 1.);
  GetParam(kHiPassOn)->InitBool("Hi Pass on/off", false);
  GetParam(kLowPassFreq)->InitFrequency("Low Pass freq.", 15000., 1000., 20000., 1.);
  GetParam(kLowPassOn)->InitBool("Low Pass on/off", false);
}

void ZorvekQuindrelle::OnParamChange(int paramIdx, EParamSource source, int)
{
  const double value = GetParam(paramIdx)->Value();
  mCachedValues[static_cast<size_t>(paramIdx)].exchange(value);
  // A recalled preset keeps both of its gains, because recall never drives the link.
  const bool link = mCachedValues[kLinkIOGain].load() != 0. && source != EParamSource::kPresetRecall;

  switch (paramIdx)
  {
    case kInputGain:
      if (link)
        LinkGain(kInputGain, kOutputGain);
      break;
    case kOutputGain:
      if (link)
        LinkGain(kOutputGain, kInputGain);
      break;
    case kAutoGain:
      // RunAutoGain reads the parameter itself each block, so only the detector reset is needed
      // here and no pending bit.
      RequestAutoGainReset();
      return;
    case kGroup:
    {
      const int group = ToIndex(value, kNumGroupNames - 1);
      // The join takes the group table's lock, which the audio thread never waits for: there the
      // idle tick joins instead, right before the read it forces anyway.
      if (IsAudioThread())
      {
        // Only stored here; the idle tick exchanges it for kNoGroupRequest and joins.
        mRequestedGroup = group;
      }
      else
      {
        // Clears an earlier audio-thread request, so a stale one cannot override this join at the
        // next tick.
        mRequestedGroup = kNoGroupRequest;
        JoinGroup(group);
      }
      // Leaving for group 0 does not force the next idle read; joining a group does.
      if (group != 0)
        mGroupSelectionChanged = true;
      return;
    }
    default:
      break;
  }
  // The release pairs with the acquire in ApplyParamChanges, so the audio thread sees the cached
  // value stored above.
  mPendingChanges.fetch_or(Bit(paramIdx), std::memory_order_release);
}

void ZorvekQuindrelle::LinkGain(int fromIdx, int toIdx)
{
  const double negated = -GetParam(fromIdx)->Value();
  // The other gain is set directly and its handler does not run, so its cached value goes stale.
  // ApplyParamChanges therefore reads both gains from the parameters. Example: input +6 dB moves
  // output to -6 dB.
  GetParam(toIdx)->Set(negated);
  SendParameterValueFromDelegate(toIdx, negated, false);
  mPendingChanges.fetch_or(Bit(toIdx), std::memory_order_release);
}

void ZorvekQuindrelle::JoinGroup(int group)
{
  if (group == 0)
    mExchange->setNoGroup();
  else
    mExchange->setCurrentGroup(group);
}

void ZorvekQuindrelle::ApplyParamChanges() noexcept
{
  // Taking all the bits at once means a bit set after this exchange waits for the next call.
  const uint32_t pending = mPendingChanges.exchange(0, std::memory_order_acquire);
  if (pending == 0)
    return;
  const auto changed = [pending](int paramIdx) { return (pending & Bit(paramIdx)) != 0; };
  const auto cached = [this](int paramIdx) { return mCachedValues[static_cast<size_t>(paramIdx)].load(); };

  // The gains follow the parameter values, which the input/output link moves without a handler.
  if (changed(kInputGain))
    SetInputGain(GetParam(kInputGain)->Value());
  if (changed(kOutputGain))
    mOutputGain = units::dbToGain(GetParam(kOutputGain)->Value());
  if (changed(kAutoGainTarget))
    SetAutoGainTarget(cached(kAutoGainTarget));
  for (AnalogModels& model : mChannelModels)
  {
    if (changed(kConsoleType))
      model.mModel = ToIndex(cached(kConsoleType), kModelTube);
    if (changed(kHiss))
      model.mHissOn = cached(kHiss) != 0.;
    if (changed(kHissLevel))
      model.mHissGain = units::dbToGain(cached(kHissLevel));
    if (changed(kSaturation))
      model.mSaturationOff = !(cached(kSaturation) >= 0.5);
    if (changed(kAge))
    {
      // Normalised over the parameter's 0..30 range, then clamped to 0..1; the age filters and
      // headroom gain are rebuilt from it.
      model.mAge = std::clamp(GetParam(kAge)->ToNormalized(cached(kAge)), 0., 1.);
      model.designAgeFilters();
      model.updateHeadroomGain();
    }
    if (changed(kHeadroom))
    {
      // Example: 9 dB on the 0..18 range normalises to 0.5, giving half of kMaxHeadroomDb.
      model.mHeadroomDb = AnalogModels::kMaxHeadroomDb * std::clamp(GetParam(kHeadroom)->ToNormalized(cached(kHeadroom)), 0., 1.);
      model.updateHeadroomGain();
    }
  }
  if (changed(kHiPassFreq))
    DesignFilters(kHiPassFreq, cached(kHiPassFreq));
  if (changed(kLowPassFreq))
    DesignFilters(kLowPassFreq, cached(kLowPassFreq));
}

void ZorvekQuindrelle::SetInputGain(double gainDb) noexcept
{
  const double gain = units::dbToGain(gainDb);
  for (AnalogModels& model : mChannelModels)
    model.mInputGain = gain;
}

void ZorvekQuindrelle::DesignFilters(int paramIdx, double cutoffHz) noexcept
{
  // The cutoff is a fraction of the oversampled rate. Example: 2000 Hz at 48000 Hz ×2 gives
  // 0.0208. 20000 Hz at 32000 Hz ×1 gives 0.625, which is held at 0.49, that is 15680 Hz.
  const double cutoff = std::min(cutoffHz / static_cast<double>(mOversampleRatio * mSampleRate), kMaxCutoffFraction);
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
