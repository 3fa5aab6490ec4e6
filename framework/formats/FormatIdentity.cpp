/*
 * Builds the identity records for the AU, VST3, VST2 and AAX formats from the configuration record
 * and the bundle names. Plug-in type 1 counts as an instrument in every format. The channel counts
 * and the stems come from the parsed channel I/O string.
 */
#include "formats/FormatIdentity.h"

#include "iplug/IPlugProcessor.h"

namespace iplug
{

AUIdentity MakeAUIdentity(const Config& config, const BundleNames& names)
{
  AUIdentity id;
  const bool instrument = config.plugType == 1;
  // An instrument takes precedence; among the other plug-ins, MIDI input alone selects the middle
  // code.
  id.componentType = instrument ? MakeFourCC("aumu") : config.plugDoesMidiIn ? MakeFourCC("aumf") : MakeFourCC("aufx");
  id.componentSubType = config.uniqueID;
  id.componentManufacturer = config.mfrID;
  // With bundleName "Foo" these lines give "Foo_Entry", "Foo_Factory", "Foo_View" and "_vFoo_au".
  id.entryName = std::string(names.bundleName) + "_Entry";
  id.factoryName = std::string(names.bundleName) + "_Factory";
  id.viewFactoryClass = std::string(names.bundleName) + "_View";
  id.viewDescription = std::string(config.pluginName) + " View";
  id.windowClassSuffix = std::string("_v") + names.bundleName + "_au";
  id.bundleID = config.bundleID;
  return id;
}

VST3Identity MakeVST3Identity(const Config& config, const BundleNames& names, const std::vector<std::string>& paramNames)
{
  VST3Identity id;
  // The two prefix words come first, then the manufacturer and unique ids reinterpreted as
  // unsigned.
  id.classId = {names.vst3ClassIdPrefix[0], names.vst3ClassIdPrefix[1], static_cast<uint32_t>(config.mfrID),
                static_cast<uint32_t>(config.uniqueID)};
  id.category = "Audio Module Class";
  id.name = config.pluginName;
  id.subCategories = config.plugType == 1 ? "Instrument" : "Fx";
  id.classFlags = 2;
  id.version = VersionString(config.vendorVersion);
  id.sdkVersion = "VST 3.6.13";
  id.vendor = config.mfrName;
  // Bypass always comes first; the ordinary parameters follow with tags 0 .. N-1 in the order of
  // paramNames.
  id.parameters.push_back({kVST3BypassTag, kVST3BypassTitle, true});
  for (size_t i = 0; i < paramNames.size(); ++i)
    id.parameters.push_back({static_cast<uint32_t>(i), paramNames[i], false});
  return id;
}

VST2Identity MakeVST2Identity(const Config& config)
{
  VST2Identity id;
  id.uniqueID = config.uniqueID;
  id.version = DecimalVersion(config.vendorVersion);
  id.numPrograms = config.nPresets;
  id.numParams = config.nParams;
  const std::vector<IOConfig> ios = IPlugProcessor::ParseChannelIOStr(config.channelIOStr);
  // Each direction reports the largest channel count over all I/O configurations, not the count of
  // the first one.
  id.numInputs = IPlugProcessor::MaxNChannels(ios, ERoute::kInput);
  id.numOutputs = IPlugProcessor::MaxNChannels(ios, ERoute::kOutput);
  id.flags = kVST2FlagCanMono | kVST2FlagCanReplacing | kVST2FlagCanDoubleReplacing;
  if (config.plugHasUI)
    id.flags |= kVST2FlagHasEditor;
  if (config.plugDoesChunks)
    id.flags |= kVST2FlagProgramChunks;
  id.initialDelay = config.latency;
  id.category = config.plugType == 1 ? kVST2CategorySynth : kVST2CategoryEffect;
  return id;
}

AAXIdentity MakeAAXIdentity(const Config& config, const BundleNames& names)
{
  AAXIdentity id;
  // With the default domain, manufacturer "Mfr" and bundle "Foo", this gives "com.Mfr.aax.Foo".
  id.effectId = std::string(names.bundleDomain) + "." + config.mfrName + ".aax." + names.bundleName;
  id.effectName = config.pluginName;
  id.packageName = config.pluginName;
  id.manufacturerId = config.mfrID;
  id.productId = config.uniqueID;
  const std::vector<IOConfig> ios = IPlugProcessor::ParseChannelIOStr(config.channelIOStr);
  // Stems are capped by the two type-id slots, so a third I/O configuration gets no stem.
  for (size_t i = 0; i < ios.size() && i < names.aaxTypeIds.size(); ++i)
  {
    id.stems.push_back({ios[i].nIn, ios[i].nOut, MakeFourCC(names.aaxTypeIds[i]),
                        MakeFourCC(names.aaxAudioSuiteTypeIds[i])});
  }
  id.parameterIds.push_back("Master Bypass");
  // AAX parameter ids are 1-based ("1" .. "N"), while the VST3 tags above are 0-based.
  for (int i = 1; i <= config.nParams; ++i)
    id.parameterIds.push_back(std::to_string(i));
  id.stateChunkId = config.uniqueID;
  return id;
}

} // namespace iplug
