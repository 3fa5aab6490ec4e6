/*
 * Host-side helpers that drive the build's VST3 bundle in tests: the module is loaded once per
 * process, and a VST3Instance creates the bundle's first class, requires it to be processor and
 * controller in one object, and gives it a recording component handler. A test makes an instance
 * and calls Prepare, which sets the arrangement, activates the buses, runs the setup, activates
 * the component and turns processing on. It then pushes blocks through Process or LoudBlock, using
 * BlockChanges as parameter queues, and reads the plug-in's output queues back with ReadChanges.
 * The module and the host context are function-local statics shared by every instance and by
 * FactoryRunLoop, which lends the factory a run loop and takes it back. DocumentOf and
 * WithDocument read a saved component state as a 4-byte little-endian length, then that many
 * document bytes, then a tail that is kept unchanged.
 */
#include "tests/vst3/VST3Instance.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "SharedTypes.h"
#include "pluginterfaces/base/ibstream.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace vst3_test
{

namespace
{

// Room for every parameter and "Bypass" in one block.
constexpr int32 kMaxQueues = 32;

FUnknown* HostContext()
{
  // Built once and held for the whole process, so every instance is initialised with the same
  // context; owned() adopts the reference from new, and the raw pointer returned adds none for the
  // caller.
  static const IPtr<HostApplication> host = owned(new HostApplication);
  return host;
}

template <typename Sample>
tresult ProcessBlock(IAudioProcessor& processor, const std::vector<Sample*>& inputs,
                     const std::vector<Sample*>& outputs, int32 nFrames, IParameterChanges* inChanges,
                     IParameterChanges* outChanges)
{
  // HostBlock keeps its channel pointers in fixed arrays on the stack, so a block costs no heap
  // allocation, and its transport is set to playing.
  HostBlock<Sample> block(inputs, outputs, nFrames);
  block.data.inputParameterChanges = inChanges;
  block.data.outputParameterChanges = outChanges;
  return processor.process(block.data);
}

} // namespace

VST3::Hosting::Module& Bundle()
{
  // If create fails, the exception leaves the static uninitialised, so the next call to Bundle
  // tries the load again.
  static const VST3::Hosting::Module::Ptr module = [] {
    std::string error;
    auto loaded = VST3::Hosting::Module::create(ZQ_VST3_BUNDLE_PATH, error);
    if (!loaded)
      throw std::runtime_error("cannot load " ZQ_VST3_BUNDLE_PATH ": " + error);
    return loaded;
  }();
  return *module;
}

int RecordingHandler::Count(int32 flag) const
{
  int n = 0;
  // A restart counts once when its flags share any bit with `flag`: for restarts {0b011, 0b010},
  // Count(0b001) is 1 and Count(0b010) is 2.
  for (const int32 flags : mRestarts)
    n += (flags & flag) != 0;
  return n;
}

std::string RecordingHandler::Calls(ParamID tag) const
{
  std::string calls;
  // Letters are appended in the order they were recorded, so a gesture done twice reads "bpebpe";
  // calls made off the main thread were never recorded and do not appear.
  for (const Edit& edit : mEdits)
  {
    if (edit.mTag == tag)
      calls += edit.mCall;
  }
  return calls;
}

VST3Instance::VST3Instance(unsigned toleranceSeed)
{
  const VST3::Hosting::PluginFactory factory = Bundle().getFactory();
  // Seeded before the component exists, so any draw made during creation or initialisation follows
  // the seed.
  std::srand(toleranceSeed);
  mComponent = factory.createInstance<IComponent>(factory.classInfos().front().ID());
  if (!mComponent || mComponent->initialize(HostContext()) != kResultOk)
    throw std::runtime_error("cannot create and initialise the bundle's component");
  mProcessor = U::cast<IAudioProcessor>(mComponent);
  mController = U::cast<IEditController>(mComponent);
  if (!mProcessor || !mController)
    throw std::runtime_error("the component is not also processor and controller");
  // Set after initialize, which gives the plug-in a handler to report edits and restarts to from
  // then on.
  mController->setComponentHandler(&mHandler);
}

VST3Instance::~VST3Instance()
{
  // Deactivates first because the component refuses terminate while it is active, as the
  // call-order test shows.
  mComponent->setActive(false);
  mComponent->terminate();
}

tresult VST3Instance::Prepare(double sampleRate, int32 maxBlock, int nChannels, int32 sampleSize)
{
  SpeakerArrangement arrangement = nChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
  // The arrangement must come first: while the component is active, both it and the setup are
  // refused. Any nChannels other than 1 gives stereo.
  if (const tresult r = mProcessor->setBusArrangements(&arrangement, 1, &arrangement, 1); r != kResultTrue)
    return r;
  // The main buses ask to be active by default; a host switches them on.
  for (const BusDirection direction : {kInput, kOutput})
  {
    if (const tresult r = mComponent->activateBus(kAudio, direction, 0, true); r != kResultTrue)
      return r;
  }
  // Fields in ProcessSetup order: mode, symbolic sample size, largest block, rate.
  ProcessSetup setup{kRealtime, sampleSize, maxBlock, sampleRate};
  if (const tresult r = mProcessor->setupProcessing(setup); r != kResultOk)
    return r;
  if (const tresult r = mComponent->setActive(true); r != kResultOk)
    return r;
  return mProcessor->setProcessing(true);
}

tresult VST3Instance::Process(const std::vector<double*>& inputs, const std::vector<double*>& outputs, int32 nFrames,
                              IParameterChanges* inChanges, IParameterChanges* outChanges)
{
  return ProcessBlock(*mProcessor, inputs, outputs, nFrames, inChanges, outChanges);
}

tresult VST3Instance::Process(const std::vector<float*>& inputs, const std::vector<float*>& outputs, int32 nFrames,
                              IParameterChanges* inChanges, IParameterChanges* outChanges)
{
  return ProcessBlock(*mProcessor, inputs, outputs, nFrames, inChanges, outChanges);
}

std::string VST3Instance::GetState()
{
  MemoryStream stream;
  if (mComponent->getState(&stream) != kResultOk)
    return {};
  return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
}

tresult VST3Instance::SetState(const std::string& bytes)
{
  // MemoryStream takes a non-const pointer, so the const bytes are copied into a local buffer that
  // outlives the setState call.
  std::string copy = bytes;
  MemoryStream stream(copy.data(), static_cast<TSize>(copy.size()));
  return mComponent->setState(&stream);
}

tresult VST3Instance::SetComponentState(const std::string& bytes)
{
  std::string copy = bytes;
  MemoryStream stream(copy.data(), static_cast<TSize>(copy.size()));
  return mController->setComponentState(&stream);
}

BlockChanges::BlockChanges()
: mChanges(owned(new ParameterChanges(kMaxQueues)))
{
}

BlockChanges& BlockChanges::Set(ParamID tag, ParamValue normalized)
{
  int32 index = 0;
  // addParameterData gives the tag's existing queue or a new one, and null when all kMaxQueues are
  // taken, in which case the point is dropped without an error.
  if (IParamValueQueue* queue = mChanges->addParameterData(tag, index))
    queue->addPoint(0, normalized, index);
  return *this;
}

IParameterChanges* BlockChanges::Get()
{
  return mChanges;
}

std::vector<std::pair<ParamID, ParamValue>> ReadChanges(IParameterChanges& changes)
{
  std::vector<std::pair<ParamID, ParamValue>> values;
  for (int32 i = 0; i < changes.getParameterCount(); ++i)
  {
    IParamValueQueue* queue = changes.getParameterData(i);
    int32 offset = 0;
    ParamValue value = 0.;
    // Takes the queue's last point; with an empty queue the index is -1, getPoint fails and the
    // tag is left out.
    if (queue && queue->getPoint(queue->getPointCount() - 1, offset, value) == kResultTrue)
      values.emplace_back(queue->getParameterId(), value);
  }
  return values;
}

FactoryRunLoop::FactoryRunLoop()
{
  Bundle().getFactory().setHostContext(&mLoop);
}

FactoryRunLoop::~FactoryRunLoop()
{
  Bundle().getFactory().setHostContext(nullptr);
}

std::vector<std::pair<ParamID, ParamValue>> LoudBlock(VST3Instance& plug, bool playing, IParameterChanges* in)
{
  constexpr int32 kFrames = 480;
  std::vector<double> left(kFrames), right(kFrames), outL(kFrames), outR(kFrames);
  for (int32 i = 0; i < kFrames; ++i)
    left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] = 0.9 * std::sin(0.05 * i);
  HostBlock<double> block({left.data(), right.data()}, {outL.data(), outR.data()}, kFrames);
  // Zero clears kPlaying, which the HostBlock constructor had set.
  block.context.state = playing ? ProcessContext::kPlaying : 0;
  BlockChanges out;
  block.data.inputParameterChanges = in;
  block.data.outputParameterChanges = out.Get();
  // Calls process directly rather than Process so that the transport state set above is kept; the
  // instance must be prepared for 64-bit samples and blocks of at least 480 frames.
  if (plug.Processor().process(block.data) != kResultOk)
    throw std::runtime_error("the instance refused a block");
  return ReadChanges(*out.Get());
}

bool StoppedBlockTellsAutoGainOff(VST3Instance& plug)
{
  for (const auto& [tag, value] : LoudBlock(plug, false))
  {
    if (tag == kAutoGain && value == 0.)
      return true;
  }
  return false;
}

std::string DocumentOf(const std::string& state)
{
  uint32_t length = 0;
  // Little-endian: bytes 05 00 00 00 followed by "hello" give length 5 and return "hello". A state
  // shorter than 4 bytes makes substr throw std::out_of_range.
  for (size_t i = 0; i < 4 && i < state.size(); ++i)
    length |= static_cast<uint32_t>(static_cast<unsigned char>(state[i])) << (8 * i);
  return state.substr(4, length);
}

std::string WithDocument(const std::string& state, const std::string& document)
{
  std::string framed(4, '\0');
  for (size_t i = 0; i < 4; ++i)
    framed[i] = static_cast<char>((document.size() >> (8 * i)) & 0xff);
  // The tail starts after the old document: with an old 5-byte document it starts at byte 9 and is
  // appended after the new length and the new text.
  return framed + document + state.substr(4 + DocumentOf(state).size());
}

} // namespace vst3_test
