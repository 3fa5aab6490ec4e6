/*
 * Declares the per-format identity records and the builders that fill them from the configuration
 * record and the bundle names, along with the VST2 flag and VST3 bypass constants the builders
 * use.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "iplug/Config.h"

namespace iplug
{

/** The names a build gives beside the configuration record, from which the formats form their ids. */
struct BundleNames
{
  // Joined with fixed suffixes to form the AU entry, factory and view names, and used as the last
  // part of the AAX effect id.
  const char* bundleName = "";
  // Leads the AAX effect id, so the default gives ids that begin with "com.".
  const char* bundleDomain = "com";
  // Supplies the first two words of the VST3 class id; the manufacturer and unique ids fill the
  // last two.
  std::array<uint32_t, 2> vst3ClassIdPrefix{};
  // Holds one native type id per channel configuration, which caps the AAX stems at two;
  // aaxAudioSuiteTypeIds is read at the same index.
  std::array<const char*, 2> aaxTypeIds{};
  std::array<const char*, 2> aaxAudioSuiteTypeIds{};
};

struct AUIdentity
{
  // Holds one of three four-character codes, chosen from the plug-in type and its MIDI input.
  int componentType = 0;
  int componentSubType = 0;
  int componentManufacturer = 0;
  std::string entryName;
  std::string factoryName;
  std::string viewFactoryClass;
  std::string viewDescription;
  std::string windowClassSuffix;
  std::string bundleID;
};

struct VST3Parameter
{
  uint32_t tag = 0;
  std::string title;
  bool isBypass = false;
};

struct VST3Identity
{
  std::array<uint32_t, 4> classId{};
  std::string category;
  std::string name;
  std::string subCategories;
  int classFlags = 0;
  bool anyNumberOfInstances = true;
  std::string version;
  std::string sdkVersion;
  std::string vendor;
  bool unicodeFactory = true;
  bool singleComponent = true;
  // Bypass comes first with its own tag, followed by the ordinary parameters.
  std::vector<VST3Parameter> parameters;
};

struct VST2Identity
{
  int uniqueID = 0;
  int version = 0;
  int numPrograms = 0;
  int numParams = 0;
  int numInputs = 0;
  int numOutputs = 0;
  // Holds an OR of the kVST2Flag constants; mono and both replacing flags are always set.
  int flags = 0;
  int initialDelay = 0;
  int category = 0;
};

struct AAXStem
{
  int nIn = 0;
  int nOut = 0;
  int nativeTypeId = 0;
  int audioSuiteTypeId = 0;
};

struct AAXIdentity
{
  std::string effectId;
  std::string effectName;
  std::string packageName;
  int manufacturerId = 0;
  int productId = 0;
  std::vector<AAXStem> stems;
  std::vector<std::string> parameterIds; // "Master Bypass" first, then "1" .. "N"
  int stateChunkId = 0;
};

// VST2 effect flags.
constexpr int kVST2FlagHasEditor = 1 << 0;
constexpr int kVST2FlagCanMono = 1 << 3;
constexpr int kVST2FlagCanReplacing = 1 << 4;
constexpr int kVST2FlagProgramChunks = 1 << 5;
constexpr int kVST2FlagCanDoubleReplacing = 1 << 12;
constexpr int kVST2CategoryEffect = 1;
constexpr int kVST2CategorySynth = 2;

// Kept apart from the 0-based tags of ordinary parameters, so it cannot clash with any of them
// while there are fewer than 65536 parameters.
constexpr uint32_t kVST3BypassTag = 0x10000;
constexpr const char* kVST3BypassTitle = "Bypass";

AUIdentity MakeAUIdentity(const Config& config, const BundleNames& names);
VST3Identity MakeVST3Identity(const Config& config, const BundleNames& names, const std::vector<std::string>& paramNames);
VST2Identity MakeVST2Identity(const Config& config);
AAXIdentity MakeAAXIdentity(const Config& config, const BundleNames& names);

} // namespace iplug
