#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "public.sdk/source/vst/hosting/module.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"

// Drives the VST3 bundle of this build the way a DAW does, through the SDK's hosting module.
namespace vst3_test
{

using namespace Steinberg;
using namespace Steinberg::Vst;

/** The bundle this build made, loaded once per test process. */
VST3::Hosting::Module& Bundle();

/** Records what the plug-in asks of its host, on the host's main thread: the thread that made it. */
class RecordingHandler : public U::ImplementsNonDestroyable<U::Directly<IComponentHandler, IComponentHandler2>>
{
public:
  /** One call of the edit protocol: 'b'egin, 'p'erform (with its value) or 'e'nd. */
  struct Edit
  {
    char mCall;
    ParamID mTag;
    ParamValue mValue;
  };

  tresult PLUGIN_API beginEdit(ParamID tag) override { return Record([&] { mEdits.push_back({'b', tag, 0.}); }); }
  tresult PLUGIN_API performEdit(ParamID tag, ParamValue value) override
  {
    return Record([&] { mEdits.push_back({'p', tag, value}); });
  }
  tresult PLUGIN_API endEdit(ParamID tag) override { return Record([&] { mEdits.push_back({'e', tag, 0.}); }); }
  tresult PLUGIN_API restartComponent(int32 flags) override { return Record([&] { mRestarts.push_back(flags); }); }
  tresult PLUGIN_API setDirty(TBool state) override { return Record([&] { mDirtyMarks += state ? 1 : 0; }); }
  tresult PLUGIN_API requestOpenEditor(FIDString) override { return kNotImplemented; }
  tresult PLUGIN_API startGroupEdit() override { return kNotImplemented; }
  tresult PLUGIN_API finishGroupEdit() override { return kNotImplemented; }

  int Count(int32 flag) const;

  /** The calls of the edit protocol on one parameter, as their letters in order ("bpe"). */
  std::string Calls(ParamID tag) const;

  std::vector<int32> mRestarts;
  std::vector<Edit> mEdits;
  int mDirtyMarks = 0; // setDirty(true)
  /** Calls from any other thread, counted only: a host's handler is not made for them. */
  std::atomic<int> mCallsOffMainThread{0};

private:
  template <typename Recording>
  tresult Record(Recording&& record)
  {
    if (std::this_thread::get_id() != mMainThread)
      ++mCallsOffMainThread;
    else
      record();
    return kResultOk;
  }

  const std::thread::id mMainThread = std::this_thread::get_id();
};

/** A host's run loop that only remembers its timer, so that the test fires it on the host's thread. */
class ManualRunLoop : public U::ImplementsNonDestroyable<U::Directly<Linux::IRunLoop>>
{
public:
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override
  {
    return kNotImplemented;
  }
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler*) override { return kNotImplemented; }
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
  {
    mTimer = handler;
    mIntervalMs = milliseconds;
    return kResultTrue;
  }
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
  {
    if (handler == mTimer)
      mTimer = nullptr;
    return kResultTrue;
  }

  Linux::ITimerHandler* mTimer = nullptr;
  Linux::TimerInterval mIntervalMs = 0;
};

/** A host's loop lent to the bundle's factory, as a host does at start, while this lives; taken back at
    the end, also when the test fails, so that the tests after it find a factory without one. */
class FactoryRunLoop
{
public:
  FactoryRunLoop();
  ~FactoryRunLoop();
  FactoryRunLoop(const FactoryRunLoop&) = delete;
  FactoryRunLoop& operator=(const FactoryRunLoop&) = delete;

  ManualRunLoop& Loop() { return mLoop; }

private:
  ManualRunLoop mLoop;
};

/** What a host hands to process() for one block: one input and one output bus over these channel
    buffers, realtime mode, a playing transport. The fields stay the caller's to change. */
template <typename Sample>
struct HostBlock
{
  /** At most two channels a side; allocates nothing, so it serves the allocation tests too. */
  HostBlock(const std::vector<Sample*>& inputs, const std::vector<Sample*>& outputs, int32 nFrames)
  {
    if (inputs.size() > ins.size() || outputs.size() > outs.size())
      throw std::invalid_argument("HostBlock: more than two channels");
    std::copy(inputs.begin(), inputs.end(), ins.begin());
    std::copy(outputs.begin(), outputs.end(), outs.begin());
    in.numChannels = static_cast<int32>(inputs.size());
    out.numChannels = static_cast<int32>(outputs.size());
    if constexpr (std::is_same_v<Sample, float>)
    {
      in.channelBuffers32 = ins.data();
      out.channelBuffers32 = outs.data();
    }
    else
    {
      in.channelBuffers64 = ins.data();
      out.channelBuffers64 = outs.data();
    }
    context.state = ProcessContext::kPlaying;
    data.processMode = kRealtime;
    data.symbolicSampleSize = std::is_same_v<Sample, float> ? kSample32 : kSample64;
    data.numSamples = nFrames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.processContext = &context;
  }
  // The data points into the block itself.
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;

  std::array<Sample*, 2> ins{};
  std::array<Sample*, 2> outs{};
  AudioBusBuffers in;
  AudioBusBuffers out;
  ProcessContext context{};
  ProcessData data;
};

/** One instance of the bundle's class, created initialised (with a host context and the recording
    handler) and terminated and released at the end. */
class VST3Instance
{
public:
  /** Seeds the C library's generator first, which the plug-in draws its channel tolerances from. */
  explicit VST3Instance(unsigned toleranceSeed = 1);
  ~VST3Instance();
  VST3Instance(const VST3Instance&) = delete;
  VST3Instance& operator=(const VST3Instance&) = delete;

  IComponent& Component() { return *mComponent; }
  IAudioProcessor& Processor() { return *mProcessor; }
  IEditController& Controller() { return *mController; }
  RecordingHandler& Handler() { return mHandler; }

  /** Bus arrangement for the channel count, setup, activation and processing on; kResultOk or the first
      failing result. */
  tresult Prepare(double sampleRate, int32 maxBlock, int nChannels, int32 sampleSize = kSample64);

  /** One block with a playing transport; `inputs`/`outputs` hold one buffer per channel. */
  tresult Process(const std::vector<double*>& inputs, const std::vector<double*>& outputs, int32 nFrames,
                  IParameterChanges* inChanges = nullptr, IParameterChanges* outChanges = nullptr);
  tresult Process(const std::vector<float*>& inputs, const std::vector<float*>& outputs, int32 nFrames,
                  IParameterChanges* inChanges = nullptr, IParameterChanges* outChanges = nullptr);

  std::string GetState();
  tresult SetState(const std::string& bytes);
  /** The controller's side of a restore, which a host calls with the same bytes after SetState. */
  tresult SetComponentState(const std::string& bytes);

private:
  RecordingHandler mHandler; // outlives the component, which holds it until terminate
  IPtr<IComponent> mComponent;
  IPtr<IAudioProcessor> mProcessor;
  IPtr<IEditController> mController;
};

/** Parameter changes of one block, with room for every tag: as input, one point at offset 0 per
    parameter; as output, empty until the plug-in adds to it. */
class BlockChanges
{
public:
  BlockChanges();
  BlockChanges& Set(ParamID tag, ParamValue normalized);
  IParameterChanges* Get();

private:
  IPtr<ParameterChanges> mChanges;
};

/** The last value each tag reached in output changes. */
std::vector<std::pair<ParamID, ParamValue>> ReadChanges(IParameterChanges& changes);

/** One stereo block of 480 frames of a loud sine through a prepared instance, with the transport playing
    or stopped; the values the plug-in sent back to the host. */
std::vector<std::pair<ParamID, ParamValue>> LoudBlock(VST3Instance& plug, bool playing, IParameterChanges* in = nullptr);

/** One stopped LoudBlock; true when in it the plug-in told the host that automatic gain went off. */
bool StoppedBlockTellsAutoGainOff(VST3Instance& plug);

/** The state document inside a component state the bundle saved: its length, its text, the bypass flag. */
std::string DocumentOf(const std::string& state);
/** That component state with another document in place of its own, the bypass flag kept. */
std::string WithDocument(const std::string& state, const std::string& document);

} // namespace vst3_test
