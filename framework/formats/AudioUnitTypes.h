#pragma once

#include <cstdint>

// Small stand-ins for the Audio Unit version 2 component interface, enough for the plug-in's entry
// points and factory to be built and exercised here.

using OSStatus = int32_t;
using AudioComponentInstance = void*;

constexpr OSStatus noErr = 0;
constexpr OSStatus kAudioUnitErr_InvalidProperty = -10879;
constexpr OSStatus kAudioUnitErr_InvalidParameter = -10878;
constexpr OSStatus kAudioUnitErr_InvalidPropertyValue = -10851;
constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
constexpr OSStatus badComponentSelector = -2147450878;

struct AudioComponentDescription
{
  uint32_t componentType = 0;
  uint32_t componentSubType = 0;
  uint32_t componentManufacturer = 0;
  uint32_t componentFlags = 0;
  uint32_t componentFlagsMask = 0;
};

/** What a selector handler receives beside the instance; each handler reads the fields it needs. */
struct AUMethodArgs
{
  uint32_t id = 0;          // property or parameter id
  double value = 0.;        // parameter value
  double** buffers = nullptr; // render: one in-place buffer per channel
  int nFrames = 0;
};

using AudioComponentMethod = OSStatus (*)(void* self, AUMethodArgs& args);

struct AudioComponentPlugInInterface
{
  OSStatus (*Open)(void* self, AudioComponentInstance instance) = nullptr;
  OSStatus (*Close)(void* self) = nullptr;
  AudioComponentMethod (*Lookup)(int16_t selector) = nullptr;
  void* reserved = nullptr;
};

/** The legacy Component Manager call block. */
struct ComponentParameters
{
  uint8_t flags = 0;
  uint8_t paramSize = 0;
  int16_t what = 0;
  AUMethodArgs* args = nullptr;
};

// Audio Unit selectors.
enum : int16_t
{
  kAudioUnitInitializeSelect = 1,
  kAudioUnitUninitializeSelect = 2,
  kAudioUnitGetPropertyInfoSelect = 3,
  kAudioUnitGetPropertySelect = 4,
  kAudioUnitSetPropertySelect = 5,
  kAudioUnitGetParameterSelect = 6,
  kAudioUnitSetParameterSelect = 7,
  kAudioUnitResetSelect = 9,
  kAudioUnitAddPropertyListenerSelect = 10,
  kAudioUnitRemovePropertyListenerSelect = 11,
  kAudioUnitRenderSelect = 14,
  kAudioUnitAddRenderNotifySelect = 15,
  kAudioUnitRemoveRenderNotifySelect = 16,
  kAudioUnitScheduleParametersSelect = 17,
  kAudioUnitRemovePropertyListenerWithUserDataSelect = 18
};
