#include "ZorvekQuindrelle.h"

#include <new>

#include "config.h"

using namespace iplug;

iplug::Config ZorvekQuindrelle::MakeConfig()
{
  iplug::Config c;
  c.nParams = kNumParams;
  c.nPresets = config::kNumPresets;
  c.channelIOStr = config::kChannelIO;
  c.pluginName = config::kPluginName;
  c.productName = config::kProductName;
  c.mfrName = config::kMfrName;
  c.vendorVersion = config::kVendorVersion;
  c.uniqueID = MakeFourCC(config::kUniqueId);
  c.mfrID = MakeFourCC(config::kMfrId);
  c.latency = 0;
  c.plugDoesMidiIn = false;
  c.plugDoesMidiOut = false;
  c.plugDoesMPE = false;
  c.plugDoesChunks = false;
  c.plugType = config::kPluginType;
  c.plugHasUI = true;
  c.plugWidth = config::kEditorWidth;
  c.plugHeight = config::kEditorHeight;
  c.plugMinWidth = config::kMinEditorWidth;
  c.plugMaxWidth = config::kMaxEditorWidth;
  c.plugMinHeight = config::kMinEditorHeight;
  c.plugMaxHeight = config::kMaxEditorHeight;
  c.plugHostResize = false;
  c.bundleID = config::kAUBundleId;
  return c;
}

iplug::BundleNames ZorvekQuindrelle::MakeBundleNames()
{
  iplug::BundleNames names;
  names.bundleName = config::kBundleName;
  names.bundleDomain = config::kBundleDomain;
  names.vst3ClassIdPrefix = {config::kVST3ClassIdPrefix[0], config::kVST3ClassIdPrefix[1]};
  names.aaxTypeIds = {config::kAAXTypeIds[0], config::kAAXTypeIds[1]};
  names.aaxAudioSuiteTypeIds = {config::kAAXAudioSuiteTypeIds[0], config::kAAXAudioSuiteTypeIds[1]};
  return names;
}

ZorvekQuindrelle::ZorvekQuindrelle(const InstanceInfo& info)
: IPlugLocal(info, MakeConfig())
{
  DeclareParams();

  mExchange = std::make_unique<exchangeData>(this);
  mExchange->setNoGroup();
  for (const int paramIdx : kDefaultGlobalSharedParams)
    mExchange->enableParam(paramIdx, true);
  mExchange->read(true);

  InitEditor();
}

ZorvekQuindrelle::~ZorvekQuindrelle()
{
  // The record goes back to the table before anything else of the instance is torn down.
  mExchange.reset();
}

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
  GetParam(kGroup)->InitEnum("Group", 0, 9);
  GetParam(kGroup)->SetDisplayText(0, "No group");
  for (int g = 1; g <= 8; ++g)
    GetParam(kGroup)->SetDisplayText(g, ("group " + std::to_string(g)).c_str());
  GetParam(kHeadroom)->InitDouble("Headroom", 18., 0., 18., 1., "dB");
  GetParam(kPhaseInvert)->InitBool("Phase inv.", false);
  GetParam(kHiPassFreq)->InitFrequency("Hi Pass freq.", 80., 20., 2000., 1.);
  GetParam(kHiPassOn)->InitBool("Hi Pass on/off", false);
  GetParam(kLowPassFreq)->InitFrequency("Low Pass freq.", 15000., 1000., 20000., 1.);
  GetParam(kLowPassOn)->InitBool("Low Pass on/off", false);
}

ZorvekQuindrelle* MakePlug(void* memory)
{
  InstanceInfo info;
  info.mCocoaViewFactoryClassName = std::string(config::kBundleName) + "_View";
  return memory ? new (memory) ZorvekQuindrelle(info) : new ZorvekQuindrelle(info);
}
