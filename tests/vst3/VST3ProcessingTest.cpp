// The bundle's audio side as a host drives it: latency, bypass, parameter queues, real time, and what
// happens when a host gets the calls or the blocks wrong.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZorvekQuindrelle.h"
#include "support/AllocationCounter.h"
#include "tests/vst3/VST3Instance.h"

using namespace vst3_test;

namespace
{

// The tag these tests send and read for "Bypass"; it travels in the same queues as the other
// parameters.
constexpr ParamID kBypassTag = 0x10000;

/** Stereo buffers of one block, the output filled with a value the plug-in never writes by chance. */
struct StereoBlock
{
  // The channels get different signals (the right one starts at 0.25, since cos 0 is 1), so a
  // swapped or repeated channel shows in any comparison with the input.
  explicit StereoBlock(int nFrames, double sentinel = 7.)
  : in(2, std::vector<double>(static_cast<size_t>(nFrames)))
  , out(2, std::vector<double>(static_cast<size_t>(nFrames), sentinel))
  {
    for (int i = 0; i < nFrames; ++i)
    {
      in[0][static_cast<size_t>(i)] = 0.5 * std::sin(0.05 * i);
      in[1][static_cast<size_t>(i)] = 0.25 * std::cos(0.03 * i);
    }
  }
  std::vector<double*> Inputs() { return {in[0].data(), in[1].data()}; }
  std::vector<double*> Outputs() { return {out[0].data(), out[1].data()}; }
  // Exact comparison: with the default sentinel of 7, a true result after a block means the
  // plug-in wrote to no output frame.
  bool OutputIs(double value) const
  {
    for (const auto& channel : out)
      for (const double x : channel)
        if (x != value)
          return false;
    return true;
  }
  bool OutputIsFinite() const
  {
    for (const auto& channel : out)
      for (const double x : channel)
        if (!std::isfinite(x))
          return false;
    return true;
  }

  std::vector<std::vector<double>> in;
  std::vector<std::vector<double>> out;
};

// Normalised values lie in [0, 1], so -1 stands for "the plug-in did not send this tag", which the
// auto-gain check relies on.
double ValueOf(const std::vector<std::pair<ParamID, ParamValue>>& changes, ParamID tag)
{
  for (const auto& [t, v] : changes)
    if (t == tag)
      return v;
  return -1.;
}

TEST(VST3Latency, FollowsTheRateAndIsReadAfterTheSetupWithoutARestart)
{
  VST3Instance plug;
  const struct
  {
    double rate;
    uint32 latency;
  } rows[] = {{44100., 5}, {48000., 5}, {96000., 4}, {22050., 5}, {192000., 0}, {32000., 0}, {88200., 4}};
  // Before any setup, the latency reads 0.
  EXPECT_EQ(plug.Processor().getLatencySamples(), 0u);
  for (const auto& row : rows)
  {
    ASSERT_EQ(plug.Prepare(row.rate, 512, 2), kResultOk) << row.rate;
    EXPECT_EQ(plug.Processor().getLatencySamples(), row.latency) << row.rate;
    // Each row deactivates again, because the next Prepare's arrangement and setup calls are
    // refused while the component is active.
    ASSERT_EQ(plug.Component().setActive(false), kResultOk);
  }
  // The latency only changes inside the host's own setup, which a restart would have it run again.
  EXPECT_TRUE(plug.Handler().mRestarts.empty());
}

TEST(VST3Bypass, PassesTheInputThroughDelayedByTheLatency)
{
  for (const double rate : {44100., 96000., 192000.})
  {
    VST3Instance plug;
    ASSERT_EQ(plug.Prepare(rate, 64, 2), kResultOk);
    // Read after Prepare, since the latency follows the rate set in the setup; at 192000 Hz the
    // table expects 0, so the output must equal the input frame for frame.
    const size_t latency = plug.Processor().getLatencySamples();
    // Impulses in both channels, one right at a block boundary; three blocks of 64.
    std::vector<std::vector<double>> in(2, std::vector<double>(192));
    std::vector<std::vector<double>> out(2, std::vector<double>(192, 7.));
    // Frames 63 and 64 lie on either side of the first block boundary, and 130 falls inside the
    // third block, so a delay line that mishandles block edges shows up.
    for (const size_t at : {3u, 62u, 63u, 64u, 130u})
    {
      in[0][at] = 1.;
      in[1][at] = -0.5;
    }
    BlockChanges bypassOn;
    bypassOn.Set(kBypassTag, 1.);
    for (size_t start = 0; start < 192; start += 64)
    {
      const std::vector<double*> ins = {in[0].data() + start, in[1].data() + start};
      const std::vector<double*> outs = {out[0].data() + start, out[1].data() + start};
      // Bypass arrives only in the first block, at offset 0, and stays on for the later blocks, so
      // all 192 frames are bypassed.
      ASSERT_EQ(plug.Process(ins, outs, 64, start == 0 ? bypassOn.Get() : nullptr), kResultOk);
    }
    for (size_t c = 0; c < 2; ++c)
      for (size_t i = 0; i < 192; ++i)
        ASSERT_EQ(out[c][i], i >= latency ? in[c][i - latency] : 0.) << rate << " Hz, channel " << c << ", frame " << i;
    // The processor's bypass change reaches the controller's view as well.
    EXPECT_EQ(plug.Controller().getParamNormalized(kBypassTag), 1.);
  }
}

TEST(VST3ParameterQueues, OnlyWhatThePlugInChangesItselfGoesBackToTheHost)
{
  VST3Instance plug;
  ASSERT_EQ(plug.Prepare(44100., 512, 2), kResultOk);

  // The host moves "Hiss Level" and "Input Gain" (+6 dB); the link moves "Output Gain" to -6 dB.
  StereoBlock block(512);
  BlockChanges hostChanges;
  hostChanges.Set(kHissLevel, 0.5).Set(kInputGain, 0.65);
  BlockChanges toHost;
  // The input gain at 0.65 makes the link set the output gain to 0.35, so the two sum to 1, as
  // checked later with auto gain. Only that linked change is sent back.
  ASSERT_EQ(plug.Process(block.Inputs(), block.Outputs(), 512, hostChanges.Get(), toHost.Get()), kResultOk);
  auto sent = ReadChanges(*toHost.Get());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, static_cast<ParamID>(kOutputGain));
  EXPECT_NEAR(sent[0].second, 0.35, 1e-12);
  EXPECT_NEAR(plug.Controller().getParamNormalized(kOutputGain), 0.35, 1e-12);

  // Automatic gain moves "Input Gain" itself, and "Output Gain" with it; once the gain rests (here at its
  // lowest), the blocks after tell the host nothing more.
  BlockChanges autoGainOn;
  autoGainOn.Set(kAutoGain, 1.);
  for (int b = 0; b < 3; ++b)
  {
    BlockChanges out;
    // Auto gain is switched on in block 0 only; blocks 1 and 2 carry no input changes and must
    // report nothing.
    ASSERT_EQ(plug.Process(block.Inputs(), block.Outputs(), 512, b == 0 ? autoGainOn.Get() : nullptr, out.Get()),
              kResultOk);
    sent = ReadChanges(*out.Get());
    if (b > 0)
    {
      EXPECT_TRUE(sent.empty()) << "block " << b;
      continue;
    }
    const double inputGain = ValueOf(sent, kInputGain);
    const double outputGain = ValueOf(sent, kOutputGain);
    // Auto gain drove the input gain to 0, which makes the linked output gain 1.
    EXPECT_EQ(inputGain, 0.);
    EXPECT_NEAR(inputGain + outputGain, 1., 1e-9) << "the link mirrors the input gain";
    EXPECT_EQ(ValueOf(sent, kAutoGain), -1.) << "the host's own change does not come back";
    EXPECT_EQ(plug.Controller().getParamNormalized(kInputGain), inputGain);
  }

  // The controller side moves only the host's view; the processor waits for the queue.
  ASSERT_EQ(plug.Controller().setParamNormalized(kHeadroom, 0.), kResultOk);
  EXPECT_EQ(plug.Controller().getParamNormalized(kHeadroom), 0.);
  // The state text, saved from the processor side, still holds the old Headroom value; the
  // controller edit did not reach the processor without a queue.
  EXPECT_NE(plug.GetState().find("\"name\":\"Headroom\",\"value\":18.0"), std::string::npos);
}

TEST(VST3ParameterQueues, PointsWithBadTagsOrValuesAreSkipped)
{
  VST3Instance plug;
  ASSERT_EQ(plug.Prepare(44100., 512, 2), kResultOk);
  const std::string before = plug.GetState();

  BlockChanges bad;
  // NaN, values outside [0, 1] (1.5, -0.2 and 2 for bypass) and the unknown tag 999 must all be
  // ignored.
  bad.Set(kInputGain, std::nan("")).Set(kOutputGain, 1.5).Set(kHeadroom, -0.2).Set(999, 0.5).Set(kBypassTag, 2.);
  StereoBlock block(512);
  ASSERT_EQ(plug.Process(block.Inputs(), block.Outputs(), 512, bad.Get()), kResultOk);
  EXPECT_TRUE(block.OutputIsFinite());
  // An unchanged state proves that no bad point reached the processor; the two controller reads
  // show that none reached the host's view either.
  EXPECT_EQ(plug.GetState(), before);
  EXPECT_EQ(plug.Controller().getParamNormalized(kInputGain), 0.5);
  EXPECT_EQ(plug.Controller().getParamNormalized(kBypassTag), 0.);
}

TEST(VST3Processing, AllocatesAndLocksNothingOnTheAudioThread)
{
  for (const int32 sampleSize : {kSample64, kSample32})
  {
    VST3Instance plug;
    ASSERT_EQ(plug.Prepare(48000., 256, 2, sampleSize), kResultOk);
    constexpr int kBlocks = 8;
    // Everything the host side needs is made before counting: buffers, queues, output room.
    std::vector<BlockChanges> changes(kBlocks);
    std::vector<BlockChanges> outputs(kBlocks);
    changes[0].Set(kAutoGain, 1.).Set(kConsoleType, 1.).Set(kHiPassOn, 1.).Set(kGroup, 0.5);
    changes[2].Set(kHiPassFreq, 0.3).Set(kInputGain, 0.7);
    // Bypass goes on in block 4 and off in block 5, so both directions of the switch are counted.
    changes[4].Set(kBypassTag, 1.);
    changes[5].Set(kBypassTag, 0.).Set(kLowPassOn, 1.).Set(kLowPassFreq, 0.2);
    StereoBlock doubles(256);
    std::vector<std::vector<float>> floatsIn(2, std::vector<float>(256, 0.25f));
    std::vector<std::vector<float>> floatsOut(2, std::vector<float>(256));
    std::vector<float*> floatIns = {floatsIn[0].data(), floatsIn[1].data()};
    std::vector<float*> floatOuts = {floatsOut[0].data(), floatsOut[1].data()};
    std::vector<double*> doubleIns = doubles.Inputs();
    std::vector<double*> doubleOuts = doubles.Outputs();

    allocation_counter::Clear();
    // Only this thread is counted, and process runs on it, so the counts cover the audio path and
    // not other test threads.
    allocation_counter::StartCountingOnThisThread();
    for (int b = 0; b < kBlocks; ++b)
    {
      // The buffer type must match the sample size given to Prepare, because HostBlock sets the
      // symbolic sample size from the buffer type.
      const tresult result = sampleSize == kSample64
                               ? plug.Process(doubleIns, doubleOuts, 256, changes[static_cast<size_t>(b)].Get(),
                                              outputs[static_cast<size_t>(b)].Get())
                               : plug.Process(floatIns, floatOuts, 256, changes[static_cast<size_t>(b)].Get(),
                                              outputs[static_cast<size_t>(b)].Get());
      EXPECT_EQ(result, kResultOk);
    }
    allocation_counter::StopCountingOnThisThread();
    EXPECT_EQ(allocation_counter::Count(), 0) << (sampleSize == kSample64 ? "64-bit" : "32-bit");
    EXPECT_EQ(allocation_counter::LockCount(), 0) << (sampleSize == kSample64 ? "64-bit" : "32-bit");
  }
}

TEST(VST3Processing, BadBlocksAreRefusedAndLeaveTheBuffersAlone)
{
  VST3Instance plug;
  ASSERT_EQ(plug.Prepare(44100., 256, 2), kResultOk);

  struct BadBlock
  {
    const char* what;
    std::function<void(ProcessData&)> spoil;
    tresult expected;
  };
  // Each spoil changes one field of an otherwise valid block. The three zero-frame cases must
  // still return kResultOk, even with null buses or buffers.
  const BadBlock cases[] = {
    {"longer than announced", [](ProcessData& d) { d.numSamples = 257; }, kInvalidArgument},
    {"negative length", [](ProcessData& d) { d.numSamples = -1; }, kInvalidArgument},
    {"a null channel", [](ProcessData& d) { d.outputs[0].channelBuffers64[1] = nullptr; }, kInvalidArgument},
    {"no channel list", [](ProcessData& d) { d.inputs[0].channelBuffers64 = nullptr; }, kInvalidArgument},
    {"no bus list", [](ProcessData& d) { d.outputs = nullptr; }, kInvalidArgument},
    {"an unknown sample size", [](ProcessData& d) { d.symbolicSampleSize = 7; }, kInvalidArgument},
    {"no buses and no frames",
     [](ProcessData& d) {
       d.numSamples = 0;
       d.inputs = d.outputs = nullptr;
       d.numInputs = d.numOutputs = 0;
     },
     kResultOk},
    {"a bus count without buses and no frames",
     [](ProcessData& d) {
       d.numSamples = 0;
       d.inputs = d.outputs = nullptr;
     },
     kResultOk},
    {"channels without buffers and no frames",
     [](ProcessData& d) {
       d.numSamples = 0;
       d.inputs[0].channelBuffers64 = d.outputs[0].channelBuffers64 = nullptr;
     },
     kResultOk},
  };
  for (const BadBlock& bad : cases)
  {
    StereoBlock block(256);
    // A fresh buffer and HostBlock for each case, so an earlier case's spoiling or output cannot
    // carry over.
    HostBlock<double> host(block.Inputs(), block.Outputs(), 256);
    bad.spoil(host.data);
    EXPECT_EQ(plug.Processor().process(host.data), bad.expected) << bad.what;
    EXPECT_TRUE(block.OutputIs(7.)) << bad.what;

    StereoBlock good(256);
    // A good block right after each refusal shows that the instance kept its state and still
    // writes real output.
    EXPECT_EQ(plug.Process(good.Inputs(), good.Outputs(), 256), kResultOk) << "after " << bad.what;
    EXPECT_TRUE(good.OutputIsFinite()) << "after " << bad.what;
    EXPECT_FALSE(good.OutputIs(7.)) << "after " << bad.what;
  }
}

TEST(VST3Buses, OnlyMonoToMonoAndStereoToStereoAreAccepted)
{
  VST3Instance plug;
  // Never prepared, so the component stays inactive and every arrangement call below is allowed.
  IAudioProcessor& processor = plug.Processor();
  const struct
  {
    SpeakerArrangement in;
    SpeakerArrangement out;
    tresult expected;
  } rows[] = {
    {SpeakerArr::kMono, SpeakerArr::kMono, kResultTrue},
    {SpeakerArr::kStereo, SpeakerArr::kStereo, kResultTrue},
    {SpeakerArr::kMono, SpeakerArr::kStereo, kResultFalse},
    {SpeakerArr::kStereo, SpeakerArr::kMono, kResultFalse},
    {SpeakerArr::kStereoSurround, SpeakerArr::kStereoSurround, kResultFalse},
    {SpeakerArr::k51, SpeakerArr::k51, kResultFalse},
    {SpeakerArr::kEmpty, SpeakerArr::kEmpty, kResultFalse},
  };
  for (const auto& row : rows)
  {
    SpeakerArrangement in = row.in;
    SpeakerArrangement out = row.out;
    const SpeakerArrangement expectedIn = row.expected == kResultTrue ? row.in : SpeakerArr::kStereo;
    // Start from stereo, so a refusal shows as an unchanged arrangement.
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    // Reset to stereo before each row, so a refused request shows as an input arrangement still at
    // stereo.
    ASSERT_EQ(processor.setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    EXPECT_EQ(processor.setBusArrangements(&in, 1, &out, 1), row.expected) << row.in << " -> " << row.out;
    SpeakerArrangement now = 0;
    ASSERT_EQ(processor.getBusArrangement(kInput, 0, now), kResultTrue);
    EXPECT_EQ(now, expectedIn);
    BusInfo info{};
    ASSERT_EQ(plug.Component().getBusInfo(kAudio, kInput, 0, info), kResultTrue);
    // The bus info must follow the arrangement: one channel for mono, two for stereo.
    EXPECT_EQ(info.channelCount, SpeakerArr::getChannelCount(expectedIn));
  }
  SpeakerArrangement two[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  // More than one bus per side is refused; a negative count or a null array is an invalid
  // argument.
  EXPECT_EQ(processor.setBusArrangements(two, 2, two, 2), kResultFalse);
  EXPECT_EQ(processor.setBusArrangements(two, -1, two, 1), kInvalidArgument);
  EXPECT_EQ(processor.setBusArrangements(nullptr, 1, two, 1), kInvalidArgument);
}

TEST(VST3Setup, RefusesWhatThePlugInCannotRun)
{
  VST3Instance plug;
  const struct
  {
    double rate;
    int32 maxBlock;
    int32 sampleSize;
    tresult expected;
  } rows[] = {
    {0., 512, kSample64, kInvalidArgument},       {-44100., 512, kSample64, kInvalidArgument},
    {std::nan(""), 512, kSample64, kInvalidArgument}, {INFINITY, 512, kSample64, kInvalidArgument},
    {3e9, 512, kSample64, kInvalidArgument},      {44100., 0, kSample64, kInvalidArgument},
    {44100., 512, 7, kResultFalse},               {44100., 1 << 24, kSample32, kResultOk},
  };
  for (const auto& row : rows)
  {
    ProcessSetup setup{kRealtime, row.sampleSize, row.maxBlock, row.rate};
    EXPECT_EQ(plug.Processor().setupProcessing(setup), row.expected) << row.rate << " Hz, " << row.maxBlock;
  }
  EXPECT_EQ(plug.Processor().canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(plug.Processor().canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(plug.Processor().canProcessSampleSize(2), kResultFalse);
}

TEST(VST3CallOrder, WrongOrderGetsAClearResultAndTheInstanceKeepsWorking)
{
  const VST3::Hosting::PluginFactory factory = Bundle().getFactory();
  // Made directly rather than through VST3Instance, so that calls can be tried before initialize.
  IPtr<IComponent> component = factory.createInstance<IComponent>(factory.classInfos().front().ID());
  ASSERT_TRUE(component);
  IPtr<IAudioProcessor> processor = U::cast<IAudioProcessor>(component);
  ASSERT_TRUE(processor);
  // IComponent derives from IPluginBase, so this cast reaches initialize and terminate on the same
  // object.
  auto* base = static_cast<IPluginBase*>(component.get());

  ProcessSetup setup{kRealtime, kSample64, 256, 44100.};
  StereoBlock block(256);
  HostBlock<double> host(block.Inputs(), block.Outputs(), 256);
  ProcessData& data = host.data;

  const struct
  {
    const char* call;
    std::function<tresult()> make;
    tresult expected;
  } steps[] = {
    {"setActive before initialize", [&] { return component->setActive(true); }, kNotInitialized},
    {"setupProcessing before initialize", [&] { return processor->setupProcessing(setup); }, kNotInitialized},
    {"getState before initialize", [&] { return component->getState(nullptr); }, kNotInitialized},
    {"terminate before initialize", [&] { return base->terminate(); }, kResultFalse},
    {"initialize", [&] { return base->initialize(nullptr); }, kResultOk},
    {"initialize again", [&] { return base->initialize(nullptr); }, kResultFalse},
    {"process before setActive", [&] { return processor->process(data); }, kNotInitialized},
    {"activate the main buses", [&] { return component->activateBus(kAudio, kInput, 0, true); }, kResultTrue},
    {"", [&] { return component->activateBus(kAudio, kOutput, 0, true); }, kResultTrue},
    {"setupProcessing", [&] { return processor->setupProcessing(setup); }, kResultOk},
    {"setActive", [&] { return component->setActive(true); }, kResultOk},
    {"setActive again", [&] { return component->setActive(true); }, kResultFalse},
    {"setupProcessing while active", [&] { return processor->setupProcessing(setup); }, kResultFalse},
    {"setBusArrangements while active",
     [&] {
       SpeakerArrangement mono = SpeakerArr::kMono;
       return processor->setBusArrangements(&mono, 1, &mono, 1);
     },
     kResultFalse},
    {"terminate while active", [&] { return base->terminate(); }, kResultFalse},
    {"getState into no stream", [&] { return component->getState(nullptr); }, kInvalidArgument},
    {"setState from no stream", [&] { return component->setState(nullptr); }, kInvalidArgument},
    {"process", [&] { return processor->process(data); }, kResultOk},
    {"setActive(false)", [&] { return component->setActive(false); }, kResultOk},
    {"setActive(false) again", [&] { return component->setActive(false); }, kResultOk},
    {"process after setActive(false)", [&] { return processor->process(data); }, kNotInitialized},
    {"terminate", [&] { return base->terminate(); }, kResultOk},
    {"terminate again", [&] { return base->terminate(); }, kResultFalse},
    {"initialize after terminate", [&] { return base->initialize(nullptr); }, kResultOk},
    {"", [&] { return component->activateBus(kAudio, kInput, 0, true); }, kResultTrue},
    {"", [&] { return component->activateBus(kAudio, kOutput, 0, true); }, kResultTrue},
    {"setupProcessing", [&] { return processor->setupProcessing(setup); }, kResultOk},
    {"setActive", [&] { return component->setActive(true); }, kResultOk},
    {"process", [&] { return processor->process(data); }, kResultOk},
    {"setActive(false)", [&] { return component->setActive(false); }, kResultOk},
    {"terminate", [&] { return base->terminate(); }, kResultOk},
  };
  for (const auto& step : steps)
    EXPECT_EQ(step.make(), step.expected) << step.call;
  // Both successful process steps wrote into the same block, so its output must be finite and no
  // longer all sentinel.
  EXPECT_TRUE(block.OutputIsFinite());
  EXPECT_FALSE(block.OutputIs(7.));
}

} // namespace
