#pragma once

#include <string>
#include <vector>

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/vst/hosting/module.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"

// Drives the VST3 bundle of this build the way a DAW does, through the SDK's hosting module.
namespace vst3_test
{

using namespace Steinberg;
using namespace Steinberg::Vst;

/** The bundle this build made, loaded once per test process. */
VST3::Hosting::Module& Bundle();

/** Records what the plug-in asks of its host. */
class RecordingHandler : public U::ImplementsNonDestroyable<U::Directly<IComponentHandler>>
{
public:
  /** One call of the edit protocol: 'b'egin, 'p'erform (with its value) or 'e'nd. */
  struct Edit
  {
    char mCall;
    ParamID mTag;
    ParamValue mValue;
  };

  tresult PLUGIN_API beginEdit(ParamID tag) override
  {
    mEdits.push_back({'b', tag, 0.});
    return kResultOk;
  }
  tresult PLUGIN_API performEdit(ParamID tag, ParamValue value) override
  {
    mEdits.push_back({'p', tag, value});
    return kResultOk;
  }
  tresult PLUGIN_API endEdit(ParamID tag) override
  {
    mEdits.push_back({'e', tag, 0.});
    return kResultOk;
  }
  tresult PLUGIN_API restartComponent(int32 flags) override
  {
    mRestarts.push_back(flags);
    return kResultOk;
  }

  int Count(int32 flag) const;

  std::vector<int32> mRestarts;
  std::vector<Edit> mEdits;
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

} // namespace vst3_test
