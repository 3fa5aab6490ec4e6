#pragma once

#include <cstddef>

#include "formats/AudioUnitTypes.h"

namespace iplug
{

class IPlugLocal;

/** The Audio Unit instance block a factory hands out: the interface header, the constructor and
    destructor of the object, then room for the object itself. */
struct AUInstanceBlock
{
  AudioComponentPlugInInterface mInterface;
  IPlugLocal* (*mConstruct)(void* memory, AudioComponentInstance instance) = nullptr;
  void (*mDestruct)(void* memory) = nullptr;
  void* mReserved[2] = {nullptr, nullptr};
  AudioComponentInstance mComponentInstance = nullptr;
  IPlugLocal* mPlug = nullptr;
  alignas(std::max_align_t) unsigned char mStorage[1];
};

// Selector handlers; `self` is the instance block.
OSStatus AUMethodInitialize(void* self, AUMethodArgs& args);
OSStatus AUMethodUninitialize(void* self, AUMethodArgs& args);
OSStatus AUMethodGetPropertyInfo(void* self, AUMethodArgs& args);
OSStatus AUMethodGetProperty(void* self, AUMethodArgs& args);
OSStatus AUMethodSetProperty(void* self, AUMethodArgs& args);
OSStatus AUMethodGetParameter(void* self, AUMethodArgs& args);
OSStatus AUMethodSetParameter(void* self, AUMethodArgs& args);
OSStatus AUMethodReset(void* self, AUMethodArgs& args);
OSStatus AUMethodAddPropertyListener(void* self, AUMethodArgs& args);
OSStatus AUMethodRemovePropertyListener(void* self, AUMethodArgs& args);
OSStatus AUMethodRender(void* self, AUMethodArgs& args);
OSStatus AUMethodAddRenderNotify(void* self, AUMethodArgs& args);
OSStatus AUMethodRemoveRenderNotify(void* self, AUMethodArgs& args);
OSStatus AUMethodScheduleParameters(void* self, AUMethodArgs& args);
OSStatus AUMethodRemovePropertyListenerWithUserData(void* self, AUMethodArgs& args);

/** The legacy Component Manager dispatcher: looks the selector up and calls its handler. */
OSStatus IPlugAUEntry(ComponentParameters* params, void* self, AudioComponentMethod (*lookup)(int16_t));

} // namespace iplug
