/*
 * Checks how one state chunk is framed for each host format: the Audio Unit class info, the
 * component stream with a trailing bypass flag, the chunk stored under the plug-in's ID, and the
 * program chunk with its own header. It also checks the preset slots. SetUp gives mSource
 * non-default values and an instance name, and ExpectSourceValuesIn compares every parameter of a
 * restored instance with them. ScriptedPlug swaps the state hooks for fixed results and counters,
 * so each framing's response to a failed write, a refused check or a given reader result can be
 * seen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "formats/AAXChunk.h"
#include "formats/AUClassInfo.h"
#include "formats/VST2ProgramChunk.h"
#include "formats/VST3ComponentState.h"

using namespace state_test;
using namespace iplug;

namespace
{

/** A plug-in whose state hooks give chosen results, for the framings' refusals. */
class ScriptedPlug : public IPlugLocal
{
public:
  ScriptedPlug()
  : IPlugLocal(InstanceInfo{}, ZorvekQuindrelle::MakeConfig())
  {
  }

  // Writes five bytes only when mWrites is set, and returns that same flag.
  bool SerializeState(IByteChunk& chunk) const override
  {
    if (mWrites)
      chunk.PutBytes("state", 5);
    return mWrites;
  }
  // Records where the framing started reading and how many reads happened, and returns mReadResult
  // as the reader's result.
  int UnserializeState(const IByteChunk&, int startPos) override
  {
    mLastStart = startPos;
    ++mReads;
    return mReadResult;
  }
  // The stream restore is refused while mProblem is non-empty. With mProblem empty, a result of 0
  // still lets that restore go on.
  int CheckState(const IByteChunk&, int, std::string& problem) const override
  {
    problem = mProblem;
    return mReadResult;
  }
  // Counts restores, so a test can see whether a framing ended by calling this hook.
  void OnRestoreState() override { ++mRestores; }

  bool mWrites = true;
  int mReadResult = 1;
  std::string mProblem;
  // -100 marks that no read has happened yet.
  int mLastStart = -100;
  int mReads = 0;
  int mRestores = 0;
};

class StateFramingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mSource = MakeInstance();
    mTarget = MakeInstance();
    // Values away from the defaults, so a restore that did nothing fails ExpectSourceValuesIn.
    mSource->GetParam(kInputGain)->Set(-4.5);
    mSource->GetParam(kConsoleType)->Set(kModelTube);
    mSource->GetParam(kHiPassFreq)->Set(123.);
    mSource->GetExchange().setInstanceName("Snare");
  }

  void ExpectSourceValuesIn(const ZorvekQuindrelle& plug)
  {
    for (int i = 0; i < kNumParams; ++i)
      EXPECT_EQ(plug.GetParam(i)->Value(), mSource->GetParam(i)->Value()) << plug.GetParam(i)->GetName();
  }

  std::unique_ptr<ZorvekQuindrelle> mSource;
  std::unique_ptr<ZorvekQuindrelle> mTarget;
};

// Built from the plug-in's own configuration and bundle names, so identity checks accept info
// taken from these instances.
AUIdentity Identity()
{
  return MakeAUIdentity(ZorvekQuindrelle::MakeConfig(), ZorvekQuindrelle::MakeBundleNames());
}

} // namespace

TEST_F(StateFramingTest, AudioUnitClassInfoCarriesTheIdentityAndTheChunk)
{
  const AUClassInfo info = AUClassInfo::Get(*mSource, Identity());
  EXPECT_EQ(info.mVersion, 0x00010004);
  EXPECT_EQ(info.mType, MakeFourCC("aufx"));
  EXPECT_EQ(info.mSubType, MakeFourCC("Qx4m"));
  EXPECT_EQ(info.mManufacturer, MakeFourCC("Zvrk"));
  EXPECT_EQ(info.mName, "Empty");
  IByteChunk chunk;
  mSource->SerializeState(chunk);
  ASSERT_TRUE(info.mData.has_value());
  EXPECT_EQ(*info.mData, chunk);

  // Setting the info on the second instance restores every parameter and the instance name.
  EXPECT_EQ(AUClassInfo::Set(*mTarget, Identity(), info), noErr);
  ExpectSourceValuesIn(*mTarget);
  EXPECT_EQ(mTarget->GetExchange().getInstanceName(-1), "Snare");
}

// Each case edits one field of a good info. A different version is still accepted, but a missing
// field or a different type, subtype or manufacturer is refused and leaves the input gain at 0.
TEST_F(StateFramingTest, AudioUnitRefusals)
{
  const AUClassInfo good = AUClassInfo::Get(*mSource, Identity());
  struct Case
  {
    const char* what;
    void (*edit)(AUClassInfo&);
    OSStatus expected;
  };
  const Case cases[] = {
    {"another version is accepted", [](AUClassInfo& i) { i.mVersion = 0x00020000; }, noErr},
    {"no version", [](AUClassInfo& i) { i.mVersion.reset(); }, kAudioUnitErr_InvalidPropertyValue},
    {"no type", [](AUClassInfo& i) { i.mType.reset(); }, kAudioUnitErr_InvalidPropertyValue},
    {"no subtype", [](AUClassInfo& i) { i.mSubType.reset(); }, kAudioUnitErr_InvalidPropertyValue},
    {"no manufacturer", [](AUClassInfo& i) { i.mManufacturer.reset(); }, kAudioUnitErr_InvalidPropertyValue},
    {"no name", [](AUClassInfo& i) { i.mName.reset(); }, kAudioUnitErr_InvalidPropertyValue},
    {"no data", [](AUClassInfo& i) { i.mData.reset(); }, kAudioUnitErr_InvalidPropertyValue},
    {"another type", [](AUClassInfo& i) { i.mType = MakeFourCC("aumf"); }, kAudioUnitErr_InvalidPropertyValue},
    {"another subtype", [](AUClassInfo& i) { i.mSubType = MakeFourCC("Qx4n"); }, kAudioUnitErr_InvalidPropertyValue},
    {"another maker", [](AUClassInfo& i) { i.mManufacturer = MakeFourCC("Zvrq"); }, kAudioUnitErr_InvalidPropertyValue},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    auto target = MakeInstance();
    AUClassInfo info = good;
    c.edit(info);
    EXPECT_EQ(AUClassInfo::Set(*target, Identity(), info), c.expected);
    EXPECT_EQ(target->GetParam(kInputGain)->Value(), c.expected == noErr ? -4.5 : 0.);
  }
}

// A failed writer leaves mData empty. With empty data and a name no preset carries, only a reader
// result of 0 is refused. Negative and large results count as success and run one restore, and
// reading always starts at position 0.
TEST_F(StateFramingTest, AudioUnitReaderResults)
{
  ScriptedPlug plug;
  plug.mWrites = false;
  AUClassInfo info = AUClassInfo::Get(plug, Identity());
  EXPECT_FALSE(info.mData.has_value()) << "no data when the writer fails";

  info.mData = IByteChunk{};
  info.mName = "no preset of this name";
  for (const int result : {0, -1, 1, 500})
  {
    SCOPED_TRACE(result);
    plug.mReadResult = result;
    plug.mRestores = 0;
    EXPECT_EQ(AUClassInfo::Set(plug, Identity(), info), result == 0 ? kAudioUnitErr_InvalidPropertyValue : noErr);
    EXPECT_EQ(plug.mLastStart, 0);
    EXPECT_EQ(plug.mRestores, result == 0 ? 0 : 1);
  }
}

TEST_F(StateFramingTest, AudioUnitRecallsThePresetOfTheDictionarysName)
{
  mTarget->MakeDefaultPreset("Lead", 1);
  mTarget->GetParam(kAge)->Set(20.);
  AUClassInfo info = AUClassInfo::Get(*mSource, Identity());
  info.mName = "Lead";
  ScriptedPlug plug;
  // Stores the plug's current state as a preset under the same name that info carries.
  plug.MakeDefaultPreset("Lead", 1);
  info.mData = IByteChunk{};
  EXPECT_EQ(AUClassInfo::Set(plug, Identity(), info), noErr);
  EXPECT_EQ(plug.mReads, 2) << "the preset of that name, then the data";
}

// The stream is the state chunk followed by a 4-byte int32 flag at offset chunk.Size(): 1 for
// bypass, 0 otherwise. Restore reads both, overwrites host.mBypass (which starts as the opposite)
// and fills one normalized value per parameter.
TEST_F(StateFramingTest, Vst3StreamIsTheChunkThenTheBypassFlagWhereTheTextEnds)
{
  for (const bool bypass : {true, false})
  {
    SCOPED_TRACE(bypass);
    IByteChunk stream;
    ASSERT_TRUE(VST3ComponentState::Save(*mSource, bypass, stream));
    IByteChunk chunk;
    mSource->SerializeState(chunk);
    ASSERT_EQ(stream.Size(), chunk.Size() + 4);
    int32_t flag = -1;
    stream.Get(&flag, chunk.Size());
    EXPECT_EQ(flag, bypass ? 1 : 0);

    auto target = MakeInstance();
    VST3ComponentState::HostSide host;
    host.mBypass = !bypass;
    ASSERT_TRUE(VST3ComponentState::Restore(*target, stream, host));
    EXPECT_EQ(host.mBypass, bypass);
    ExpectSourceValuesIn(*target);
    ASSERT_EQ(host.mNormalizedValues.size(), static_cast<size_t>(kNumParams));
    EXPECT_DOUBLE_EQ(host.mNormalizedValues[kInputGain], mSource->GetParam(kInputGain)->GetNormalized());
  }
}

TEST_F(StateFramingTest, Vst3WithoutItsBypassFlagOrWithAStateTheReaderRefusesFailsAndChangesNothing)
{
  IByteChunk chunk;
  mSource->SerializeState(chunk);
  VST3ComponentState::HostSide host;
  auto untouched = MakeInstance();
  // A bare chunk with no trailing flag is refused, and the target keeps the same values as a fresh
  // instance.
  EXPECT_FALSE(VST3ComponentState::Restore(*mTarget, chunk, host));
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(mTarget->GetParam(i)->Value(), untouched->GetParam(i)->Value()) << mTarget->GetParam(i)->GetName();

  ScriptedPlug plug;
  plug.mWrites = false;
  IByteChunk stream;
  // After the failed save only a flag of 1 is appended, so the scripted results alone decide the
  // restores below.
  EXPECT_FALSE(VST3ComponentState::Save(plug, false, stream));
  const int32_t flag = 1;
  stream.Put(&flag);
  plug.mReadResult = -1;
  EXPECT_FALSE(VST3ComponentState::Restore(plug, stream, host)) << "no position, no flag";
  plug.mReadResult = 0;
  plug.mProblem = "it is not JSON";
  EXPECT_FALSE(VST3ComponentState::Restore(plug, stream, host)) << "a state the reader refuses";
  // CheckState comes first, so a reported problem stops the restore before UnserializeState or
  // OnRestoreState run.
  EXPECT_EQ(plug.mReads, 0) << "nothing of a refused state is applied";
  EXPECT_EQ(plug.mRestores, 0);
  plug.mProblem.clear();
  // With no problem, the same stream restores with one read and sets bypass from the flag.
  EXPECT_TRUE(VST3ComponentState::Restore(plug, stream, host));
  EXPECT_EQ(plug.mReads, 1);
  EXPECT_TRUE(host.mBypass);
}

// The chunk's data equals SerializeState's output exactly, with no header added. Compare holds
// only while the instance's state still matches the chunk.
TEST_F(StateFramingTest, AaxChunkIsTheStateWithoutHeaderUnderTheUniqueId)
{
  AAXChunk chunk;
  ASSERT_TRUE(AAXChunk::Get(*mSource, chunk));
  EXPECT_EQ(chunk.mID, MakeFourCC("Qx4m"));
  IByteChunk state;
  mSource->SerializeState(state);
  EXPECT_EQ(chunk.mData, state);

  std::vector<double> hostValues;
  ASSERT_TRUE(AAXChunk::Set(*mTarget, chunk, hostValues));
  ExpectSourceValuesIn(*mTarget);
  EXPECT_EQ(hostValues.size(), static_cast<size_t>(kNumParams));
  EXPECT_TRUE(AAXChunk::Compare(*mTarget, chunk));
  mTarget->GetParam(kAge)->Set(3.);
  EXPECT_FALSE(AAXChunk::Compare(*mTarget, chunk));

  AAXChunk foreign = chunk;
  foreign.mID = MakeFourCC("Abcd");
  auto untouched = MakeInstance();
  // A different ID is refused, and the input gain stays at its default of 0.
  EXPECT_FALSE(AAXChunk::Set(*untouched, foreign, hostValues));
  EXPECT_EQ(untouched->GetParam(kInputGain)->Value(), 0.);

  ScriptedPlug plug;
  plug.mReadResult = -1;
  AAXChunk any{MakeFourCC("Qx4m"), {}};
  EXPECT_TRUE(AAXChunk::Set(plug, any, hostValues)) << "the reader's result is not looked at";
  EXPECT_EQ(plug.mRestores, 1);
}

// The chunk opens with an int32 magic at offset 0 and an int32 version at 4, so the state starts
// at 8, where ScriptedPlug sees its reads begin.
TEST_F(StateFramingTest, Vst2ProgramChunkHasThePfftHeaderAndStoresTheCurrentPreset)
{
  IByteChunk chunk;
  ASSERT_TRUE(VST2ProgramChunk::Get(*mSource, chunk));
  int32_t magic = 0;
  int32_t version = 0;
  chunk.Get(&magic, 0);
  chunk.Get(&version, 4);
  EXPECT_EQ(magic, MakeFourCC("pfft"));
  EXPECT_EQ(version, 0x00010000);

  // Set returns the reader's result, here the chunk size, and also stores the restored state as
  // preset 0.
  EXPECT_EQ(VST2ProgramChunk::Set(*mTarget, chunk), chunk.Size());
  ExpectSourceValuesIn(*mTarget);
  IByteChunk state;
  mTarget->SerializeState(state);
  ASSERT_TRUE(mTarget->GetPreset(0)->mInitialized);
  EXPECT_EQ(mTarget->GetPreset(0)->mChunk, state);

  IByteChunk bare;
  mSource->SerializeState(bare);
  auto other = MakeInstance();
  EXPECT_EQ(VST2ProgramChunk::Set(*other, bare), bare.Size()) << "a chunk without the header is read from 0";
  ExpectSourceValuesIn(*other);

  ScriptedPlug plug;
  // Set returns the reader's result unchanged. OnRestoreState runs for 0 and above but not for -1.
  for (const int result : {-1, 0, 9})
  {
    plug.mReadResult = result;
    plug.mRestores = 0;
    EXPECT_EQ(VST2ProgramChunk::Set(plug, chunk), result);
    EXPECT_EQ(plug.mLastStart, 8);
    EXPECT_EQ(plug.mRestores, result >= 0 ? 1 : 0);
  }
}

// MakeDefaultPreset with no name stores the current state under the default name, and
// RestorePreset brings it back. ModifyCurrentPreset overwrites slot 0 with the current values and
// a new name. On ScriptedPlug, RestorePreset succeeds only for a reader result of 1 or more.
TEST_F(StateFramingTest, PresetSlotsStoreAndRecallTheState)
{
  mSource->MakeDefaultPreset(nullptr, 1);
  ASSERT_TRUE(mSource->GetPreset(0)->mInitialized);
  EXPECT_STREQ(mSource->GetPresetName(0), "Empty");
  mSource->GetParam(kInputGain)->Set(9.);
  ASSERT_TRUE(mSource->RestorePreset(0));
  EXPECT_EQ(mSource->GetParam(kInputGain)->Value(), -4.5);

  mSource->GetParam(kInputGain)->Set(2.);
  mSource->ModifyCurrentPreset("Bright");
  mSource->GetParam(kInputGain)->Set(-1.);
  ASSERT_TRUE(mSource->RestorePreset(0));
  EXPECT_EQ(mSource->GetParam(kInputGain)->Value(), 2.);
  EXPECT_STREQ(mSource->GetPresetName(0), "Bright");

  ScriptedPlug plug;
  plug.MakeDefaultPreset(nullptr, 1);
  for (const int result : {-1, 0, 1})
  {
    plug.mReadResult = result;
    EXPECT_EQ(plug.RestorePreset(0), result >= 1) << result;
  }
}
