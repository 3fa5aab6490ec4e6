/*
 * Builds each instance. MakeConfig and MakeBundleNames gather the config constants the format base
 * is built from. The constructor declares the parameters, creates the group exchange, enables the
 * default globally shared parameters on it, reads it, and installs the editor hooks, in that
 * order. The destructor releases the exchange before the rest of the instance is torn down.
 * MakePlug builds the object either in memory the caller supplies or in new memory.
 */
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
: ZorvekQuindrellePlugBase(info, MakeConfig())
{
  // Declared first, so every index handed to the exchange below names a parameter that already has
  // its range and default.
  DeclareParams();

  mExchange = std::make_unique<exchangeData>(this);
  // The instance starts in no group; the eight default parameters are each enabled with the global
  // flag, and only then is the table read, with true.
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

ZorvekQuindrelle* MakePlug(void* memory)
{
  InstanceInfo info;
  info.mCocoaViewFactoryClassName = std::string(config::kBundleName) + "_View";
  // Placement new when the wrapper supplies storage, as the AU factory does; the caller then owns
  // that memory and must run the destructor itself.
  return memory ? new (memory) ZorvekQuindrelle(info) : new ZorvekQuindrelle(info);
}
