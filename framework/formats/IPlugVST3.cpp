#include "formats/IPlugVST3.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <type_traits>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "base/source/updatehandler.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/vst/utility/stringconvert.h"

#include "formats/VST3ComponentState.h"
#include "formats/VST3HostCall.h"
#include "formats/VST3IdleClock.h"
#include "iplug/IByteChunk.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace iplug
{

namespace
{

IPlugVST3* (*sMakePlug)() = nullptr;

/** The SDK's factory, which also hands a run loop in the host's context to the idle clock. */
class Factory final : public CPluginFactory
{
public:
  using CPluginFactory::CPluginFactory;

  tresult PLUGIN_API setHostContext(FUnknown* context) override
  {
    return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
      FUnknownPtr<Linux::IRunLoop> runLoop(context);
      VST3IdleClock::Get().SetFactoryRunLoop(runLoop);
      return CPluginFactory::setHostContext(context);
    });
  }
};

FUnknown* CreateInstance(void*)
{
  // A failed construction is no instance.
  return GuardHostCall<FUnknown*>("createInstance", nullptr, [] { return static_cast<IAudioProcessor*>(sMakePlug()); });
}

/** The plain speaker arrangement of a channel count: mono or stereo, nothing else. */
SpeakerArrangement ArrangementFor(int nChannels)
{
  return nChannels == 1 ? SpeakerArr::kMono : nChannels == 2 ? SpeakerArr::kStereo : SpeakerArr::kEmpty;
}

template <typename Sample>
Sample** ChannelBuffers(AudioBusBuffers& bus)
{
  if constexpr (std::is_same_v<Sample, float>)
    return bus.channelBuffers32;
  else
    return bus.channelBuffers64;
}

/** The channels of the first bus, at most `channels.size()`, null where the host gave none. False when
    the host announces channels without buffers. */
template <typename Sample, size_t N>
bool CollectChannels(AudioBusBuffers* buses, int32 numBuses, std::array<Sample*, N>& channels)
{
  channels.fill(nullptr);
  if (numBuses < 1)
    return true;
  if (!buses)
    return false;
  const int nChannels = std::clamp(buses[0].numChannels, 0, static_cast<int32>(N));
  Sample** buffers = ChannelBuffers<Sample>(buses[0]);
  if (nChannels > 0 && !buffers)
    return false;
  for (int c = 0; c < nChannels; ++c)
  {
    channels[static_cast<size_t>(c)] = buffers[c];
    if (!buffers[c])
      return false;
  }
  return true;
}

} // namespace

IPlugVST3::IPlugVST3(const InstanceInfo&, const Config& config)
: IPlugAPIBase(config)
, IPlugProcessor(config)
, mHostValues(static_cast<size_t>(std::max(config.nParams, 0)) + 1)
, mHostKnows(static_cast<size_t>(std::max(config.nParams, 0)))
, mChangedByPlug(static_cast<size_t>(std::max(config.nParams, 0)))
, mOpenEdits(static_cast<size_t>(std::max(config.nParams, 0)), 0)
, mPlugEditOpen(static_cast<size_t>(std::max(config.nParams, 0)), 0)
{
  mBypass.InitBool(kVST3BypassTitle, false);
  processContextRequirements.needTransportState();
}

IPlugVST3::~IPlugVST3() = default;

uint32 PLUGIN_API IPlugVST3::release()
{
  // Not the SDK's atomicAdd: on Linux it reads the count back after its decrement, so that two threads
  // releasing at once may both see the last reference go.
  const int32 count = std::atomic_ref<int32>(refCount).fetch_sub(1) - 1;
  if (count > 0)
    return static_cast<uint32>(count);
  GuardHostCall(__func__, [this] { VST3IdleClock::Get().Leave(*this); });
  // Whatever the destructor does with the object's references must not destroy it a second time.
  refCount = -1000;
  delete this;
  return 0;
}

IPluginFactory* IPlugVST3::MakeFactory(const Config& config, const BundleNames& names, IPlugVST3* (*makePlug)())
{
  // The module's entry point hands this to the host, so it answers no factory rather than throw.
  return GuardHostCall<IPluginFactory*>("GetPluginFactory", nullptr, [&]() -> IPluginFactory* {
    if (gPluginFactory)
    {
      gPluginFactory->addRef();
      return gPluginFactory;
    }
    sMakePlug = makePlug;
    SetHostCallReportName(config.pluginName);
    // The SDK makes the lock of its singletons at their first use, without a lock of its own: every
    // instance's controller uses one, so it is made here, before a host can create two at once.
    UpdateHandler::instance();
    const VST3Identity id = MakeVST3Identity(config, names, {});
    const PFactoryInfo factoryInfo(id.vendor.c_str(), "", "",
                                   id.unicodeFactory ? PFactoryInfo::kUnicode : PFactoryInfo::kNoFlags);
    IPtr<Factory> factory = owned(new Factory(factoryInfo));
    const FUID classId(id.classId[0], id.classId[1], id.classId[2], id.classId[3]);
    const PClassInfo2 classInfo(classId.toTUID(), id.anyNumberOfInstances ? PClassInfo::kManyInstances : 1,
                                id.category.c_str(), id.name.c_str(), id.classFlags, id.subCategories.c_str(),
                                id.vendor.c_str(), id.version.c_str(), id.sdkVersion.c_str());
    factory->registerClass(&classInfo, CreateInstance);
    gPluginFactory = factory.take();
    return gPluginFactory;
  });
}

tresult PLUGIN_API IPlugVST3::queryInterface(const TUID iid, void** obj)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    DEF_INTERFACE(ChannelContext::IInfoListener)
    return SingleComponentEffect::queryInterface(iid, obj);
  });
}

tresult PLUGIN_API IPlugVST3::setComponentHandler(IComponentHandler* handler)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    const tresult result = SingleComponentEffect::setComponentHandler(handler);
    if (mInitialized)
      LendHostLoop();
    return result;
  });
}

tresult PLUGIN_API IPlugVST3::setChannelContextInfos(IAttributeList* list)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    if (!list)
      return kInvalidArgument;
    // The name's length key is not read: a host has been seen to put another key's length there.
    String128 name{};
    if (list->getString(ChannelContext::kChannelNameKey, name, sizeof(name)) == kResultTrue)
    {
      name[std::size(name) - 1] = 0;
      SetTrackName(StringConvert::convert(name).c_str());
    }
    return kResultOk;
  });
}

void IPlugVST3::OnIdleTick(bool onHostLoop)
{
  OnTimer();
  // The host hears of anything only on its own loop, outside any call of its own. A host that lends no
  // loop re-reads what it needs after its calls (values after setComponentState, the latency after
  // activation), so the restart flags are dropped there; a change beyond the parameters waits for a loop.
  const int32 flags = mPendingRestart.exchange(0);
  if (!onHostLoop)
    return;
  ReportPlugChangesToHost();
  if (mPendingDirty.exchange(false) && componentHandler2)
    componentHandler2->setDirty(true);
  if (flags != 0 && componentHandler)
    componentHandler->restartComponent(flags);
}

void IPlugVST3::LendHostLoop()
{
  FUnknownPtr<Linux::IRunLoop> loop(hostContext);
  if (!loop)
    loop = FUnknownPtr<Linux::IRunLoop>(componentHandler);
  VST3IdleClock::Get().Lend(this, loop);
}

// --- Life cycle ----------------------------------------------------------------------------------------

tresult PLUGIN_API IPlugVST3::initialize(FUnknown* context)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    if (mInitialized)
      return kResultFalse;
    // What asks the host or runs the plug-in's handlers comes first, so that a failure there leaves the
    // instance as it was, to be initialised again.
    if (FUnknownPtr<IHostApplication> host(context); host)
    {
      String128 name{};
      if (host->getName(name) == kResultOk)
        SetHost(StringConvert::convert(name, 128).c_str());
    }
    OnParamReset(EParamSource::kReset);
    SyncHostSide();

    const tresult result = SingleComponentEffect::initialize(context);
    if (result != kResultOk)
      return result;
    addAudioInput(STR16("Input"), SpeakerArr::kStereo);
    addAudioOutput(STR16("Output"), SpeakerArr::kStereo);
    // A host may lend its loop with each instance's context rather than with the factory's.
    LendHostLoop();
    VST3IdleClock::Get().Join(*this);
    mInitialized = true;
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::terminate()
{
  return GuardHostCall<tresult>(__func__, kInternalError, [this]() -> tresult {
    if (!mInitialized || mActive)
      return kResultFalse;
    VST3IdleClock::Get().Leave(*this);
    mInitialized = false;
    return SingleComponentEffect::terminate();
  });
}

tresult PLUGIN_API IPlugVST3::setActive(TBool state)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    if (!mInitialized)
      return kNotInitialized;
    const bool active = state != 0;
    // A second deactivation changes nothing and hosts (the SDK's validator among them) do send one; a
    // second activation would reset a running instance, so it is refused.
    if (active == mActive.load())
      return active ? kResultFalse : kResultOk;
    if (active)
    {
      try
      {
        ResetFromHost();
      }
      catch (const std::bad_alloc&)
      {
        return kOutOfMemory;
      }
    }
    mActive.store(active, std::memory_order_release);
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::setupProcessing(ProcessSetup& setup)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    if (!mInitialized)
      return kNotInitialized;
    if (mActive)
      return kResultFalse;
    // The plug-in counts its rate in whole hertz in an int.
    if (!(setup.sampleRate >= 1. && setup.sampleRate <= std::numeric_limits<int>::max()) ||
        setup.maxSamplesPerBlock < 1)
      return kInvalidArgument;
    const tresult result = SingleComponentEffect::setupProcessing(setup);
    if (result != kResultOk)
      return result;
    // The host may ask for the latency as soon as the setup is done.
    try
    {
      ResetFromHost();
    }
    catch (const std::bad_alloc&)
    {
      return kOutOfMemory;
    }
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::setProcessing(TBool)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [this]() -> tresult { return mActive ? kResultOk : kNotInitialized; });
}

void IPlugVST3::ResetFromHost()
{
  // The latency the rate brings is not announced with kLatencyChanged: this runs only inside the host's
  // setupProcessing and setActive, after which the host reads the latency anyway (the SDK has it read
  // after activation), and a restart asked for there would have it set the instance up all over again.
  SetSampleRate(processSetup.sampleRate);
  // Longer host blocks are processed in pieces, so nothing is prepared for more than a piece.
  SetBlockSize(std::clamp(processSetup.maxSamplesPerBlock, 1, kMaxFramesPerCall));
  SetChannelConnections(ActiveChannels(kInput), ActiveChannels(kOutput));
  OnReset();

  const size_t nFrames = static_cast<size_t>(GetBlockSize());
  for (size_t c = 0; c < kMaxChannels; ++c)
  {
    mInputScratch[c].assign(nFrames, 0.);
    mOutputScratch[c].assign(nFrames, 0.);
    mBypassDelay[c].assign(static_cast<size_t>(std::max(GetLatency(), 0)), 0.);
  }
  mBypassDelayPos = 0;
}

int IPlugVST3::ActiveChannels(BusDirection direction)
{
  BusList* buses = getBusList(kAudio, direction);
  if (!buses || buses->empty())
    return 0;
  auto* bus = FCast<AudioBus>(buses->at(0).get());
  return bus && bus->isActive() ? SpeakerArr::getChannelCount(bus->getArrangement()) : 0;
}

// --- Buses and processing ------------------------------------------------------------------------------

tresult PLUGIN_API IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    if (mActive)
      return kResultFalse;
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
      return kInvalidArgument;
    if (numIns != 1 || numOuts != 1)
      return kResultFalse;
    const auto& ios = GetIOConfigs();
    const bool supported = std::any_of(ios.begin(), ios.end(), [&](const IOConfig& io) {
      return inputs[0] == ArrangementFor(io.nIn) && outputs[0] == ArrangementFor(io.nOut);
    });
    if (!supported)
      return kResultFalse;
    return SingleComponentEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
  });
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
  });
}

uint32 PLUGIN_API IPlugVST3::getLatencySamples()
{
  return GuardHostCall<uint32>(__func__, 0, [this] { return static_cast<uint32>(std::max(GetLatency(), 0)); });
}

uint32 PLUGIN_API IPlugVST3::getTailSamples()
{
  return GuardHostCall<uint32>(__func__, 0, [this] { return static_cast<uint32>(std::max(GetTailSize(), 0)); });
}

tresult PLUGIN_API IPlugVST3::process(ProcessData& data)
{
  return GuardHostCall<tresult>(__func__, kInternalError, [&]() -> tresult {
    const AudioCallbackScope audioCallback;
    if (!mActive.load(std::memory_order_acquire))
      return kNotInitialized;
    const int32 nFrames = data.numSamples;
    if (nFrames < 0 || nFrames > processSetup.maxSamplesPerBlock)
      return kInvalidArgument;

    std::array<float*, kMaxChannels> in32{};
    std::array<float*, kMaxChannels> out32{};
    std::array<double*, kMaxChannels> in64{};
    std::array<double*, kMaxChannels> out64{};
    const bool doubles = data.symbolicSampleSize == kSample64;
    if (nFrames > 0)
    {
      if (data.symbolicSampleSize != kSample32 && !doubles)
        return kInvalidArgument;
      const bool buffersOk =
        doubles ? CollectChannels(data.inputs, data.numInputs, in64) && CollectChannels(data.outputs, data.numOutputs, out64)
                : CollectChannels(data.inputs, data.numInputs, in32) && CollectChannels(data.outputs, data.numOutputs, out32);
      if (!buffersOk)
        return kInvalidArgument;
    }

    ApplyInputParameterChanges(data.inputParameterChanges);
    SetTransportIsRunning(data.processContext && (data.processContext->state & ProcessContext::kPlaying) != 0);

    // Only a block with frames has had its buffers checked.
    if (nFrames > 0 && data.numOutputs > 0)
    {
      if (doubles)
        ProcessInPieces(in64, out64, nFrames);
      else
        ProcessInPieces(in32, out32, nFrames);
      for (int32 b = 0; b < data.numOutputs; ++b)
        data.outputs[b].silenceFlags = 0;
    }

    // With a loop of the host's the idle tick tells it, as edits of the controller's own.
    if (!VST3IdleClock::Get().TicksOnHostLoop())
      SendPlugChangesToHost(data.outputParameterChanges);
    return kResultOk;
  });
}

template <typename Sample>
void IPlugVST3::ProcessInPieces(const std::array<Sample*, kMaxChannels>& inputs,
                                const std::array<Sample*, kMaxChannels>& outputs, int nFrames)
{
  for (int offset = 0; offset < nFrames; offset += kMaxFramesPerCall)
  {
    std::array<Sample*, kMaxChannels> in{};
    std::array<Sample*, kMaxChannels> out{};
    for (size_t c = 0; c < kMaxChannels; ++c)
    {
      in[c] = inputs[c] ? inputs[c] + offset : nullptr;
      out[c] = outputs[c] ? outputs[c] + offset : nullptr;
    }
    ProcessPiece(in.data(), out.data(), std::min(kMaxFramesPerCall, nFrames - offset));
  }
}

template <typename Sample>
void IPlugVST3::ProcessPiece(Sample** inputs, Sample** outputs, int nFrames)
{
  std::array<double*, kMaxChannels> in{};
  std::array<double*, kMaxChannels> out{};
  // Doubles reach the chain as the host hands them (the chain only reads its inputs); floats are
  // converted into scratch on the way in and out. A channel the host does not give reads silence.
  for (size_t c = 0; c < kMaxChannels; ++c)
  {
    double* scratch = mInputScratch[c].data();
    if (!inputs[c])
    {
      std::fill_n(scratch, nFrames, 0.);
      in[c] = scratch;
    }
    else if constexpr (std::is_same_v<Sample, double>)
      in[c] = inputs[c];
    else
    {
      std::copy_n(inputs[c], nFrames, scratch);
      in[c] = scratch;
    }

    if constexpr (std::is_same_v<Sample, double>)
      out[c] = outputs[c] ? outputs[c] : mOutputScratch[c].data();
    else
      out[c] = mOutputScratch[c].data();
  }

  // The delay line always runs, so that bypass can switch on at any block with the right timing.
  const bool bypass = mBypass.Bool();
  const size_t delay = mBypassDelay[0].size();
  for (size_t c = 0; c < kMaxChannels; ++c)
  {
    double* line = mBypassDelay[c].data();
    size_t pos = mBypassDelayPos;
    for (int k = 0; k < nFrames; ++k)
    {
      double y = in[c][k];
      if (delay > 0)
      {
        std::swap(y, line[pos]);
        pos = pos + 1 == delay ? 0 : pos + 1;
      }
      if (bypass)
        out[c][k] = y;
    }
  }
  if (delay > 0)
    mBypassDelayPos = (mBypassDelayPos + static_cast<size_t>(nFrames)) % delay;

  if (!bypass)
  {
    ProcessBlock(in.data(), out.data(), nFrames);
    // A channel the host passes on a bus it never activated gets silence rather than what it held.
    for (size_t c = static_cast<size_t>(std::max(NChannelsConnected(ERoute::kOutput), 0)); c < kMaxChannels; ++c)
      std::fill_n(out[c], nFrames, 0.);
  }

  if constexpr (std::is_same_v<Sample, float>)
  {
    for (size_t c = 0; c < kMaxChannels; ++c)
    {
      if (outputs[c])
        std::transform(out[c], out[c] + nFrames, outputs[c], [](double x) { return static_cast<float>(x); });
    }
  }
}

void IPlugVST3::ApplyInputParameterChanges(IParameterChanges* changes)
{
  if (!changes)
    return;
  const int32 nQueues = changes->getParameterCount();
  for (int32 q = 0; q < nQueues; ++q)
  {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue)
      continue;
    // The block is processed with the value its last point reaches.
    const int32 nPoints = queue->getPointCount();
    int32 sampleOffset = 0;
    ParamValue value = 0.;
    if (nPoints < 1 || queue->getPoint(nPoints - 1, sampleOffset, value) != kResultTrue)
      continue;
    const int idx = TagToIndex(queue->getParameterId());
    if (idx < 0 || !(value >= 0. && value <= 1.)) // a NaN fails both comparisons
      continue;
    mHostValues[static_cast<size_t>(idx)].store(value);
    if (idx == NParams())
    {
      mBypass.SetNormalized(value);
      continue;
    }
    SetParameterValueFromHost(idx, value);
    mHostKnows[static_cast<size_t>(idx)].store(GetParam(idx)->GetNormalized());
  }
}

void IPlugVST3::SendPlugChangesToHost(IParameterChanges* changes)
{
  if (!changes)
    return;
  for (int i = 0; i < NParams(); ++i)
  {
    const std::optional<ParamValue> value = TakePlugChange(i);
    if (!value)
      continue;
    int32 queueIdx = 0;
    int32 pointIdx = 0;
    if (IParamValueQueue* queue = changes->addParameterData(static_cast<ParamID>(i), queueIdx))
      queue->addPoint(0, *value, pointIdx);
  }
}

std::optional<ParamValue> IPlugVST3::TakePlugChange(int paramIdx)
{
  const auto i = static_cast<size_t>(paramIdx);
  if (!mChangedByPlug[i].exchange(false))
    return std::nullopt;
  const ParamValue value = GetParam(paramIdx)->GetNormalized();
  mHostValues[i].store(value);
  mHostKnows[i].store(value);
  return value;
}

void IPlugVST3::InformHostOfPlugParamChange(int paramIdx)
{
  if (paramIdx < 0 || paramIdx >= NParams())
    return;
  const auto i = static_cast<size_t>(paramIdx);
  const double value = GetParam(paramIdx)->GetNormalized();
  // A value shown in the window again without a change (every value when it opens) tells the host nothing.
  if (mHostKnows[i].exchange(value) == value)
    return;
  mHostValues[i].store(value);
  mChangedByPlug[i].store(true);
}

void IPlugVST3::InformHostOfPresetChange()
{
  iplug::IPluginBase::InformHostOfPresetChange();
  SyncHostSide();
  mPendingRestart.fetch_or(kParamValuesChanged);
}

void IPlugVST3::InformHostOfStateChange()
{
  iplug::IPluginBase::InformHostOfStateChange();
  mPendingDirty = true;
}

} // namespace iplug
