/*
 * Checks the plug-in object and the format identities built from its configuration record. It
 * covers the record's fields, a freshly made instance, construction into caller memory, the Audio
 * Unit selector table, and factory open, dispatch and close. It then checks the AU, VST3, VST2 and
 * AAX identities derived from the record. The last two tests build instances through PluginHost
 * and read each channel's analog tolerance with ZorvekQuindrelleProbe. They reseed std::rand, so
 * they depend on the order in which the channel models take random numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ZorvekQuindrelle.h"
#include "ZorvekQuindrelle_AU.h"
#include "formats/FormatIdentity.h"
#include "host/PluginHost.h"
#include "tests/plugin/ZorvekQuindrelleProbe.h"

using namespace iplug;

TEST(PluginObject, ConfigurationRecord)
{
  const Config c = ZorvekQuindrelle::MakeConfig();
  EXPECT_EQ(c.nParams, 18);
  EXPECT_EQ(c.nPresets, 1);
  // Two IO configurations, mono and stereo, which StartsUnprepared sees as two entries with at
  // most two input channels.
  EXPECT_STREQ(c.channelIOStr, "1-1 2-2");
  EXPECT_STREQ(c.pluginName, "ZQuindrelle");
  EXPECT_STREQ(c.productName, "ZQuindrelle");
  EXPECT_STREQ(c.mfrName, "Zorvek");
  EXPECT_EQ(c.vendorVersion, 0x00010004);
  EXPECT_EQ(c.uniqueID, MakeFourCC("Qx4m"));
  EXPECT_EQ(c.mfrID, MakeFourCC("Zvrk"));
  EXPECT_EQ(c.latency, 0);
  EXPECT_FALSE(c.plugDoesMidiIn || c.plugDoesMidiOut || c.plugDoesMPE || c.plugDoesChunks);
  EXPECT_EQ(c.plugType, 0);
  EXPECT_TRUE(c.plugHasUI);
  EXPECT_EQ(c.plugWidth, 800);
  EXPECT_EQ(c.plugHeight, 600);
  EXPECT_EQ(c.plugMinWidth, 400);
  EXPECT_EQ(c.plugMaxWidth, 1600);
  EXPECT_EQ(c.plugMinHeight, 300);
  EXPECT_EQ(c.plugMaxHeight, 1200);
  EXPECT_FALSE(c.plugHostResize);
  EXPECT_STREQ(c.bundleID, "com.Zorvek.audiounit.ZorvekQuindrelle");
}

TEST(PluginObject, StartsUnprepared)
{
  // With no memory given, the instance is owned here and deleted by the unique_ptr when the test
  // ends.
  const std::unique_ptr<ZorvekQuindrelle> plug(MakePlug(nullptr));
  EXPECT_EQ(plug->GetLatency(), 0);
  EXPECT_EQ(plug->NPresets(), 1);
  EXPECT_EQ(plug->GetInstanceInfo().mCocoaViewFactoryClassName, "ZorvekQuindrelle_View");
  EXPECT_EQ(plug->GetIOConfigs().size(), 2u);
  EXPECT_EQ(plug->MaxNChannels(ERoute::kInput), 2);
  EXPECT_EQ(plug->GetPluginVersion(true), 10004);
}

TEST(PluginObject, MakePlugBuildsInGivenMemory)
{
  // The buffer is sized and aligned for the class, so MakePlug can construct the object in place
  // inside it.
  alignas(ZorvekQuindrelle) unsigned char storage[sizeof(ZorvekQuindrelle)];
  ZorvekQuindrelle* plug = MakePlug(storage);
  EXPECT_EQ(static_cast<void*>(plug), static_cast<void*>(storage));
  // The object lives in stack storage, so only its destructor is run; deleting it would free
  // memory that was never allocated.
  plug->~ZorvekQuindrelle();
}

TEST(AudioUnitEntry, LookupTable)
{
  // Every handled selector from 1 to 18, with 8, 12 and 13 absent from the table.
  const std::vector<std::pair<int16_t, AudioComponentMethod>> handlers = {
    {1, AUMethodInitialize},
    {2, AUMethodUninitialize},
    {3, AUMethodGetPropertyInfo},
    {4, AUMethodGetProperty},
    {5, AUMethodSetProperty},
    {6, AUMethodGetParameter},
    {7, AUMethodSetParameter},
    {9, AUMethodReset},
    {10, AUMethodAddPropertyListener},
    {11, AUMethodRemovePropertyListener},
    {14, AUMethodRender},
    {15, AUMethodAddRenderNotify},
    {16, AUMethodRemoveRenderNotify},
    {17, AUMethodScheduleParameters},
    {18, AUMethodRemovePropertyListenerWithUserData},
  };
  for (const auto& [selector, handler] : handlers)
    EXPECT_EQ(ZorvekQuindrelle_Lookup(selector), handler) << "selector " << selector;
  // Gaps inside the range, zero, a negative value and a value far past 18 all map to no handler.
  for (const int16_t selector : {0, 8, 12, 13, 19, -1, 1000})
    EXPECT_EQ(ZorvekQuindrelle_Lookup(selector), nullptr) << "selector " << selector;
}

TEST(AudioUnitEntry, FactoryOpensAndClosesAnInstance)
{
  AudioComponentDescription description;
  void* block = ZorvekQuindrelle_Factory(&description);
  ASSERT_NE(block, nullptr);
  auto* header = static_cast<AudioComponentPlugInInterface*>(block);
  EXPECT_EQ(header->reserved, nullptr);
  ASSERT_NE(header->Open, nullptr);

  // Only this int's address matters: Open stores it as the instance's mComponentInstance.
  int componentInstance = 0;
  EXPECT_EQ(header->Open(block, &componentInstance), noErr);
  // The block returned by the factory is both the plug-in interface header and the instance block,
  // so this cast reads the state that Open filled in.
  auto* instance = static_cast<AUInstanceBlock*>(block);
  ASSERT_NE(instance->mPlug, nullptr);
  EXPECT_EQ(instance->mComponentInstance, &componentInstance);
  EXPECT_EQ(instance->mPlug->NPresets(), 0); // the never-initialised slot is pruned at open

  // Selector dispatch through the legacy entry point.
  AUMethodArgs args;
  args.id = kConsoleType;
  args.value = 2.;
  ComponentParameters params;
  params.what = kAudioUnitSetParameterSelect;
  params.args = &args;
  EXPECT_EQ(ZorvekQuindrelle_Entry(&params, block), noErr);
  args.value = 0.;
  params.what = kAudioUnitGetParameterSelect;
  EXPECT_EQ(ZorvekQuindrelle_Entry(&params, block), noErr);
  EXPECT_EQ(args.value, 2.);
  // Selector 8 has no handler in the lookup table, so the legacy entry point reports
  // badComponentSelector instead of dispatching.
  params.what = 8;
  EXPECT_EQ(ZorvekQuindrelle_Entry(&params, block), badComponentSelector);

  EXPECT_EQ(header->Close(block), noErr);
}

TEST(FormatIdentity, DerivedFromTheRecord)
{
  const Config config = ZorvekQuindrelle::MakeConfig();
  const BundleNames names = ZorvekQuindrelle::MakeBundleNames();

  // The AU identity needs only the record and the bundle names, not an instance.
  const AUIdentity au = MakeAUIdentity(config, names);
  EXPECT_EQ(FourCCToString(au.componentType), "aufx");
  EXPECT_EQ(FourCCToString(au.componentSubType), "Qx4m");
  EXPECT_EQ(FourCCToString(au.componentManufacturer), "Zvrk");
  EXPECT_EQ(au.entryName, "ZorvekQuindrelle_Entry");
  EXPECT_EQ(au.factoryName, "ZorvekQuindrelle_Factory");
  EXPECT_EQ(au.viewFactoryClass, "ZorvekQuindrelle_View");
  EXPECT_EQ(au.viewDescription, "ZQuindrelle View");
  EXPECT_EQ(au.windowClassSuffix, "_vZorvekQuindrelle_au");

  std::vector<std::string> paramNames;
  // The VST3 identity also needs the parameter names, which only an instance provides.
  const std::unique_ptr<ZorvekQuindrelle> plug(MakePlug(nullptr));
  for (int i = 0; i < plug->NParams(); ++i)
    paramNames.emplace_back(plug->GetParam(i)->GetName());
  const VST3Identity vst3 = MakeVST3Identity(config, names, paramNames);
  // Two fixed words followed by the manufacturer and unique ids taken as FourCCs.
  const std::array<uint32_t, 4> classId = {0xF2AEE70D, 0x00DE4F4E, static_cast<uint32_t>(MakeFourCC("Zvrk")),
                                           static_cast<uint32_t>(MakeFourCC("Qx4m"))};
  EXPECT_EQ(vst3.classId, classId);
  EXPECT_EQ(vst3.category, "Audio Module Class");
  EXPECT_EQ(vst3.name, "ZQuindrelle");
  EXPECT_EQ(vst3.subCategories, "Fx");
  EXPECT_EQ(vst3.classFlags, 2);
  EXPECT_EQ(vst3.version, "1.0.4");
  EXPECT_EQ(vst3.sdkVersion, "VST 3.6.13");
  EXPECT_EQ(vst3.vendor, "Zorvek");
  // 19 is the 18 plug-in parameters plus a bypass parameter placed first with tag 0x10000. Plug-in
  // parameter i then sits at index i + 1 with tag i, so index 18 has tag 17.
  ASSERT_EQ(vst3.parameters.size(), 19u);
  EXPECT_EQ(vst3.parameters[0].title, "Bypass");
  EXPECT_EQ(vst3.parameters[0].tag, 0x10000u);
  EXPECT_TRUE(vst3.parameters[0].isBypass);
  EXPECT_EQ(vst3.parameters[1].tag, 0u);
  EXPECT_EQ(vst3.parameters[18].title, "Low Pass on/off");
  EXPECT_EQ(vst3.parameters[18].tag, 17u);

  const VST2Identity vst2 = MakeVST2Identity(config);
  EXPECT_EQ(FourCCToString(vst2.uniqueID), "Qx4m");
  EXPECT_EQ(vst2.version, 10004);
  EXPECT_EQ(vst2.numPrograms, 1);
  EXPECT_EQ(vst2.numParams, 18);
  EXPECT_EQ(vst2.numInputs, 2);
  EXPECT_EQ(vst2.numOutputs, 2);
  EXPECT_EQ(vst2.flags, 0x1019);
  EXPECT_EQ(vst2.initialDelay, 0);
  EXPECT_EQ(vst2.category, kVST2CategoryEffect);

  const AAXIdentity aax = MakeAAXIdentity(config, names);
  EXPECT_EQ(aax.effectId, "com.Zorvek.aax.ZorvekQuindrelle");
  EXPECT_EQ(aax.effectName, "ZQuindrelle");
  EXPECT_EQ(aax.packageName, "ZQuindrelle");
  EXPECT_EQ(FourCCToString(aax.manufacturerId), "Zvrk");
  EXPECT_EQ(FourCCToString(aax.productId), "Qx4m");
  // One stem per IO configuration, in the record's order: mono first, stereo second.
  ASSERT_EQ(aax.stems.size(), 2u);
  EXPECT_EQ(aax.stems[0].nIn, 1);
  EXPECT_EQ(FourCCToString(aax.stems[0].nativeTypeId), "IEF1");
  EXPECT_EQ(FourCCToString(aax.stems[0].audioSuiteTypeId), "IEA1");
  EXPECT_EQ(aax.stems[1].nOut, 2);
  EXPECT_EQ(FourCCToString(aax.stems[1].nativeTypeId), "IEF2");
  EXPECT_EQ(FourCCToString(aax.stems[1].audioSuiteTypeId), "IEA2");
  // The bypass id comes first, then index i carries the decimal string of i, so the ids run "1" to
  // "18".
  ASSERT_EQ(aax.parameterIds.size(), 19u);
  EXPECT_EQ(aax.parameterIds.front(), "Master Bypass");
  EXPECT_EQ(aax.parameterIds[1], "1");
  EXPECT_EQ(aax.parameterIds.back(), "18");
  EXPECT_EQ(FourCCToString(aax.stateChunkId), "Qx4m");
}

TEST(PluginObject, TolerancesAreFourConsecutiveDraws)
{
  // Channel models built alone from the same seed draw the same sequence.
  std::srand(1234);
  // Four default-constructed models after srand(1234) take four tolerances in construction order.
  const std::vector<AnalogModels> alone(4);

  // Reseeding and then building two hosts should give the first host's channels draws one and two
  // and the second host's draws three and four. Any other rand call made while building an
  // instance would shift this.
  std::srand(1234);
  PluginHost first;
  PluginHost second;
  EXPECT_EQ(ZorvekQuindrelleProbe{first.Plug()}.Model(0).mTolerance, alone[0].mTolerance);
  EXPECT_EQ(ZorvekQuindrelleProbe{first.Plug()}.Model(1).mTolerance, alone[1].mTolerance);
  EXPECT_EQ(ZorvekQuindrelleProbe{second.Plug()}.Model(0).mTolerance, alone[2].mTolerance);
  EXPECT_EQ(ZorvekQuindrelleProbe{second.Plug()}.Model(1).mTolerance, alone[3].mTolerance);
}

TEST(PluginObject, TolerancesTakeTwentyValues)
{
  // Tolerances are rounded to hundredths. The range -0.09 to 0.10 holds the twenty integers -9 to
  // 10, and 400 draws are expected to reach every one of them.
  std::set<long> seen;
  for (int i = 0; i < 200; ++i)
  {
    PluginHost host;
    for (int c = 0; c < 2; ++c)
    {
      const double t = ZorvekQuindrelleProbe{host.Plug()}.Model(c).mTolerance;
      EXPECT_GE(t, -0.09);
      EXPECT_LE(t, 0.10);
      seen.insert(std::lround(t * 100.));
    }
  }
  EXPECT_EQ(seen.size(), 20u);
}
