#pragma once

#include <array>
#include <atomic>

#include "formats/FormatIdentity.h"
#include "iplug/IPlugLocal.h"

enum EParams
{
  kInputGain = 0,
  kOutputGain,
  kLinkIOGain,
  kMicMode,
  kConsoleType,
  kAutoGain,
  kAutoGainTarget,
  kHiss,
  kHissLevel,
  kAge,
  kSaturation,
  kGroup,
  kHeadroom,
  kPhaseInvert,
  kHiPassFreq,
  kHiPassOn,
  kLowPassFreq,
  kLowPassOn,
  kNumParams
};

enum EConsoleModel
{
  kModelOpAmp = 0,
  kModelTransistor,
  kModelTube
};

enum EMsgTags
{
  kMsgTagShareInGroup = 0,
  kMsgTagShareGlobally = 1,
  kMsgTagInstanceName = 99,
  kMsgTagLoadFXP = 101,
  kMsgTagSaveFXP = 102
};

enum ECtrlTags
{
  kCtrlTagMeter = 1,
  kCtrlTagInstanceName,
  kCtrlTagGroup,
  kCtrlTagInputGain,
  kCtrlTagOutputGain
};

/** Shared with every instance unless a window or a state says otherwise, in the order they are added. */
constexpr std::array<int, 8> kDefaultGlobalSharedParams = {kAutoGain, kAutoGainTarget, kConsoleType, kHeadroom,
                                                           kAge,      kHiss,           kHissLevel,   kSaturation};

/** The plug-in: one object per instance, created by the format's entry point. */
class ZorvekQuindrelle final : public iplug::IPlugLocal
{
public:
  explicit ZorvekQuindrelle(const iplug::InstanceInfo& info);
  ~ZorvekQuindrelle() override;

  /** The configuration record every format's base is built from. */
  static iplug::Config MakeConfig();
  /** The names beside the record from which the formats form their ids. */
  static iplug::BundleNames MakeBundleNames();

private:
  void DeclareParams();

  int mChannels = 0;
  int mBlockSize = 0;
  int mSampleRate = 44100;
  int mOversampleRatio = 1;
  bool mGroupSelectionChanged = false;
  bool mTransportWasRunning = false;
  std::array<std::atomic<double>, kNumParams> mCachedValues{}; // written by OnParamChange on any thread
  double mOutputGain = 1.;
};

/** Builds an instance in `memory`, or in new memory when it is null. */
ZorvekQuindrelle* MakePlug(void* memory);
