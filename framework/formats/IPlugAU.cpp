/*
 * Implements the Audio Unit selector handlers and the Component Manager entry that dispatches to
 * them. Each handler takes the instance block as self, reaches the plug-in through its mPlug
 * pointer and reads only the AUMethodArgs fields it needs. Parameter ids are checked against the
 * parameter count before any parameter is touched.
 */
#include "formats/IPlugAU.h"

#include "iplug/IPlugLocal.h"

namespace iplug
{

namespace
{

// The block's mPlug must already point at a constructed plug-in before any handler runs.
IPlugLocal& Plug(void* self)
{
  return *static_cast<AUInstanceBlock*>(self)->mPlug;
}

bool ValidParam(void* self, uint32_t id)
{
  // Valid ids run from 0 to NParams() - 1, so with three parameters id 3 is refused.
  return id < static_cast<uint32_t>(Plug(self).NParams());
}

} // namespace

OSStatus AUMethodInitialize(void* self, AUMethodArgs&)
{
  Plug(self).HostInitialize();
  return noErr;
}

OSStatus AUMethodUninitialize(void*, AUMethodArgs&)
{
  return noErr;
}

// No property is offered by the stand-in; hosts get the standard refusal.
OSStatus AUMethodGetPropertyInfo(void*, AUMethodArgs&)
{
  return kAudioUnitErr_InvalidProperty;
}

OSStatus AUMethodGetProperty(void*, AUMethodArgs&)
{
  return kAudioUnitErr_InvalidProperty;
}

OSStatus AUMethodSetProperty(void*, AUMethodArgs&)
{
  return kAudioUnitErr_InvalidProperty;
}

OSStatus AUMethodGetParameter(void* self, AUMethodArgs& args)
{
  if (!ValidParam(self, args.id))
    return kAudioUnitErr_InvalidParameter;
  // The host receives the plain value, not the normalized one.
  args.value = Plug(self).GetParam(static_cast<int>(args.id))->Value();
  return noErr;
}

OSStatus AUMethodSetParameter(void* self, AUMethodArgs& args)
{
  if (!ValidParam(self, args.id))
    return kAudioUnitErr_InvalidParameter;
  const IParam* param = Plug(self).GetParam(static_cast<int>(args.id));
  // The host sends a plain value, so it is normalized through the parameter before the plug-in
  // sees it.
  Plug(self).HostSetParameter(static_cast<int>(args.id), param->ToNormalized(args.value));
  return noErr;
}

OSStatus AUMethodReset(void* self, AUMethodArgs&)
{
  Plug(self).OnReset();
  return noErr;
}

// The stand-in host registers no listeners or notifications, so these only acknowledge.
OSStatus AUMethodAddPropertyListener(void*, AUMethodArgs&)
{
  return noErr;
}

OSStatus AUMethodRemovePropertyListener(void*, AUMethodArgs&)
{
  return noErr;
}

OSStatus AUMethodRender(void* self, AUMethodArgs& args)
{
  if (!args.buffers || args.nFrames < 0)
    return kAudioUnitErr_InvalidPropertyValue;
  // The same buffers serve as input and output, so the block is processed in place; a count of 0
  // frames is accepted.
  Plug(self).HostProcess(args.buffers, args.buffers, args.nFrames, false);
  return noErr;
}

OSStatus AUMethodAddRenderNotify(void*, AUMethodArgs&)
{
  return noErr;
}

OSStatus AUMethodRemoveRenderNotify(void*, AUMethodArgs&)
{
  return noErr;
}

OSStatus AUMethodScheduleParameters(void*, AUMethodArgs&)
{
  return noErr;
}

OSStatus AUMethodRemovePropertyListenerWithUserData(void*, AUMethodArgs&)
{
  return noErr;
}

OSStatus IPlugAUEntry(ComponentParameters* params, void* self, AudioComponentMethod (*lookup)(int16_t))
{
  if (!params || !lookup)
    return badComponentSelector;
  const AudioComponentMethod method = lookup(params->what);
  if (!method)
    return badComponentSelector;
  AUMethodArgs noArgs;
  // Without an argument block the handler receives defaults (id 0, no buffers, 0 frames), so
  // Render refuses the call and parameter calls act on id 0.
  return method(self, params->args ? *params->args : noArgs);
}

} // namespace iplug
