#pragma once

// What the core and its window share: the parameter indices the controls bind to, the console
// models, and the tags of the window's messages and of the controls the core looks up.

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

/** The values of "Group", and so the names the group selector shows: "No group" and the eight groups. */
constexpr int kNumGroupNames = 9;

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
